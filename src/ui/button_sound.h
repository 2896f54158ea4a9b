// A button's press sound: each click plays the clip of the audio source on the same object, once, over
// whatever it is playing. Data gives the button both: the source (play-on-awake off) and this.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"

namespace Quenfel::UI {

class ButtonSound : public engine::Behaviour {
public:
    void Start() override;

private:
    void Button_OnClick();

    engine::Ref<engine::AudioSource> source;
};

}  // namespace Quenfel::UI
