// Stand-in for a rewarded-advertisement service. A reward button carries a RewardedAdButton as a second
// click listener; a press shows the full-screen RewardedAdCover for a set time of real time and then tells
// the receiver (a component implementing IRewardedAdListener) that the advertisement was watched.
// The per-engine RewardedAds switch turns the stand-in off (the buttons then only do their own work).
#pragma once

#include <functional>
#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/routine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace engine {
class Engine;
}

namespace engine::sdk {

// What a reward screen offers the service: the call after a watched advertisement.
class IRewardedAdListener {
public:
    virtual ~IRewardedAdListener() = default;
    virtual void OnRewardedAdShown() = 0;
};

// The service's switch and counters; one per engine.
class RewardedAds {
public:
    explicit RewardedAds(Engine& engine) {}
    static RewardedAds& Get();

    // On by default, so the desktop game can play the rewarded path; the runner's --no-ads turns it off.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }
    int Requested() const { return requested; }
    int Watched() const { return watched; }

private:
    friend class RewardedAdCover;
    bool enabled = true;
    int requested = 0;
    int watched = 0;
};

// The "advertisement": a full-screen object that blocks touches while it counts down. Its own object stays
// active so it can be found; `content` is what is switched on while it shows.
class RewardedAdCover : public Behaviour {
public:
    void Reflect(FieldVisitor& f) override;
    void Start() override;

    // False (and nothing shown) while another advertisement is showing or the cover is switched off.
    bool Play(std::function<void()> onWatched);
    bool IsShowing() const { return showing; }

    Ref<SceneObject> content;
    Ref<Text> label;
    std::string labelFormat = "Advertisement {0}";  // {0}: whole seconds left
    float showSeconds = 3;                          // seconds of real time

private:
    Routine ShowRoutine(std::function<void()> onWatched);
    void SetLabel(float secondsLeft);
    bool showing = false;
};

// Sits next to a reward button: a click asks the scene's cover for an advertisement and, once it has been
// watched, calls the receiver object's IRewardedAdListener.
class RewardedAdButton : public Behaviour {
public:
    void Reflect(FieldVisitor& f) override;
    void Start() override;

    void OnButtonClicked();

    Ref<Button> button;          // none: the button on this object
    Ref<SceneObject> receiver;   // the object whose component implements IRewardedAdListener
    Ref<RewardedAdCover> cover;  // none: the first active cover in the loaded scenes

private:
    IRewardedAdListener* Listener() const;
};

}  // namespace engine::sdk
