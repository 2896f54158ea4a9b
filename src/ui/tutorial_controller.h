// Shows the tutorial hint of the level that starts loading (entry n for level n) and stops it at the
// player's first touch.
#pragma once

#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "ui/tutorial_item.h"

namespace Quenfel::UI {

class TutorialController : public engine::Behaviour {
public:
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;

    void ShowTutorial(int levelNumber);
    void HideTutorial();

    // One entry per level number; empty entries show nothing.
    std::vector<engine::Ref<TutorialItem>> tutorialItems;
    int currentTutorialNumber = 0;
};

}  // namespace Quenfel::UI
