// The look of the level-transition cover, behind four operations, and the component base every concrete
// cover derives from so a designer can drop any of them into one reference.
#pragma once

#include <functional>

#include "platform/object/component.h"

namespace Quenfel::SceneFaders {

using Action = std::function<void()>;

class ISceneFaderAnimation {
public:
    virtual ~ISceneFaderAnimation() = default;
    // Cover the screen; `callback` once it is fully covered (a missing one is nothing to call).
    virtual void Show(Action callback) = 0;
    // Uncover; `callback` once the screen is clear.
    virtual void Hide(Action callback) = 0;
    virtual void ShowImmediately() = 0;
    virtual void HideImmediately() = 0;
};

class BaseSceneFaderAnimation : public engine::Behaviour, public ISceneFaderAnimation {
public:
    void Hide(Action callback) override = 0;
    void HideImmediately() override = 0;
    void Show(Action callback) override = 0;
    void ShowImmediately() override = 0;
};

}  // namespace Quenfel::SceneFaders
