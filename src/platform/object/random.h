// The engine's one seeded random source: gameplay, tweens and the bot all draw from it so a seed repeats a run.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 1) : gen(seed) {}
    // The current engine's source.
    static Random& Get();

    void Seed(uint32_t seed) { gen.seed(seed); }
    // Uniform in [min, max) for ints; returns min when the range is empty.
    int Range(int min, int max);
    // Uniform in [min, max] for floats.
    float Range(float min, float max);
    // Uniform in [0, 1].
    float Value();
    uint32_t NextUInt() { return static_cast<uint32_t>(gen()); }

private:
    std::mt19937 gen;
};

}  // namespace engine
