// A count shown as a row of filled and empty stars.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/image.h"
#include "platform/ref.h"
#include "platform/sprite.h"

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
