// Builds UI objects in code for tests: a new object with a rect transform and one component on it.
#pragma once

#include "platform/object/scene_object.h"
#include "platform/ui/rect_transform.h"

template <typename T>
T* AddUi(const char* name, engine::Transform* parent = nullptr) {
    return engine::SceneObject::CreateWith<engine::RectTransform>(name, parent)->AddComponent<T>();
}
