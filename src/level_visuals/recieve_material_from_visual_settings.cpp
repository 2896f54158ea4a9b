/*
 * Puts the objects material of each applied look on one mesh renderer. Awake settles which
 * renderer, Start subscribes to the changer, and OnDestroy takes the subscription back; in
 * between, a raise of OnSettingsApply ends in SetMaterial.
 */
#include "level_visuals/recieve_material_from_visual_settings.h"

#include "level_visuals/visual_setting_changer.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/render/renderer.h"

TG_REGISTER_COMPONENT(RecieveMaterialFromVisualSettings);

void RecieveMaterialFromVisualSettings::Reflect(engine::FieldVisitor& f) {
    f.Field("meshRenderer", meshRenderer);
}

void RecieveMaterialFromVisualSettings::Awake() {
    if (!meshRenderer) meshRenderer = GetSceneObject().GetComponent<engine::MeshRenderer>();
}

void RecieveMaterialFromVisualSettings::Start() {
    VisualSettingChanger* changer = VisualSettingChanger::Instance();
    // Without a changer the object keeps the material it has, and subscribedTo stays empty, so
    // OnDestroy has nothing to undo.
    if (changer == nullptr) return;
    changer->OnSettingsApply.Subscribe(this, &RecieveMaterialFromVisualSettings::SetMaterial);
    // Set only after subscribing, so OnDestroy leaves the very changer that was joined.
    subscribedTo = changer;
}

void RecieveMaterialFromVisualSettings::OnDestroy() {
    // Unloading a level destroys its scenery; the changer may already be gone when the whole run ends.
    if (VisualSettingChanger* changer = subscribedTo.Get())
        changer->OnSettingsApply.Unsubscribe(this, &RecieveMaterialFromVisualSettings::SetMaterial);
}

void RecieveMaterialFromVisualSettings::SetMaterial(engine::Material* material) {
    if (engine::MeshRenderer* r = meshRenderer.Get()) r->SetMaterial(material);
}
