// A line that types itself out: Play takes the label's text, empties the label and adds the characters
// back one at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/object/field_visitor.h"
#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "ui/tutorial_item.h"

namespace engine {
class Text;
}

namespace Quenfel::UI {

class Tutorial_TypeText : public TutorialItem {
public:
    // TimeForEachChar: `time` is the pause before each character; FullTime: the length of the whole text.
    enum class TimeType { TimeForEachChar = 0, FullTime = 1 };

    void Reflect(engine::FieldVisitor& f) override;
    void Play() override;

    engine::Ref<engine::Text> text;
    float time = 0;
    TimeType timeType = TimeType::TimeForEachChar;

private:
    engine::Routine Type(std::vector<std::string> characters, float pause);
    // The whole line as it was before typing began.
    std::string line;
};

TG_ENUM_NAMES(Tutorial_TypeText::TimeType, "TimeForEachChar", "FullTime")

}  // namespace Quenfel::UI
