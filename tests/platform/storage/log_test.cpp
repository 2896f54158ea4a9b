#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/scene_object.h"
#include "platform/storage/log.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Lines of every length come back exactly as written, with their level and context, whether they fit the
// room a line has in the ring or not; text and context stay apart.
TEST_F(EngineTest, LogRingKeepsLinesOfAnyLengthWithTheirContext) {
    SceneObject* named = SceneObject::Create("Turret Spawner");
    struct Case {
        LogLevel level;
        std::string text;
        const Object* context;
    };
    const std::vector<Case> cases = {
        {LogLevel::Info, "Haptics: LightImpact", nullptr},
        {LogLevel::Warning, "", nullptr},
        {LogLevel::Error, "short", named},
        {LogLevel::Info, std::string(128, 'a'), nullptr},     // fills the room exactly
        {LogLevel::Info, std::string(128 - 14, 'b'), named},  // with its context, exactly
        {LogLevel::Warning, std::string(129, 'c'), nullptr},  // one past it
        {LogLevel::Error, std::string(120, 'd'), named},      // past it with its context
        {LogLevel::Info, "after the long ones: " + std::string(600, 'e'), named},
        {LogLevel::Info, "Analytics - CompleteLevel:6", nullptr},
    };
    for (const Case& c : cases)
        Log::Write(c.level, c.text, c.context);
    const std::vector<LogEntry> recent = Log::Recent();
    ASSERT_EQ(recent.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(recent[i].level, cases[i].level) << i;
        EXPECT_EQ(recent[i].text, cases[i].text) << i;
        EXPECT_EQ(recent[i].context, cases[i].context != nullptr ? "Turret Spawner" : "") << i;
    }
    EXPECT_EQ(Log::Count("short", LogLevel::Error), 1);
    EXPECT_EQ(Log::Count("shortTurret Spawner", LogLevel::Error), 0) << "the context is not part of the text";
    EXPECT_TRUE(Log::Contains(std::string(129, 'c'), LogLevel::Warning));
    EXPECT_FALSE(Log::Contains(std::string(129, 'c'), LogLevel::Info));
}

// Once full, each new line takes the oldest one's place: long lines over short ones and back, in order.
TEST_F(EngineTest, LogRingKeepsTheLastLinesInOrderOnceFull) {
    auto text = [](size_t n) {
        const std::string number = std::to_string(n);
        return n % 7 == 0 ? number + std::string(200, '.') : number;  // every seventh line is long
    };
    const size_t total = Log::kRingSize * 2 + 123;
    for (size_t n = 0; n < total; ++n)
        Log::Write(n % 3 == 0 ? LogLevel::Warning : LogLevel::Info, text(n));
    const std::vector<LogEntry> recent = Log::Recent();
    ASSERT_EQ(recent.size(), Log::kRingSize);
    for (size_t i = 0; i < recent.size(); ++i) {
        const size_t n = total - Log::kRingSize + i;
        ASSERT_EQ(recent[i].text, text(n)) << i;
        ASSERT_EQ(recent[i].level, n % 3 == 0 ? LogLevel::Warning : LogLevel::Info) << i;
    }
    EXPECT_EQ(Log::Count(text(0), LogLevel::Warning), 0) << "dropped long ago";
    EXPECT_EQ(Log::Count(text(total - 1), total % 3 == 1 ? LogLevel::Warning : LogLevel::Info), 1);
    Log::ClearRecent();
    EXPECT_TRUE(Log::Recent().empty());
    Log::Write(LogLevel::Info, "again");
    ASSERT_EQ(Log::Recent().size(), 1u);
    EXPECT_EQ(Log::Recent()[0].text, "again");
}

}  // namespace
