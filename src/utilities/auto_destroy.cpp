/*
 * Hands the whole scene object, not just this component, to the engine's delayed destruction
 * whenever the component is enabled.
 */
#include "utilities/auto_destroy.h"

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

TG_REGISTER_COMPONENT(AutoDestroy);

void AutoDestroy::Reflect(engine::FieldVisitor& f) { f.Field("delayInSeconds", delayInSeconds); }

void AutoDestroy::OnEnable() { engine::Destroy(&GetSceneObject(), delayInSeconds); }
