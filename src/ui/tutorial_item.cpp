/*
 * Switches a hint's scene object on and off, the step that derived hints build on.
 */
#include "ui/tutorial_item.h"

#include "platform/object/scene_object.h"

namespace Quenfel::UI {

void TutorialItem::Play() {
    GetSceneObject().SetActive(true);
}

void TutorialItem::Stop() {
    GetSceneObject().SetActive(false);
}

}  // namespace Quenfel::UI
