// A sound the game can play: PCM samples decoded from a WAV file (or made in code), as 16-bit interleaved
// frames. Its length comes from the file's header; sources use it to know when a play has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/object/object.h"

namespace engine {

class AudioClip : public Object {
public:
    // `samples` interleaved by channel; channels 1 or 2, sampleRate above 0 (others are clamped to those).
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

    // Decodes a RIFF/WAVE file held in memory: PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo.
    // nullptr with the reason in `why` when the bytes are not such a file or are cut short.
    static std::unique_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name, std::string& why);
    // The same from a file; a missing or unreadable file is a reason too.
    static std::unique_ptr<AudioClip> LoadWav(const std::string& path, std::string& why);

    const std::string& GetName() const override { return name; }
    int Channels() const { return channels; }
    int Frequency() const { return sampleRate; }
    // Sample frames (one sample per channel each).
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Seconds at normal pitch.
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate); }
    const std::vector<int16_t>& Samples() const { return samples; }

private:
    std::string name;
    int channels;
    int sampleRate;
    std::vector<int16_t> samples;
};

}  // namespace engine
