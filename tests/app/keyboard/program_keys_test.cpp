// The start window and the editor used from the keyboard alone: focus order,
// buttons pressed by Space and Enter, Alt+F4, the focus kept across
// activation, and Escape in the dialogs the editor opens.
#include "tests/app/keyboard/keyboard_fixture.h"

#include <functional>

namespace {

using namespace keyboard_test;

// Uses KeyboardTest as it stands; each test starts at the start window with the load button
// focused.
class ProgramKeysTest : public KeyboardTest {};

TEST_F(ProgramKeysTest, TabWalksEachWindowsControlsInOrderBothWaysAndWraps)
{
    // open yields the window to walk, and order lists its tab stops starting with the one that has
    // the focus when the window opens.
    struct Walk {
        const char* name;
        std::function<HWND()> open;
        std::vector<int> order;
    } walks[] = {
        {"start", [&] { return m_start; }, {app::kLoadButtonId, app::kPageButtonId}},
        {"editor", [&] { return openEditorByKeys(); }, {app::kChangeButtonId, app::kSaveButtonId, app::kStyleListId}},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        HWND window = walk.open();
        ASSERT_NE(window, nullptr);
        // step % n wraps: with n = 3, Tab 3 lands back on order[0].
        const size_t n = walk.order.size();
        EXPECT_EQ(GetFocus(), GetDlgItem(window, walk.order[0])) << "the first control has the focus";
        vt::saveWindowScreenshot(window, outputPath(std::string("keyboard-") + walk.name + "-focus-0.png").c_str());
        for (size_t step = 1; step <= n; ++step) {
            press(VK_TAB);
            EXPECT_EQ(GetFocus(), GetDlgItem(window, walk.order[step % n])) << "Tab " << step;
            // Stop 0 was captured before the loop, so only stops 1 to n-1 are saved here.
            if (step < n)
                vt::saveWindowScreenshot(
                    window, outputPath(std::string("keyboard-") + walk.name + "-focus-" + std::to_string(step) + ".png")
                                .c_str());
        }
        for (size_t step = 1; step <= n; ++step) {
            pressWith(VK_SHIFT, VK_TAB);
            // Walks the order backwards from the last stop: with n = 3, Shift+Tab 1, 2 and 3 give
            // indexes 2, 1 and 0.
            EXPECT_EQ(GetFocus(), GetDlgItem(window, walk.order[(n - step % n) % n])) << "Shift+Tab " << step;
        }
        EXPECT_EQ(GetFocus(), GetDlgItem(window, walk.order[0]));
    }
}

TEST_F(ProgramKeysTest, ArrowKeysLeaveTheFocusWhereItIs)
{
    // Each control is a group of its own, as on Windows, where the arrows do
    // not move the focus of a window that is not a dialog box: they never
    // take it to the advertising line or the picture area.
    for (bool inEditor : {false, true}) {
        SCOPED_TRACE(inEditor ? "editor" : "start window");
        // The start-window pass ended on the page button, but openEditorByKeys expects the load
        // button to have the focus.
        if (inEditor)
            press(VK_TAB); // back to the load button
        HWND window = inEditor ? openEditorByKeys() : m_start;
        ASSERT_NE(window, nullptr);
        std::vector<int> stops = inEditor ? std::vector<int>{app::kChangeButtonId, app::kSaveButtonId}
                                          : std::vector<int>{app::kLoadButtonId, app::kPageButtonId};
        for (int id : stops) {
            while (GetFocus() != GetDlgItem(window, id))
                press(VK_TAB);
            for (unsigned key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
                press(key);
                EXPECT_EQ(GetFocus(), GetDlgItem(window, id)) << "key " << key;
            }
        }
    }
}

// The page button's click is expected to run a shell action, so an empty shellExecuted() record
// proves that nothing fired while Space was only held.
TEST_F(ProgramKeysTest, SpaceHeldShowsThePressedLookAndClicksOnceOnRelease)
{
    press(VK_TAB);
    HWND page = GetDlgItem(m_start, app::kPageButtonId);
    ASSERT_EQ(GetFocus(), page);
    std::vector<COLORREF> focused = pixelsOf(page);
    vt::MessageSpy spy(m_start);

    vt::keyDown(VK_SPACE, " ");
    pumpProgram();
    EXPECT_TRUE(SendMessageA(page, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_NE(pixelsOf(page), focused) << "the pressed look shows while Space is held";
    vt::saveWindowScreenshot(m_start, outputPath("keyboard-start-space-held.png").c_str());
    EXPECT_EQ(notificationsFrom(spy, app::kPageButtonId, BN_CLICKED), 0u);
    EXPECT_TRUE(vt::shellExecuted().empty());

    vt::keyUp(VK_SPACE);
    pumpProgram();
    EXPECT_EQ(notificationsFrom(spy, app::kPageButtonId, BN_CLICKED), 1u);
    EXPECT_EQ(vt::shellExecuted().size(), 1u);
    EXPECT_FALSE(SendMessageA(page, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Once released, the button must look exactly as it did focused before Space went down.
    EXPECT_EQ(pixelsOf(page), focused) << "released, the button shows its focus look again";
}

TEST_F(ProgramKeysTest, EnterPressesTheFocusedButtonOnceWithoutThePressedLook)
{
    struct Case {
        int tabs;
        int id;
    } cases[] = {{1, app::kPageButtonId}, {1, app::kLoadButtonId}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (int i = 0; i < c.tabs; ++i)
            press(VK_TAB);
        ASSERT_EQ(GetFocus(), GetDlgItem(m_start, c.id));
        vt::clearRecords();
        vt::MessageSpy spy(m_start);
        press(VK_RETURN, "\r");
        EXPECT_EQ(notificationsFrom(spy, c.id, BN_CLICKED), 1u);
        if (c.id == app::kPageButtonId) {
            EXPECT_EQ(vt::shellExecuted().size(), 1u);
        } else {
            // Enter on the load button replaces the start window with a single editor, which gives
            // the focus to its first button.
            EXPECT_FALSE(IsWindow(m_start));
            HWND editor = FindWindowA(app::kEditorWindowClass, nullptr);
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(IsWindowVisible(editor));
            EXPECT_EQ(velkaro::skin::skinRegistry().count(), 1);
            EXPECT_EQ(GetFocus(), GetDlgItem(editor, app::kChangeButtonId));
        }
    }
}

TEST_F(ProgramKeysTest, SpaceOnTheLoadButtonOpensOneEditor)
{
    vt::MessageSpy spy(m_start);
    ASSERT_NE(openEditorByKeys(), nullptr);
    EXPECT_EQ(notificationsFrom(spy, app::kLoadButtonId, BN_CLICKED), 1u);
    EXPECT_FALSE(IsWindow(m_start));
    EXPECT_EQ(velkaro::skin::skinRegistry().count(), 1);
    // Searching for the editor class after m_editor finds no second editor window.
    EXPECT_EQ(FindWindowExA(nullptr, m_editor, app::kEditorWindowClass, nullptr), nullptr);
}

TEST_F(ProgramKeysTest, AltF4ClosesEitherWindowAndEndsTheProgram)
{
    for (bool inEditor : {false, true}) {
        SCOPED_TRACE(inEditor ? "editor" : "start window");
        // The quit flag from the first pass is cleared, and the start window that pass destroyed
        // is created again for the editor pass.
        vt::clearQuit();
        if (inEditor) {
            m_start = app::createStartWindow();
            ShowWindow(m_start, SW_SHOW);
            pumpProgram();
            ASSERT_NE(openEditorByKeys(), nullptr);
        }
        HWND window = inEditor ? m_editor : m_start;
        vt::MessageSpy spy(window);
        EXPECT_FALSE(vt::quitReceived());
        pressWith(VK_MENU, VK_F4);
        // Alt+F4 must arrive as a system command, followed by close and then destroy, in that
        // order; ASSERT_GE guards the indexing below.
        std::vector<UINT> closing = spy.ids({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
        ASSERT_GE(closing.size(), 3u);
        EXPECT_EQ(closing[0], UINT(WM_SYSCOMMAND));
        EXPECT_EQ(spy.messages().front().hwnd, window);
        EXPECT_EQ(closing[1], UINT(WM_CLOSE));
        EXPECT_EQ(closing[2], UINT(WM_DESTROY));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_TRUE(vt::quitReceived());
    }
}

TEST_F(ProgramKeysTest, TheFocusComesBackWhenTheWindowIsActivatedAgain)
{
    ASSERT_NE(openEditorByKeys(), nullptr);
    press(VK_TAB);
    HWND save = item(app::kSaveButtonId);
    ASSERT_EQ(GetFocus(), save);
    std::vector<COLORREF> focused = pixelsOf(save);

    vt::activateOtherProgram();
    pumpProgram();
    // While another program is active, this thread reports no focus and the button loses its focus
    // look.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_NE(pixelsOf(save), focused) << "no focus look while another program is active";

    vt::activateWindow(m_editor);
    pumpProgram();
    EXPECT_EQ(GetFocus(), save);
    EXPECT_EQ(pixelsOf(save), focused);
}

// Presses Enter on the focused button and, when the box it opens waits for
// the user, looks at it and presses Escape. True when a box of the program's
// other than the editor was active then.
bool escapeTheBoxEnterOpens(HWND editor)
{
    // Only the first idle, when the opened box waits for the user, inspects it and presses Escape;
    // the later calls see a nonzero idles and return false.
    bool boxShown = false;
    int idles = 0;
    vt::setIdleHandler([&] {
        if (idles++)
            return false;
        HWND active = GetActiveWindow();
        // A box counts only if it is visible and active and the editor is disabled meanwhile, so
        // the box was modal to the editor.
        boxShown = active && active != editor && IsWindowVisible(active) && !IsWindowEnabled(editor);
        vt::pressKey(VK_ESCAPE);
        return true;
    });
    press(VK_RETURN, "\r");
    // The handler captures locals by reference, so it must be removed before they go out of scope.
    vt::setIdleHandler(nullptr);
    return boxShown;
}

TEST_F(ProgramKeysTest, EscapeCancelsTheOpenAndSaveDialogs)
{
    ASSERT_NE(openEditorByKeys(), nullptr);
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // Makes the scratch folder the current directory, so any file that a cancelled dialog wrote
    // there would show in folder.names().
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().string().c_str()));
    for (int id : {app::kChangeButtonId, app::kSaveButtonId}) {
        SCOPED_TRACE(id);
        while (GetFocus() != item(id))
            press(VK_TAB);
        std::vector<Rgb> before = areaPixels();
        EXPECT_TRUE(escapeTheBoxEnterOpens(m_editor));
        EXPECT_EQ(GetActiveWindow(), m_editor);
        EXPECT_EQ(GetFocus(), item(id)) << "the focus is back on the button";
        EXPECT_EQ(areaPixels(), before);
        EXPECT_TRUE(folder.names().empty());
        EXPECT_TRUE(vt::messageBoxesShown().empty());
    }
}

// The file dialog is answered with notes.jpg, so the box left waiting for Escape is the error
// message box; afterwards the focus is back on the change button and the area is unchanged.
TEST_F(ProgramKeysTest, EscapeDismissesTheMessageBoxOfAFileThatIsNoPicture)
{
    ASSERT_NE(openEditorByKeys(), nullptr);
    ScratchFolder folder;
    fs::path notes = folder / "notes.jpg";
    writeBytes(notes, std::vector<unsigned char>{'n', 'o', 't', 'e', 's'});
    vt::answerNextFileDialog(notes.string().c_str());
    std::vector<Rgb> before = areaPixels();
    EXPECT_TRUE(escapeTheBoxEnterOpens(m_editor));
    ASSERT_EQ(vt::messageBoxesShown().size(), 1u);
    EXPECT_TRUE(vt::messageBoxesShown()[0].type & MB_ICONERROR);
    EXPECT_EQ(GetActiveWindow(), m_editor);
    EXPECT_EQ(GetFocus(), item(app::kChangeButtonId));
    EXPECT_EQ(areaPixels(), before);
}

} // namespace
