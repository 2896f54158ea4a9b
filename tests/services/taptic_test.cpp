/*
 * Checks that haptic calls reach the device only while the switch is on and the engine is not
 * running as the editor. The haptics object counts plays per preset and plain vibrations
 * separately.
 */
#include <gtest/gtest.h>

#include "platform/sdk/haptics.h"
#include "services/taptic.h"
#include "support/engine_fixture.h"

using engine::sdk::HapticPreset;
using engine::sdk::Haptics;

namespace {

TEST_F(EngineTest, EveryCallPlaysItsPresetWhileTheSwitchIsOn) {
    Taptic::Selection();
    Taptic::Success();
    Taptic::Warning();
    Taptic::Failure();
    Taptic::Light();
    Taptic::Medium();
    Taptic::Heavy();
    Taptic::RigidImpact();
    Taptic::SoftImpact();
    Taptic::Default();
    const Haptics& h = Haptics::Get();
    // Going through the whole enum means a preset that no call above plays, or that two calls
    // share, fails here. Default is the one call that vibrates instead.
    for (int p = 0; p < static_cast<int>(HapticPreset::Count); ++p) {
        EXPECT_EQ(h.PlayCount(static_cast<HapticPreset>(p)), 1) << Haptics::PresetName(static_cast<HapticPreset>(p));
    }
    EXPECT_EQ(h.VibrationCount(), 1);
}

TEST_F(EngineTest, SwitchOffSilencesEverythingAndOnTakesEffectAtTheNextCall) {
    Taptic::SetTapticOn(false);
    EXPECT_FALSE(Taptic::TapticOn());
    Taptic::Light();
    Taptic::Default();
    EXPECT_EQ(Haptics::Get().TotalPlays(), 0);
    EXPECT_EQ(Haptics::Get().VibrationCount(), 0);
    Taptic::SetTapticOn(true);
    Taptic::Light();
    // A count of 1 shows that the call made while off was dropped, not kept for later.
    EXPECT_EQ(Haptics::Get().PlayCount(HapticPreset::LightImpact), 1);
}

class EditorTest : public EngineTest {
    void ConfigureEngine(engine::EngineConfig& config) override { config.isEditor = true; }
};

TEST_F(EditorTest, NothingReachesTheDeviceInTheEditor) {
    // The switch is on, so the silence can only come from the editor setting.
    Taptic::SetTapticOn(true);
    Taptic::Success();
    Taptic::Default();
    EXPECT_EQ(Haptics::Get().TotalPlays(), 0);
    EXPECT_EQ(Haptics::Get().VibrationCount(), 0);
}

}  // namespace
