#include "ui/settings_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/time.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(SettingsUI);

namespace {

constexpr float kFadeSeconds = 0.2f;

void SetAlpha(engine::Graphic* g, float alpha) {
    if (g == nullptr) return;
    engine::Color c = g->GetColor();
    c.a = alpha;
    g->SetColor(c);
}

// A button's picture: its target graphic, else the image on its own object.
engine::Graphic* PictureOf(engine::Button* b) {
    if (b == nullptr) return nullptr;
    if (b->targetGraphic) return b->targetGraphic.Get();
    return b->GetComponent<engine::Image>();
}

}  // namespace

void SettingsUI::TogglePanel() {
    SetIsOpened(!IsOpened());
    // A fade still under way ends where it is; the new one starts from its own beginning.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, OpenClose(IsOpened()));
}

void SettingsUI::SwitchToggles(bool on) {
    if (showSoundButton && soundButton) soundButton->GetSceneObject().SetActive(on);
    if (showVibrationButton && vibrationButton) vibrationButton->GetSceneObject().SetActive(on);
}

void SettingsUI::SetOpacity(float alpha) {
    SetAlpha(background.Get(), alpha);
    SetAlpha(sound.Get(), alpha);
    SetAlpha(vibration.Get(), alpha);
    SetAlpha(PictureOf(soundButton.Get()), alpha);
    SetAlpha(PictureOf(vibrationButton.Get()), alpha);
}

engine::Routine SettingsUI::OpenClose(bool open) {
    if (open) SwitchToggles(true);
    float elapsed = 0;
    while (elapsed < kFadeSeconds) {
        elapsed += engine::Time::Get().deltaTime;
        const float r = elapsed / kFadeSeconds;
        SetOpacity(open ? r : 1 - r);
        co_await engine::NextFrame();
    }
    SetOpacity(open ? 1.0f : 0.0f);
    // The backdrop stays on, at no opacity.
    if (!open) SwitchToggles(false);
}

}  // namespace Quenfel::UI
