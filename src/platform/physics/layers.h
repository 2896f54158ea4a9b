// The 32 layers of the project, their names and the mask helper. Layer names are fixed at build time (the
// project's layer table below); which layer pairs raise trigger events is the PhysicsWorld's collision
// matrix.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    // Engine layers.
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    // The game's layers.
    static constexpr int kTurret = 8;
    static constexpr int kEnemy = 9;
    static constexpr int kBoss = 10;
    static constexpr int kBullet = 11;
    static constexpr int kWall = 12;
    static constexpr int kGround = 13;
    static constexpr int kPlatform = 14;

    static constexpr int kEverything = -1;
    static constexpr int kNothing = 0;
    // What a ray query hits unless told otherwise: every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);

    // Layer index for a name, or -1 for a name no layer carries.
    static int NameToLayer(std::string_view name);
    // Name of a layer, or "" for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // Mask with the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // Bit test, false for a layer outside 0..31.
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
    }
};

}  // namespace engine
