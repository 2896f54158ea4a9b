/*
 * Brings up the social SDK, or goes straight to activation when it is already initialized, and
 * ties the game's time scale to whether the SDK lets the game be seen.
 */
#include "services/social_sdk_helper.h"

#include "platform/object/time.h"
#include "platform/sdk/social_sdk.h"
#include "platform/storage/log.h"
#include "ui/pause_menu_ui.h"

namespace Quenfel::Analytics {

using engine::sdk::SocialSdk;

void SocialSdkHelper::Initialize() {
    SocialSdk& sdk = SocialSdk::Get();
    if (sdk.IsInitialized()) {
        InitCallback();
        return;
    }
    sdk.Init(&SocialSdkHelper::InitCallback, &SocialSdkHelper::OnHideGame);
}

void SocialSdkHelper::InitCallback() {
    SocialSdk& sdk = SocialSdk::Get();
    // Asked again because the callback arriving does not by itself mean that initialization
    // succeeded.
    if (sdk.IsInitialized()) sdk.ActivateApp();
    else engine::Log::Info("Failed to Initialize the Social SDK");
}

void SocialSdkHelper::OnHideGame(bool isGameShown) {
    // Losing the screen pauses the game; getting it back leaves the pause to the player.
    if (!isGameShown) {
        if (auto* pause = Quenfel::UI::PauseMenuUI::Registered()) pause->Pause();
    }
    // Time runs only when the game is shown and the pause menu is not holding it; returning with
    // the menu still holding time keeps the scale at 0.
    engine::Time::Get().timeScale = isGameShown && !Quenfel::UI::PauseMenuUI::HoldsTime() ? 1.0f : 0.0f;
}

}  // namespace Quenfel::Analytics
