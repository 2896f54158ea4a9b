// Every component type the data files may name. Types register themselves from their .cpp with
// TG_REGISTER_COMPONENT(Type), under their unqualified name.
#pragma once

#include "platform/object/component.h"
#include "platform/object/type_registry.h"

namespace engine {

using ComponentRegistry = TypeRegistry<Component>;

}  // namespace engine

#define TG_REGISTER_COMPONENT_AS(Type, Name) TG_REGISTER_TYPE_AS(::engine::Component, Type, Name)
#define TG_REGISTER_COMPONENT(Type) TG_REGISTER_COMPONENT_AS(Type, #Type)
