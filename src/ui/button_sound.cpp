/*
 * Plays the audio source's clip whenever the button on the same object is clicked. Start
 * subscribes the handler only when it finds both components.
 */
#include "ui/button_sound.h"

#include "platform/object/component_registry.h"
#include "platform/storage/log.h"
#include "platform/ui/button.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(ButtonSound);

void ButtonSound::Start() {
    auto* button = GetComponent<engine::Button>();
    source = GetComponent<engine::AudioSource>();
    if (button == nullptr || !source) {
        engine::Log::Warning("ButtonSound on '" + GetName() + "' needs a Button and an AudioSource on its object", this);
        return;
    }
    button->onClick.Subscribe(this, &ButtonSound::Button_OnClick);
}

void ButtonSound::Button_OnClick() {
    // Tested on each click, since the source may be disabled or destroyed after Start.
    if (source && source->IsActiveAndEnabled()) source->PlayOneShot(source->clip.Get());
}

}  // namespace Quenfel::UI
