#include "utilities/turrets_destroy_vfx.h"

#include "platform/component_registry.h"

TG_REGISTER_COMPONENT(TurretsDestroyVFX);
