/*
 * Checks the save record where it meets text: the defaults must serialise to one exact string,
 * text read back is laid over those defaults, and text of a wrong shape gives no record at all.
 * The last test covers the event a stored value raises, which depends on the value really
 * changing.
 */
#include <gtest/gtest.h>

#include "persistence/save_load_data.h"
#include "support/engine_fixture.h"

namespace {

constexpr const char* kDefaultRecord =
    "{\"Game\":{\"Level\":{\"Value\":1},\"Coins\":{\"Value\":0}},\"Settings\":{\"SoundEnabled\":{\"Value\":true},"
    "\"VibrationEnabled\":{\"Value\":true}}}";

TEST_F(EngineTest, DefaultRecordSerialisesToTheStoredText) {
    SaveLoadData data;
    EXPECT_EQ(data.ToJson(), kDefaultRecord);
}

TEST_F(EngineTest, ParsingStartsFromDefaultsAndKeepsWhatTheTextHolds) {
    struct Case {
        const char* text;
        int level, coins;
        bool sound, vibration;
    };
    // A part absent from the text keeps its default: the third row turns sound off and still
    // expects level 1, 0 coins and vibration on.
    const Case cases[] = {
        {kDefaultRecord, 1, 0, true, true},
        {"{\"Game\":{\"Level\":{\"Value\":7},\"Coins\":{\"Value\":250}}}", 7, 250, true, true},  // no Settings
        {"{\"Settings\":{\"SoundEnabled\":{\"Value\":false}}}", 1, 0, false, true},
        {"{\"Game\":{\"Level\":{\"Value\":3},\"Extra\":5},\"Unknown\":{}}", 3, 0, true, true},  // unknown ignored
        {"{}", 1, 0, true, true},
    };
    for (const Case& c : cases) {
        auto data = SaveLoadData::FromJson(c.text);
        ASSERT_NE(data, nullptr) << c.text;
        EXPECT_EQ(data->Game.Level.Value(), c.level) << c.text;
        EXPECT_EQ(data->Game.Coins.Value(), c.coins) << c.text;
        EXPECT_EQ(data->Settings.SoundEnabled.Value(), c.sound) << c.text;
        EXPECT_EQ(data->Settings.VibrationEnabled.Value(), c.vibration) << c.text;
    }
}

TEST_F(EngineTest, TextOfTheWrongShapeIsRejected) {
    // Numbers must fit an int: 2147483648 is one past the largest, and 18446744073709551615 is
    // 2^64 - 1, whose bits read as -1 once narrowed. A bool refuses 1, and a bare number cannot
    // stand in for the object holding "Value".
    for (const char* bad : {"", "not json", "[1]", "{\"Game\":3}", "{\"Game\":{\"Level\":{\"Value\":\"x\"}}}",
                            "{\"Game\":{\"Level\":{\"Value\":99999999999}}}",
                            "{\"Game\":{\"Level\":{\"Value\":18446744073709551615}}}",  // not -1
                            "{\"Game\":{\"Coins\":{\"Value\":9223372036854775808}}}",
                            "{\"Game\":{\"Level\":{\"Value\":2147483648}}}",
                            "{\"Settings\":{\"SoundEnabled\":{\"Value\":1}}}", "{\"Game\":{\"Level\":2}}"}) {
        EXPECT_EQ(SaveLoadData::FromJson(bad), nullptr) << bad;
    }
}

TEST_F(EngineTest, StoredValueRaisesOnlyOnRealChanges) {
    StoredValue<int> v(5);
    std::vector<int> seen;
    v.OnValueChanged.Subscribe([&](int x) { seen.push_back(x); });
    // Setting 5 over 5 and the second 6 raise nothing, so the subscriber sees 6 and then -1.
    v.SetValue(5);
    v.SetValue(6);
    v.SetValue(6);
    v.SetValue(-1);
    EXPECT_EQ(seen, (std::vector<int>{6, -1}));
    EXPECT_EQ(v.Value(), -1);
}

}  // namespace
