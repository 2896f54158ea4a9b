// Finds components by small integer ids instead of casts: each concrete component type gets a slot when its
// first instance is attached, each type asked for gets an id on its first lookup, and whether a slot's type
// is (or derives from) an asked-for type is worked out once with a cast and kept in a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

class ComponentTypes {
public:
    // The slot of a concrete type; 0 is never handed out (it means "not attached yet").
    static uint32_t SlotOf(const std::type_info& concrete);

    // Whether `c` is a T (or derives from one). The first answer per concrete type and T costs one cast.
    template <typename T>
    static bool Is(const Component& c, uint32_t slot) {
        const uint32_t id = IdOf<T>();
        if (slot < verdicts.size()) {
            const std::vector<uint8_t>& row = verdicts[slot];
            if (id < row.size() && row[id] != kUnknown) return row[id] == kYes;
        }
        return Learn(slot, id, dynamic_cast<const T*>(&c) != nullptr);
    }

    // `c` as a T, for types reached by a cross-cast (the interfaces a component implements), or nullptr.
    // The first answer per concrete type and T costs one cast; after that it is the T part's place in the
    // object, which is the same for every object of one concrete type.
    template <typename T>
    static T* Cast(Component& c, uint32_t slot) {
        const uint32_t id = IdOf<T>();
        if (slot < offsets.size()) {
            const std::vector<int32_t>& row = offsets[slot];
            if (id < row.size() && row[id] != kUnknownOffset) {
                if (row[id] == kNotOne) return nullptr;
                return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + row[id]);
            }
        }
        T* t = dynamic_cast<T*>(&c);
        const auto offset = t != nullptr ? reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(t)) -
                                               reinterpret_cast<char*>(&c)
                                         : std::ptrdiff_t{kNotOne};
        LearnOffset(slot, id, offset);
        return t;
    }

private:
    enum : uint8_t { kUnknown = 0, kYes = 1, kNo = 2 };
    static constexpr int32_t kUnknownOffset = INT32_MIN, kNotOne = INT32_MIN + 1;
    static uint32_t NextId();
    template <typename T>
    static uint32_t IdOf() {
        static const uint32_t id = NextId();
        return id;
    }
    static bool Learn(uint32_t slot, uint32_t id, bool yes);
    static void LearnOffset(uint32_t slot, uint32_t id, std::ptrdiff_t offset);
    static void MakeRows(uint32_t slot);
    // Types asked about that a row has room for from the start: the game asks about a few dozen.
    static constexpr size_t kIdsKept = 64;

    // verdicts[slot][id]; the engine touches components from the main thread only.
    static inline std::vector<std::vector<uint8_t>> verdicts;
    // offsets[slot][id]: where the T part starts, from the component's start, or one of the two marks.
    static inline std::vector<std::vector<int32_t>> offsets;
};

}  // namespace engine
