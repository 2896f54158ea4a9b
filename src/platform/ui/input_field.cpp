/*
 * Keeps a string valid by turning typed or assigned text into a whole candidate string, which
 * SetText filters, compares, stores, shows and announces. While focused, Update builds that
 * candidate each frame from the stored text and the frame's keys. Focus follows the event system's
 * selection: OnSelect saves the text for Escape, and EndEdit closes the edit on deselection,
 * deactivation or disabling.
 */
#include "platform/ui/input_field.h"

#include <cctype>

#include "platform/input/input.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/ui/event_system.h"

namespace engine {

TG_REGISTER_COMPONENT(InputField);

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte character counts once.
static size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// `current` is the output kept so far, so in number fields a minus passes only as the first kept
// character: "-5-3" becomes "-53".
bool InputField::Accepts(char c, const std::string& current) const {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t') return false;  // control characters never enter the text
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::Pin:
        case ContentType::IntegerNumber:
            if (c == '-' && contentType == ContentType::IntegerNumber) return current.empty();
            return std::isdigit(u) != 0;
        case ContentType::DecimalNumber:
            if (c == '-') return current.empty();
            if (c == '.') return current.find('.') == std::string::npos;
            return std::isdigit(u) != 0;
        case ContentType::Alphanumeric:
            return std::isalnum(u) != 0;
        case ContentType::Name:
            return std::isalpha(u) != 0 || c == ' ' || c == '\'' || c == '-' || u >= 0x80;
    }
    return false;
}

std::string InputField::Filter(const std::string& in) const {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        const auto u = static_cast<unsigned char>(in[i]);
        // A multi-byte character stays whole: take its lead byte's whole sequence or none of it.
        size_t len = u < 0x80 ? 1 : (u >> 5) == 0x6 ? 2 : (u >> 4) == 0xE ? 3 : (u >> 3) == 0x1E ? 4 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the input, is dropped
        // byte by byte.
        if (len == 0 || i + len > in.size()) continue;
        // Counts only what was kept, so rejected characters do not use up the limit.
        if (characterLimit > 0 && CodePoints(out) >= static_cast<size_t>(characterLimit)) break;
        if (len == 1 ? Accepts(in[i], out)
                     : (contentType == ContentType::Standard || contentType == ContentType::Name)) {
            out.append(in, i, len);
        }
        i += len - 1;
    }
    return out;
}

void InputField::Show() {
    if (Text* t = textComponent.Get()) t->SetText(inputType == InputType::Password ? std::string(CodePoints(text), '*') : text);
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

void InputField::SetText(const std::string& t) {
    std::string filtered = Filter(t);
    // Compared after filtering, so a keystroke the filter rejects raises no event.
    if (filtered == text) return;
    text = std::move(filtered);
    Show();
    onValueChanged.Raise(text);
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    EventSystem::Current().SetSelected(&GetSceneObject());
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    EventSystem& events = EventSystem::Current();
    if (events.Selected() == &GetSceneObject()) events.SetSelected(nullptr);
    // The deselect call skips a field that is switching off, so end the edit here as well.
    EndEdit();
}

void InputField::OnSelect() {
    if (!IsInteractable()) return;
    focused = true;
    textAtFocus = text;
}

void InputField::OnDeselect() {
    EndEdit();
}

void InputField::EndEdit() {
    if (!focused) return;
    // Cleared before the event, so a second call, such as the one DeactivateInputField makes after
    // a deselect, raises nothing.
    focused = false;
    onEndEdit.Raise(text);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused) return;
    const Input& in = Input::Get();
    if (in.GetKeyDown(KeyCode::Escape)) {
        // Restored before the edit ends, so the end-edit listeners receive the old text.
        SetText(textAtFocus);
        DeactivateInputField();
        return;
    }
    std::string next = text;
    if (in.GetKeyDown(KeyCode::Backspace) && !next.empty()) {
        size_t cut = next.size() - 1;
        // Steps back to the character's lead byte: in "aé" (3 bytes) cut goes from 2 to 1, and the
        // erase leaves "a".
        while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80)
            --cut;
        next.erase(cut);
    }
    next += in.InputString();
    SetText(next);
    // Checked last, so characters typed in the same frame are part of the final text.
    if (in.GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::Reflect(FieldVisitor& f) {
    Selectable::Reflect(f);
    f.Field("text", text);
    f.Field("contentType", contentType);
    f.Field("characterLimit", characterLimit);
    f.Field("inputType", inputType);
    f.Field("textComponent", textComponent);
    f.Field("placeholder", placeholder);
}

}  // namespace engine
