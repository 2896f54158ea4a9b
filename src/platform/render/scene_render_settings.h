// The render settings a scene brings with it: its sky material, put in use when the scene's objects are
// created (before any first frame), as a scene's own lighting settings would be. None leaves the sky alone.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/render/material.h"

namespace engine {

class SceneRenderSettings : public Behaviour {
public:
    Ref<Material> skybox;

    void Awake() override;
    void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
