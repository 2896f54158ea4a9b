#include "platform/sdk/social_sdk.h"

#include "platform/audio/audio_listener.h"
#include "platform/engine.h"

namespace engine::sdk {

SocialSdk& SocialSdk::Get() { return Engine::Current().Service<SocialSdk>(); }

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideShow) {
    hideCallback = std::move(onHideShow);
    initialized = !failInit;
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ReportGameShown(bool shown) {
    // A hidden game is silent whether or not the game listens for the change.
    AudioListener::Get().SetPaused(!shown);
    if (hideCallback) hideCallback(shown);
}

}  // namespace engine::sdk
