/*
 * Opens and closes a settings panel with tweens, over a background image that fades along with it.
 * The close button goes through TogglePanel, which flips the opened state kept by the base class,
 * kills the tweens still running on the panel and background, and starts the set for the new
 * state. Opening switches the objects on before animating them; closing fades them first and
 * switches them off once the background's fade completes.
 */
#include "ui/settings_panel_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_ui.h"
#include "services/taptic.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(SettingsPanelUI);

namespace {

// The null test lets OnValidate run on a widget whose buttons are not all assigned.
void ShowIf(engine::Button* b, bool show) {
    if (b != nullptr) b->GetSceneObject().SetActive(show);
}

}  // namespace

void SettingsPanelUI::Reflect(engine::FieldVisitor& f) {
    BaseSettingsUI::Reflect(f);
    f.Field("showPrivacyPolicyButton", showPrivacyPolicyButton);
    f.Field("settingsHolder", settingsHolder);
    f.Field("closeSettingsButton", closeSettingsButton);
    f.Field("privacyPolicyButton", privacyPolicyButton);
    f.Field("fadeEase", fadeEase);
    f.Field("fadeDuration", fadeDuration);
    f.Field("maxBackgroundFadeAlpha", maxBackgroundFadeAlpha);
}

void SettingsPanelUI::OnValidate() {
    ShowIf(soundButton.Get(), showSoundButton);
    ShowIf(vibrationButton.Get(), showVibrationButton);
    ShowIf(privacyPolicyButton.Get(), showPrivacyPolicyButton);
}

void SettingsPanelUI::Init() {
    BaseSettingsUI::Init();
    if (closeSettingsButton)
        closeSettingsButton->onClick.Subscribe(this, &SettingsPanelUI::OnCloseSettingsButtonClicked);
    if (privacyPolicyButton)
        privacyPolicyButton->onClick.Subscribe(this, &SettingsPanelUI::OnPrivacyPolicyButtonClicked);
}

void SettingsPanelUI::OnCloseSettingsButtonClicked() {
    TogglePanel();
    Taptic::Selection();
}

void SettingsPanelUI::OnPrivacyPolicyButtonClicked() { Taptic::Selection(); }

void SettingsPanelUI::TogglePanel() {
    SetIsOpened(!IsOpened());
    engine::CanvasGroup* holder = settingsHolder.Get();
    engine::Image* back = background.Get();
    // A closing fade still under way would switch the panel off once it completes, after it was reopened.
    if (holder != nullptr) {
        // The alpha fade runs on the canvas group and the scale tween on its transform, so each
        // target needs its own kill.
        engine::Tween::Kill(holder);
        engine::Tween::Kill(&holder->GetTransform());
    }
    if (back != nullptr) engine::Tween::Kill(back);
    if (IsOpened()) {
        if (holder != nullptr) {
            holder->GetSceneObject().SetActive(true);
            // A finished close leaves the group at alpha 0, and opening animates its scale, not
            // its alpha, so the alpha has to be put back here.
            holder->SetAlpha(1);
            engine::Tween::Scale(holder->GetTransform(), 1.0f, fadeDuration)
                .From(engine::Vector3{0.5f})
                .SetEase(fadeEase);
        }
        if (back != nullptr) {
            back->GetSceneObject().SetActive(true);
            engine::TweenUI::Fade(*back, maxBackgroundFadeAlpha, fadeDuration).From(0.0f).SetEase(fadeEase);
        }
        return;
    }
    if (holder != nullptr) engine::TweenUI::Fade(*holder, 0.0f, fadeDuration).From(1.0f).SetEase(fadeEase);
    if (back == nullptr) return;
    // The completion runs fadeDuration later, when either object may be gone, so it captures Refs
    // and tests them rather than keeping raw pointers.
    engine::Ref<engine::CanvasGroup> holderRef(holder);
    engine::Ref<engine::Image> backRef(back);
    engine::TweenUI::Fade(*back, 0.0f, fadeDuration)
        .From(maxBackgroundFadeAlpha)
        .SetEase(fadeEase)
        .OnComplete([holderRef, backRef] {
            if (holderRef) holderRef->GetSceneObject().SetActive(false);
            if (backRef) backRef->GetSceneObject().SetActive(false);
        });
}

}  // namespace Quenfel::UI
