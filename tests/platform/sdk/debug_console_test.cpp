// The debug console's panel: the log ring's newest lines at the bottom with their levels, and scrolling back.
#include <gtest/gtest.h>

#include "platform/object/scene_object.h"
#include "platform/sdk/debug_console.h"
#include "platform/sdk/debug_console_panel.h"
#include "platform/storage/log.h"
#include "support/engine_fixture.h"

using engine::Log;
using engine::sdk::DebugConsole;
using engine::sdk::DebugConsolePanel;

namespace {

// Logs lines, opens the panel through Open() and compares the text rows it shows with the lines
// expected. ShownRows() runs from the oldest shown line at the top to the newest at the bottom, so
// Bottom() reads the last element. Lines logged while the panel is open are checked after a
// Frame(), whereas ScrollBy() is checked straight away.
class DebugConsoleTest : public EngineTest {
protected:
    DebugConsolePanel& Open() {
        DebugConsole::Get().ShowPanel();
        return *DebugConsole::Get().Panel();
    }
    static std::string Bottom(const DebugConsolePanel& p) { return p.ShownRows().back(); }
};

TEST_F(DebugConsoleTest, NewestLineIsTheBottomRowWithItsLevel) {
    Log::Info("first");
    Log::Warning("careful");
    Log::Error("broken");
    DebugConsolePanel& panel = Open();
    auto rows = panel.ShownRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(DebugConsolePanel::kRows));
    // The row count stays at kRows however few lines exist, so the three lines are addressed from
    // the end.
    EXPECT_EQ(rows[rows.size() - 3], "[Info] first");
    EXPECT_EQ(rows[rows.size() - 2], "[Warning] careful");
    EXPECT_EQ(rows.back(), "[Error] broken");
    EXPECT_EQ(rows.front(), "") << "fewer lines than rows leave the top empty";
    Log::Info("later");
    Frame();
    EXPECT_EQ(Bottom(panel), "[Info] later") << "the panel follows new lines";
}

TEST_F(DebugConsoleTest, ScrollingBackHoldsTheViewAndStopsAtTheOldestLine) {
    for (int i = 1; i <= 100; ++i)
        Log::Info("line " + std::to_string(i));
    DebugConsolePanel& panel = Open();
    EXPECT_EQ(Bottom(panel), "[Info] line 100");
    panel.ScrollBy(10);
    EXPECT_EQ(Bottom(panel), "[Info] line 90");
    Log::Info("line 101");
    Frame();
    EXPECT_EQ(Bottom(panel), "[Info] line 90") << "scrolled back, new lines do not move the view";
    panel.ScrollBy(1000);
    EXPECT_EQ(panel.ShownRows().front(), "[Info] line 1");
    panel.ScrollBy(-5000);
    EXPECT_EQ(panel.Scroll(), 0);
    EXPECT_EQ(Bottom(panel), "[Info] line 101");
}

TEST_F(DebugConsoleTest, RowsStayOnOneLineAndShowTheContext) {
    engine::SceneObject* o = engine::SceneObject::Create("Turret");
    Log::Warning("two\nlines", o);
    Log::Info(std::string(200, 'x'));
    DebugConsolePanel& panel = Open();
    auto rows = panel.ShownRows();
    // The line break turns into a space, and the context object's name follows in parentheses.
    EXPECT_EQ(rows[rows.size() - 2], "[Warning] two lines (Turret)");
    EXPECT_EQ(rows.back().size(), DebugConsolePanel::kMaxLineLength + 3);
}

TEST_F(DebugConsoleTest, PanelSurvivesAsOneObjectAcrossShows) {
    DebugConsolePanel& panel = Open();
    DebugConsole::Get().HidePanel();
    EXPECT_FALSE(DebugConsole::Get().IsPanelShown());
    // The same address after hiding and showing means a reference taken earlier still refers to
    // the current panel.
    EXPECT_EQ(&Open(), &panel);
    EXPECT_TRUE(DebugConsole::Get().IsPanelShown());
}

}  // namespace
