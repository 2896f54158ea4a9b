// Marks a scenery object of a level: its renderer takes the objects material of each level's look.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class VisualSettingChanger;

class RecieveMaterialFromVisualSettings : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(engine::FieldVisitor& f) override;

    // Designer-set, or the mesh renderer of this object when left empty.
    engine::Ref<engine::MeshRenderer> meshRenderer;

private:
    void SetMaterial(engine::Material* material);

    engine::Ref<VisualSettingChanger> subscribedTo;
};
