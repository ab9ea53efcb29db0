// The program's start: the start window's layout, its two buttons, and the
// end of the program when it closes.
#include "app/editor_window.h"
#include "app/program.h"
#include "app/start_window.h"
#include "skin/core/engine.h"
#include "skin/core/registry.h"
#include "skin/core/caption_button.h"

#include <gtest/gtest.h>
#include <velkaro/testing.h>

#include <commctrl.h>
#include <string>

namespace {

using namespace velkaro;
namespace vt = velkaro::testing;

class StartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::startHeadless(1024, 768));
        vt::clearRecords();
        vt::clearQuit();
        app::initRuntime();
        skin::createGlobalLists();
        skin::initSkinEngine();
        m_start = app::createStartWindow();
        ASSERT_NE(m_start, nullptr);
        ShowWindow(m_start, SW_SHOW);
        vt::pumpUntilIdle();
    }
    void TearDown() override
    {
        if (IsWindow(m_start))
            DestroyWindow(m_start);
        // FindWindowA returns only the first window of the editor class, so this removes at most
        // one editor.
        if (HWND editor = FindWindowA(app::kEditorWindowClass, nullptr))
            DestroyWindow(editor);
        // Pending destroy messages are pumped before GDI+ and the skin engine are released.
        vt::pumpUntilIdle();
        skin::shutdownGdiplus();
        skin::releaseSkinEngine();
    }

    // Returns the centre of a child control in screen coordinates, because GetWindowRect reports
    // screen coordinates; this is the form the tests pass to vt::click. A control spanning screen
    // x 400 to 480 gives x 440.
    POINT centreOf(int id)
    {
        RECT r;
        GetWindowRect(GetDlgItem(m_start, id), &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    HWND m_start = nullptr;
};

// The 253 by 127 window sits centred on the 1024 by 768 headless screen: left is (1024 - 253) / 2
// = 385 and top is (768 - 127) / 2 = 320, using integer division.
TEST_F(StartWindowTest, WindowIsCentredPopupWithMinimizeBoxOnly)
{
    RECT r;
    GetWindowRect(m_start, &r);
    EXPECT_EQ(r.right - r.left, 253);
    EXPECT_EQ(r.bottom - r.top, 127);
    EXPECT_EQ(r.left, (1024 - 253) / 2);
    EXPECT_EQ(r.top, (768 - 127) / 2);
    // The window has no system caption. Its minimize and close buttons are caption buttons in the
    // skin record (see IsSkinnedFromItsFirstAppearance), while the minimize-box style bit stays
    // set and the maximize-box bit is absent.
    LONG style = LONG(GetWindowLongA(m_start, GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_CAPTION);
    char title[32];
    GetWindowTextA(m_start, title, sizeof title);
    EXPECT_STREQ(title, "Velkaro");
}

TEST_F(StartWindowTest, ControlsSitAtTheirPlaces)
{
    // Each case gives a control's expected rectangle in the start window's client coordinates. A
    // null text only requires the control to have some text.
    struct Case {
        int id;
        const char* className;
        const char* text;
        RECT rect;
    } cases[] = {{app::kAdvertId, "Static", nullptr, {23, 40, 248, 56}},
                 {app::kPageButtonId, "Button", "QQ空间", {130, 69, 210, 101}},
                 {app::kLoadButtonId, "Button", "加载工具", {36, 70, 116, 102}}};
    for (const Case& c : cases) {
        HWND control = GetDlgItem(m_start, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        RECT r;
        GetWindowRect(control, &r);
        // With a null source window, MapWindowPoints converts the rectangle's two corners, treated
        // as two POINTs, from screen coordinates into the start window's client coordinates.
        MapWindowPoints(nullptr, m_start, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(EqualRect(&r, &c.rect)) << c.id;
        char name[32], text[64];
        GetClassNameA(control, name, sizeof name);
        // Win32 class names match without regard to case, so the comparison is case-insensitive.
        EXPECT_STRCASEEQ(name, c.className);
        GetWindowTextA(control, text, sizeof text);
        if (c.text)
            EXPECT_STREQ(text, c.text);
        else
            EXPECT_GT(std::string(text).size(), 0u);
    }
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(m_start, app::kAdvertId), GWL_EXSTYLE) & WS_EX_TRANSPARENT);
}

TEST_F(StartWindowTest, PageButtonHandsTheAddressToTheShell)
{
    POINT p = centreOf(app::kPageButtonId);
    vt::click(p.x, p.y);
    vt::pumpUntilIdle();
    // shellExecuted lists every shell execution since clearRecords ran in SetUp, so a size of 1
    // means the click opened the page exactly once.
    auto opened = vt::shellExecuted();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], app::kAuthorPage);
    EXPECT_TRUE(IsWindow(m_start));
}

TEST_F(StartWindowTest, LoadButtonLeavesOnlyTheEditor)
{
    POINT p = centreOf(app::kLoadButtonId);
    vt::click(p.x, p.y);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindow(m_start));
    HWND editor = FindWindowA(app::kEditorWindowClass, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(IsWindowVisible(editor));
    // The editor replaces the start window without posting a quit message, so the program keeps
    // running.
    EXPECT_FALSE(vt::quitReceived());
    // The editor's record moved up to the slot the start window left.
    ASSERT_EQ(skin::skinRegistry().count(), 1);
    // Registry slots are counted from 1, so slot 1 is the only record left.
    EXPECT_EQ(skin::skinAt(1).hwnd, editor);
    int visible = 0;
    // The callback adds one to the int behind the LPARAM for each visible top-level window and
    // returns TRUE so the enumeration covers all windows. A total of 1 means the editor is the
    // only window shown.
    EnumWindows(
        [](HWND w, LPARAM count) {
            *reinterpret_cast<int*>(count) += IsWindowVisible(w) ? 1 : 0;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&visible));
    EXPECT_EQ(visible, 1);
    // CB_GETCUEBANNER fills a wide-character buffer even through SendMessageA, so the buffer is
    // char16_t and the 16 passed is its length in characters.
    char16_t prompt[16] = {};
    SendMessageA(GetDlgItem(editor, app::kStyleListId), CB_GETCUEBANNER, reinterpret_cast<WPARAM>(prompt), 16);
    EXPECT_EQ(std::u16string(prompt), u"请选择！");
}

TEST_F(StartWindowTest, ClosingTheWindowEndsTheProgram)
{
    // WM_CLOSE is posted, not sent, so it reaches the window through the message loop run by
    // pumpUntilIdle. Unlike the load-button path, closing this way must post a quit.
    PostMessageA(m_start, WM_CLOSE, 0, 0);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindow(m_start));
    EXPECT_TRUE(vt::quitReceived());
}

TEST_F(StartWindowTest, IsSkinnedFromItsFirstAppearance)
{
    // This test does no pumping beyond SetUp, so the record and its background must already exist
    // after the first show.
    ASSERT_EQ(skin::skinRegistry().count(), 1);
    const skin::WindowSkin& record = skin::skinAt(1);
    EXPECT_EQ(record.hwnd, m_start);
    ASSERT_EQ(record.captionButtons.count(), 2);
    EXPECT_EQ(record.captionButtons.at(1).kind, skin::kCaptionMinimize);
    EXPECT_EQ(record.captionButtons.at(2).kind, skin::kCaptionClose);
    EXPECT_FALSE(record.backgroundImage.empty());
    // The winter picture, not the system face, behind the controls.
    EXPECT_NE(vt::windowPixel(m_start, 150, 60) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE));
    std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/start-window.png";
    EXPECT_TRUE(vt::saveWindowScreenshot(m_start, path.c_str()));
}

TEST_F(StartWindowTest, NeitherMaximizesNorSizes)
{
    RECT before;
    GetWindowRect(m_start, &before);
    // This point lies 100 pixels in and 10 pixels down from the window's top-left corner, inside
    // its top strip, where a double-click would maximize a window with a system caption.
    POINT caption{before.left + 100, before.top + 10};
    vt::doubleClick(caption.x, caption.y);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsZoomed(m_start));
    // The skin record's own maximized field must stay 0 as well as the system's zoomed state.
    EXPECT_EQ(skin::skinAt(1).maximized, 0);

    // A drag on the left border would size a sizable window.
    vt::mouseMove(before.left + 1, before.top + 60);
    vt::mouseDown();
    // The pointer is dragged 40 pixels outward from the left border, but the size must stay 253 by
    // 127.
    vt::mouseMove(before.left - 40, before.top + 60);
    vt::mouseUp();
    vt::pumpUntilIdle();
    RECT after;
    GetWindowRect(m_start, &after);
    EXPECT_EQ(after.right - after.left, 253);
    EXPECT_EQ(after.bottom - after.top, 127);
}

} // namespace

namespace {

// Win32 may activate a window while ShowWindow is still making it visible
// (seen on Wine): the first control takes the focus all the same.
TEST_F(StartWindowTest, ActivatedBeforeItShowsItsFirstControlTakesTheFocus)
{
    // The window is recreated but not shown, so that it can be activated while still hidden.
    DestroyWindow(m_start);
    vt::pumpUntilIdle();
    m_start = app::createStartWindow();
    ASSERT_NE(m_start, nullptr);
    ASSERT_FALSE(IsWindowVisible(m_start));
    // The load button must take the focus at activation, before the window is visible, and still
    // hold it after the show.
    SetActiveWindow(m_start);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_start, app::kLoadButtonId));
    ShowWindow(m_start, SW_SHOW);
    vt::pumpUntilIdle();
    EXPECT_EQ(GetFocus(), GetDlgItem(m_start, app::kLoadButtonId));
}

} // namespace
