// The skinned gallery used from the keyboard: Tab reaches every control that
// takes it, in order, containers included; each shows the skin's focus look
// while it has the focus and its own look again after; Space and Enter press
// buttons, the gallery's own owner-drawn one too.
#include "tests/app/keyboard/keyboard_fixture.h"

#include "app/gallery/controls_gallery.h"
#include "app/skinned_gallery.h"

#include <commctrl.h>

#include <map>

namespace {

using namespace keyboard_test;
namespace vs = velkaro::skin;

struct Stop {
    const char* className;
    int id;
};

// The gallery's tab stops in creation order; the disabled button, the
// unchecked radio button and the controls without WS_TABSTOP are left out.
const Stop kTabOrder[] = {
    {"Button", 100},           {"Button", 101},         {"Button", 103},
    {"Button", 104},           {"Button", 105},         {"Button", velkaro::gallery::kGalleryOwnerDrawId},
    {"Edit", 111},             {"Edit", 112},           {"Edit", 113},
    {"ComboBox", 114},         {"ComboBox", 115},       {"ComboBox", 116},
    {"ListBox", 117},          {TRACKBAR_CLASSA, 141},  {"Edit", 119},
    {WC_IPADDRESSA, 122},      {DATETIMEPICK_CLASSA, 123}, {DATETIMEPICK_CLASSA, 124},
    {WC_LISTVIEWA, 0},         {WC_TREEVIEWA, 0},       {"Button", app::kGalleryContainerId + 20},
    {"Button", app::kGalleryContainerId + 21}, {"ComboBox", app::kGalleryContainerId + 22},
    {"Edit", app::kGalleryContainerId + 23},   {"Button", app::kGalleryInnerToolbarId + 20},
};
constexpr int kMultiLineEditId = 113;

std::string classOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

class GalleryKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::startHeadless(1024, 768));
        vs::createGlobalLists();
        vs::initSkinEngine();
        m_window = app::createSkinnedGallery();
        ASSERT_NE(m_window, nullptr);
        ShowWindow(m_window, SW_SHOW);
        UpdateWindow(m_window);
        pumpProgram();
    }
    void TearDown() override
    {
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        vt::pumpUntilIdle();
        vs::shutdownGdiplus();
        vs::releaseSkinEngine();
    }

    // The control that has the focus: a combo box when the focus is in its
    // edit field.
    static HWND focusedControl()
    {
        HWND focus = GetFocus();
        HWND parent = focus ? GetParent(focus) : nullptr;
        return parent && lstrcmpiA(classOf(parent).c_str(), "ComboBox") == 0 ? parent : focus;
    }
    static bool is(HWND control, const Stop& stop)
    {
        return control && lstrcmpiA(classOf(control).c_str(), stop.className) == 0 && GetDlgCtrlID(control) == stop.id;
    }
    void screenshot(const std::string& name) { vt::saveWindowScreenshot(m_window, outputPath(name).c_str()); }

    HWND m_window = nullptr;
};

TEST_F(GalleryKeysTest, TabVisitsEveryTabStopInOrderAndShiftTabGoesBack)
{
    const size_t n = std::size(kTabOrder);
    EXPECT_TRUE(is(focusedControl(), kTabOrder[0])) << "the first control has the focus";
    for (size_t step = 1; step <= n; ++step) {
        press(VK_TAB);
        const Stop& stop = kTabOrder[step % n];
        EXPECT_TRUE(is(focusedControl(), stop))
            << "Tab " << step << ": " << classOf(focusedControl()) << " " << GetDlgCtrlID(focusedControl())
            << " instead of " << stop.className << " " << stop.id;
    }
    for (size_t step = 1; step <= n; ++step) {
        pressWith(VK_SHIFT, VK_TAB);
        const Stop& stop = kTabOrder[(n - step % n) % n];
        EXPECT_TRUE(is(focusedControl(), stop)) << "Shift+Tab " << step << ": " << classOf(focusedControl()) << " "
                                                << GetDlgCtrlID(focusedControl());
    }
}

TEST_F(GalleryKeysTest, EachControlShowsTheFocusLookWhileItHasTheFocusAndNotAfter)
{
    // Every control as it looks before the keyboard touched anything.
    std::map<HWND, std::vector<COLORREF>> untouched;
    std::vector<HWND> todo{m_window};
    while (!todo.empty()) {
        HWND parent = todo.back();
        todo.pop_back();
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            untouched[child] = pixelsOf(child);
            todo.push_back(child);
        }
    }
    const std::map<size_t, const char*> shots = {{2, "check-box"},  {4, "radio-button"}, {9, "combo-box"},
                                                 {10, "edit-combo"}, {12, "list-box"},    {13, "track-bar"},
                                                 {18, "list-view"},  {20, "container-button"}};
    screenshot("keyboard-gallery-focus-push-button.png");
    const size_t n = std::size(kTabOrder);
    HWND previous = focusedControl();
    for (size_t i = 1; i <= n; ++i) {
        std::vector<COLORREF> focusedLook = pixelsOf(previous);
        press(VK_TAB);
        HWND control = focusedControl();
        SCOPED_TRACE("from " + classOf(previous) + " " + std::to_string(GetDlgCtrlID(previous)) + " to " +
                     classOf(control) + " " + std::to_string(GetDlgCtrlID(control)));
        if (auto shot = shots.find(i); shot != shots.end())
            screenshot(std::string("keyboard-gallery-focus-") + shot->second + ".png");
        std::vector<COLORREF> left = pixelsOf(previous);
        EXPECT_NE(left, focusedLook) << "the focus look of the control left goes";
        // The first control had the focus from the start; Tab selects a
        // multi-line edit's text, which scrolls it to the end.
        if (i > 1 && GetDlgCtrlID(previous) != kMultiLineEditId) {
            EXPECT_EQ(left, untouched[previous]) << "the control left looks as it did before";
        }
        if (i < n) {
            EXPECT_NE(pixelsOf(control), untouched[control]) << "the control shows the focus";
        }
        previous = control;
    }
}

TEST_F(GalleryKeysTest, SpaceAndEnterPressButtonsAndEnterInAnEditPressesTheDefaultOne)
{
    const int ownerDrawn = velkaro::gallery::kGalleryOwnerDrawId;
    HWND button = GetDlgItem(m_window, ownerDrawn);
    while (GetFocus() != button)
        press(VK_TAB);
    // The gallery draws its owner-drawn button light blue, darker while
    // pressed.
    const COLORREF light = RGB(120, 170, 230), dark = RGB(60, 110, 190);
    EXPECT_EQ(vt::windowPixel(button, 3, 3), light);
    vt::MessageSpy spy(m_window);
    vt::keyDown(VK_SPACE, " ");
    pumpProgram();
    EXPECT_EQ(vt::windowPixel(button, 3, 3), dark);
    screenshot("keyboard-gallery-owner-drawn-space-held.png");
    EXPECT_EQ(notificationsFrom(spy, ownerDrawn, BN_CLICKED), 0u);
    vt::keyUp(VK_SPACE);
    pumpProgram();
    EXPECT_EQ(vt::windowPixel(button, 3, 3), light);
    EXPECT_EQ(notificationsFrom(spy, ownerDrawn, BN_CLICKED), 1u);

    press(VK_RETURN, "\r");
    EXPECT_EQ(notificationsFrom(spy, ownerDrawn, BN_CLICKED), 2u);

    // In a single-line edit, Enter presses the gallery's default button.
    press(VK_TAB);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), 111);
    spy.clear();
    press(VK_RETURN, "\r");
    EXPECT_EQ(notificationsFrom(spy, velkaro::gallery::kGalleryDefaultButtonId, BN_CLICKED), 1u);
    EXPECT_EQ(notificationsFrom(spy, IDOK, BN_CLICKED), 0u);
}

} // namespace
