// The editor's style list used from the keyboard: closed, the arrows, Home
// and End choose a style at once; F4 and Alt+Down open the list, where the
// arrows show each style as they go, Enter (or F4, Alt+Down, Alt+Up) keeps
// it and Escape, or Tab, brings back the style the list opened with. Each
// choice reaches the same handler as a click: the overlay changes.
#include "tests/app/keyboard/keyboard_fixture.h"

namespace {

using namespace keyboard_test;

const char* const kStyleNames[] = {"普通", "颜色选择1", "颜色选择2", "颜色选择3", "颜色选择4", "颜色选择5"};

class StyleListKeysTest : public KeyboardTest {
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        ASSERT_NE(openEditorByKeys(), nullptr);
        m_styles = focusStyleList();
    }
    size_t selectionChanges(const vt::MessageSpy& spy) const
    {
        return notificationsFrom(spy, app::kStyleListId, CBN_SELCHANGE);
    }
    // The style list shows the style and the picture area its overlay.
    void expectStyle(int style) const
    {
        EXPECT_EQ(SendMessageA(m_styles, CB_GETCURSEL, 0, 0), style);
        // With none chosen the list's text is empty; the skin shows the prompt.
        EXPECT_EQ(textOf(m_styles), style >= 0 ? kStyleNames[style] : "");
        EXPECT_EQ(overlayShown(), style >= 0 ? style : 0);
        EXPECT_EQ(area().objectCount(), 1);
    }
    HWND m_styles = nullptr;
};

TEST_F(StyleListKeysTest, ArrowsHomeAndEndChooseAStyleWhileTheListIsClosed)
{
    struct Step {
        unsigned key;
        int style;
    } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_END, 5}, {VK_DOWN, 5},
                 {VK_UP, 4},   {VK_HOME, 0}, {VK_UP, 0},   {VK_END, 5}};
    int shown = -1;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " to style " << step.style);
        vt::MessageSpy spy(m_editor);
        press(step.key);
        EXPECT_FALSE(dropped());
        expectStyle(step.style);
        // Only a change is reported, once, and it goes through the handler.
        EXPECT_EQ(selectionChanges(spy), step.style != shown ? 1u : 0u);
        shown = step.style;
        EXPECT_EQ(GetFocus(), m_styles);
    }
    vt::saveWindowScreenshot(m_editor, outputPath("keyboard-editor-style-by-keys.png").c_str());
}

TEST_F(StyleListKeysTest, TheOpenListShowsEachStyleAsTheArrowsGoAndEnterKeepsIt)
{
    struct Opening {
        const char* name;
        unsigned modifier;
        unsigned key;
    } openings[] = {{"F4", 0, VK_F4}, {"Alt+Down", VK_MENU, VK_DOWN}};
    int style = -1;
    for (const Opening& open : openings) {
        SCOPED_TRACE(open.name);
        vt::MessageSpy spy(m_editor);
        if (open.modifier)
            pressWith(open.modifier, open.key);
        else
            press(open.key);
        ASSERT_TRUE(dropped());
        EXPECT_EQ(notificationsFrom(spy, app::kStyleListId, CBN_DROPDOWN), 1u);
        press(VK_DOWN);
        expectStyle(style + 1);
        press(VK_DOWN);
        ASSERT_TRUE(dropped());
        style += 2;
        expectStyle(style);
        EXPECT_EQ(selectionChanges(spy), 2u);
        if (style == 1)
            vt::saveScreenshot(outputPath("keyboard-editor-list-open.png").c_str());

        spy.clear();
        press(VK_RETURN, "\r");
        EXPECT_FALSE(dropped());
        expectStyle(style);
        // The style stays, and Enter presses no button of the editor.
        std::vector<UINT> commands;
        for (const vt::SpiedMessage& m : spy.messages())
            if (m.message == WM_COMMAND)
                commands.push_back(HIWORD(m.wParam));
        EXPECT_EQ(commands, (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP}));
        EXPECT_EQ(GetFocus(), m_styles);
    }
}

TEST_F(StyleListKeysTest, EscapeClosesTheOpenListPuttingBackTheStyleItOpenedWith)
{
    press(VK_END);
    expectStyle(5);
    press(VK_F4);
    press(VK_UP);
    press(VK_UP);
    ASSERT_TRUE(dropped());
    expectStyle(3);
    vt::MessageSpy spy(m_editor);
    press(VK_ESCAPE);
    EXPECT_FALSE(dropped());
    expectStyle(5);
    EXPECT_EQ(notificationsFrom(spy, app::kStyleListId, CBN_SELENDCANCEL), 1u);
    EXPECT_EQ(notificationsFrom(spy, IDCANCEL, BN_CLICKED), 0u) << "the list takes the Escape, not the window";
    EXPECT_TRUE(IsWindow(m_editor));
    EXPECT_EQ(GetFocus(), m_styles);
    // With the list closed, Escape is the window's (IDCANCEL), which the
    // editor leaves alone.
    press(VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(m_editor));
    expectStyle(5);
}

TEST_F(StyleListKeysTest, TheKeysThatOpenTheListCloseItKeepingTheHighlight)
{
    struct Closing {
        const char* name;
        unsigned modifier;
        unsigned key;
    } closings[] = {{"F4", 0, VK_F4}, {"Alt+Down", VK_MENU, VK_DOWN}, {"Alt+Up", VK_MENU, VK_UP}};
    int style = 0;
    press(VK_DOWN);
    expectStyle(0);
    for (const Closing& close : closings) {
        SCOPED_TRACE(close.name);
        press(VK_F4);
        vt::MessageSpy spy(m_editor);
        press(VK_DOWN);
        ASSERT_TRUE(dropped());
        if (close.modifier)
            pressWith(close.modifier, close.key);
        else
            press(close.key);
        EXPECT_FALSE(dropped());
        expectStyle(++style);
        EXPECT_EQ(selectionChanges(spy), 1u);
    }
}

TEST_F(StyleListKeysTest, TabFromTheOpenListMovesOnPuttingBackTheStyle)
{
    press(VK_F4);
    press(VK_DOWN);
    ASSERT_TRUE(dropped());
    expectStyle(0);
    press(VK_TAB);
    EXPECT_FALSE(dropped());
    expectStyle(-1);
    EXPECT_EQ(GetFocus(), item(app::kChangeButtonId));
}

} // namespace
