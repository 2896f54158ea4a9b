#include "platform/object/random.h"

#include "platform/engine.h"

namespace engine {

Random& Random::Get() { return Engine::Current().GetRandom(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widen before subtracting so extreme bounds cannot overflow.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Rejection sampling keeps every value equally likely and stays the same across standard libraries.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw;
    do {
        draw = gen();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::Value() { return static_cast<float>(gen()) / 4294967295.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
