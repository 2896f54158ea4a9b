// The developer panel's way in and its QA console, built in code over the game controller and save system.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/menu_ui.h"
#include "developer_tools/access_panel.h"
#include "developer_tools/debug_console_enabler.h"
#include "developer_tools/developer_panel.h"
#include "developer_tools/developer_panel_enabler.h"
#include "developer_tools/fps_counter.h"
#include "developer_tools/qa_console.h"
#include "platform/object/application.h"
#include "platform/object/time.h"
#include "platform/sdk/debug_console.h"
#include "platform/sdk/debug_console_panel.h"
#include "platform/ui/canvas.h"
#include "ui/settings_ui.h"
#include "ui/ui_fixture.h"

using namespace Quenfel::DeveloperUtilities;

namespace {

// Wires the panel, its access panel and one QA console by hand. SetUp does not call Boot(), so a
// test can still change the wiring, such as removing the access settings or adding a tool, before
// it boots.
class DeveloperPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        access = new DeveloperAccessSettings();
        access->accessCode = "7061";
        // This member owns the settings; the plain pointer beside it is kept for filling them in
        // and wiring them to the access panel.
        accessSettings.reset(access);
        engine::SceneObject* root = Make("Developer");
        panel = root->AddComponent<DeveloperPanel>();
        engine::SceneObject* accessRoot = Make("Access", root);
        accessPanel = accessRoot->AddComponent<AccessPanel>();
        accessPanel->content = &Make("Content", accessRoot)->GetTransform();
        // Hidden from the start, so a later true from AccessShown() means something has shown the
        // panel.
        accessPanel->content->GetSceneObject().SetActive(false);
        accessPanel->loginButton = Make("Login", accessRoot)->AddComponent<engine::Button>();
        accessPanel->closeButton = Make("Close", accessRoot)->AddComponent<engine::Button>();
        accessPanel->passwordInputField = Make("Code", accessRoot)->AddComponent<engine::InputField>();
        accessPanel->accessSettings = access;
        panel->accessPanel = accessPanel;
        console = MakeTool<QAConsole>("QA");
        panel->developerTools.emplace_back(console);
    }
    // A tool has two separate levels of visibility, and both start off: the canvas on the tool's
    // own object covers the whole tool, toggle button included, while the content object is the
    // panel that the button opens and closes.
    template <typename T>
    T* MakeTool(const std::string& name) {
        engine::SceneObject* o = Make(name);
        auto* canvas = o->AddComponent<engine::Canvas>();
        canvas->SetEnabled(false);
        T* tool = o->AddComponent<T>();
        tool->canvas = canvas;
        tool->toggleConsole = Make("Toggle", o)->AddComponent<engine::Button>();
        engine::SceneObject* content = Make("Panel", o);
        content->SetActive(false);
        tool->content = &content->GetTransform();
        return tool;
    }
    // Calls the login handler directly instead of raising the button's click, so these tests cover
    // the code check and not the button's wiring.
    void Login(const std::string& code) {
        accessPanel->passwordInputField->SetText(code);
        accessPanel->OnLoginButtonClicked();
    }
    bool AccessShown() const { return accessPanel->content->GetSceneObject().ActiveSelf(); }
    // Reads the canvas and not the content, so a tool counts as shown while its own panel is still
    // closed.
    bool ToolShown(const BaseDeveloperTool& tool) const { return tool.canvas->IsEnabled(); }

    std::unique_ptr<DeveloperAccessSettings> accessSettings;
    DeveloperAccessSettings* access = nullptr;
    DeveloperPanel* panel = nullptr;
    AccessPanel* accessPanel = nullptr;
    QAConsole* console = nullptr;
};

TEST_F(DeveloperPanelTest, OnlyTheExactCodeGrantsAccessAndAWrongOneChangesNothing) {
    Boot();
    int granted = 0;
    // Counts the event itself, so a wrong code that raised it without changing anything visible
    // would still fail the test.
    accessPanel->OnAccessGranted.Subscribe([&] { ++granted; });
    panel->TogglePanel();
    ASSERT_TRUE(AccessShown());
    // Near misses of different kinds: last digit off, one digit too many, a leading space, nothing
    // typed, and one digit short. They would catch a comparison that trims the text or matches a
    // prefix.
    for (const char* wrong : {"7060", "70610", " 7061", "", "706"}) {
        Login(wrong);
        EXPECT_TRUE(AccessShown()) << wrong;
        EXPECT_EQ(accessPanel->passwordInputField->GetText(), wrong) << "the typed text stays";
        EXPECT_FALSE(ToolShown(*console));
    }
    EXPECT_EQ(granted, 0);
    Login("7061");
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(AccessShown());
    EXPECT_TRUE(ToolShown(*console)) << "the tool's toggle button is visible";
    EXPECT_FALSE(console->IsOpened()) << "its panel stays closed until pressed";
    EXPECT_EQ(accessPanel->passwordInputField->GetText(), "") << "the code does not linger in the field";
}

TEST_F(DeveloperPanelTest, AccessWithoutSettingsAcceptsNoCodeAtAll) {
    // Removed before Boot(), so the access panel never runs with settings. The code that works in
    // the other tests and an empty field are both tried, and both must leave the access panel up
    // and the tool hidden.
    accessPanel->accessSettings = nullptr;
    Boot();
    panel->TogglePanel();
    Login("7061");
    Login("");
    EXPECT_TRUE(AccessShown());
    EXPECT_FALSE(ToolShown(*console));
}

TEST_F(DeveloperPanelTest, ClosingTheAccessPanelHidesEveryToolAndTogglingNeverHidesIt) {
    Boot();
    panel->TogglePanel();
    Login("7061");
    // The login has just hidden the access panel, and two presses are needed to tell the cases
    // apart: a real toggle would show it on the first and hide it again on the second.
    panel->TogglePanel();
    panel->TogglePanel();
    EXPECT_TRUE(AccessShown()) << "the panel's toggle only ever shows the access panel";
    EXPECT_TRUE(ToolShown(*console)) << "tools stay until the access panel is closed";
    accessPanel->OnCloseButtonClicked();
    EXPECT_FALSE(AccessShown());
    EXPECT_FALSE(ToolShown(*console));
}

// No login happens here, so the canvas is never enabled by one: opening a tool's panel depends on
// its button alone. The flag and the content object are checked together because they must change
// in step.
TEST_F(DeveloperPanelTest, ToolButtonOpensAndClosesItsPanel) {
    Boot();
    console->toggleConsole->onClick.Raise();
    EXPECT_TRUE(console->IsOpened());
    EXPECT_TRUE(console->content->GetSceneObject().ActiveSelf());
    console->toggleConsole->onClick.Raise();
    EXPECT_FALSE(console->IsOpened());
    EXPECT_FALSE(console->content->GetSceneObject().ActiveSelf());
}

// Adds a settings widget and a touch spot whose enabler watches that widget. Unlike its base, this
// SetUp ends with Boot(), so the tests here start with everything running and the settings closed.
class EnablerTest : public DeveloperPanelTest {
protected:
    void SetUp() override {
        DeveloperPanelTest::SetUp();
        settings = Make("Settings")->AddComponent<Quenfel::UI::SettingsUI>();
        engine::SceneObject* spot = Make("Spot");
        spotImage = spot->AddComponent<engine::Image>();
        enabler = spot->AddComponent<DeveloperPanelEnabler>();
        enabler->settingsUI = settings;
        Boot();
    }
    // Hands the event straight to the enabler without any hit test, so a press reaches it even
    // while the spot's image takes no raycasts. That lets a test check the enabler's own refusal.
    void Press() { enabler->OnPointerDown(pointer); }
    void Release() { enabler->OnPointerUp(pointer); }

    Quenfel::UI::SettingsUI* settings = nullptr;
    engine::Image* spotImage = nullptr;
    DeveloperPanelEnabler* enabler = nullptr;
    engine::PointerEventData pointer;
};

TEST_F(EnablerTest, FiveSecondsHeldOnTheOpenSettingsShowTheAccessPanelWithTheFingerStillDown) {
    settings->TogglePanel();
    Press();
    // Time advances in steps of 0.1 s: this run stops one step short of the 5 s wait, and the next
    // single step completes it while the press is still held.
    Run(4.9f, 0.1f);
    EXPECT_FALSE(AccessShown()) << "4.9 s is not enough";
    Run(0.1f, 0.1f);
    EXPECT_TRUE(AccessShown()) << "shown at 5 s without waiting for the release";
    Release();
    EXPECT_TRUE(AccessShown()) << "a release after the wait changes nothing";
}

TEST_F(EnablerTest, ReleasingEarlyCancelsAndAClosedSettingsWidgetIgnoresPresses) {
    settings->TogglePanel();
    Press();
    // The two runs of 3 s add up to 6 s, longer than the 5 s wait, so a release that failed to
    // cancel would show the access panel by the end of the second.
    Run(3.0f, 0.1f);
    Release();
    Run(3.0f, 0.1f);
    EXPECT_FALSE(AccessShown());
    settings->TogglePanel();  // closed again
    // The raycast flag is read only after a frame has run, here and again after reopening, so the
    // test does not demand that it change within the toggle call.
    Frame();
    EXPECT_FALSE(spotImage->raycastTarget) << "a closed widget's spot lets touches through to play";
    Press();
    EXPECT_FALSE(enabler->IsWaiting());
    Run(6.0f, 0.1f);
    EXPECT_FALSE(AccessShown());
    settings->TogglePanel();
    Frame();
    EXPECT_TRUE(spotImage->raycastTarget);
    Press();
    // Whether the settings are open matters at the moment of the press. Once the wait has begun it
    // runs to its end, so 5.1 s later the access panel is up although the widget is closed.
    settings->TogglePanel();  // closing after the press does not matter
    Run(5.1f, 0.1f);
    EXPECT_TRUE(AccessShown());
}

TEST(QAConsoleParse, LevelFieldTakesWholeDecimalNumbersOnly) {
    struct Case {
        const char* text;
        // The optional keeps "no number" apart from a real 0 or a negative level, which both
        // parse. A sign and surrounding spaces are accepted, but trailing characters, a fraction
        // or a lone sign reject the whole text. A number beyond int, such as 99999999999, gives no
        // value instead of being clamped, while 2147483647 still fits.
        std::optional<int> level;
    } cases[] = {{"7", 7},
                 {"+7", 7},
                 {"-3", -3},
                 {" 12 ", 12},
                 {"0", 0},
                 {"", std::nullopt},
                 {"abc", std::nullopt},
                 {"7a", std::nullopt},
                 {"1.5", std::nullopt},
                 {"+", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"2147483647", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(QAConsole::ParseLevel(c.text), c.level) << '"' << c.text << '"';
}

// Fills in the console's own fields, adds a menu, and records transitions and level ends. Its
// SetUp boots and then opens the console, so tests start with the console open and a transition
// count of zero.
class QAConsoleTest : public DeveloperPanelTest {
protected:
    void SetUp() override {
        DeveloperPanelTest::SetUp();
        engine::SceneObject* o = Make("QA fields");
        console->levelInputField = Make("Level", o)->AddComponent<engine::InputField>();
        console->loadLevelButton = Make("Load", o)->AddComponent<engine::Button>();
        console->levelNameText = Make("Name", o)->AddComponent<engine::Text>();
        console->levelNumberText = Make("Number", o)->AddComponent<engine::Text>();
        console->buildVersionText = Make("Version", o)->AddComponent<engine::Text>();
        console->addCoinsButton = Make("Add", o)->AddComponent<engine::Button>();
        console->removeCoinsButton = Make("Clear", o)->AddComponent<engine::Button>();
        console->coinAmount = 500;
        console->toggleMenuUIButton = Make("Menu", o)->AddComponent<engine::Button>();
        console->toggleMenuUIText = Make("MenuCaption", o)->AddComponent<engine::Text>();
        console->toggleMenuUIText->text = "Hide UI";
        engine::SceneObject* fps = Make("FPS", o);
        fps->AddComponent<engine::Text>();
        fps->AddComponent<FPSCounter>();
        fps->SetActive(false);
        // This field holds the counter's object, not the component of the same name. The object
        // starts inactive, so the first press of the button switches it on.
        console->FPSCounter = fps;
        console->showFPSButton = Make("ShowFPS", o)->AddComponent<engine::Button>();
        engine::SceneObject* menuRoot = Make("Menu");
        menu = menuRoot->AddComponent<MenuUI>();
        // The holder is a separate object below the menu's root, so hiding it leaves the MenuUI
        // component's own object active.
        menu->uiHolder = Make("Holder", menuRoot);
        // Subscribed before Boot(), so the count also picks up what happens during start-up and
        // has to be reset afterwards.
        gameC->OnShowFadeUI.Subscribe([this] { ++transitions; });
        gameC->OnLevelEnd.Subscribe([this](bool won) { ends.push_back(won); });
        Boot();
        transitions = 0;  // the game's own first transition
        console->toggleConsole->onClick.Raise();
    }
    MenuUI* menu = nullptr;
    int transitions = 0;
    std::vector<bool> ends;
};

// Rejected text must leave the saved level, the transition count and the open console untouched.
// For the valid number no frame is run before the checks, so the level must be stored, the
// transition begun and the console closed within the click itself.
TEST_F(QAConsoleTest, LettersInTheLevelFieldDoNothingAndADigitLoadsThatLevelAndCloses) {
    console->levelInputField->SetText("abc");
    console->loadLevelButton->onClick.Raise();
    EXPECT_EQ(transitions, 0);
    EXPECT_TRUE(console->IsOpened()) << "the console stays open";
    EXPECT_EQ(Data().Game.Level.Value(), 1);

    console->levelInputField->SetText("7");
    console->loadLevelButton->onClick.Raise();
    EXPECT_EQ(Data().Game.Level.Value(), 7);
    EXPECT_EQ(transitions, 1) << "the transition starts at once";
    EXPECT_FALSE(console->IsOpened());
    EXPECT_FALSE(console->content->GetSceneObject().ActiveSelf());
}

TEST_F(QAConsoleTest, CoinsAddByTheAmountAndClearToZeroWhateverTheyWere) {
    // With the fixture's amount of 500, 1234 becomes 1734. Later the balance starts 10 below the
    // int limit, where a plain addition would overflow by 490, so the sum has to stop at the
    // limit.
    Data().Game.Coins.SetValue(1234);
    console->addCoinsButton->onClick.Raise();
    EXPECT_EQ(Data().Game.Coins.Value(), 1734);
    console->removeCoinsButton->onClick.Raise();
    EXPECT_EQ(Data().Game.Coins.Value(), 0);
    Data().Game.Coins.SetValue(std::numeric_limits<int>::max() - 10);
    console->addCoinsButton->onClick.Raise();
    EXPECT_EQ(Data().Game.Coins.Value(), std::numeric_limits<int>::max())
        << "stops at the limit, never wraps";
}

TEST_F(QAConsoleTest, WinAndLoseEndTheLevelAtOnce) {
    console->winLevelButton = Make("Win")->AddComponent<engine::Button>();
    console->loseLevelButton = Make("Lose")->AddComponent<engine::Button>();
    // The buttons are created after Boot(), and the methods are called directly instead of through
    // clicks. With no frame in between, the loss must still be reported after the win, in that
    // order.
    console->WinLevel();
    console->LoseLevel();
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

// The caption names the next action, not the current state: while the holder is visible it reads
// "Hide UI", and after the press that hides it, "Show UI".
TEST_F(QAConsoleTest, MenuToggleCaptionSaysWhatThePressWillDo) {
    console->toggleMenuUIButton->onClick.Raise();
    EXPECT_FALSE(menu->UIHolder()->ActiveSelf());
    EXPECT_EQ(console->toggleMenuUIText->text, "Show UI");
    console->toggleMenuUIButton->onClick.Raise();
    EXPECT_TRUE(menu->UIHolder()->ActiveSelf());
    EXPECT_EQ(console->toggleMenuUIText->text, "Hide UI");
}

TEST_F(QAConsoleTest, FrameRateCounterShowsTheSmoothedRateWhileSwitchedOn) {
    console->showFPSButton->onClick.Raise();
    ASSERT_TRUE(console->FPSCounter->ActiveSelf());
    Frames(30, 0.02f);
    const auto* counter = console->FPSCounter->GetComponent<FPSCounter>();
    const float expected = FPSCounter::FramerateOf(engine::Time::Get().smoothDeltaTime);
    // The expected rate comes from the same function the counter is compared with, so it is also
    // pinned to a known number: frames of 0.02 s give 1 / 0.02 = 50.
    EXPECT_EQ(expected, 50.0f);
    EXPECT_EQ(counter->AverageFramerate(), expected);
    EXPECT_EQ(console->FPSCounter->GetComponent<engine::Text>()->text, fmt::format("{} FPS", expected));
    console->showFPSButton->onClick.Raise();
    EXPECT_FALSE(console->FPSCounter->ActiveSelf());
    EXPECT_EQ(FPSCounter::FramerateOf(0), 0) << "no frame measured yet reads 0, not infinity";
    EXPECT_EQ(FPSCounter::FramerateOf(1.0f / 60.0f), 60) << "steady 60 fps frames read 60, not 59";
    EXPECT_EQ(FPSCounter::FramerateOf(1.0f / 59.9f), 59) << "the whole part, not rounded";
}

TEST_F(QAConsoleTest, WithOnlyTheMainSceneLoadedOnlyTheVersionLineChanges) {
    // Marker texts show that the two level lines are left alone, not blanked. The fixture opened
    // the console before they were set, so it must be closed and opened again to refresh the
    // information with them in place.
    console->levelNameText->text = "old name";
    console->levelNumberText->text = "old number";
    console->toggleConsole->onClick.Raise();  // close
    console->toggleConsole->onClick.Raise();  // open again: the information is shown
    EXPECT_EQ(console->buildVersionText->text, "BUILD VERSION: " + engine::Application::Version());
    EXPECT_EQ(console->levelNameText->text, "old name");
    EXPECT_EQ(console->levelNumberText->text, "old number");
}

TEST(ApplicationVersion, IsTheProjectVersionWithAnOptionalCommit) {
    const std::string& v = engine::Application::Version();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(v.rfind("0.1.0", 0), 0u) << v;
    // The prefix is five characters long, so index 5 is the first one after it and exists only in
    // a longer string. "0.1.0" alone passes, "0.1.0+abc" passes, and "0.1.01" fails.
    if (v.size() > 5) {
        EXPECT_EQ(v[5], '+') << v;
    }
}

TEST_F(DeveloperPanelTest, DebugConsoleToolShowsTheLogPanelAndOnlyItsCloseButtonHidesIt) {
    // Created before this test's Boot() but not added to the panel's tool list, so it is driven
    // purely through its own toggle button.
    auto* enabler = MakeTool<DebugConsoleEnabler>("Debug");
    Boot();
    auto& debug = engine::sdk::DebugConsole::Get();
    EXPECT_FALSE(debug.IsPanelShown());
    enabler->toggleConsole->onClick.Raise();
    EXPECT_TRUE(debug.IsPanelShown());
    // A second press separates showing from toggling: the log panel must stay up, and it goes away
    // only through the close button on the panel itself.
    enabler->toggleConsole->onClick.Raise();
    EXPECT_TRUE(debug.IsPanelShown()) << "the tool never hides the console";
    debug.Panel()->CloseButton()->onClick.Raise();
    EXPECT_FALSE(debug.IsPanelShown());
}

}  // namespace
