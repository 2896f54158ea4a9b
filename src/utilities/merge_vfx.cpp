/*
 * Only registers the component: all its behaviour is inherited from PoolObject.
 */
#include "utilities/merge_vfx.h"

#include "platform/object/component_registry.h"

TG_REGISTER_COMPONENT(MergeVFX);
