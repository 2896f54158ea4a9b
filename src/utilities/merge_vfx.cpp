#include "utilities/merge_vfx.h"

#include "platform/component_registry.h"

TG_REGISTER_COMPONENT(MergeVFX);
