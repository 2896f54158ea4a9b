/*
 * Carries a click on a reward button through a timed cover to the listener that gives the reward.
 * The button hands the cover a callback, the cover's coroutine counts down and then runs it, and
 * the callback looks up the listener. The service switch is read at the click alone, so turning it
 * off does not stop a countdown already running.
 */
#include "platform/sdk/rewarded_ad.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"

namespace engine::sdk {

TG_REGISTER_COMPONENT(RewardedAdCover);
TG_REGISTER_COMPONENT(RewardedAdButton);

RewardedAds& RewardedAds::Get() { return Engine::Current().Service<RewardedAds>(); }

void RewardedAdCover::Reflect(FieldVisitor& f) {
    f.Field("content", content);
    f.Field("label", label);
    f.Field("labelFormat", labelFormat);
    f.Field("showSeconds", showSeconds);
}

void RewardedAdCover::Start() {
    // Play may have come before Start; hiding the content then would blank a running countdown.
    if (!showing && content) content->SetActive(false);
}

// On a refusal onWatched is dropped without being called and the request is not counted.
bool RewardedAdCover::Play(std::function<void()> onWatched) {
    if (showing || !IsActiveAndEnabled()) return false;
    ++RewardedAds::Get().requested;
    return static_cast<bool>(StartRoutine(*this, ShowRoutine(std::move(onWatched))));
}

Routine RewardedAdCover::ShowRoutine(std::function<void()> onWatched) {
    showing = true;
    if (content) content->SetActive(true);
    Log::Info("RewardedAd - Show");
    // Counted in real time: an advertisement takes as long whatever the game's time scale.
    float left = showSeconds;
    // The last step is cut to what is left: 2.5 seconds wait 1, 1 and 0.5 while the label reads 3,
    // 2, 1. A time of zero or less skips the loop and counts as watched at once.
    while (left > 0) {
        SetLabel(left);
        const float step = std::min(1.0f, left);
        co_await WaitForSecondsRealtime(step);
        left -= step;
    }
    if (content) content->SetActive(false);
    // Cleared before the callback runs, so that the callback can itself ask for another showing.
    showing = false;
    ++RewardedAds::Get().watched;
    Log::Info("RewardedAd - Watched");
    if (onWatched) onWatched();
}

void RewardedAdCover::SetLabel(float secondsLeft) {
    if (!label) return;
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(secondsLeft)));
    std::string text = labelFormat;
    // Just the first {0} is replaced; a format without one is shown as it stands.
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, seconds);
    label->SetText(text);
}

void RewardedAdButton::Reflect(FieldVisitor& f) {
    f.Field("button", button);
    f.Field("receiver", receiver);
    f.Field("cover", cover);
}

void RewardedAdButton::Start() {
    if (!button) button = GetComponent<Button>();
    if (button) button->onClick.Subscribe(this, &RewardedAdButton::OnButtonClicked);
}

IRewardedAdListener* RewardedAdButton::Listener() const {
    return receiver ? receiver->GetComponent<IRewardedAdListener>() : nullptr;
}

void RewardedAdButton::OnButtonClicked() {
    if (!RewardedAds::Get().Enabled()) return;
    // The cover found is kept in the field, so later clicks search again only if it has gone.
    if (!cover) cover = Engine::Current().GetWorld().FindObjectOfType<RewardedAdCover>();
    if (!cover) {
        Log::Warning("RewardedAd - no cover in the scene; the reward is not offered");
        return;
    }
    Ref<SceneObject> target = receiver;
    Ref<RewardedAdButton> self(this);
    cover->Play([self, target] {
        // The screen may have gone while the advertisement ran; a gone receiver gets nothing.
        if (!self || !target) return;
        if (IRewardedAdListener* listener = self->Listener()) listener->OnRewardedAdShown();
    });
}

}  // namespace engine::sdk
