/*
 * Registers the component; its behaviour is all inherited from PoolObject.
 */
#include "utilities/turrets_destroy_vfx.h"

#include "platform/object/component_registry.h"

TG_REGISTER_COMPONENT(TurretsDestroyVFX);
