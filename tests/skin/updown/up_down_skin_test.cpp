// The up-down skin on a skinned window: which half the mouse makes hot, how
// often the control is repainted, the pressed and disabled looks, attaching
// twice, stale properties and degenerate sizes.
#include "skin/controls/up_downs.h"

#include "../support/control_fixture.h"
#include "../support/full_repaint.h"

#include <string>

namespace {

using namespace control_test;

// Every case of the pure geometry: the halves and the half a point falls in.
struct HalvesCase {
    int w, h;
    bool horizontal;
    int split;        // F when horizontal, else G
    RECT second;
};

TEST(UpDownHalves, SplitAtTheMiddleOfTheLongAxis)
{
    const HalvesCase cases[] = {
        {16, 22, false, 11, {0, 11, 16, 22}},
        {16, 23, false, 11, {0, 11, 16, 22}},  // the odd row belongs to neither half
        {30, 16, true, 15, {15, 0, 30, 16}},
        {31, 16, true, 15, {15, 0, 30, 16}},
        {0, 0, false, 0, {0, 0, 0, 0}},
    };
    for (const HalvesCase& c : cases) {
        vs::UpDownHalves h = vs::upDownHalves(c.w, c.h, c.horizontal);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(c.horizontal ? h.splitWidth : h.splitHeight, c.split);
        EXPECT_EQ(c.horizontal ? h.splitHeight : h.splitWidth, c.horizontal ? c.h : c.w);
        EXPECT_EQ(h.first.left, 0);
        EXPECT_EQ(h.first.top, 0);
        EXPECT_TRUE(EqualRect(&h.second, &c.second));
    }
}

TEST(UpDownHalves, PointFallsInTheHalfPaintedThere)
{
    vs::UpDownHalves vertical = vs::upDownHalves(16, 22, false);
    vs::UpDownHalves horizontal = vs::upDownHalves(30, 16, true);
    const struct {
        const vs::UpDownHalves* halves;
        int x, y;
        int half;
    } cases[] = {
        {&vertical, 8, 5, 0},  {&vertical, 8, 10, 0},   {&vertical, 8, 11, 1}, {&vertical, 8, 15, 1},
        {&vertical, 8, -3, 0},  // y read as a signed word
        {&vertical, 40, 2, 0},  // x does not matter to a vertical control
        {&horizontal, 14, 8, 0}, {&horizontal, 15, 8, 1}, {&horizontal, -1, 8, 0}, {&horizontal, 15, 99, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vs::upDownHalfAt(*c.halves, MAKELPARAM(c.x, c.y)), c.half) << c.x << "," << c.y;
}

class UpDownSkinTest : public ControlTest {
protected:
    HWND openWithUpDowns()
    {
        return open([this](HWND w) {
            m_buddy = child(w, "Edit", "5", WS_BORDER, 40, 60, 80, 22, 100);
            m_buddied = child(w, UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 22,
                              101);
            SendMessageA(m_buddied, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
            SendMessageA(m_buddied, UDM_SETRANGE32, 0, 100);
            SendMessageA(m_buddied, UDM_SETPOS32, 0, 5);
            m_vertical = child(w, UPDOWN_CLASSA, "", 0, 200, 60, 16, 22, 102);
            SendMessageA(m_vertical, UDM_SETRANGE32, 0, 100);
            SendMessageA(m_vertical, UDM_SETPOS32, 0, 50);
            m_horizontal = child(w, UPDOWN_CLASSA, "", UDS_HORZ, 260, 60, 30, 16, 103);
            SendMessageA(m_horizontal, UDM_SETRANGE32, 0, 100);
            SendMessageA(m_horizontal, UDM_SETPOS32, 0, 50);
        });
    }

    static vs::UpDownEntry& entryOf(HWND control)
    {
        return vs::skinAt(vs::propInt(control, vs::kPropOwnerSlot))
            .upDowns.at(vs::propInt(control, vs::kPropListId));
    }

    // Moves the mouse to a point of the control, in its own coordinates.
    static void moveOnto(HWND control, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(control, &p);
        vt::mouseMove(p.x, p.y);
        vt::pumpUntilIdle();
    }

    static int position(HWND control) { return int(SendMessageA(control, UDM_GETPOS32, 0, 0)); }

    HWND m_buddy = nullptr, m_buddied = nullptr, m_vertical = nullptr, m_horizontal = nullptr;
};

TEST_F(UpDownSkinTest, AttachListsEveryUpDownWithItsOrientation)
{
    HWND w = openWithUpDowns();
    vs::WindowSkin& skin = skinOf(w);
    ASSERT_EQ(skin.upDowns.count(), 3);
    for (HWND control : {m_buddied, m_vertical, m_horizontal}) {
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(control, GWL_WNDPROC)), &vs::upDownProc);
        EXPECT_EQ(vs::propInt(control, vs::kPropOwnerSlot), vs::findSkinSlot(w));
        EXPECT_EQ(entryOf(control).hwnd, control);
        EXPECT_EQ(vs::propProc(control, vs::kPropPrevProc), entryOf(control).prevProc);
    }
    EXPECT_EQ(entryOf(m_buddied).horizontal, 0);
    EXPECT_EQ(entryOf(m_horizontal).horizontal, 1);
    // The first takes the blank entry.
    EXPECT_EQ(skin.upDowns.at(1).hwnd, m_buddied);
}

TEST_F(UpDownSkinTest, AttachingTheParentAgainDoesNotSubclassTwice)
{
    HWND w = openWithUpDowns();
    int slot = vs::findSkinSlot(w);
    vs::attachUpDowns(slot, w);
    vs::attachUpDowns(slot, w);
    EXPECT_EQ(skinOf(w).upDowns.count(), 3);
    EXPECT_NE(entryOf(m_vertical).prevProc, &vs::upDownProc);

    // The control still answers and steps: its procedure does not call itself.
    clickAt(w, 208, 65);
    EXPECT_EQ(position(m_vertical), 51);
}

// Moving over each half repaints once when the hot half changes and never
// while it stays, for both orientations.
TEST_F(UpDownSkinTest, MouseRepaintsOncePerHalf)
{
    openWithUpDowns();
    const struct {
        HWND* control;
        POINT firstA, firstB, secondA, secondB;
    } cases[] = {
        {&m_vertical, {8, 5}, {3, 9}, {8, 15}, {12, 20}},
        {&m_horizontal, {4, 8}, {12, 3}, {20, 8}, {26, 12}},
    };
    for (const auto& c : cases) {
        HWND control = *c.control;
        SCOPED_TRACE(control == m_vertical ? "vertical" : "horizontal");
        unsigned long start = vs::upDownPaintCount();
        moveOnto(control, c.firstA.x, c.firstA.y);
        EXPECT_EQ(vs::upDownPaintCount() - start, 1u);
        EXPECT_EQ(entryOf(control).hotPart, 0);
        EXPECT_EQ(entryOf(control).hover, 1);
        moveOnto(control, c.firstB.x, c.firstB.y);
        EXPECT_EQ(vs::upDownPaintCount() - start, 1u);
        moveOnto(control, c.secondA.x, c.secondA.y);
        EXPECT_EQ(vs::upDownPaintCount() - start, 2u);
        EXPECT_EQ(entryOf(control).hotPart, 1);
        moveOnto(control, c.secondB.x, c.secondB.y);
        EXPECT_EQ(vs::upDownPaintCount() - start, 2u);
        moveOnto(control, c.firstA.x, c.firstA.y);
        EXPECT_EQ(vs::upDownPaintCount() - start, 3u);
        // Leaving repaints the normal look once.
        // Off every window: the move itself yields no message, and the leave
        // notice it posts is taken by the next pump.
        vt::mouseMove(5, 5);
        vt::pumpUntilIdle();
        vt::pumpUntilIdle();
        EXPECT_EQ(vs::upDownPaintCount() - start, 4u);
        EXPECT_EQ(entryOf(control).hover, 0);
    }
}

TEST_F(UpDownSkinTest, HotHalfLooksDifferentAndLeavingRestoresTheNormalLook)
{
    HWND w = openWithUpDowns();
    const POINT upper{2, 5}, lower{2, 16};
    COLORREF upperNormal = vt::windowPixel(m_vertical, upper.x, upper.y);
    COLORREF lowerNormal = vt::windowPixel(m_vertical, lower.x, lower.y);

    moveOnto(m_vertical, 8, 16);
    EXPECT_EQ(vt::windowPixel(m_vertical, upper.x, upper.y), upperNormal);
    COLORREF lowerHot = vt::windowPixel(m_vertical, lower.x, lower.y);
    EXPECT_NE(lowerHot, lowerNormal);

    // A repaint the control asks for while the mouse rests keeps the same half hot.
    InvalidateRect(m_vertical, nullptr, FALSE);
    UpdateWindow(m_vertical);
    EXPECT_EQ(vt::windowPixel(m_vertical, lower.x, lower.y), lowerHot);
    EXPECT_EQ(vt::windowPixel(m_vertical, upper.x, upper.y), upperNormal);

    moveTo(w, 150, 200);
    EXPECT_EQ(vt::windowPixel(m_vertical, upper.x, upper.y), upperNormal);
    EXPECT_EQ(vt::windowPixel(m_vertical, lower.x, lower.y), lowerNormal);
}

TEST_F(UpDownSkinTest, PressedHalfShowsWhileTheMouseIsOverIt)
{
    HWND w = openWithUpDowns();
    const POINT lower{2, 16};
    COLORREF normal = vt::windowPixel(m_vertical, lower.x, lower.y);
    moveOnto(m_vertical, 8, 16);
    COLORREF hot = vt::windowPixel(m_vertical, lower.x, lower.y);

    vt::mouseDown();
    vt::pumpUntilIdle();
    EXPECT_EQ(entryOf(m_vertical).buttonDown, 1);
    EXPECT_EQ(position(m_vertical), 49);  // the control's own behaviour still runs
    COLORREF pressed = vt::windowPixel(m_vertical, lower.x, lower.y);
    EXPECT_NE(pressed, hot);
    EXPECT_NE(pressed, normal);

    // Once the mouse has left, both halves are normal although the button is held.
    SendMessageA(m_vertical, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(entryOf(m_vertical).buttonDown, 1);
    EXPECT_EQ(vt::windowPixel(m_vertical, lower.x, lower.y), normal);

    vt::mouseUp();
    vt::pumpUntilIdle();
    EXPECT_EQ(entryOf(m_vertical).buttonDown, 0);
    moveTo(w, 150, 200);
    EXPECT_EQ(vt::windowPixel(m_vertical, lower.x, lower.y), normal);
}

TEST_F(UpDownSkinTest, DisabledUpDownKeepsTheNormalLook)
{
    HWND w = openWithUpDowns();
    const POINT upper{2, 5}, lower{2, 16};
    COLORREF upperNormal = vt::windowPixel(m_vertical, upper.x, upper.y);
    COLORREF lowerNormal = vt::windowPixel(m_vertical, lower.x, lower.y);

    // Disabled under the mouse: the repaint the control asks for shows no hot half.
    moveOnto(m_vertical, 8, 16);
    EnableWindow(m_vertical, FALSE);
    vt::pumpUntilIdle();
    EXPECT_EQ(vt::windowPixel(m_vertical, lower.x, lower.y), lowerNormal);

    // It takes no mouse input: no hover paints, no step, no pressed look.
    moveTo(w, 150, 200);
    unsigned long start = vs::upDownPaintCount();
    moveOnto(m_vertical, 8, 5);
    moveOnto(m_vertical, 8, 16);
    EXPECT_EQ(vs::upDownPaintCount(), start);
    clickAt(w, 208, 76);
    EXPECT_EQ(position(m_vertical), 50);
    EXPECT_EQ(vt::windowPixel(m_vertical, upper.x, upper.y), upperNormal);
    EXPECT_EQ(vt::windowPixel(m_vertical, lower.x, lower.y), lowerNormal);
}

TEST_F(UpDownSkinTest, PaintMessagesAlwaysPaintTheSkin)
{
    openWithUpDowns();
    const POINT at{2, 5};
    COLORREF skinned = vt::windowPixel(m_horizontal, at.x, at.y);
    // Something else scribbles over the control; its next paint is the skin's.
    HDC dc = GetDC(m_horizontal);
    RECT all{0, 0, 30, 16};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(m_horizontal, dc);
    unsigned long start = vs::upDownPaintCount();
    InvalidateRect(m_horizontal, nullptr, TRUE);
    UpdateWindow(m_horizontal);
    EXPECT_EQ(vs::upDownPaintCount() - start, 1u);
    EXPECT_EQ(vt::windowPixel(m_horizontal, at.x, at.y), skinned);
}

TEST_F(UpDownSkinTest, StalePropertiesPassMessagesOn)
{
    openWithUpDowns();
    vs::setPropInt(m_vertical, vs::kPropListId, 99);
    unsigned long start = vs::upDownPaintCount();
    InvalidateRect(m_vertical, nullptr, FALSE);
    UpdateWindow(m_vertical);
    SendMessageA(m_vertical, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    SendMessageA(m_vertical, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(vs::upDownPaintCount(), start);
    EXPECT_EQ(SendMessageA(m_vertical, UDM_SETPOS32, 0, 7), 50);
    EXPECT_EQ(position(m_vertical), 7);

    vs::setPropInt(m_horizontal, vs::kPropOwnerSlot, 42);
    EXPECT_EQ(SendMessageA(m_horizontal, UDM_SETPOS32, 0, 8), 50);
    vs::paintUpDown(42, 1);
    vs::paintUpDown(1, 0);
    EXPECT_EQ(vs::upDownHitTest(0, 1, MAKELPARAM(3, 20)), 0);
    EXPECT_EQ(vs::upDownPaintCount(), start);
}

// Sizes down to nothing: no division by zero, no crash, nothing left behind.
TEST_F(UpDownSkinTest, DegenerateSizesPaintSafely)
{
    openWithUpDowns();
    int slot = vs::propInt(m_vertical, vs::kPropOwnerSlot);
    int pos = vs::propInt(m_vertical, vs::kPropListId);
    vs::paintUpDown(slot, pos);  // decode the glyphs once before counting
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    const SIZE sizes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1, 40}, {40, 1}, {4, 4}};
    for (SIZE s : sizes) {
        for (int horizontal : {0, 1}) {
            SetWindowPos(m_vertical, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER);
            vs::skinAt(slot).upDowns.at(pos).horizontal = horizontal;
            vs::paintUpDown(slot, pos, 1, 1, MAKELPARAM(0, 0));
            vs::paintUpDown(slot, pos, 1, 0, MAKELPARAM(s.cx, s.cy));
            vs::paintUpDown(slot, pos, 0);
        }
    }
    vt::pumpUntilIdle();
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
}

TEST_F(UpDownSkinTest, RepeatedPaintsLeaveNoObjects)
{
    HWND w = openWithUpDowns();
    auto cycle = [&] {
        moveOnto(m_vertical, 8, 5);
        moveOnto(m_vertical, 8, 16);
        vt::mouseDown();
        vt::pumpUntilIdle();
        vt::mouseUp();
        vt::pumpUntilIdle();
        moveOnto(m_horizontal, 4, 8);
        moveOnto(m_horizontal, 24, 8);
        moveTo(w, 150, 200);
        InvalidateRect(m_buddied, nullptr, FALSE);
        UpdateWindow(m_buddied);
    };
    cycle();
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
}

// An up-down aligned to its buddy lies under the buddy's edge: hovering one
// and then the other leaves the screen as a full repaint draws it, the
// buddy's edge over the up-down whichever of the two painted last.
TEST_F(UpDownSkinTest, TheBuddysEdgeStaysOverTheUpDown)
{
    HWND edged = nullptr, upDown = nullptr;
    open([&](HWND w) {
        edged = child(w, "Edit", "5", WS_TABSTOP | ES_NUMBER, 40, 60, 60, 22, 100, WS_EX_CLIENTEDGE);
        upDown = child(w, UPDOWN_CLASSA, "", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 0, 0, 101);
        SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edged), 0);
        SendMessageA(upDown, UDM_SETRANGE32, 0, 99);
    });
    RECT buddy, own, overlap;
    GetWindowRect(edged, &buddy);
    GetWindowRect(upDown, &own);
    ASSERT_TRUE(IntersectRect(&overlap, &buddy, &own)) << "the up-down sits on the buddy's edge";
    const std::pair<const char*, HWND> steps[] = {{"on the buddy", edged}, {"on the up-down", upDown},
                                                  {"on the buddy again", edged}};
    for (const auto& [what, control] : steps) {
        SCOPED_TRACE(what);
        moveOnto(control, 6, 6);
        EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    }
}

} // namespace
