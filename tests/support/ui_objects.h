// Builds UI objects in code for tests: a new object with a rect transform and one component on it, or an
// image placed in screen pixels.
#pragma once

#include "platform/object/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

template <typename T>
T* AddUi(const char* name, engine::Transform* parent = nullptr) {
    return engine::SceneObject::CreateWith<engine::RectTransform>(name, parent)->AddComponent<T>();
}

// An image covering [x, x+w] x [y, y+h] of its parent (screen pixels under an unscaled screen canvas).
inline engine::SceneObject* ImageBox(const char* name, engine::RectTransform* parent, float x, float y, float w,
                                     float h) {
    auto* o = engine::SceneObject::CreateWith<engine::RectTransform>(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(&o->GetTransform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    o->AddComponent<engine::Image>();
    return o;
}
