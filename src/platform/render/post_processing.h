// Post-processing: a profile (data asset) lists the effects with an on switch each; a volume (component)
// applies its profile while enabled. The front-end runs the active effects of enabled volumes.
#pragma once

#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/data_asset.h"
#include "platform/object/field_visitor.h"
#include "platform/object/ref.h"

namespace engine {

struct PostProcessEffect {
    std::string name;  // "Bloom", "Vignette", ...
    bool active = true;
    float intensity = 1;
    void Reflect(FieldVisitor& f) {
        f.Field("name", name);
        f.Field("active", active);
        f.Field("intensity", intensity);
    }
};

class PostProcessProfile : public DataAsset {
public:
    std::vector<PostProcessEffect> effects;
    // The effect with that name, or nullptr.
    PostProcessEffect* Find(const std::string& effectName);
    void Reflect(FieldVisitor& f) override { f.Field("effects", effects); }
};

class PostProcessVolume : public Behaviour {
public:
    bool isGlobal = true;
    float weight = 1;  // 0..1
    float priority = 0;
    Ref<PostProcessProfile> profile;  // none applies nothing
    void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
