// The access panel of the developer tools: a code field with login and close buttons. A correct code closes
// it and grants access; a wrong one changes nothing and says nothing. The code comes from the access
// settings asset.
#pragma once

#include "developer_tools/developer_access_settings.h"
#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"

namespace Quenfel::DeveloperUtilities {

class AccessPanel : public engine::Behaviour {
public:
    engine::Event<> OnAccessGranted;
    engine::Event<> OnExit;

    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;
    void Show();
    void Hide();
    void OnLoginButtonClicked();
    void OnCloseButtonClicked();

    engine::Ref<engine::Transform> content;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::InputField> passwordInputField;
    // None: no code is accepted.
    engine::Ref<DeveloperAccessSettings> accessSettings;
};

}  // namespace Quenfel::DeveloperUtilities
