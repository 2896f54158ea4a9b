// Clips from WAV bytes, sources and the requests they leave for the front-end, the global volume and pause.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/social_sdk.h"
#include "platform/storage/log.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Keeps the low 16 bits and writes the low byte first, as RIFF files want: 0xFFFE becomes FE FF.
// Higher bits are dropped, so a caller must split wider values, as Put32 does.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so the whole value is little-endian: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Reads exactly four characters and writes no terminator, so a shorter name needs its padding
// spelled out, as in "fmt ".
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
void PutBytes(std::vector<uint8_t>& b, const std::vector<uint8_t>& bytes) {
    for (uint8_t v : bytes) b.push_back(v);
}

// What MakeWav writes into a file; the defaults give mono 16-bit PCM at 22050 Hz. The tests fill
// it with designated initializers, which must follow the order of declaration, so moving a field
// breaks them.
struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Bytes already encoded to fit `format` and `bits`; MakeWav copies them without checking that
    // they do.
    std::vector<uint8_t> data;
    // Added to the correct block size to make a wrong header: 1 turns the 2 bytes of a mono 16-bit
    // frame into 3.
    int blockAlignDelta = 0;
    // Writes the long format chunk, where the real format code moves into the sub-format field.
    bool extensible = false;
};

// Builds the file in memory with fixed offsets: "WAVE" at 8, the LIST chunk at 12, "fmt " at 24,
// its size at 28 and its body at 32. MalformedFilesGiveAReasonNeverAClip patches bytes 8 and 28
// directly, so a change to the chunks before them must move those offsets too.
std::vector<uint8_t> MakeWav(const WavLayout& s) {
    std::vector<uint8_t> fmt;
    Put16(fmt, s.extensible ? 0xFFFE : s.format);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    // The product is taken before the division, in int: stereo 16-bit gives 2 * 16 / 8 = 4. Sizes
    // that are not whole bytes round down, so mono 12-bit gives 1 and mono 4-bit gives 0.
    const uint16_t block = static_cast<uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
    Put32(fmt, s.rate * block);
    Put16(fmt, block);
    Put16(fmt, s.bits);
    // The 22 counts the bytes that follow it: 2 for the valid bits, 4 for the speaker mask and 16
    // for the sub-format, whose first two bytes carry the format code. The chunk grows from 16 to
    // 40 bytes.
    if (s.extensible) {
        Put16(fmt, 22);
        Put16(fmt, s.bits);
        Put32(fmt, 0);
        Put16(fmt, s.format);
        for (int i = 0; i < 14; ++i) fmt.push_back(0);
    }
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // The RIFF size stays 0, and the decoding tests still expect a clip: the decoder has to go by
    // the chunks and not by this total.
    Put32(b, 0);
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // a chunk the decoder must step over
    // An odd size on purpose: RIFF pads chunks to an even length, so four bytes follow a size of
    // 3. A decoder that skipped only three would look for "fmt " one byte too early.
    Put32(b, 3);
    PutBytes(b, {'a', 'b', 'c', 0});
    PutTag(b, "fmt ");
    Put32(b, static_cast<uint32_t>(fmt.size()));
    PutBytes(b, fmt);
    PutTag(b, "data");
    Put32(b, static_cast<uint32_t>(s.data.size()));
    PutBytes(b, s.data);
    return b;
}

// The cast keeps the two's complement bits: -1000 becomes 0xFC18 and is stored as 18 FC.
std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> samples) {
    std::vector<uint8_t> b;
    for (int16_t v : samples) Put16(b, static_cast<uint16_t>(v));
    return b;
}

std::vector<uint8_t> Float32(std::initializer_list<float> samples) {
    std::vector<uint8_t> b;
    for (float v : samples) {
        // Copies the bit pattern rather than converting the value: 0.5f is 0x3F000000, stored as
        // 00 00 00 3F.
        uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        Put32(b, u);
    }
    return b;
}

// At 1000 Hz mono one sample lasts a millisecond, so 0.5 s is 500 samples. The test must keep the
// returned owner alive while sources use the raw pointer taken from it.
std::unique_ptr<AudioClip> Clip(float seconds, const std::string& name = "beep") {
    return std::make_unique<AudioClip>(name, 1, 1000, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 7));
}

}  // namespace

TEST(AudioClipTest, DecodesEachSupportedEncodingToSixteenBits) {
    struct Case {
        const char* name;
        WavLayout layout;
        int channels;
        std::vector<int16_t> samples;
    };
    // The 8-bit samples are unsigned around 128, so 255 gives (255 - 128) * 256 = 32512 and 0
    // gives -32768. 24-bit samples keep their upper two bytes: 00 34 12 is 0x123400 and becomes
    // 0x1234. Floats are clamped to -1..1, scaled by 32767 and cut toward zero, so 0.5 gives 16383
    // and 3.0 gives 32767.
    const Case cases[] = {
        {"mono 16", {.data = Pcm16({0, 1000, -1000, 32767})}, 1, {0, 1000, -1000, 32767}},
        {"stereo 16", {.channels = 2, .data = Pcm16({1, 2, 3, 4})}, 2, {1, 2, 3, 4}},
        {"unsigned 8", {.bits = 8, .data = {128, 255, 0}}, 1, {0, 127 * 256, -32768}},
        {"24", {.bits = 24, .data = {0x00, 0x34, 0x12, 0x00, 0x00, 0x80}}, 1, {0x1234, -32768}},
        {"float", {.format = 3, .bits = 32, .data = Float32({0.5f, -1.0f, 3.0f})}, 1, {16383, -32767, 32767}},
        {"extensible 16", {.data = Pcm16({5, 6}), .extensible = true}, 1, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto clip = AudioClip::FromWav(MakeWav(c.layout), "x", why);
        ASSERT_NE(clip, nullptr) << why;
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), 22050);
        EXPECT_EQ(clip->Samples(), c.samples);
    }
}

TEST(AudioClipTest, LengthComesFromTheHeaderRateAndTheDataSize) {
    std::string why;
    // 16000 bytes at 4 bytes per stereo frame are 4000 frames, and 4000 / 8000 Hz is 0.5 s.
    // Counting samples instead of frames would give twice that.
    auto clip = AudioClip::FromWav(MakeWav({.channels = 2, .rate = 8000, .data = std::vector<uint8_t>(8000 * 4 / 2)}),
                                   "x", why);
    ASSERT_NE(clip, nullptr) << why;
    EXPECT_EQ(clip->Frames(), 4000u);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
}

TEST(AudioClipTest, MalformedFilesGiveAReasonNeverAClip) {
    // Four samples make 8 bytes of data; cutting 3 leaves the 5 that the expected message names.
    std::vector<uint8_t> truncated = MakeWav({.data = Pcm16({1, 2, 3, 4})});
    truncated.resize(truncated.size() - 3);
    // An empty data chunk is just its tag and size, the last 8 bytes of the file, so cutting them
    // leaves a file that ends after the format chunk.
    std::vector<uint8_t> noData = MakeWav({.data = {}});
    noData.resize(noData.size() - 8);
    std::vector<uint8_t> notWave = MakeWav({.data = Pcm16({1})});
    std::memcpy(&notWave[8], "AVI ", 4);
    std::vector<uint8_t> shortFmt = MakeWav({.data = Pcm16({1})});
    // Only the low byte of the little-endian size changes, from 16 to 10; the chunk's body keeps
    // its 16 bytes.
    shortFmt[28] = 10;  // the format chunk's size
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
        {"other RIFF", notWave, "not a RIFF/WAVE file"},
        {"data cut short", truncated, "truncated: the 'data' chunk says 8 bytes, the file has 5 left"},
        {"no data chunk", noData, "no data chunk"},
        {"short format chunk", shortFmt, "format chunk holds 10 bytes"},
        {"12 bits", MakeWav({.bits = 12, .data = Pcm16({1})}), "not supported"},
        {"compressed", MakeWav({.format = 2, .bits = 4, .data = {1}}), "not supported"},
        {"no channels", MakeWav({.channels = 0, .data = Pcm16({1})}), "0 channels"},
        {"six channels", MakeWav({.channels = 6, .data = Pcm16({1})}), "6 channels"},
        {"rate 0", MakeWav({.rate = 0, .data = Pcm16({1})}), "sample rate 0"},
        {"bad block size", MakeWav({.data = Pcm16({1}), .blockAlignDelta = 1}), "block size 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(AudioClip::FromWav(c.bytes, "x", why), nullptr);
        // The reason only has to appear somewhere in the message, so the wording around it may
        // change without breaking the table.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/nothing.wav", why), nullptr);
    EXPECT_EQ(why, "cannot open the file");
}

class AudioSourceTest : public EngineTest {
protected:
    // A source on an object made inactive, so nothing plays before the test has set it up.
    AudioSource* MakeSource(AudioClip* clip, bool playOnAwake = false, const std::string& name = "Speaker") {
        SceneObject* o = SceneObject::Create(name);
        o->SetActive(false);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        s->playOnAwake = playOnAwake;
        // The clip and the flag have to be set before this: a play-on-awake source plays as it
        // becomes active, so it comes back with a play request already waiting.
        o->SetActive(true);
        return s;
    }
    // Returns a copy and empties the waiting list, so a result held by a test is not affected by
    // later plays or takes.
    std::vector<AudioRequest> Take() { return game->Audio().TakeRequests(); }
    static int Plays(const std::vector<AudioRequest>& rs) {
        int n = 0;
        for (const auto& r : rs) n += r.kind == AudioRequest::Kind::Play ? 1 : 0;
        return n;
    }
    // Counts whatever is not a play as a stop, so another kind of request would be counted here
    // too.
    static int Stops(const std::vector<AudioRequest>& rs) { return static_cast<int>(rs.size()) - Plays(rs); }
};

TEST_F(AudioSourceTest, PlayIsARequestAndPlaysForTheClipsLengthOverPitch) {
    auto clip = Clip(0.5f);
    AudioSource* s = MakeSource(clip.get());
    // Set after the source is active and before Play: the request carries the values the source
    // has at the moment of playing.
    s->volume = 0.4f;
    s->pitch = 2;
    EXPECT_TRUE(Take().empty());
    s->Play();
    auto rs = Take();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0].kind, AudioRequest::Kind::Play);
    EXPECT_EQ(rs[0].clip.Get(), clip.get());
    EXPECT_EQ(rs[0].source, s->GetInstanceID());
    EXPECT_EQ(rs[0].sourceName, "Speaker");
    EXPECT_FLOAT_EQ(rs[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(rs[0].pitch, 2.0f);
    EXPECT_FALSE(rs[0].loop);
    EXPECT_FALSE(rs[0].oneShot);
    EXPECT_TRUE(s->IsPlaying());
    Frames(14, 0.0166f);  // 0.232 s: a 0.5 s clip at double speed lasts 0.25 s
    EXPECT_TRUE(s->IsPlaying());
    // Sixteen frames make 0.2656 s, just past the 0.25 s that the clip lasts at this pitch.
    Frames(2, 0.0166f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(Take().empty());  // a play that ends by itself needs no stop
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndStopEndsEverything) {
    auto clip = Clip(0.1f);
    auto shot = Clip(1.0f, "shot");
    AudioSource* s = MakeSource(clip.get());
    s->loop = true;
    s->Play();
    s->PlayOneShot(shot.get(), 0.5f);
    auto rs = Take();
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_TRUE(rs[0].loop);
    EXPECT_TRUE(rs[1].oneShot);
    EXPECT_FLOAT_EQ(rs[1].volume, 0.5f);
    Frames(30);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    rs = Take();
    // One stop ends both the loop and the one-shot, because the request names the source and not a
    // clip.
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0].kind, AudioRequest::Kind::Stop);
    EXPECT_EQ(rs[0].source, s->GetInstanceID());
}

// A pool makes its copies active and switches them off at once: nothing of that may reach the speakers.
TEST_F(AudioSourceTest, APlayStoppedBeforeTheFrontEndTookItIsTakenBack) {
    auto clip = Clip(1.0f);
    AudioSource* a = MakeSource(clip.get(), true, "A");
    AudioSource* b = MakeSource(clip.get(), true, "B");
    // The waiting list goes from play A, play B to play B, stop A. The stop is sent although A was
    // never heard, so the front-end has to accept a stop for a source it does not know.
    a->GetSceneObject().SetActive(false);
    auto rs = Take();
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(rs[0].kind, AudioRequest::Kind::Play);
    EXPECT_EQ(rs[0].source, b->GetInstanceID());
    EXPECT_EQ(rs[1].kind, AudioRequest::Kind::Stop);
    EXPECT_EQ(rs[1].source, a->GetInstanceID());
}

TEST_F(AudioSourceTest, OneShotsKeepTheSourcePlayingWithoutTouchingItsClip) {
    auto shot = Clip(0.3f, "shot");
    AudioSource* s = MakeSource(nullptr);
    s->volume = 0.8f;
    // 0.8 * 2.0 would be 1.6; the limit applies to the product of the source's volume and the
    // scale.
    s->PlayOneShot(shot.get(), 2.0f);  // scaled past 1: clamped
    auto rs = Take();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_FLOAT_EQ(rs[0].volume, 1.0f);
    EXPECT_TRUE(rs[0].oneShot);
    EXPECT_TRUE(s->IsPlaying());
    // Twenty frames of 1/60 s are 0.33 s, just longer than the 0.3 s shot.
    Frames(20);
    EXPECT_FALSE(s->IsPlaying());
    Log::ClearRecent();
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Log::Count("AudioSource on 'Speaker': PlayOneShot without a clip", LogLevel::Warning), 1);
}

TEST_F(AudioSourceTest, MissingClipPlaysNothingAndWarnsOnce) {
    AudioSource* s = MakeSource(nullptr, true);  // play on awake: the first try
    s->Play();
    s->Play();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(s->IsPlaying());
    // Three tries, the one on activation and the two calls above, share a single warning.
    EXPECT_EQ(Log::Count("AudioSource on 'Speaker' has no clip: nothing to play", LogLevel::Warning), 1);
}

// A pooled effect is switched off when it goes back and on when it is reused: each reuse must sound.
TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEveryEnableAndDisablingStops) {
    auto clip = Clip(2.0f);
    AudioSource* s = MakeSource(clip.get(), true);
    SceneObject& o = s->GetSceneObject();
    EXPECT_EQ(Plays(Take()), 1);
    o.SetActive(false);
    // The play was already taken, so it can't be withdrawn and the stop stands alone.
    auto rs = Take();
    EXPECT_EQ(Stops(rs), 1);
    EXPECT_FALSE(s->IsPlaying());
    int plays = 0, stops = 0;
    for (int reuse = 0; reuse < 3; ++reuse) {
        o.SetActive(true);
        Frame();
        // Taking before the source is switched off matters: a play still waiting at that point
        // would be withdrawn, and the count would stay at 0.
        plays += Plays(Take());  // the front-end takes each frame's requests
        o.SetActive(false);
        stops += Stops(Take());
    }
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(stops, 3);
    // A source that finished before it went back has nothing to stop.
    o.SetActive(true);
    EXPECT_EQ(Plays(Take()), 1);
    // 130 frames are about 2.17 s, past the end of the 2 s clip, so switching off afterwards
    // leaves no request at all.
    Frames(130);
    o.SetActive(false);
    EXPECT_TRUE(Take().empty());
    // Destroyed while playing: its voices end.
    o.SetActive(true);
    // Hands the new play over first, so that what is taken after Destroy is only the stop. That
    // stop is there at once, without waiting for the end of the frame.
    Take();
    Destroy(&o);
    EXPECT_EQ(Stops(Take()), 1);
}

TEST_F(AudioSourceTest, MinIntervalMakesABurstOfOneClipOneSoundAcrossSources) {
    auto clink = Clip(0.2f, "clink");
    auto other = Clip(0.2f, "other");
    std::vector<AudioSource*> coins;
    for (int i = 0; i < 10; ++i) {
        coins.push_back(MakeSource(clink.get()));
        coins.back()->minInterval = 0.1f;
    }
    AudioSource* bell = MakeSource(other.get());
    bell->minInterval = 0.1f;
    // Ten coins landing one frame apart over 1/6 s: two clinks (at 0 and after 0.1 s), and another clip is
    // not held back by them.
    for (AudioSource* c : coins) {
        c->Play();
        bell->Play();
        // The first bell plays with its interval still set, right after a clink, which shows that
        // the interval is kept per clip. From then on it is 0, so the nine later bells pass
        // although they come 1/60 s apart.
        bell->minInterval = 0;
        Frame();
    }
    int clinks = 0, bells = 0;
    for (const auto& r : Take()) {
        if (r.kind != AudioRequest::Kind::Play) continue;
        (r.clip.Get() == clink.get() ? clinks : bells) += 1;
    }
    // The plays fall between 0 and 9/60 = 0.15 s. One passes at 0 and one once 0.1 s has gone by;
    // a third would need 0.2 s.
    EXPECT_EQ(clinks, 2);
    EXPECT_EQ(bells, 10);
    // A refused play does not count as playing.
    int playing = 0;
    for (AudioSource* c : coins) playing += c->IsPlaying() ? 1 : 0;
    // The loop ends at about 0.167 s, before the first 0.2 s clink is over, so both accepted
    // sources are still playing.
    EXPECT_EQ(playing, 2);
}

// Making a source ready ahead (as pools and scene loads do) only makes room: its plays are judged, named
// and sounded exactly as those of a source that never was.
TEST_F(AudioSourceTest, ASourceMadeReadyAheadPlaysAsOneThatWasNot) {
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "made ready" : "not made ready");
        auto clip = Clip(0.2f, "zap");
        AudioSource* s = MakeSource(clip.get(), false, "Zapper");
        s->minInterval = 0.1f;
        if (ready) s->MakeReady();
        // Making a source ready must not start it or count as a play.
        EXPECT_FALSE(s->IsPlaying());
        s->Play();
        s->Play();  // within the interval: dropped
        // Nine frames are 0.15 s, past the 0.1 s interval, so of the three plays the first and the
        // last remain.
        Frames(9, 1.0f / 60);
        s->Play();  // 0.15 s on: heard
        const auto requests = Take();
        ASSERT_EQ(Plays(requests), 2);
        for (const auto& r : requests)
            EXPECT_EQ(r.sourceName, "Zapper");
        EXPECT_TRUE(s->IsPlaying());
        // Clears the round away: the source goes before its clip is freed at the end of the loop
        // body, and the final take drops the stop so that the next round starts with an empty
        // list.
        Destroy(&s->GetSceneObject());
        Frame();
        Take();
    }
}

TEST_F(AudioSourceTest, VolumeAndPitchAreKeptInRange) {
    auto clip = Clip(0.2f);
    AudioSource* s = MakeSource(clip.get());
    struct Case {
        float volume, pitch, wantVolume, wantPitch;
    };
    // Volume is held to 0..1 and pitch to 0.05..4, so a zero or negative pitch never reaches the
    // division of length by pitch. NaN needs a rule of its own, because comparisons with it are
    // false and a plain clamp would let it through: it becomes volume 0 and pitch 1.
    const Case cases[] = {{-1, 0, 0, 0.05f}, {3, 10, 1, 4}, {NAN, NAN, 0, 1}, {0.5f, -2, 0.5f, 0.05f}};
    for (const Case& c : cases) {
        s->volume = c.volume;
        s->pitch = c.pitch;
        s->Play();
        auto rs = Take();
        // From the second case on the source is still playing, as no frame passes: playing again
        // gives one play request and no stop before it.
        ASSERT_EQ(rs.size(), 1u);
        EXPECT_FLOAT_EQ(rs[0].volume, c.wantVolume);
        EXPECT_FLOAT_EQ(rs[0].pitch, c.wantPitch);
    }
}

// The front-end reads the requests after the frame, when a source switched off or destroyed in it may be
// gone: its name must still read. The list handed over stays as it was until the next take.
TEST_F(AudioSourceTest, RequestsOutliveTheirSourceAndTheHandedListWaitsForTheNextTake) {
    auto clip = Clip(0.5f);
    AudioSource* s = MakeSource(clip.get(), false, "A speaker with a long name");
    s->Play();
    Destroy(&s->GetSceneObject());
    // The source's memory is reclaimed at the end of this frame, so the name read below has to be
    // stored in the request itself.
    Frame();
    // Held by reference on purpose; the copy made by Take() would hide a change to the handed
    // list.
    const std::vector<AudioRequest>& handed = game->Audio().TakeRequests();
    ASSERT_EQ(handed.size(), 1u) << "the play was taken back by the stop";
    EXPECT_EQ(handed[0].kind, AudioRequest::Kind::Stop);
    EXPECT_EQ(handed[0].sourceName, "A speaker with a long name");

    AudioSource* next = MakeSource(clip.get(), false, "Second");
    next->PlayOneShot(clip.get());
    EXPECT_EQ(handed.size(), 1u) << "new plays wait for the next take";
    // From this take on `handed` must not be read any more; in the same way the take below ends
    // the use of `second`.
    const std::vector<AudioRequest>& second = game->Audio().TakeRequests();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].sourceName, "Second");
    EXPECT_TRUE(game->Audio().TakeRequests().empty());
}

TEST_F(AudioSourceTest, TheListenerKeepsABoundedListWhenNobodyTakesIt) {
    auto clip = Clip(0.01f);
    AudioSource* s = MakeSource(clip.get());
    // No frame runs and nothing is taken, so the requests pile up to three times the limit. The
    // checks allow a range rather than one exact size, which leaves room for dropping old requests
    // in batches.
    for (size_t i = 0; i < AudioListener::kMaxWaiting * 3; ++i) s->Play();
    EXPECT_LE(game->Audio().Requests().size(), AudioListener::kMaxWaiting);
    EXPECT_GT(game->Audio().Requests().size(), AudioListener::kMaxWaiting / 2);
}

TEST_F(AudioSourceTest, HidingTheGamePausesSoundAndShowingResumes) {
    // The pause follows the report directly, with no frame in between.
    sdk::SocialSdk::Get().ReportGameShown(false);
    EXPECT_TRUE(game->Audio().Paused());
    sdk::SocialSdk::Get().ReportGameShown(true);
    EXPECT_FALSE(game->Audio().Paused());
    game->Audio().SetVolume(7);
    EXPECT_FLOAT_EQ(game->Audio().Volume(), 1);
    game->Audio().SetVolume(-1);
    EXPECT_FLOAT_EQ(game->Audio().Volume(), 0);
}

// Data files name clips as "@sounds/x.wav"; a broken one stops start-up with its own name in the error.
class AudioAssetTest : public EngineTest {
protected:
    // Writes a build with one scene but not the WAV file the scene names: a test has to call
    // WriteWav before LoadBuild unless it wants the clip to be absent.
    void SetUp() override {
        EngineTest::SetUp();
        // The test's name in the path keeps the tests of this fixture out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("tg_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "sounds");
        Write("build.json", R"({"scenes": ["scenes/main.json"]})");
        Write("scenes/main.json", R"({"objects": [{"id": "s", "name": "Speaker", "components": [
            {"type": "AudioSource", "fields": {"clip": "@sounds/ding.wav", "playOnAwake": true, "volume": 0.5}}]}]})");
    }
    void TearDown() override {
        // The engine is shut down first, so it is gone before the files it loaded from are
        // removed.
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // The folder must exist already: the stream does not create one, and a failed open writes
    // nothing and raises no error.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    void WriteWav(const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir / "sounds/ding.wav", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path dir;
};

TEST_F(AudioAssetTest, AClipLoadsOnceAndItsSourcePlaysOnLoad) {
    // 500 bytes are 250 mono 16-bit samples, which at 1000 Hz last 0.25 s.
    WriteWav(MakeWav({.rate = 1000, .data = std::vector<uint8_t>(500)}));
    std::string error;
    ASSERT_TRUE(LoadBuild(dir.string(), error)) << error;
    auto* s = game->GetWorld().FindObjectOfType<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip.Get(), nullptr);
    EXPECT_EQ(s->clip->GetName(), "ding");
    EXPECT_FLOAT_EQ(s->clip->Length(), 0.25f);
    LoadError err;
    // Asking for the same path again must give the very clip the scene uses, not a second decoded
    // copy.
    EXPECT_EQ(game->Scenes().Assets().LoadClip("sounds/ding.wav", err), s->clip.Get());
    EXPECT_EQ(game->Scenes().Assets().PathOf(s->clip.Get()), "sounds/ding.wav");
    // Looks at the waiting list without taking it; the play is there as soon as LoadBuild has
    // returned.
    const auto& rs = game->Audio().Requests();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_FLOAT_EQ(rs[0].volume, 0.5f);
}

TEST_F(AudioAssetTest, AMalformedClipIsALoadErrorNamingTheFile) {
    std::vector<uint8_t> bytes = MakeWav({.data = Pcm16({1, 2, 3, 4})});
    // The data chunk still says 8 bytes but only 6 are left, so the decoder's own reason ends up
    // inside the load error.
    bytes.resize(bytes.size() - 2);
    WriteWav(bytes);
    std::string error;
    EXPECT_FALSE(LoadBuild(dir.string(), error));
    EXPECT_NE(error.find("sounds/ding.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("not a readable WAV file: truncated"), std::string::npos) << error;
    // The scene's source is set to play on awake, so an empty list shows that the failed load
    // never started it.
    EXPECT_TRUE(game->Audio().Requests().empty());

    // The second load in the same game must look at the disk again: the reason changes from
    // unreadable to missing, so the earlier failure was not remembered.
    std::filesystem::remove(dir / "sounds/ding.wav");
    EXPECT_FALSE(LoadBuild(dir.string(), error));
    EXPECT_NE(error.find("missing asset 'sounds/ding.wav'"), std::string::npos) << error;
}
