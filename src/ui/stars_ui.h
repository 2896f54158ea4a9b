// A count shown as a row of filled and empty stars.
#pragma once

#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

namespace Quenfel::UI {

class StarsUI : public engine::Behaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;
    // The first `count` stars filled, the rest empty; 0 empties all, the list's length or more fills all.
    void SetCount(int count);

    std::vector<engine::Ref<engine::Image>> stars;
    engine::Ref<engine::Sprite> starIcon;
    engine::Ref<engine::Sprite> starBackgroundIcon;
};

}  // namespace Quenfel::UI
