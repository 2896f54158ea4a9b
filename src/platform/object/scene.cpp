/*
 * Finds a scene's top-level objects by filtering the current engine's world object list, so the
 * cost grows with that whole list.
 */
#include "platform/object/scene.h"

#include "platform/engine.h"
#include "platform/object/world.h"

namespace engine {

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> roots;
    for (SceneObject* o : Engine::Current().GetWorld().AllObjects()) {
        if (o->GetScene() == this && o->GetTransform().Parent() == nullptr) roots.push_back(o);
    }
    return roots;
}

}  // namespace engine
