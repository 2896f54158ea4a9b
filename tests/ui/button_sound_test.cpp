// A button's press sound, and the game's own sounds as its data attaches them.
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/object/scene_object.h"
#include "platform/storage/log.h"
#include "platform/ui/button.h"
#include "support/game_fixture.h"
#include "ui/button_sound.h"
#include "utilities/pool_manager.h"
#include "utilities/pool_object.h"

using engine::AudioRequest;

namespace {

class ButtonSoundTest : public GameTest {
protected:
    // Counts the plays of one clip since the last call. Taking the requests also removes them, so
    // each call starts from nothing, and requests for other clips are dropped with them. A request
    // may carry no clip, so that is tested before the name.
    int PlaysOf(const std::string& clip) {
        int n = 0;
        for (const AudioRequest& r : game->Audio().TakeRequests())
            n += r.kind == AudioRequest::Kind::Play && r.clip && r.clip->GetName() == clip ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ButtonSoundTest, EachClickPlaysTheSourcesClipOnce) {
    engine::AudioClip clip("tick", 1, 1000, std::vector<int16_t>(100));
    engine::SceneObject* o = engine::SceneObject::Create("Button");
    // The object stays off while it is assembled, so the sound component wakes with its button,
    // source and clip in place.
    o->SetActive(false);
    auto* button = o->AddComponent<engine::Button>();
    auto* source = o->AddComponent<engine::AudioSource>();
    source->clip = &clip;
    // Otherwise switching the object on would add a play of its own to the two clicks.
    source->playOnAwake = false;
    o->AddComponent<Quenfel::UI::ButtonSound>();
    o->SetActive(true);
    Frame();
    button->onClick.Raise();
    button->onClick.Raise();
    EXPECT_EQ(PlaysOf("tick"), 2);

    // A button without a source only earns a warning that names the object.
    engine::SceneObject* bare = engine::SceneObject::Create("Bare");
    bare->AddComponent<engine::Button>();
    bare->AddComponent<Quenfel::UI::ButtonSound>();
    Frame();
    EXPECT_TRUE(engine::Log::Contains("ButtonSound on 'Bare' needs a Button and an AudioSource on its object",
                                      engine::LogLevel::Warning));
}

// Pooled effects are switched on for every reuse: each one sounds, not only the first.
TEST_F(ButtonSoundTest, APooledEffectSoundsOnEveryReuse) {
    ASSERT_TRUE(StartGame());
    Frames(90);
    // Throws away what the starting game has played, so the first count sees the effect alone.
    game->Audio().TakeRequests();
    PoolManager* pools = PoolManager::Instance();
    ASSERT_NE(pools, nullptr);
    engine::LoadError err;
    engine::SceneObject* effect = game->Scenes().Assets().LoadPrefab("prefabs/effects/enemy_explode.json", err);
    ASSERT_NE(effect, nullptr);
    for (int i = 0; i < 3; ++i) {
        PoolObject* copy = pools->ReuseObject(effect->GetComponent<PoolObject>(), engine::Vector3{0}, engine::math::kIdentity);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(PlaysOf("enemy_death"), 1) << "reuse " << i;
        // Gives the copy back, so the next round is a reuse again.
        copy->Destroy();
        Frames(10);
    }
}
