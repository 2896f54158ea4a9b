/*
 * Keeps two independent switches: Show and Hide enable the canvas, while TogglePanel flips
 * `content`. Hiding a tool leaves `isOpened` alone, so a panel left open is open again when the
 * canvas returns.
 */
#include "developer_tools/base_developer_tool.h"

#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"

namespace Quenfel::DeveloperUtilities {

void BaseDeveloperTool::Reflect(engine::FieldVisitor& f) {
    f.Field("content", content);
    f.Field("canvas", canvas);
    f.Field("toggleConsole", toggleConsole);
    // Start does not apply this value, so it has to match the active state `content` has in the
    // scene.
    f.Field("isOpened", isOpened);
}

void BaseDeveloperTool::Show() {
    if (canvas) canvas->SetEnabled(true);
}

void BaseDeveloperTool::Hide() {
    if (canvas) canvas->SetEnabled(false);
}

void BaseDeveloperTool::TogglePanel() {
    isOpened = !isOpened;
    if (content) content->GetSceneObject().SetActive(isOpened);
}

void BaseDeveloperTool::Start() {
    if (toggleConsole) toggleConsole->onClick.Subscribe(this, &BaseDeveloperTool::TogglePanel);
    InitInternal();
}

}  // namespace Quenfel::DeveloperUtilities
