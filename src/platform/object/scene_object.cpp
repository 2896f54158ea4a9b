/*
 * Builds scene objects and reports attached components and activity switches to the World, which
 * owns the objects and runs the hooks. Create and CreateWithTransform end in World::CreateObject;
 * Attach and SetActive first bring the object's own fields up to date, then call the World.
 * SetSceneInTree carries a scene change down the children.
 */
#include "platform/object/scene_object.h"

#include "platform/engine.h"
#include "platform/object/scene.h"
#include "platform/object/world.h"

namespace engine {

SceneObject::SceneObject(std::string n, std::unique_ptr<Transform> t, size_t componentRoom) : name(std::move(n)) {
    components.reserve(componentRoom);
    // The raw pointer is kept before ownership moves into the list, where the Transform becomes
    // entry 0.
    transform = t.get();
    transform->owner = this;
    transform->typeSlot = ComponentTypes::SlotOf(typeid(*transform));
    transform->awake = true;
    components.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(const std::string& name, Transform* parent) {
    return CreateWithTransform(name, nullptr, parent);
}

SceneObject* SceneObject::CreateWithTransform(const std::string& name, std::unique_ptr<Transform> t,
                                              Transform* parent) {
    Engine& e = Engine::Current();
    Scene* scene = parent != nullptr ? parent->GetSceneObject().GetScene() : e.GetWorld().ActiveScene();
    return e.GetWorld().CreateObject(name, std::move(t), parent, scene);
}


void SceneObject::SetActive(bool value) {
    if (IsDestroyed() || activeSelf == value) return;
    activeSelf = value;
    Engine::Current().GetWorld().OnActiveChanged(*this);
}

void SceneObject::SetSceneInTree(Scene* s) {
    scene = s;
    for (Transform* child : transform->Children()) child->GetSceneObject().SetSceneInTree(s);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and list entry must be set before OnAttached, which may run Awake and OnEnable at
    // once.
    raw->owner = this;
    raw->typeSlot = ComponentTypes::SlotOf(typeid(*raw));
    components.push_back(std::move(c));
    ++componentsVersion;
    ++layerOrComponentChanges;
    Engine::Current().GetWorld().OnAttached(*raw);
    return raw;
}

}  // namespace engine
