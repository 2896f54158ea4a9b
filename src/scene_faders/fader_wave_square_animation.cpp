/*
 * Sorts the cover's parts by distance from a randomly drawn screen point, nearest first, which
 * gives the spreading wave its order.
 */
#include "scene_faders/fader_wave_square_animation.h"

#include <algorithm>

#include "platform/object/component_registry.h"
#include "platform/object/random.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderWaveSquareAnimation);

void FaderWaveSquareAnimation::OrderParts() {
    engine::Random& random = engine::Random::Get();
    const engine::Vector2 start{static_cast<float>(random.Range(0, engine::Screen::Width())),
                                static_cast<float>(random.Range(0, engine::Screen::Height()))};
    auto distance = [&start](const engine::Ref<engine::Image>& part) {
        const engine::Image* image = part.Get();
        // A part that is gone counts as distance 0 and sorts to the front, so the comparison stays
        // consistent without touching a null image.
        if (image == nullptr) return 0.0f;
        const engine::Vector3 p = image->GetTransform().Position();
        return glm::distance(engine::Vector2{p.x, p.y}, start);
    };
    // Parts equally far from the point keep their previous relative order.
    std::stable_sort(parts.begin(), parts.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
}

}  // namespace Quenfel::SceneFaders
