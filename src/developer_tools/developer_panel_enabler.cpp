/*
 * Times a long press with a routine: OnPointerDown starts it, OnPointerUp stops it, and if it runs
 * to the end it opens the developer panel. Update meanwhile makes the element touchable only while
 * the settings are open.
 */
#include "developer_tools/developer_panel_enabler.h"

#include "developer_tools/developer_panel.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(DeveloperPanelEnabler);

void DeveloperPanelEnabler::Reflect(engine::FieldVisitor& f) {
    f.Field("settingsUI", settingsUI);
}

void DeveloperPanelEnabler::Awake() {
    element = GetSceneObject().GetComponent<engine::Graphic>();
}

void DeveloperPanelEnabler::Update() {
    // Copied every frame, so no settings event is needed; without `settingsUI` the element takes
    // no touches.
    if (engine::Graphic* g = element.Get()) g->raycastTarget = settingsUI && settingsUI->IsOpened();
}

void DeveloperPanelEnabler::OnPointerDown(engine::PointerEventData& e) {
    // Whether the settings are open matters only now, at the press.
    if (!settingsUI || !settingsUI->IsOpened() || DeveloperPanel::Instance() == nullptr) return;
    waitAndShowRoutine = engine::StartRoutine(*this, WaitAndShow());
}

void DeveloperPanelEnabler::OnPointerUp(engine::PointerEventData& e) {
    // Released after 3 seconds, the wait ends here and nothing opens.
    if (waitAndShowRoutine) waitAndShowRoutine.Stop();
}

engine::Routine DeveloperPanelEnabler::WaitAndShow() {
    co_await engine::WaitForSeconds(timeToOpen);
    // Looked up again, since the panel may have gone during the wait.
    if (DeveloperPanel* panel = DeveloperPanel::Instance()) panel->TogglePanel();
}

}  // namespace Quenfel::DeveloperUtilities
