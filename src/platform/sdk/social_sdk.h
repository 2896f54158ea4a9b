// Stand-in for the social platform's SDK: initialisation with a completion callback and a hide/show
// callback, and app activation. The front-end reports window focus through ReportGameShown. One per engine.
#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace engine::sdk {

class SocialSdk {
public:
    explicit SocialSdk(Engine& engine) {}
    static SocialSdk& Get();

    bool IsInitialized() const { return initialized; }
    // Completes at once on desktop; `onHideShow(isGameShown)` is kept for later focus changes.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideShow);
    void ActivateApp() { ++activations; }
    int Activations() const { return activations; }
    // Window focus lost (false) or back (true): pauses or resumes all sound, then goes to the hide/show
    // callback when there is one.
    void ReportGameShown(bool shown);
    // Tests: make the next Init fail, as a device without the platform app would.
    void SetFailInit(bool fail) { failInit = fail; }

private:
    std::function<void(bool)> hideCallback;
    bool initialized = false;
    bool failInit = false;
    int activations = 0;
};

}  // namespace engine::sdk
