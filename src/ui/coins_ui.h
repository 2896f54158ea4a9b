// The coin counter: shows the stored coin total and follows every change of it.
#pragma once

#include <vector>

#include "platform/object/math.h"
#include "platform/object/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "ui/base_ui_behaviour.h"

namespace Quenfel::UI {

class CoinsUI : public BaseUIBehaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;
    // A plain integer (1234).
    void SetCoinsText(int coinsCount);

    engine::Ref<engine::Text> coinsText;

protected:
    void Init() override;
};

// Makes the coin icons pulse whenever the stored total grows; a falling total does not pulse.
class CoinsPulseUI : public engine::Behaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Start() override;
    void OnDestroy() override;

    void Coins_OnValueChanged(int coinsCount);

    std::vector<engine::Ref<engine::Transform>> pulseObjects;
    engine::Vector2 pulseMinMax{1, 1.25f};  // scale a pulse jumps to (x) and grows to (y)
    float pulseDuration = 0.5f;
    int previousCoinsCount = 0;
    engine::Sequence sequence;
};

}  // namespace Quenfel::UI
