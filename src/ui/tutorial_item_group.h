// Several tutorial hints shown as one entry of the tutorial list (a hand and the line that explains it):
// playing the group plays each of them, stopping it stops each of them.
#pragma once

#include <vector>

#include "platform/object/ref.h"
#include "ui/tutorial_item.h"

namespace Quenfel::UI {

class TutorialItemGroup : public TutorialItem {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Play() override;
    void Stop() override;

    std::vector<engine::Ref<TutorialItem>> items;
};

}  // namespace Quenfel::UI
