// The hidden way into the developer tools: a press held for five seconds on this element while the settings
// widget is open shows the access panel; releasing earlier cancels. The element takes touches only while the
// settings are open, so it never swallows a swipe meant for play.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event_data.h"
#include "ui/base_settings_ui.h"

namespace Quenfel::DeveloperUtilities {

class DeveloperPanelEnabler : public engine::Behaviour,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler {
public:
    static constexpr float timeToOpen = 5.0f;

    void Awake() override;
    void Update() override;
    void Reflect(engine::FieldVisitor& f) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    // Whether the latest press is still waiting.
    bool IsWaiting() const { return waitAndShowRoutine.IsRunning(); }

    engine::Ref<Quenfel::UI::BaseSettingsUI> settingsUI;

private:
    engine::Routine WaitAndShow();

    engine::RoutineHandle waitAndShowRoutine;
    engine::Ref<engine::Graphic> element;
};

}  // namespace Quenfel::DeveloperUtilities
