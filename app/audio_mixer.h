// Plays the engine's sound requests through OpenAL: a fixed set of voices, the listener gain as the global
// volume, pause as a pause of every voice. Clips are uploaded once, on their first play. Without an output
// device (none opens, as on a machine with no sound card) it logs one line and stays silent; requests are
// still taken so nothing piles up.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_request.h"

namespace engine {
class AudioListener;
}

namespace frontend {

class AudioMixer {
public:
    static constexpr int kVoices = 16;

    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the named output device (none: the system's default). False (and one logged warning) when it
    // cannot be opened; the mixer then ignores everything it is given.
    bool Open(const char* deviceName = nullptr);
    bool IsOpen() const { return context != nullptr; }
    // Starts and stops voices for `requests`, then follows the listener's volume and pause.
    void Apply(const std::vector<engine::AudioRequest>& requests, const engine::AudioListener& listener);

    // For tests: the voices sounding now, and which source owns each.
    int PlayingVoices() const;
    int PausedVoices() const;
    int VoicesOf(int source) const;
    float ListenerGain() const;

private:
    struct Voice {
        unsigned id = 0;
        int source = 0;
        bool oneShot = false;
        uint64_t started = 0;  // play order, for stealing the oldest
    };
    void Play(const engine::AudioRequest& r);
    void Stop(int source, bool clipVoiceOnly);
    Voice* FreeVoice();
    unsigned BufferFor(const engine::AudioClip& clip);
    bool Sounding(const Voice& v) const;
    int State(const Voice& v) const;
    void Close();

    void* device = nullptr;   // ALCdevice
    void* context = nullptr;  // ALCcontext
    std::vector<Voice> voices;
    std::unordered_map<int, unsigned> buffers;  // clip instance id -> buffer
    uint64_t playCount = 0;
    bool paused = false;
};

}  // namespace frontend
