/*
 * Forwards a component's identity to its owning object and gives Behaviour its enabled switch and
 * default per-frame hooks.
 */
#include "platform/object/component.h"

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"

namespace engine {

// `owner` starts null, so these forwards need an attached component.
Transform& Component::GetTransform() const { return owner->GetTransform(); }
const std::string& Component::GetName() const { return owner->GetName(); }
const std::string& Component::GetTag() const { return owner->GetTag(); }
bool Component::CompareTag(const std::string& tag) const { return owner->CompareTag(tag); }

std::string Component::GetTypeName() const { return ComponentRegistry::Instance().NameOf(*this); }

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // The flag still changes on a destroyed component, but the world is not told.
    if (IsDestroyed()) return;
    Engine::Current().GetWorld().OnEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && !IsDestroyed() && GetSceneObject().ActiveInHierarchy();
}

// Each base hook clears its own bit, leaving the other hook's ticking alone.
void Behaviour::Update() { tickMask &= ~kTickUpdate; }
void Behaviour::LateUpdate() { tickMask &= ~kTickLateUpdate; }

}  // namespace engine
