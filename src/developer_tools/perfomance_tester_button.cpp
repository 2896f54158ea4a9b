/*
 * Runs one toggle button from two callbacks supplied by its creator. Init finds the parts, stores
 * the callbacks, subscribes to clicks and paints the first state; after that each click asks the
 * predicate, runs the action with the opposite value and repaints.
 */
#include "developer_tools/perfomance_tester_button.h"

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/ui/image.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(PerfomanceTesterButton);

void PerfomanceTesterButton::Awake() {
    FindParts();
}

// Called from both Awake and Init, in either order; parts already set are kept, so a repeat call
// changes nothing.
void PerfomanceTesterButton::FindParts() {
    if (!text) text = GetSceneObject().GetComponentInChildren<engine::Text>(true);
    if (!button) button = GetSceneObject().GetComponent<engine::Button>();
}

void PerfomanceTesterButton::Init(const std::string& buttonText, std::function<bool()> isOn,
                                  std::function<void(bool)> setOn) {
    // A copy made switched off has not had its creation hook yet.
    FindParts();
    if (text) text->SetText(buttonText);
    predicate = std::move(isOn);
    execute = std::move(setOn);
    if (button) button->onClick.Subscribe(this, &PerfomanceTesterButton::OnClick);
    Colour(predicate && predicate());
}

void PerfomanceTesterButton::OnClick() {
    // The state is asked for at click time, not remembered, so an option changed elsewhere still
    // flips correctly. An empty predicate counts as off.
    const bool on = !(predicate && predicate());
    if (execute) execute(on);
    Colour(on);
}

void PerfomanceTesterButton::Colour(bool on) {
    if (auto* image = GetSceneObject().GetComponent<engine::Image>())
        image->SetColor(on ? OnColor : OffColor);
}

engine::Color PerfomanceTesterButton::CurrentColor() const {
    const auto* image = GetSceneObject().GetComponent<engine::Image>();
    return image != nullptr ? image->GetColor() : engine::Color::Clear();
}

const std::string& PerfomanceTesterButton::Caption() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return text ? text->GetText() : none;
}

}  // namespace Quenfel::DeveloperUtilities
