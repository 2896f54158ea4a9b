/*
 * Finds a profile's effect by name and hands a volume's fields to a visitor.
 */
#include "platform/render/post_processing.h"

#include "platform/object/data_asset.h"

#include "platform/object/component_registry.h"

namespace engine {

TG_REGISTER_ASSET(PostProcessProfile);

TG_REGISTER_COMPONENT(PostProcessVolume);

// The first match wins. The pointer leads into the vector, so growing `effects` can invalidate it.
PostProcessEffect* PostProcessProfile::Find(const std::string& effectName) {
    for (auto& e : effects) {
        if (e.name == effectName) return &e;
    }
    return nullptr;
}

void PostProcessVolume::Reflect(FieldVisitor& f) {
    f.Field("isGlobal", isGlobal);
    f.Field("weight", weight);
    f.Field("priority", priority);
    f.Field("profile", profile);
}

}  // namespace engine
