/*
 * Shuffles the squares in place whenever the base class asks for an order, so each batch is
 * scattered.
 */
#include "scene_faders/fader_random_square_animation.h"

#include "platform/object/component_registry.h"
#include "platform/ui/image.h"
#include "utilities/extensions.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderRandomSquareAnimation);

void FaderRandomSquareAnimation::OrderParts() {
    Extensions::Shuffle(parts);
}

}  // namespace Quenfel::SceneFaders
