/*
 * Runs a countdown as a routine that moves a bar and a number together, one step a second.
 * StartTimer replaces a countdown still running. Reaching zero just ends the routine; it reports
 * nothing to its owner.
 */
#include "ui/revive_timer_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween_ui.h"
#include "ui/number_format.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(ReviveTimerUI);

void ReviveTimerUI::Reflect(engine::FieldVisitor& f) {
    f.Field("timerBar", timerBar);
    f.Field("timerText", timerText);
    f.Field("reviveSeconds", reviveSeconds);
}

void ReviveTimerUI::StartTimer() {
    // Without this, an earlier countdown would go on writing to the same bar and text.
    timerRoutine.Stop();
    timerRoutine = engine::StartRoutine(*this, TimerRoutine());
}

void ReviveTimerUI::StopTimer() { timerRoutine.Stop(); }

engine::Routine ReviveTimerUI::TimerRoutine() {
    // One wait object for every second of this run.
    const engine::WaitForSeconds second(1);
    float remaining = reviveSeconds;
    SetTimerText(remaining);
    FillTimerBar(1, 0);
    co_await engine::WaitForSeconds(0.5f);
    // A reviveSeconds of 0 or less skips the loop, and with it the division below.
    while (remaining > 0) {
        remaining -= 1;
        // The bar slides ahead of the number: from 5 seconds it moves to 0.8 during the first
        // step, and only then does the text show 4.
        FillTimerBar(remaining / reviveSeconds, 1);
        co_await second;
        SetTimerText(remaining);
        ShakeTimerText();
    }
}

void ReviveTimerUI::SetTimerText(float remaimingTime) {
    if (timerText) timerText->SetText(NumberFormat::Shortest(remaimingTime));
}

void ReviveTimerUI::ShakeTimerText() {
    if (timerText) engine::Tween::ShakeScale(timerText->GetTransform(), 0.5f, 0.5f, 10, 0, true);
}

void ReviveTimerUI::FillTimerBar(float endValue, float duration) {
    if (!timerBar) return;
    if (duration > 0) {
        // Linear, so that the one-second slides join into an even motion.
        engine::TweenUI::FillAmount(*timerBar, endValue, duration).SetEase(engine::Ease::Linear);
    } else {
        timerBar->SetFillAmount(endValue);
    }
}

}  // namespace Quenfel::UI
