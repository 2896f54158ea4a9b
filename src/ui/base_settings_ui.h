// The common part of the settings widgets: a button that opens and closes the widget, and the sound and
// vibration toggles with their on and off pictures. Both choices live in the save record and are applied
// at once (global volume, haptics switch) — also on start, from what was stored.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace Quenfel::UI {

class BaseSettingsUI : public engine::Behaviour {
public:
    bool IsOpened() const { return isOpened; }

    // First frame: Init, without waiting for the game controller (the save record is loaded by then).
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;

    // Opens the widget when closed, closes it when open.
    virtual void TogglePanel() = 0;
    // Runs when designer values are applied; nothing in the base.
    void OnValidate() override {}
    virtual void Init();
    virtual void OnSettingsButonClicked();
    virtual void OnSoundButtonClicked();
    virtual void OnVibrationButtonClicked();
    // Stores the choice, shows its picture and switches the haptics (vibration) or the global volume (sound).
    virtual void SetVibration(bool enable);
    virtual void SetSound(bool enable);

protected:
    void SetIsOpened(bool open) { isOpened = open; }

    bool showSoundButton = true;
    bool showVibrationButton = true;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> soundButton;
    engine::Ref<engine::Button> vibrationButton;
    engine::Ref<engine::Image> sound;
    engine::Ref<engine::Image> vibration;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Sprite> soundOn;
    engine::Ref<engine::Sprite> soundOff;
    engine::Ref<engine::Sprite> vibrationOn;
    engine::Ref<engine::Sprite> vibrationOff;

private:
    bool isOpened = false;
};

}  // namespace Quenfel::UI
