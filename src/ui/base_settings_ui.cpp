/*
 * Ties the sound and vibration switches to the saved settings. Init subscribes the buttons and
 * passes the stored values through SetSound and SetVibration, the same functions the clicks use,
 * so record, picture and effect change together. Opening and closing is left to the derived
 * widget's TogglePanel.
 */
#include "ui/base_settings_ui.h"

#include "persistence/save_load_system.h"
#include "platform/audio/audio_listener.h"
#include "platform/object/field_visitor.h"
#include "services/taptic.h"

namespace Quenfel::UI {

void BaseSettingsUI::Reflect(engine::FieldVisitor& f) {
    f.Field("showSoundButton", showSoundButton);
    f.Field("showVibrationButton", showVibrationButton);
    f.Field("settingsButton", settingsButton);
    f.Field("soundButton", soundButton);
    f.Field("vibrationButton", vibrationButton);
    f.Field("sound", sound);
    f.Field("vibration", vibration);
    f.Field("background", background);
    f.Field("soundOn", soundOn);
    f.Field("soundOff", soundOff);
    f.Field("vibrationOn", vibrationOn);
    f.Field("vibrationOff", vibrationOff);
}

void BaseSettingsUI::Start() { Init(); }

void BaseSettingsUI::Init() {
    // Bound through the virtual slots, so a derived widget's overrides are the ones called.
    if (settingsButton) settingsButton->onClick.Subscribe(this, &BaseSettingsUI::OnSettingsButonClicked);
    if (soundButton) soundButton->onClick.Subscribe(this, &BaseSettingsUI::OnSoundButtonClicked);
    if (vibrationButton) vibrationButton->onClick.Subscribe(this, &BaseSettingsUI::OnVibrationButtonClicked);
    // The buttons are bound by now. Without a save record the pictures, volume and haptics are
    // left as they are.
    SaveLoadData* data = SLS::Data();
    if (data == nullptr) return;
    SetSound(data->Settings.SoundEnabled.Value());
    SetVibration(data->Settings.VibrationEnabled.Value());
}

void BaseSettingsUI::OnSettingsButonClicked() {
    TogglePanel();
    Taptic::Selection();
}

void BaseSettingsUI::OnSoundButtonClicked() {
    // The record is the only place the choice is kept, so the click flips what is stored: true
    // there leads to SetSound(false), the soundOff picture and volume 0. Without a record just the
    // haptic call below is made.
    if (SaveLoadData* data = SLS::Data()) SetSound(!data->Settings.SoundEnabled.Value());
    Taptic::Selection();
}

void BaseSettingsUI::OnVibrationButtonClicked() {
    // The switch changes first: turning vibration on is felt at once, turning it off is not.
    if (SaveLoadData* data = SLS::Data()) SetVibration(!data->Settings.VibrationEnabled.Value());
    Taptic::Selection();
}

void BaseSettingsUI::SetVibration(bool enable) {
    // Each part stands alone: a missing record or image does not keep the haptics switch from
    // being set.
    if (SaveLoadData* data = SLS::Data()) data->Settings.VibrationEnabled.SetValue(enable);
    if (vibration) vibration->SetSprite(enable ? vibrationOn.Get() : vibrationOff.Get());
    Taptic::SetTapticOn(enable);
}

void BaseSettingsUI::SetSound(bool enable) {
    if (SaveLoadData* data = SLS::Data()) data->Settings.SoundEnabled.SetValue(enable);
    if (sound) sound->SetSprite(enable ? soundOn.Get() : soundOff.Get());
    // Sets the global volume outright to 1 or 0, so a level set elsewhere is overwritten on each
    // call.
    engine::AudioListener::Get().SetVolume(enable ? 1.0f : 0.0f);
}

}  // namespace Quenfel::UI
