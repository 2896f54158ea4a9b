// Stand-in for the haptics library and the device's plain vibration: a global switch and the presets.
// On desktop each play is counted and logged instead of felt. One per engine.
#pragma once

#include <array>
#include <string>

namespace engine {
class Engine;
}

namespace engine::sdk {

enum class HapticPreset { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact,
                          SoftImpact, Count };

class Haptics {
public:
    explicit Haptics(Engine& engine) {}
    static Haptics& Get();

    // The library's global switch; on by default.
    bool HapticsEnabled() const { return enabled; }
    void SetHapticsEnabled(bool value) { enabled = value; }
    // Plays when the switch is on.
    void Play(HapticPreset preset);
    // The device's standard vibration, outside the library's switch.
    void Vibrate();

    int PlayCount(HapticPreset preset) const { return counts[static_cast<size_t>(preset)]; }
    int TotalPlays() const;
    int VibrationCount() const { return vibrations; }
    static const char* PresetName(HapticPreset preset);

private:
    bool enabled = true;
    std::array<int, static_cast<size_t>(HapticPreset::Count)> counts{};
    int vibrations = 0;
};

}  // namespace engine::sdk
