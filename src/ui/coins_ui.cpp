/*
 * Keeps two views of the saved coin total current through its OnValueChanged event: a text with
 * the number, and icons that pulse when it grows. CoinsUI subscribes in Init, CoinsPulseUI already
 * in Start.
 */
#include "ui/coins_ui.h"

#include <string>

#include "persistence/save_load_system.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(CoinsUI);
TG_REGISTER_COMPONENT(CoinsPulseUI);

void CoinsUI::Reflect(engine::FieldVisitor& f) {
    BaseUIBehaviour::Reflect(f);
    f.Field("coinsText", coinsText);
}

void CoinsUI::Init() {
    BaseUIBehaviour::Init();
    SaveLoadData* data = SLS::Data();
    if (data == nullptr) return;
    data->Game.Coins.OnValueChanged.Subscribe(this, &CoinsUI::SetCoinsText);
    // Shows the stored total at once instead of waiting for the first change.
    SetCoinsText(data->Game.Coins.Value());
}

void CoinsUI::SetCoinsText(int coinsCount) {
    // to_string never groups digits or follows the locale.
    if (coinsText) coinsText->SetText(std::to_string(coinsCount));
}

void CoinsPulseUI::Reflect(engine::FieldVisitor& f) {
    f.Field("pulseObjects", pulseObjects);
    f.Field("pulseMinMax", pulseMinMax);
    f.Field("pulseDuration", pulseDuration);
}

void CoinsPulseUI::Start() {
    SaveLoadData* data = SLS::Data();
    if (data == nullptr) return;
    data->Game.Coins.OnValueChanged.Subscribe(this, &CoinsPulseUI::Coins_OnValueChanged);
    // The baseline for the first comparison. Left at 0, spending from 500 down to 400 would count
    // as a rise and pulse.
    previousCoinsCount = data->Game.Coins.Value();
}

void CoinsPulseUI::OnDestroy() { sequence.Kill(); }

void CoinsPulseUI::Coins_OnValueChanged(int coinsCount) {
    if (coinsCount > previousCoinsCount) {
        // A gain during a pulse restarts it; two sequences would otherwise fight over the same
        // scales.
        sequence.Kill();
        sequence = engine::Tween::Sequence();
        for (const auto& pulse : pulseObjects) {
            if (!pulse) continue;
            sequence.Join(engine::Tween::Scale(*pulse, pulseMinMax.y, pulseDuration)
                              .From(engine::Vector3{pulseMinMax.x})
                              .SetEase(engine::Ease::OutElastic));
        }
    }
    // Updated on a fall too: after 100, 40, 60 the last step is compared with 40 and pulses.
    previousCoinsCount = coinsCount;
}

}  // namespace Quenfel::UI
