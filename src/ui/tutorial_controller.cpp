#include "ui/tutorial_controller.h"

#include "core/game_c.h"
#include "input/input_system.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(TutorialController);

void TutorialController::Reflect(engine::FieldVisitor& f) {
    f.Field("tutorialItems", tutorialItems);
    f.Field("currentTutorialNumber", currentTutorialNumber);
}

void TutorialController::Start() {
    if (GameC* game = GameC::Instance())
        game->OnLevelStartLoading.Subscribe(this, &TutorialController::ShowTutorial);
    if (InputSystem* input = InputSystem::Instance())
        input->OnTouch.Subscribe(this, &TutorialController::HideTutorial);
    for (const auto& item : tutorialItems) {
        if (TutorialItem* i = item.Get()) i->Stop();
    }
}

void TutorialController::ShowTutorial(int levelNumber) {
    // Level numbers start at 1; one below 0 has no entry either (it would index before the list).
    if (levelNumber < 0 || levelNumber >= static_cast<int>(tutorialItems.size())) return;
    TutorialItem* item = tutorialItems[static_cast<size_t>(levelNumber)].Get();
    // An empty entry keeps the number too: a hint still showing from an earlier level (nobody touched
    // during it) must stay reachable for the next touch, or it could never be taken away.
    if (item == nullptr) return;
    currentTutorialNumber = levelNumber;
    item->Play();
}

void TutorialController::HideTutorial() {
    if (tutorialItems.empty()) return;
    const auto index = static_cast<size_t>(currentTutorialNumber);
    if (index >= tutorialItems.size()) return;  // a designer's start value past the list
    if (TutorialItem* item = tutorialItems[index].Get()) item->Stop();
}

}  // namespace Quenfel::UI
