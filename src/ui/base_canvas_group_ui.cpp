/*
 * Wraps a canvas group fade around the base class's switching of the content. Show switches the
 * content on and then fades from 0 to 1; Hide fades first and leaves the switching off, and with
 * it OnHide, to the end of the tween.
 */
#include "ui/base_canvas_group_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween_ui.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(BaseCanvasGroupUI);

void BaseCanvasGroupUI::Reflect(engine::FieldVisitor& f) {
    BaseUIBehaviour::Reflect(f);
    f.Field("canvasGroup", canvasGroup);
    f.Field("fadeTime", fadeTime);
}

void BaseCanvasGroupUI::OnValidate() { canvasGroup = GetComponent<engine::CanvasGroup>(); }

engine::CanvasGroup* BaseCanvasGroupUI::Group() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    return canvasGroup.Get();
}

void BaseCanvasGroupUI::Init() {
    BaseUIBehaviour::Init();
    // Transparent until the first Show, whether or not the content was switched off.
    if (engine::CanvasGroup* group = Group()) group->SetAlpha(0);
}

void BaseCanvasGroupUI::Show() {
    BaseUIBehaviour::Show();
    engine::CanvasGroup* group = Group();
    if (group == nullptr) return;
    group->SetAlpha(0);
    engine::TweenUI::Fade(*group, 1, fadeTime);
}

void BaseCanvasGroupUI::Hide() {
    engine::CanvasGroup* group = Group();
    if (group == nullptr) {
        // Without a group there is no tween to wait for, so the content goes off at once.
        BaseUIBehaviour::Hide();
        return;
    }
    group->SetAlpha(1);
    engine::Ref<BaseCanvasGroupUI> self(this);
    // The callback holds a Ref because the object may be gone when the tween ends. The qualified
    // call matters: a virtual Hide would start the fade again.
    engine::TweenUI::Fade(*group, 0, fadeTime).OnComplete([self] {
        if (self) self->BaseUIBehaviour::Hide();
    });
}

}  // namespace Quenfel::UI
