/*
 * Shows and hides the `content` object and turns its two buttons into events. The login button
 * raises OnAccessGranted only for an accepted code, while the close button always raises OnExit;
 * both hide the panel first.
 */
#include "developer_tools/access_panel.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(AccessPanel);

void AccessPanel::Reflect(engine::FieldVisitor& f) {
    f.Field("content", content);
    f.Field("loginButton", loginButton);
    f.Field("closeButton", closeButton);
    f.Field("passwordInputField", passwordInputField);
    f.Field("accessSettings", accessSettings);
}

void AccessPanel::Start() {
    if (loginButton) loginButton->onClick.Subscribe(this, &AccessPanel::OnLoginButtonClicked);
    if (closeButton) closeButton->onClick.Subscribe(this, &AccessPanel::OnCloseButtonClicked);
}

void AccessPanel::Show() {
    if (content) content->GetSceneObject().SetActive(true);
}

void AccessPanel::Hide() {
    if (content) content->GetSceneObject().SetActive(false);
}

void AccessPanel::OnLoginButtonClicked() {
    engine::InputField* field = passwordInputField.Get();
    // A missing field, missing settings and a wrong code all end here alike, with the typed text
    // left in place.
    if (field == nullptr || !accessSettings || !accessSettings->Accepts(field->GetText())) return;
    // The code does not stay in the field (nor in a scene dump) once it has done its work.
    field->SetText("");
    // OnExit is not raised on this path: DeveloperPanel answers it by hiding the very tools that
    // access has to show.
    Hide();
    OnAccessGranted.Raise();
}

void AccessPanel::OnCloseButtonClicked() {
    Hide();
    OnExit.Raise();
}

}  // namespace Quenfel::DeveloperUtilities
