/*
 * Finds the screen above it once, then follows that screen's show and hide events to move itself
 * out and to switch the camera's object on and off.
 */
#include "utilities/unparent_emoji_render_camera.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"

TG_REGISTER_COMPONENT(UnparentEmojiRenderCamera);

void UnparentEmojiRenderCamera::Reflect(engine::FieldVisitor& f) {
    f.Field("offset", offset);
    f.Field("cam", cam);
}

// The screen is looked up here, while the object still sits under it; after the first show its
// parent is the game controller.
void UnparentEmojiRenderCamera::Awake() { uIBehaviour = GetComponentInParent<Quenfel::UI::BaseUIBehaviour>(); }

void UnparentEmojiRenderCamera::OnEnable() {
    // Subscribed again on every enable and never dropped: both handlers may run any number of times.
    if (!uIBehaviour) return;
    uIBehaviour->OnShow.Subscribe(this, &UnparentEmojiRenderCamera::UIBehaviour_OnShow);
    uIBehaviour->OnHide.Subscribe(this, &UnparentEmojiRenderCamera::UIBehaviour_OnHide);
}

void UnparentEmojiRenderCamera::UIBehaviour_OnShow() {
    engine::Transform& t = GetTransform();
    if (GameC* game = GameC::Instance()) t.SetParent(&game->GetTransform(), true);
    // Scale and position are set after the move, since re-parenting may change the local values.
    // Without a game controller the parent stays, but both are still set.
    t.SetLocalScale(engine::Vector3{1});
    t.SetPosition(offset);
    if (cam) cam->GetSceneObject().SetActive(true);
}

void UnparentEmojiRenderCamera::UIBehaviour_OnHide() {
    if (cam) cam->GetSceneObject().SetActive(false);
}
