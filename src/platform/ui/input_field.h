// A UI text input field: takes keyboard focus when pressed, then edits its text from typed characters
// (filtered by the content type and the character limit) until Return, Escape (which restores the text) or
// a press elsewhere ends the edit and calls the end-edit listeners with the final text.
#pragma once

#include <string>

#include "platform/object/event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Pin };
TG_ENUM_NAMES(ContentType, "Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name", "Pin")
// Password shows one asterisk per character instead of the text; the text itself is unchanged.
enum class InputType { Standard, Password };
TG_ENUM_NAMES(InputType, "Standard", "Password")

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
public:
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;    // characters; 0 means no limit
    InputType inputType = InputType::Standard;
    Ref<Text> textComponent;   // shows the text; none shows nothing
    Ref<Graphic> placeholder;  // shown while the text is empty; none for no placeholder
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& GetText() const { return text; }
    // Filtered like typed text; listeners of value changes hear it when it differs.
    void SetText(const std::string& t);
    bool IsFocused() const { return focused; }
    // Takes keyboard focus (through the event system's selection).
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void Update() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& f) override;

private:
    bool Accepts(char c, const std::string& current) const;
    std::string Filter(const std::string& in) const;
    void Show();
    void EndEdit();

    std::string text;
    std::string textAtFocus;
    bool focused = false;
};

}  // namespace engine
