/*
 * Decodes WAV bytes into interleaved 16-bit samples. LoadWav reads a file and passes its bytes to
 * FromWav, which walks the chunks: ReadFormat checks the format chunk, and the first data chunk
 * ends the walk. DecodeSample then converts one sample at a time, relying on the format having
 * been accepted. A failure returns nullptr with its reason in `why`.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian; joining single bytes works at any alignment. Bytes 0x44 0xAC give
// 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

bool ReadFormat(std::span<const uint8_t> chunk, WavFormat& f, std::string& why) {
    // The fields read below end at byte 15, so 16 bytes cover them all.
    if (chunk.size() < 16) {
        why = fmt::format("its format chunk holds {} bytes, at least 16 are needed", chunk.size());
        return false;
    }
    f.format = U16(&chunk[0]);
    f.channels = U16(&chunk[2]);
    f.sampleRate = U32(&chunk[4]);
    f.blockAlign = U16(&chunk[12]);
    f.bits = U16(&chunk[14]);
    // The extensible header names the real format in the first two bytes of its sub-format GUID.
    if (f.format == kFormatExtensible && chunk.size() >= 26) f.format = U16(&chunk[24]);
    const bool pcm = f.format == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.format == kFormatFloat && f.bits == 32;
    if (!pcm && !flt) {
        why = fmt::format("format {} with {} bits per sample is not supported (PCM 8/16/24/32 bits or 32-bit float)",
                          f.format, f.bits);
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        why = fmt::format("{} channels: only mono and stereo are supported", f.channels);
        return false;
    }
    if (f.sampleRate == 0 || f.sampleRate > 384000) {
        why = fmt::format("sample rate {} is out of range", f.sampleRate);
        return false;
    }
    // FromWav counts frames by blockAlign but steps through samples by bits / 8, so the two must
    // agree: 16-bit stereo needs 4. This also rules out a zero divisor there.
    if (f.blockAlign != f.channels * (f.bits / 8)) {
        why = fmt::format("block size {} does not match {} channels of {} bits", f.blockAlign, f.channels, f.bits);
        return false;
    }
    return true;
}

int16_t DecodeSample(const uint8_t* p, const WavFormat& f) {
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16:
            return static_cast<int16_t>(U16(p));
        case 24:
            // Skipping the lowest byte keeps the upper 16 of the 24 bits, without rounding.
            return static_cast<int16_t>(U16(p + 1));
        default:
            break;
    }
    if (f.format == kFormatFloat) {
        float v = 0;
        std::memcpy(&v, p, sizeof v);
        // Clamping would let NaN through, and converting it to an integer is undefined.
        if (!(v == v)) v = 0;  // NaN
        // Scaling is symmetric and cuts towards zero: 1 gives 32767, -1 gives -32767 and 0.5 gives
        // 16383.
        return static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    }
    return static_cast<int16_t>(U16(p + 2));
}

}  // namespace

AudioClip::AudioClip(std::string clipName, int channelCount, int rate, std::vector<int16_t> data)
    : name(std::move(clipName)),
      channels(std::clamp(channelCount, 1, 2)),
      sampleRate(std::max(rate, 1)),
      samples(std::move(data)) {
    // Drops an incomplete last frame: 5 stereo samples become 4. The clamped member is used, so
    // the divisor is 1 or 2.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string clipName,
                                              std::string& why) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        why = "not a RIFF/WAVE file";
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header and end the walk quietly.
    while (at + 8 <= bytes.size() && !haveData) {
        const uint8_t* header = &bytes[at];
        const uint32_t size = U32(header + 4);
        at += 8;
        // Comparing with what is left, rather than adding size to the position, cannot overflow;
        // the loop condition keeps the subtraction from going below zero.
        if (size > bytes.size() - at) {
            why = fmt::format("truncated: the '{}' chunk says {} bytes, the file has {} left",
                              std::string(reinterpret_cast<const char*>(header), 4), size, bytes.size() - at);
            return nullptr;
        }
        const auto chunk = bytes.subspan(at, size);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (!ReadFormat(chunk, format, why)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            data = chunk;
            haveData = true;
        }
        // A 5-byte chunk moves on by 6. If the last padding byte is absent, the position lands one
        // past the end and the loop condition stops there.
        at += size + (size & 1u);  // chunks are padded to an even length
    }
    // A format chunk placed after the samples counts as absent, because the walk has already
    // stopped.
    if (!haveFormat || !haveData) {
        why = !haveFormat ? "no format chunk before the samples" : "no data chunk";
        return nullptr;
    }
    // Whole frames only: 10 bytes with a block size of 4 give 2 frames, and the last 2 bytes are
    // ignored.
    const size_t frames = data.size() / format.blockAlign;
    std::vector<int16_t> samples(frames * format.channels);
    const size_t bytesPerSample = format.bits / 8u;
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = DecodeSample(&data[i * bytesPerSample], format);
    return std::make_unique<AudioClip>(std::move(clipName), format.channels, static_cast<int>(format.sampleRate),
                                       std::move(samples));
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open the file";
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot read the file";
        return nullptr;
    }
    // The clip is named after the file without folder or extension: "sounds/coin.wav" gives
    // "coin".
    return FromWav(bytes, std::filesystem::path(path).stem().string(), why);
}

}  // namespace engine
