#include "platform/physics/layers.h"

#include <array>

namespace engine {

namespace {

// The project's layer table. Trigger volumes that sliding cells must see through (spawn points, the finish
// line) belong on "Ignore Raycast": the cells' rays use the default query, which skips only that layer.
const std::array<std::string, LayerMask::kLayerCount>& Names() {
    static const std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n{};
        n[LayerMask::kDefault] = "Default";
        n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
        n[LayerMask::kUI] = "UI";
        n[LayerMask::kTurret] = "Turret";
        n[LayerMask::kEnemy] = "Enemy";
        n[LayerMask::kBoss] = "Boss";
        n[LayerMask::kBullet] = "Bullet";
        n[LayerMask::kWall] = "Wall";
        n[LayerMask::kGround] = "Ground";
        n[LayerMask::kPlatform] = "Platform";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace engine
