// The square cover fading in a wave that spreads from a random point of the screen, drawn anew at every
// show and hide.
#pragma once

#include "scene_faders/base_fader_square_animation.h"

namespace Quenfel::SceneFaders {

class FaderWaveSquareAnimation : public BaseFaderSquareAnimation {
protected:
    void OrderParts() override;
};

}  // namespace Quenfel::SceneFaders
