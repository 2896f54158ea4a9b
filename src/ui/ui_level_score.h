// The score display of the end screens: resets to zero, waits, counts up to its score, flies the coins to
// the counter and then adds the whole-number part of the score to the stored coins.
#pragma once

#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "platform/routine/routine.h"
#include "platform/ui/text.h"

namespace Quenfel::UI {

class UILevelScore : public engine::Behaviour {
public:
    // The first count-up comes at a level's end; room for a few overlapping runs is made with the score.
    UILevelScore() { pendingRuns.reserve(kRunsKept); }
    void Reflect(engine::FieldVisitor& f) override;
    // A count-up cut short (the screen hidden, the player carrying on) still pays what it was counting.
    void OnDisable() override;

    virtual void SetScore(float value);
    void AddScore(float value) { SetScore(score + value); }
    virtual void ResetScore();
    // Starts AnimationRoutine(delay) on this display.
    void AnimateScore(float delay);
    // Count-up and payout. Its first step (the reset of the shown text and the start of the wait) runs when
    // the routine is started, so a score set right after that is the one counted and paid. The end screens
    // start it themselves on this display.
    virtual engine::Routine AnimationRoutine(float delay);

    float Score() const { return score; }
    float TextScore() const { return textScore; }

    // Adds the whole-number part of `amount` (truncated toward zero) to the stored coins, stopping at the
    // int limits instead of wrapping; NaN adds nothing.
    static void AddCoins(double amount);

    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Transform> scoreImage;
    float scoreAnimationTime = 1;  // seconds of game time

protected:
    virtual void ResetScoreText();
    void SetTextScore(float value);
    // Text of a shown value in `format`, dot as the decimal separator.
    static void WriteValue(engine::Text* label, float value, const std::string& format);

    std::string scoreTextFormat = "F1";
    float score = 0;

private:
    void PayOut(int run);
    float textScore = 0;
    // Count-ups started whose coins are not yet on their way, by run number: runs may overlap, and each
    // pays on its own, once.
    std::vector<int> pendingRuns;
    int lastRun = 0;
    static constexpr size_t kRunsKept = 4;
};

}  // namespace Quenfel::UI
