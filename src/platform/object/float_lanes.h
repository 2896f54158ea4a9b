// Four floats worked on side by side, for world matrices and the visibility pass's box and plane arithmetic:
// the compilers we build with (GCC, Clang, Emscripten's) turn these into SIMD, with a scalar broadcast on
// mixed operands. Each lane does the same float operations in the same order as the scalar code it stands
// for.
#pragma once

#include <cstring>

namespace engine::lanes {

using Lanes = float __attribute__((vector_size(16)));
using Mask = int __attribute__((vector_size(16)));

inline Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// `x >= 0 ? x : -x` per lane, as glm::abs does it (so -0 stays -0): the same bits as the scalar form.
inline Lanes Abs(Lanes x) {
    const Mask keep = x >= 0;
    const Lanes negated = -x;
    Mask xb, nb;
    std::memcpy(&xb, &x, sizeof xb);
    std::memcpy(&nb, &negated, sizeof nb);
    const Mask out = (xb & keep) | (nb & ~keep);
    Lanes r;
    std::memcpy(&r, &out, sizeof r);
    return r;
}

}  // namespace engine::lanes
