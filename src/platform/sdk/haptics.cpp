/*
 * Counts and logs haptic requests: Play obeys the switch and drops the request uncounted when it
 * is off, Vibrate ignores the switch, and TotalPlays sums the presets alone, leaving vibrations
 * out.
 */
#include "platform/sdk/haptics.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/storage/log.h"

namespace engine::sdk {

Haptics& Haptics::Get() { return Engine::Current().Service<Haptics>(); }

const char* Haptics::PresetName(HapticPreset preset) {
    static const char* const names[] = {"Selection",    "Success",     "Warning",     "Failure",   "LightImpact",
                                        "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
    return preset < HapticPreset::Count ? names[static_cast<int>(preset)] : "?";
}

void Haptics::Play(HapticPreset preset) {
    // Count and anything above it must stop here, since the preset is used as an index into
    // counts.
    if (!enabled || preset >= HapticPreset::Count) return;
    ++counts[static_cast<size_t>(preset)];
    // Put together on the stack: a tap happens in the middle of play, where a frame allocates nothing.
    char line[40];
    // format_to_n adds no terminator and reports the length the whole text needed, so the view
    // takes the smaller of that and the buffer.
    const auto end = fmt::format_to_n(line, sizeof line, "Haptics: {}", PresetName(preset));
    Log::Info(std::string_view(line, std::min(end.size, sizeof line)));
}

void Haptics::Vibrate() {
    ++vibrations;
    Log::Info("Haptics: Vibrate");
}

int Haptics::TotalPlays() const { return std::accumulate(counts.begin(), counts.end(), 0); }

}  // namespace engine::sdk
