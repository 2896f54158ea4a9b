// The OpenAL mixer against OpenAL Soft's "No Output" device (these machines have no sound card), and the
// sound log the headless runs write.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_mixer.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/object/scene_object.h"
#include "sound_log.h"
#include "support/engine_fixture.h"

using engine::AudioRequest;
using frontend::AudioMixer;

namespace {

// Feeds hand-made requests straight to a mixer, so each test decides exactly what arrives in one
// Apply. The mixers are locals of the test bodies and are destroyed before the fixture's clip,
// which the requests point to without owning it.
class AudioMixerTest : public EngineTest {
protected:
    void SetUp() override {
        // Read once, when the library first starts: every test of this binary gets the silent device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        EngineTest::SetUp();
        // 240000 mono samples at 8000 a second last 30 seconds, so a voice does not run out by
        // itself while a test counts it.
        clip = std::make_unique<engine::AudioClip>("long", 1, 8000, std::vector<int16_t>(8000 * 30, 100));
    }
    AudioRequest Play(int source, bool oneShot = false, bool loop = false) {
        AudioRequest r;
        r.source = source;
        r.clip = clip.get();
        r.oneShot = oneShot;
        r.loop = loop;
        r.volume = 0.5f;
        return r;
    }
    // A stop names only its source; it needs no clip.
    static AudioRequest Stop(int source) {
        AudioRequest r;
        r.kind = AudioRequest::Kind::Stop;
        r.source = source;
        return r;
    }
    // Takes the list by value so that tests can pass it in braces. The engine's audio state goes
    // along because the mixer reads the global volume and pause from it.
    void Apply(AudioMixer& m, std::vector<AudioRequest> rs) { m.Apply(rs, game->Audio()); }
    std::unique_ptr<engine::AudioClip> clip;
};

}  // namespace

TEST_F(AudioMixerTest, ADeviceThatWillNotOpenLogsOneLineAndStaysSilent) {
    AudioMixer m;
    EXPECT_FALSE(m.Open("no such output device"));
    EXPECT_FALSE(m.IsOpen());
    // Requests to a mixer that failed to open must be harmless and must add no further log line,
    // which the count below checks.
    Apply(m, {Play(1), Stop(1)});
    EXPECT_EQ(m.PlayingVoices(), 0);
    int lines = 0;
    for (const auto& e : engine::Log::Recent()) lines += e.text.starts_with("Audio:") ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(engine::Log::Contains("Audio: no sound output device could be opened; the game runs silent",
                                      engine::LogLevel::Warning));
}

TEST_F(AudioMixerTest, PlaysRestartsAndStopsPerSource) {
    AudioMixer m;
    ASSERT_TRUE(m.Open());
    // Source 2 gets a normal play and a one-shot, which sound side by side on two voices.
    Apply(m, {Play(1), Play(2), Play(2, true)});
    EXPECT_EQ(m.VoicesOf(1), 1);
    EXPECT_EQ(m.VoicesOf(2), 2);
    // Playing a source's clip again restarts it on one voice; its one-shot goes on.
    Apply(m, {Play(2)});
    EXPECT_EQ(m.VoicesOf(2), 2);
    // One stop ends both the normal voice and the one-shot of its source, and leaves source 1
    // alone.
    Apply(m, {Stop(2)});
    EXPECT_EQ(m.VoicesOf(2), 0);
    EXPECT_EQ(m.VoicesOf(1), 1);
    EXPECT_EQ(m.PlayingVoices(), 1);
    // A clip without samples is nothing to play.
    engine::AudioClip empty("empty", 1, 8000, {});
    AudioRequest r = Play(3);
    r.clip = &empty;
    Apply(m, {r});
    EXPECT_EQ(m.VoicesOf(3), 0);
}

TEST_F(AudioMixerTest, FollowsTheGlobalVolumeAndPause) {
    AudioMixer m;
    ASSERT_TRUE(m.Open());
    Apply(m, {Play(1)});
    EXPECT_FLOAT_EQ(m.ListenerGain(), 1);
    game->Audio().SetVolume(0);
    // A changed volume or pause reaches the device only through Apply, so an empty list is passed
    // to carry it over.
    Apply(m, {});
    EXPECT_FLOAT_EQ(m.ListenerGain(), 0);
    game->Audio().SetPaused(true);
    Apply(m, {Play(2)});
    EXPECT_EQ(m.PausedVoices(), 2);  // started while paused: waits too
    game->Audio().SetPaused(false);
    Apply(m, {});
    EXPECT_EQ(m.PausedVoices(), 0);
    EXPECT_EQ(m.PlayingVoices(), 2);
}

TEST_F(AudioMixerTest, AFullSetOfVoicesStealsTheOldestShortSoundNeverALoop) {
    AudioMixer m;
    ASSERT_TRUE(m.Open());
    // The loop starts first, which makes it the oldest voice; stealing by age alone would take it.
    Apply(m, {Play(100, false, true)});
    std::vector<AudioRequest> rs;
    // Sources 1 to kVoices - 1 fill what the loop left. 50 and 51 must lie beyond that range, or
    // they would restart their own voices instead of needing new ones.
    for (int i = 1; i < AudioMixer::kVoices; ++i) rs.push_back(Play(i));
    Apply(m, rs);
    EXPECT_EQ(m.PlayingVoices(), AudioMixer::kVoices);
    // Two sounds too many take the voices of 1 and 2, the oldest after the loop; 3 keeps its
    // voice.
    Apply(m, {Play(50), Play(51)});
    EXPECT_EQ(m.PlayingVoices(), AudioMixer::kVoices);
    EXPECT_EQ(m.VoicesOf(100), 1);
    EXPECT_EQ(m.VoicesOf(1), 0);
    EXPECT_EQ(m.VoicesOf(2), 0);
    EXPECT_EQ(m.VoicesOf(3), 1);
    EXPECT_EQ(m.VoicesOf(51), 1);
}

TEST_F(AudioMixerTest, SoundLogListsOnlyWhatIsHeard) {
    frontend::SoundLog log;
    engine::SceneObject* o = engine::SceneObject::Create("Merge Effect");
    // Switched off while it is built, so that the source does not play on awake before its clip
    // and pitch are set.
    o->SetActive(false);
    auto* s = o->AddComponent<engine::AudioSource>();
    s->clip = clip.get();
    s->pitch = 1.25f;
    o->SetActive(true);  // plays on awake
    log.Write(game->Audio().TakeRequests(), game->Audio());
    EXPECT_TRUE(engine::Log::Contains("Sound: volume 1.00", engine::LogLevel::Info));
    EXPECT_TRUE(engine::Log::Contains("Sound: play long (Merge Effect) volume 1.00 pitch 1.25", engine::LogLevel::Info));
    game->Audio().SetVolume(0);
    s->Play();
    log.Write(game->Audio().TakeRequests(), game->Audio());  // muted: not heard, not listed
    o->SetActive(false);
    log.Write(game->Audio().TakeRequests(), game->Audio());
    // Of the two plays only the first was heard, so the count is 1. The stop is still listed
    // although the volume is 0 by then.
    EXPECT_EQ(log.Played(), 1);
    EXPECT_TRUE(engine::Log::Contains("Sound: volume 0.00", engine::LogLevel::Info));
    EXPECT_TRUE(engine::Log::Contains("Sound: stop (Merge Effect)", engine::LogLevel::Info));
}
