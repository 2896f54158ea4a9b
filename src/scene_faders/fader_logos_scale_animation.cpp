/*
 * Scales a list of items to full size or to nothing, starting them one after another. Show and
 * Hide replace the running routine with AnimateAllItemsScale, which calls back after the last item
 * has had its full scale time. The immediate variants set every scale at once and reshuffle the
 * list, and later animated changes follow that order.
 */
#include "scene_faders/fader_logos_scale_animation.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"
#include "utilities/extensions.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderLogosScaleAnimation);

using engine::Tween;

void FaderLogosScaleAnimation::Reflect(engine::FieldVisitor& f) {
    f.Field("items", items);
    f.Field("itemAppearTime", itemAppearTime);
    f.Field("itemHideTime", itemHideTime);
    f.Field("itemAnimationDelay", itemAnimationDelay);
    f.Field("itemAnimationEase", itemAnimationEase);
}

void FaderLogosScaleAnimation::Show(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, AnimateAllItemsScale(engine::Vector3{1}, itemAppearTime, std::move(callback)));
}

void FaderLogosScaleAnimation::Hide(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, AnimateAllItemsScale(engine::Vector3{0}, itemHideTime, std::move(callback)));
}

engine::Routine FaderLogosScaleAnimation::AnimateAllItemsScale(engine::Vector3 targetScale, float time,
                                                               Action callback) {
    // By index: the list may be reordered meanwhile, and the walk follows its current order.
    for (size_t i = 0; i < items.size(); ++i) {
        // The delay also precedes the first item and empty slots. Five items at 0.1 s with a time
        // of 1 start from 0.1 to 0.5 s, and the callback comes at about 1.5 s.
        co_await engine::WaitForSeconds(itemAnimationDelay);
        // The list may have shrunk during the wait, after the loop condition was tested.
        if (i >= items.size()) break;
        engine::Transform* item = items[i].Get();
        if (item == nullptr) continue;
        // An item keeps its earlier tween until its turn comes; two scale tweens on one item would
        // fight.
        Tween::Kill(item, false);
        Tween::Scale(*item, targetScale, time).SetEase(itemAnimationEase);
    }
    co_await engine::WaitForSeconds(time);
    if (callback) callback();
}

void FaderLogosScaleAnimation::SetAllItemsScale(const engine::Vector3& targetScale) {
    Extensions::Shuffle(items);
    for (auto& ref : items) {
        engine::Transform* item = ref.Get();
        if (item == nullptr) continue;
        // A tween left running would overwrite the scale set next.
        Tween::Kill(item, false);
        item->SetLocalScale(targetScale);
    }
}

void FaderLogosScaleAnimation::ShowImmediately() {
    GetSceneObject().SetActive(true);
    SetAllItemsScale(engine::Vector3{1});
}

void FaderLogosScaleAnimation::HideImmediately() { SetAllItemsScale(engine::Vector3{0}); }

}  // namespace Quenfel::SceneFaders
