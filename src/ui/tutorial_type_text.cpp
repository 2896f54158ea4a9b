#include "ui/tutorial_type_text.h"

#include <string>
#include <vector>

#include "platform/object/component_registry.h"
#include "platform/ui/text.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(Tutorial_TypeText);

namespace {
// The text split into characters: a multi-byte UTF-8 sequence stays whole, so a half-typed label never
// ends in a broken character.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

void Tutorial_TypeText::Reflect(engine::FieldVisitor& f) {
    f.Field("text", text);
    f.Field("time", time);
    f.Field("timeType", timeType);
}

void Tutorial_TypeText::Play() {
    TutorialItem::Play();
    engine::Text* label = text.Get();
    if (label == nullptr) return;
    // A label this item left half-typed (stopped by a touch) still holds only a prefix of its line: type the
    // whole line again rather than the part that was left. Any other text is a new line to type.
    const std::string& current = label->GetText();
    if (!line.starts_with(current) || line.empty()) line = current;
    std::vector<std::string> characters = Characters(line);
    label->SetText("");
    if (characters.empty()) return;
    const float pause = timeType == TimeType::FullTime ? time / static_cast<float>(characters.size()) : time;
    engine::StartRoutine(*this, Type(std::move(characters), pause));
}

engine::Routine Tutorial_TypeText::Type(std::vector<std::string> characters, float pause) {
    for (const std::string& c : characters) {
        co_await engine::WaitForSeconds(pause);
        engine::Text* label = text.Get();
        if (label == nullptr) co_return;
        label->SetText(label->GetText() + c);
    }
}

}  // namespace Quenfel::UI
