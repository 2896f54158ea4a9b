// The square cover fading in a new random order at every show and hide.
#pragma once

#include "scene_faders/base_fader_square_animation.h"

namespace Quenfel::SceneFaders {

class FaderRandomSquareAnimation : public BaseFaderSquareAnimation {
protected:
    void OrderParts() override;
};

}  // namespace Quenfel::SceneFaders
