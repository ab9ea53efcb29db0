// The skinned gallery: every control kind under the skin on one window, and
// a soak of scripted mouse and keyboard use that must leave the records, the
// window properties and the live object counts as they were.
#include "app/skinned_gallery.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <gtest/gtest.h>
#include <velkaro/testing.h>

#include <commctrl.h>

#include <random>
#include <string>
#include <vector>

namespace {

namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

class SkinnedGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::startHeadless(1024, 768));
        vs::createGlobalLists();
        vs::initSkinEngine();
        m_window = velkaro::app::createSkinnedGallery();
        ASSERT_NE(m_window, nullptr);
        ShowWindow(m_window, SW_SHOW);
        UpdateWindow(m_window);
        vt::pumpUntilIdle();
    }
    void TearDown() override
    {
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        vt::pumpUntilIdle();
        vs::shutdownGdiplus();
        vs::releaseSkinEngine();
    }

    int slot() const { return vs::findSkinSlot(m_window); }

    // Every entry of every list names a live window whose properties lead
    // back to the same slot and position.
    void expectRecordConsistent()
    {
        ASSERT_GE(slot(), 1);
        vs::WindowSkin& skin = vs::skinAt(slot());
        EXPECT_EQ(vs::propInt(m_window, vs::kPropListId), slot());
        auto check = [&](auto& list, const char* name, const char* idProp, const char* slotProp) {
            list.forEach([&](int position, auto& entry) {
                if (!entry.hwnd)
                    return;
                SCOPED_TRACE(std::string(name) + " " + std::to_string(position));
                EXPECT_TRUE(IsWindow(entry.hwnd));
                EXPECT_EQ(vs::propInt(entry.hwnd, idProp), position);
                EXPECT_EQ(vs::propInt(entry.hwnd, slotProp), slot());
            });
        };
        check(skin.buttons, "buttons", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.editControls, "edits", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.comboControls, "combos", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.trackBars, "track bars", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.progressBars, "progress bars", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.listControls, "lists", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.upDowns, "up-downs", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.headers, "headers", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.containers, "containers", vs::kPropListId, vs::kPropOwnerSlot);
        check(skin.toolbars, "toolbars", vs::kPropToolbarListId, vs::kPropToolbarOwnerSlot);
    }

    // Every visible control, nested ones included.
    std::vector<HWND> controls() const
    {
        std::vector<HWND> out;
        std::vector<HWND> todo{m_window};
        while (!todo.empty()) {
            HWND parent = todo.back();
            todo.pop_back();
            for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (!IsWindowVisible(c))
                    continue;
                out.push_back(c);
                todo.push_back(c);
            }
        }
        return out;
    }

    HWND m_window = nullptr;
};

TEST_F(SkinnedGalleryTest, EveryControlFamilyIsSkinned)
{
    vs::WindowSkin& skin = vs::skinAt(slot());
    auto live = [](auto& list) {
        int n = 0;
        list.forEach([&](int, auto& e) { n += e.hwnd != nullptr; });
        return n;
    };
    // The gallery's controls, the container toolbar's and the inner
    // toolbar's: the owner-drawn button the program draws itself and the
    // three-state box are not the skin's.
    EXPECT_EQ(live(skin.buttons), 9);        // 5 push buttons, 2 check boxes, 2 radios
    EXPECT_EQ(live(skin.editControls), 5);   // single-line, password, multi-line, buddy, container's
    EXPECT_EQ(live(skin.comboControls), 4);  // the three styles and the container's
    EXPECT_EQ(live(skin.trackBars), 1);
    EXPECT_EQ(live(skin.progressBars), 3);   // across, upright, container's
    EXPECT_GE(live(skin.listControls), 7);   // 2 list boxes, list view, tree view, IP address, 2 date-time
    EXPECT_EQ(live(skin.upDowns), 2);
    EXPECT_EQ(live(skin.headers), 2);        // on its own and the list view's
    EXPECT_EQ(live(skin.toolbars), 3);       // top, container, inner
    EXPECT_EQ(live(skin.containers), 2);     // the container and the toolbar inside it
    EXPECT_EQ(skin.showHelpButton, 1);
    EXPECT_EQ(skin.showMenuButton, 1);
    EXPECT_EQ(skin.resizable, 1);
    EXPECT_GT(skin.statusBarHeight, 0);
    expectRecordConsistent();
    std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/skinned-gallery.png";
    EXPECT_TRUE(vt::saveWindowScreenshot(m_window, path.c_str()));
}

// Pictures for a person to look at: the gallery hot, focused and pressed.
TEST_F(SkinnedGalleryTest, ScreenshotsOfTheLooks)
{
    auto centre = [](HWND c) {
        RECT r;
        GetWindowRect(c, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    auto shot = [&](const char* name) {
        std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(vt::saveWindowScreenshot(m_window, path.c_str()));
    };
    HWND edit = FindWindowExA(m_window, nullptr, "Edit", nullptr);
    HWND check = nullptr;
    for (HWND c = FindWindowExA(m_window, nullptr, "BUTTON", nullptr); c && !check;
         c = FindWindowExA(m_window, c, "BUTTON", nullptr))
        if ((GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
            check = c;
    HWND list = FindWindowExA(m_window, nullptr, WC_LISTVIEWA, nullptr);
    HWND button = FindWindowExA(m_window, nullptr, "BUTTON", nullptr);
    ASSERT_TRUE(edit && check && list && button);

    SetFocus(edit);
    POINT p = centre(check);
    vt::mouseMove(p.x, p.y);
    vt::pumpUntilIdle();
    shot("skinned-gallery-hot-and-focused.png");

    p = centre(button);
    vt::mouseMove(p.x, p.y);
    vt::mouseDown();
    vt::pumpUntilIdle();
    shot("skinned-gallery-pressed.png");
    vt::mouseUp();
    p = centre(list);
    vt::mouseMove(p.x, p.y);
    vt::pumpUntilIdle();
}

TEST_F(SkinnedGalleryTest, SoakOfScriptedInputLeavesEverythingAsItWas)
{
    // Settle the looks first: the first hover or focus of a control may make
    // objects it keeps for its life (a caret, a tooltip).
    std::vector<HWND> all = controls();
    for (HWND c : all) {
        RECT r;
        GetWindowRect(c, &r);
        vt::mouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        vt::pumpUntilIdle();
    }
    vt::mouseMove(5, 5);
    vt::pumpUntilIdle();
    const size_t gdi = vt::liveGdiObjects();
    const size_t gdiplus = vt::liveGdiplusObjects();
    const size_t windows = vt::liveWindows();

    RECT frame;
    GetWindowRect(m_window, &frame);
    const int captionBottom = frame.top + vs::skinAt(slot()).captionHeight + 4;
    std::mt19937 random(20261213);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Somewhere in the client area, away from the caption (its buttons
    // close the window) and the sizing borders.
    auto somewhere = [&]() -> POINT {
        if (pick(0, 3) > 0) {
            HWND c = all[size_t(pick(0, int(all.size()) - 1))];
            RECT r;
            GetWindowRect(c, &r);
            POINT p{pick(int(r.left), int(std::max(r.left, r.right - 1))), pick(int(r.top), int(std::max(r.top, r.bottom - 1)))};
            if (p.y > captionBottom && p.x > frame.left + 8 && p.x < frame.right - 8 && p.y < frame.bottom - 8)
                return p;
        }
        return {pick(int(frame.left) + 10, int(frame.right) - 10), pick(captionBottom, int(frame.bottom) - 10)};
    };

    const char* words[] = {"a", "相框", "12", "xyz", "照片"};
    for (int event = 0; event < 10000;) {
        int kind = pick(0, 99);
        if (kind < 55) {
            POINT p = somewhere();
            vt::mouseMove(p.x, p.y);
            ++event;
        } else if (kind < 70) {
            POINT p = somewhere();
            vt::click(p.x, p.y);
            event += 3;
        } else if (kind < 78) {
            POINT from = somewhere(), to = somewhere();
            vt::mouseMove(from.x, from.y);
            vt::mouseDown();
            vt::mouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
            vt::mouseMove(to.x, to.y);
            vt::mouseUp();
            event += 5;
        } else if (kind < 85) {
            POINT p = somewhere();
            vt::mouseMove(p.x, p.y);
            vt::wheel(pick(0, 1) ? WHEEL_DELTA : -WHEEL_DELTA);
            event += 2;
        } else if (kind < 92) {
            vt::pressKey(VK_TAB);
            event += 2;
        } else if (kind < 97) {
            vt::typeText(words[pick(0, 4)]);
            event += 2;
        } else {
            const unsigned keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, VK_ESCAPE, VK_HOME, VK_END};
            vt::pressKey(keys[pick(0, 7)]);
            event += 2;
        }
        vt::pumpUntilIdle();
        ASSERT_TRUE(IsWindow(m_window)) << "after event " << event;
    }

    // Let go of everything: close drop-downs and calendars, leave the window.
    vt::pressKey(VK_ESCAPE);
    vt::mouseMove(5, 5);
    vt::pumpUntilIdle();
    vt::advanceClock(1000);
    expectRecordConsistent();
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
    EXPECT_EQ(vt::liveWindows(), windows);
    std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/skinned-gallery-after-soak.png";
    vt::saveWindowScreenshot(m_window, path.c_str());
}

} // namespace
