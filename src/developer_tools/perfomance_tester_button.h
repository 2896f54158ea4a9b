// One on/off button of the performance tester: a caption, a predicate that tells whether its option is on
// and an action that switches it. Each click flips the option and colours the button green (on) or red (off).
#pragma once

#include <functional>
#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Quenfel::DeveloperUtilities {

class PerfomanceTesterButton : public engine::Behaviour {
public:
    static constexpr engine::Color OnColor{0, 1, 0, 1};
    static constexpr engine::Color OffColor{1, 0, 0, 1};

    // Finds the caption among the children and the button on this object.
    void Awake() override;
    void Init(const std::string& buttonText, std::function<bool()> predicate,
              std::function<void(bool)> execute);
    void OnClick();
    // The colour of the button's image: green or red as last set.
    engine::Color CurrentColor() const;
    const std::string& Caption() const;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> button;

private:
    void FindParts();
    void Colour(bool on);

    std::function<bool()> predicate;
    std::function<void(bool)> execute;
};

}  // namespace Quenfel::DeveloperUtilities
