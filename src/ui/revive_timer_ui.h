// The revive offer's countdown: a bar that drains and a text of the whole seconds left. A display only:
// nothing happens when it reaches zero.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Quenfel::UI {

class ReviveTimerUI : public engine::Behaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;

    // Starts over from reviveSeconds, stopping a countdown already running (a bar tween it started runs on).
    void StartTimer();
    void StopTimer();
    bool IsRunning() const { return timerRoutine.IsRunning(); }

    engine::Ref<engine::Image> timerBar;
    engine::Ref<engine::Text> timerText;
    float reviveSeconds = 10;  // seconds of game time
    engine::RoutineHandle timerRoutine;

private:
    engine::Routine TimerRoutine();
    void SetTimerText(float remaimingTime);
    void ShakeTimerText();
    void FillTimerBar(float endValue, float duration);
};

}  // namespace Quenfel::UI
