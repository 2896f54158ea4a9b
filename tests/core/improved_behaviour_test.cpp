#include <gtest/gtest.h>

#include "core/improved_behaviour.h"
#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "support/engine_fixture.h"

namespace {

class Looker : public ImprovedBehaviour {};
class Companion : public engine::Behaviour {};

// A companion destroyed on its own, while its object lives on, must not be handed out from the cache
// after its memory is gone; one added later is found.
TEST_F(EngineTest, ACachedCompanionDestroyedOnItsOwnReadsAsNone) {
    engine::SceneObject* o = engine::SceneObject::Create("Field");
    auto* looker = o->AddComponent<Looker>();
    auto* first = o->AddComponent<Companion>();
    ASSERT_EQ(looker->GetComponent<Companion>(), first);
    engine::Destroy(first);
    Frame();  // the destroyed companion's memory is reclaimed at the end of the frame
    EXPECT_EQ(looker->GetComponent<Companion>(), nullptr);
    auto* second = o->AddComponent<Companion>();
    EXPECT_EQ(looker->GetComponent<Companion>(), second);
}

}  // namespace
