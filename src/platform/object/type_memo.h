// Answers remembered by the address of a type's std::type_info, in front of the maps keyed by
// std::type_index: those hash and compare the type's name on every look-up, which made the name the main cost
// of a copy. A type whose info lives at two addresses (two shared objects) is simply remembered twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

template <typename V>
class TypeMemo {
public:
    // The remembered value, or nullptr.
    const V* Find(const std::type_info& type) const {
        if (cells.empty()) return nullptr;
        const size_t mask = cells.size() - 1;
        for (size_t i = Hash(&type) & mask;; i = (i + 1) & mask) {
            const Cell& c = cells[i];
            if (c.key == &type) return &c.value;
            if (c.key == nullptr) return nullptr;
        }
    }

    void Remember(const std::type_info& type, const V& value) {
        if ((used + 1) * 2 > cells.size()) Grow();
        Place(&type, value);
    }

private:
    struct Cell {
        const std::type_info* key = nullptr;
        V value{};
    };

    static size_t Hash(const std::type_info* key) {
        // Fibonacci hashing of the address; the low bits of an address say little.
        return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >>
                                   32);
    }
    void Place(const std::type_info* key, const V& value) {
        const size_t mask = cells.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Cell& c = cells[i];
            if (c.key == key) {
                c.value = value;
                return;
            }
            if (c.key == nullptr) {
                c = {key, value};
                ++used;
                return;
            }
        }
    }
    void Grow() {
        std::vector<Cell> old;
        old.swap(cells);
        cells.resize(old.empty() ? 64 : old.size() * 2);
        used = 0;
        for (const Cell& c : old)
            if (c.key != nullptr) Place(c.key, c.value);
    }

    std::vector<Cell> cells;  // a power of two long, at most half full
    size_t used = 0;
};

}  // namespace engine
