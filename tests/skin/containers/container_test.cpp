// Containers: windows inside an attached window whose children are skinned
// too, registered in the record's containers list and torn down with their
// window.
#include "../support/control_fixture.h"

#include "skin/controls/containers.h"
#include "skin/controls/push_buttons.h"
#include "skin/core/discovery.h"

#include <algorithm>

namespace {

using control_test::ControlTest;
namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

// Every message that panelProc sees is recorded here. SetUp clears it for each test, and the erase
// test clears it again after attaching, so only messages sent afterwards are counted.
std::vector<UINT> panelMessages;

// This is the panel class's own procedure: it records the message and then hands it to
// DefWindowProcA. When a container is removed, this is the procedure the panel must get back.
LRESULT CALLBACK panelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    panelMessages.push_back(msg);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class ContainerTest : public ControlTest {
protected:
    // SetUp runs before every test, but the class can only be registered once. RegisterClassA
    // fails for a class that already exists, and its result is ignored, so later tests keep using
    // the first registration.
    void SetUp() override
    {
        ControlTest::SetUp();
        panelMessages.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = panelProc;
        wc.lpszClassName = "TestPanel";
        RegisterClassA(&wc);
    }

    HWND panel(HWND parent, int x, int y, int w, int h)
    {
        return CreateWindowExA(0, "TestPanel", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr,
                               nullptr);
    }

    // Panel i is placed at x = 10 + 120 * i, so three panels start at 10, 130 and 250. Each is 110
    // by 120 and holds one push button with id 50 + i. Opening the window does not register the
    // panels as containers; each test calls attachContainer itself.
    HWND openWithPanels(int count)
    {
        return open([&](HWND p) {
            for (int i = 0; i < count; ++i) {
                m_panels.push_back(panel(p, 10 + 120 * i, 40, 110, 120));
                m_buttons.push_back(child(m_panels.back(), "BUTTON", "内部", BS_PUSHBUTTON, 5, 5, 90, 30, 50 + i));
            }
        }, 400, 200);
    }

    std::vector<HWND> m_panels, m_buttons;
};

TEST_F(ContainerTest, RegistersOnceFillingTheBlankEntryFirst)
{
    HWND window = openWithPanels(2);
    vs::WindowSkin& skin = skinOf(window);
    ASSERT_EQ(skin.containers.count(), 1);
    // Before any attachContainer call, the list holds a single entry at index 1 with a null
    // window. The first panel attached takes that entry instead of adding a second one.
    EXPECT_EQ(skin.containers.at(1).hwnd, nullptr);

    vs::attachContainer(m_panels[0]);
    vs::attachContainer(m_panels[1]);
    vs::attachContainer(m_panels[0]);  // registered already: nothing happens

    ASSERT_EQ(skin.containers.count(), 2);
    EXPECT_EQ(skin.containers.at(1).hwnd, m_panels[0]);
    EXPECT_EQ(skin.containers.at(2).hwnd, m_panels[1]);
    // Width and height are stored from the panel's size, 110 by 120, at the moment it is
    // registered.
    EXPECT_EQ(skin.containers.at(1).width, 110);
    EXPECT_EQ(skin.containers.at(1).height, 120);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(vs::propInt(m_panels[i], vs::kPropListId), i + 1);
        EXPECT_EQ(vs::propInt(m_panels[i], vs::kPropOwnerSlot), vs::findSkinSlot(window));
        EXPECT_EQ(GetWindowLongA(m_panels[i], GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::containerProc));
        // The children of a container are discovered like the window's own.
        EXPECT_GE(vs::findButtonEntry(vs::findSkinSlot(window), m_buttons[i]), 1);
    }
}

// findButtonEntry returns 0 for a button it does not know and at least 1 for one it does. A panel
// that was never attached hides its button from the skin.
TEST_F(ContainerTest, ChildrenOfAnUnregisteredChildAreNotSkinned)
{
    HWND window = openWithPanels(1);
    EXPECT_EQ(vs::findButtonEntry(vs::findSkinSlot(window), m_buttons[0]), 0);
}

TEST_F(ContainerTest, WindowWithoutAttachedAncestorIsIgnored)
{
    // A popup with no parent has no attached window above it. attachContainer must therefore leave
    // its procedure untouched.
    HWND loose = CreateWindowExA(0, "TestPanel", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    vs::attachContainer(loose);
    EXPECT_NE(GetWindowLongA(loose, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::containerProc));
    DestroyWindow(loose);
}

TEST_F(ContainerTest, BackgroundIsNeverErasedByTheContainersOwnProcedure)
{
    openWithPanels(1);
    vs::attachContainer(m_panels[0]);
    panelMessages.clear();
    HDC dc = GetDC(m_panels[0]);
    // containerProc answers WM_ERASEBKGND with 1 by itself. The find below checks that the message
    // never reached panelProc.
    EXPECT_EQ(SendMessageA(m_panels[0], WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(m_panels[0], dc);
    EXPECT_TRUE(std::find(panelMessages.begin(), panelMessages.end(), UINT(WM_ERASEBKGND)) == panelMessages.end());
}

TEST_F(ContainerTest, DestroyingOneRenumbersTheOthersAndRestoresItsProcedure)
{
    HWND window = openWithPanels(3);
    for (HWND p : m_panels)
        vs::attachContainer(p);
    int slot = vs::findSkinSlot(window);
    vs::WindowSkin& skin = vs::skinAt(slot);

    // Removing entry 1 shifts the other two down. Each panel's kPropListId must follow its new
    // index, or later lookups by that property would find the wrong entry.
    DestroyWindow(m_panels[0]);
    vt::pumpUntilIdle();
    ASSERT_EQ(skin.containers.count(), 2);
    EXPECT_EQ(skin.containers.at(1).hwnd, m_panels[1]);
    EXPECT_EQ(skin.containers.at(2).hwnd, m_panels[2]);
    EXPECT_EQ(vs::propInt(m_panels[1], vs::kPropListId), 1);
    EXPECT_EQ(vs::propInt(m_panels[2], vs::kPropListId), 2);

    // Taken off by hand: its own procedure is back.
    vs::removeContainer(slot, 2);
    EXPECT_EQ(GetWindowLongA(m_panels[2], GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&panelProc));
    EXPECT_EQ(skin.containers.count(), 1);
}

TEST_F(ContainerTest, NestedContainerBelongsToTheSameWindow)
{
    HWND inner = nullptr, innerButton = nullptr;
    HWND window = open([&](HWND p) {
        m_panels.push_back(panel(p, 10, 40, 300, 140));
        inner = panel(m_panels[0], 150, 10, 140, 100);
        innerButton = child(inner, "BUTTON", "深处", BS_PUSHBUTTON, 5, 5, 90, 30, 77);
    }, 400, 200);
    vs::attachContainer(m_panels[0]);
    vs::attachContainer(inner);
    int slot = vs::findSkinSlot(window);
    // The outer panel filled the blank entry 1, so the inner one is appended as entry 2. Its owner
    // slot is still the top window's, not a slot of its own.
    EXPECT_EQ(vs::findContainerIndex(slot, inner), 2);
    EXPECT_GE(vs::findButtonEntry(slot, innerButton), 1);
    EXPECT_EQ(vs::propInt(inner, vs::kPropOwnerSlot), slot);
}

TEST_F(ContainerTest, OwnerDrawnButtonInAContainerIsPaintedByTheSkin)
{
    HWND window = openWithPanels(1);
    // This pixel is read before attaching. At that point the button is still a system push button,
    // so it gives the look to compare against.
    COLORREF before = vt::windowPixel(m_buttons[0], 6, 6);
    vs::attachContainer(m_panels[0]);
    // Attaching the container turns its push button into an owner-drawn button, so the system asks
    // the container to draw it.
    ASSERT_EQ(GetWindowLongA(m_buttons[0], GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    InvalidateRect(m_buttons[0], nullptr, TRUE);
    vt::pumpUntilIdle();
    // The system asked the container to draw it; the container handed it to
    // the push-button painter, whose translucent white face lightens the
    // picture behind.
    COLORREF after = vt::windowPixel(m_buttons[0], 6, 6);
    EXPECT_NE(after, before);
    moveTo(m_buttons[0], 30, 15);
    // Hovering records the button's list id as the window's hot drawn entry.
    EXPECT_EQ(skinOf(window).hotDrawnIndex, vs::propInt(m_buttons[0], vs::kPropListId));
    vt::saveWindowScreenshot(window, outputPath("container_button.png").c_str());
}

} // namespace
