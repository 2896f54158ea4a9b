// The global audio state: master volume, pause, and the play and stop requests the sources made since the
// front-end last took them. One per engine, owned by the Engine; the settings screens switch the volume,
// the front-end's mixer reads everything.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/audio_request.h"

namespace engine {

class AudioListener {
public:
    AudioListener();
    static AudioListener& Get();
    // 0..1; values outside are clamped.
    float Volume() const { return volume; }
    void SetVolume(float v);
    bool Paused() const { return paused; }
    void SetPaused(bool p) { paused = p; }

    // Sources call these. A play of a clip that started less than `minInterval` seconds of game time ago
    // (from any source) is refused, so a burst of equal sounds stays one sound; true when accepted.
    bool RequestPlay(AudioRequest request, float minInterval, float now);
    // Also takes back the source's plays still waiting.
    void RequestStop(AudioRequest request);
    // What is waiting for the front-end, oldest first.
    const std::vector<AudioRequest>& Requests() const { return requests; }
    // Hands the waiting requests over and starts a new list. Front-ends call it after every frame; the
    // list handed over stays as it is until the next call (the two lists take turns, so a steady
    // stream of sounds allocates nothing).
    const std::vector<AudioRequest>& TakeRequests();
    // The kept copy of a source's name for its requests: one per distinct name, for the listener's life.
    std::string_view KeepName(std::string_view name);
    // Makes room now for a source of this name playing `clip` (none: only the name), so its first play in
    // the middle of a level finds its name kept and its clip's place in the interval table made. Plays are
    // judged exactly as if nothing had been made ready.
    void Expect(std::string_view sourceName, const AudioClip* clip);

    // A run nobody takes requests from (tests, a front-end without sound) keeps only this many.
    static constexpr size_t kMaxWaiting = 1024;
    // The waiting list has room for all it may keep from the start; the list handed over (which becomes the
    // next waiting one) for what a frame of play asks, a few dozen sounds at most (a volley and its hits).
    // Both only ever grow.
    static constexpr size_t kRequestsKept = 128;
    // Distinct source names and clips the tables have buckets for from the start.
    static constexpr size_t kNamesKept = 64;

private:
    void Push(AudioRequest request);

    float volume = 1;
    bool paused = false;
    std::vector<AudioRequest> requests;
    std::vector<AudioRequest> handedOver;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> names;
    // Clip instance id -> game time of its last accepted play; none for a clip made ready but not played yet.
    std::unordered_map<int, std::optional<float>> lastStart;
};

}  // namespace engine
