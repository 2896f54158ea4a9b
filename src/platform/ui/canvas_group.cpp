/*
 * Works out what the canvas groups above a transform add up to. The three static queries share one
 * upward walk, differ only in how they combine the groups, and repeat the walk on every call.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"

namespace engine {

TG_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::SetAlpha(float a) {
    if (std::isnan(a)) return;
    alpha = std::clamp(a, 0.0f, 1.0f);
}

// Visits the enabled groups from `t` upwards until one ignores its parents; `fn` returns false to stop.
template <typename Fn>
static void ForGroups(const Transform& t, Fn fn) {
    for (const Transform* p = &t; p != nullptr; p = p->Parent()) {
        const auto* g = p->GetSceneObject().GetComponent<CanvasGroup>();
        if (g == nullptr || !g->IsEnabled()) continue;
        // The group is visited before its ignoreParentGroups is tested, so it still counts itself:
        // alpha 0.5 under a parent of 0.5 gives 0.25, or 0.5 when the inner group ignores its
        // parents.
        if (!fn(*g) || g->ignoreParentGroups) return;
    }
}

float CanvasGroup::EffectiveAlpha(const Transform& t) {
    float a = 1;
    ForGroups(t, [&](const CanvasGroup& g) {
        // Clamped again because alpha is a public field that can be set without SetAlpha.
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Transform& t) {
    bool ok = true;
    // The assignment is also the return value, so the first false ends the walk and stays in ok.
    ForGroups(t, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const Transform& t) {
    bool ok = true;
    ForGroups(t, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

void CanvasGroup::Reflect(FieldVisitor& f) {
    f.Field("alpha", alpha);
    f.Field("interactable", interactable);
    f.Field("blocksRaycasts", blocksRaycasts);
    f.Field("ignoreParentGroups", ignoreParentGroups);
    SetAlpha(alpha);
}

}  // namespace engine
