// Base of the tutorial hints: Play shows the hint and starts its demonstration, Stop hides it, which also
// ends every routine running on it.
#pragma once

#include "platform/object/component.h"

namespace Quenfel::UI {

class TutorialItem : public engine::Behaviour {
public:
    // Switches the item's own object on.
    virtual void Play();
    // Switches it off.
    virtual void Stop();
};

}  // namespace Quenfel::UI
