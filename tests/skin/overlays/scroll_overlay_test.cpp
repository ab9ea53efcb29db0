// Scroll-bar overlays, on the bars of multi-line edit boxes: where they are
// made and moved, what they paint for each state and hot part, what the hit
// test answers, that the control under them keeps scrolling, and that they
// go with their windows.
#include "../support/control_fixture.h"
#include "../support/full_repaint.h"
#include "overlay_probe.h"

#include "skin/controls/edit_boxes.h"
#include "skin/controls/scroll_overlays.h"

#include <climits>
#include <string>

namespace control_test {
namespace {

using namespace overlay_probe;
using vs::ScrollOrientation;
// Short names for the two orientations, as in the list-control tests.
constexpr ScrollOrientation kV = ScrollOrientation::Vertical;
constexpr ScrollOrientation kH = ScrollOrientation::Horizontal;

std::string manyLines(int n, const std::string& tail = "")
{
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i) + tail;
    return text;
}

SCROLLBARINFO barOf(HWND control, ScrollOrientation o)
{
    // Zero-initialised except for cbSize before the query.
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    GetScrollBarInfo(control, o == kV ? OBJID_VSCROLL : OBJID_HSCROLL, &info);
    return info;
}

// EqualRect returns BOOL; comparing with FALSE gives a plain bool for EXPECT_TRUE.
bool sameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

class OverlayTest : public ControlTest {
protected:
    // A multi-line edit with both bars in a shown window.
    HWND editWith(const std::string& text, int w = 180, int h = 120)
    {
        m_window = open([&](HWND p) {
            m_edit = child(p, "Edit", text.c_str(), ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 20, 40, w, h, 0,
                           WS_EX_CLIENTEDGE);
        });
        return m_edit;
    }
    // Looks the record up by the edit's slot and id props through at(), with no checks, so it is
    // only for edits known to be skinned.
    static vs::EditEntry& entryOf(HWND edit)
    {
        return vs::skinAt(vs::propInt(edit, vs::kPropOwnerSlot)).editControls.at(vs::propInt(edit, vs::kPropListId));
    }
    static HWND overlayOf(HWND edit, ScrollOrientation o)
    {
        return o == kV ? entryOf(edit).vOverlay : entryOf(edit).hOverlay;
    }
    // Offsets the rectangle by the parent's window origin, the frame in which a parked overlay
    // sits at 0,0,10,10.
    static RECT inParent(HWND window)
    {
        RECT r{}, parent{};
        GetWindowRect(window, &r);
        GetWindowRect(GetParent(window), &parent);
        OffsetRect(&r, -parent.left, -parent.top);
        return r;
    }

    HWND m_window = nullptr;
    HWND m_edit = nullptr;
};

// A made-up bar report for the layout function, which needs no window: e is the button size, t and
// b the thumb span, and state goes in rgstate[0], the state of the bar as a whole.
SCROLLBARINFO bar(int e, int t, int b, DWORD state = 0)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    info.dxyLineButton = e;
    info.xyThumbTop = t;
    info.xyThumbBottom = b;
    info.rgstate[0] = state;
    return info;
}

TEST(OverlayLayout, FollowsTheBarInBothOrientations)
{
    // Each case gives the overlay size, a bar report, the part rectangles the hit test will use,
    // whether and where the thumb is drawn as a float rectangle (X, Y, Width, Height), and where
    // each arrow goes.
    struct Case {
        const char* name;
        ScrollOrientation o;
        int w, h;
        SCROLLBARINFO bar;
        vs::ScrollPartRects parts;
        bool thumbShown;
        Gdiplus::RectF thumb;
        POINT firstArrow, secondArrow;
    };
    // Vertical, 17 by 100, 17-pixel buttons, thumb 17..40: the first button is {1,1,15,17}, the
    // second starts at 100 - 17 = 83, the thumb part is {1,17,18,40}, and the drawn thumb is 14
    // wide and 22 high. The disabled rows hide the thumb even when the report gives it a span, a
    // one-pixel thumb is not drawn, and a bar shorter than two buttons or a report of zeros still
    // gives definite, partly negative, values.
    const Case cases[] = {
        {"vertical", kV, 17, 100, bar(17, 17, 40),
         {{1, 1, 15, 17}, {1, 83, 15, 99}, {1, 17, 18, 40}}, true, {1, 17, 14, 22}, {5, 7}, {5, 90}},
        {"horizontal", kH, 120, 17, bar(17, 17, 50),
         {{1, 1, 17, 15}, {103, 1, 116, 16}, {17, 1, 50, 18}}, true, {17, 1, 32, 14}, {7, 5}, {108, 5}},
        {"disabled", kV, 17, 100, bar(17, 0, 0, STATE_SYSTEM_UNAVAILABLE),
         {{1, 1, 15, 17}, {1, 83, 15, 99}, {1, 0, 18, 0}}, false, {1, 0, 14, -1}, {5, 7}, {5, 90}},
        {"disabled keeps its thumb hidden", kV, 17, 100, bar(17, 17, 40, STATE_SYSTEM_UNAVAILABLE),
         {{1, 1, 15, 17}, {1, 83, 15, 99}, {1, 17, 18, 40}}, false, {1, 17, 14, 22}, {5, 7}, {5, 90}},
        {"one-pixel thumb", kH, 120, 17, bar(17, 20, 21),
         {{1, 1, 17, 15}, {103, 1, 116, 16}, {20, 1, 21, 18}}, false, {20, 1, 0, 14}, {7, 5}, {108, 5}},
        {"bar shorter than two buttons", kV, 17, 16, bar(8, 0, 0),
         {{1, 1, 15, 17}, {1, -1, 15, 15}, {1, 0, 9, 0}}, false, {5.5f, 0, 5, -1}, {0, 7}, {0, 6}},
        {"failed query", kH, 3, 3, bar(0, 0, 0),
         {{1, 1, 17, 1}, {-14, 1, -1, 2}, {0, 1, 0, 1}}, false, {0, 2.5f, -1, -3}, {7, -3}, {-8, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arrow glyph size, 7 by 4 for a vertical bar and turned for a horizontal one, given for
        // both arrows.
        SIZE arrow = c.o == kV ? SIZE{7, 4} : SIZE{4, 7};
        vs::OverlayLayout l = vs::layoutScrollOverlay(c.o, c.w, c.h, c.bar, arrow, arrow);
        EXPECT_TRUE(sameRect(l.parts.firstArrow, c.parts.firstArrow));
        EXPECT_TRUE(sameRect(l.parts.secondArrow, c.parts.secondArrow));
        EXPECT_TRUE(sameRect(l.parts.thumb, c.parts.thumb));
        EXPECT_EQ(l.thumbShown, c.thumbShown);
        EXPECT_FLOAT_EQ(l.thumb.X, c.thumb.X);
        EXPECT_FLOAT_EQ(l.thumb.Y, c.thumb.Y);
        EXPECT_FLOAT_EQ(l.thumb.Width, c.thumb.Width);
        EXPECT_FLOAT_EQ(l.thumb.Height, c.thumb.Height);
        // Arrow positions, such as 5,7 and 5,90 on a 17 by 100 vertical bar.
        EXPECT_EQ(l.first.arrow.x, c.firstArrow.x);
        EXPECT_EQ(l.first.arrow.y, c.firstArrow.y);
        EXPECT_EQ(l.second.arrow.x, c.secondArrow.x);
        EXPECT_EQ(l.second.arrow.y, c.secondArrow.y);
    }
}

TEST_F(OverlayTest, IsADisabledStaticLaidOverTheBarAboveItsControl)
{
    // The tail makes lines wide enough that both bars exist.
    HWND edit = editWith(manyLines(30, " with a tail long enough to need the horizontal bar"));
    for (ScrollOrientation o : {kV, kH}) {
        SCOPED_TRACE(o == kV ? "vertical" : "horizontal");
        HWND overlay = overlayOf(edit, o);
        ASSERT_TRUE(IsWindow(overlay));
        char name[32] = {};
        GetClassNameA(overlay, name, sizeof name);
        // Each overlay is a Static child of the top window, a sibling of the edit rather than its
        // child.
        EXPECT_STREQ(name, "Static");
        EXPECT_EQ(GetParent(overlay), m_window);
        DWORD style = DWORD(GetWindowLongA(overlay, GWL_STYLE));
        // Visible but disabled, and clipping its children.
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN),
                  DWORD(WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN));
        EXPECT_EQ(GetPropA(overlay, vs::kPropOverlayTarget), edit);
        EXPECT_EQ(vs::propInt(overlay, vs::kPropOwnerSlot), 1);
        // Subclassed: scrollOverlayProc replaces the procedure, and the previous one, non-null and
        // different, is kept in a prop.
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(overlay, GWL_WNDPROC)), &vs::scrollOverlayProc);
        WNDPROC previous = vs::propProc(overlay, vs::kPropPrevProc);
        EXPECT_NE(previous, nullptr);
        EXPECT_NE(previous, &vs::scrollOverlayProc);
        RECT r{};
        GetWindowRect(overlay, &r);
        // The overlay's screen rectangle is exactly the system bar's.
        EXPECT_TRUE(sameRect(r, barOf(edit, o).rcScrollBar));
    }
    // GW_CHILD gives the top of the z-order, which must be one of the two overlays, so they lie
    // above the edit.
    HWND top = GetWindow(m_window, GW_CHILD);
    EXPECT_TRUE(top == overlayOf(edit, kV) || top == overlayOf(edit, kH));
    // The edit's own bar drawing is clipped under the overlays.
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & WS_CLIPSIBLINGS);
}

TEST_F(OverlayTest, ControlHiddenAtAttachGetsAParkedOverlayThatTheFirstSyncPlaces)
{
    std::string text = manyLines(30);
    m_window = open([&](HWND p) {
        // Created without WS_VISIBLE and with only a vertical bar.
        m_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", text.c_str(), WS_CHILD | ES_MULTILINE | WS_VSCROLL, 20, 40,
                                 180, 120, p, nullptr, GetModuleHandleA(nullptr), nullptr);
    });
    EXPECT_EQ(overlayOf(m_edit, kH), nullptr);  // no such bar at attach, no overlay
    HWND overlay = overlayOf(m_edit, kV);
    ASSERT_TRUE(IsWindow(overlay));
    // Parked at the parent's origin, 10 by 10, and hidden.
    EXPECT_TRUE(sameRect(inParent(overlay), RECT{0, 0, 10, 10}));
    EXPECT_FALSE(GetWindowLongA(overlay, GWL_STYLE) & WS_VISIBLE);

    // Showing the edit brings the first sync: the overlay becomes visible over the bar.
    ShowWindow(m_edit, SW_SHOW);
    vt::pumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(overlay));
    RECT r{};
    GetWindowRect(overlay, &r);
    EXPECT_TRUE(sameRect(r, barOf(m_edit, kV).rcScrollBar));

    // Moving and resizing the edit carries the overlay along with the bar.
    MoveWindow(m_edit, 60, 70, 200, 150, TRUE);
    vt::pumpUntilIdle();
    GetWindowRect(overlay, &r);
    EXPECT_TRUE(sameRect(r, barOf(m_edit, kV).rcScrollBar));

    // Hiding the edit hides the overlay.
    ShowWindow(m_edit, SW_HIDE);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(overlay));
}

TEST_F(OverlayTest, HotPartsLightOnlyTheirPartAndADisabledBarNone)
{
    // scrolling has 40 long lines and both bars; still has two short lines, so its bars have
    // nothing to scroll.
    HWND scrolling = nullptr, still = nullptr;
    std::string many = manyLines(40, " with a tail long enough to need the horizontal bar");
    m_window = open([&](HWND p) {
        scrolling = child(p, "Edit", many.c_str(), ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 20, 40, 160, 120, 0,
                          WS_EX_CLIENTEDGE);
        still = child(p, "Edit", "a\r\nb", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 200, 40, 160, 120, 0,
                      WS_EX_CLIENTEDGE);
    });
    // One line down and one right move both thumbs off their starting ends, where the vertical
    // thumb touches the up button.
    SendMessageA(scrolling, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(scrolling, WM_HSCROLL, SB_LINERIGHT, 0);
    vt::pumpUntilIdle();
    // The system reports the unscrollable bar as unavailable; this makes it the disabled case.
    ASSERT_EQ(barOf(still, kV).rgstate[0], DWORD(STATE_SYSTEM_UNAVAILABLE));

    struct Row {
        HWND edit;
        ScrollOrientation o;
        int hot;
        RECT vs::ScrollPartRects::*part;  // where the change must stay; null: nothing changes
    };
    const Row rows[] = {
        {scrolling, kV, vs::kScrollPartThumb, &vs::ScrollPartRects::thumb},
        {scrolling, kV, vs::kScrollPartFirstArrow, &vs::ScrollPartRects::firstArrow},
        {scrolling, kV, vs::kScrollPartSecondArrow, &vs::ScrollPartRects::secondArrow},
        {scrolling, kH, vs::kScrollPartThumb, &vs::ScrollPartRects::thumb},
        {scrolling, kH, vs::kScrollPartFirstArrow, &vs::ScrollPartRects::firstArrow},
        {scrolling, kH, vs::kScrollPartSecondArrow, &vs::ScrollPartRects::secondArrow},
        {still, kV, vs::kScrollPartThumb, nullptr},
        {still, kV, vs::kScrollPartFirstArrow, nullptr},
        {still, kV, vs::kScrollPartSecondArrow, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.edit == still ? "disabled " : "") + (row.o == kV ? "vertical" : "horizontal") +
                     " hot " + std::to_string(row.hot));
        HWND overlay = overlayOf(row.edit, row.o);
        // Draws the bar plain, takes a picture, draws again with one part hot; the smallest
        // rectangle of changed pixels must be non-empty and inside that part, or empty for a
        // disabled bar.
        vs::paintScrollOverlay(row.edit, row.o, vs::kScrollPartNone);
        Picture plain = pictureOf(overlay);
        vs::paintScrollOverlay(row.edit, row.o, row.hot);
        RECT changed = changedArea(plain, pictureOf(overlay));
        const vs::ScrollPartRects& parts = row.o == kV ? entryOf(row.edit).vPartRects : entryOf(row.edit).hPartRects;
        if (row.part) {
            RECT allowed = parts.*row.part;
            // The right button is drawn to W - 2 while its part stops at W - 4.
            if (row.o == kH && row.hot == vs::kScrollPartSecondArrow)
                allowed.right = plain.width - 1;
            EXPECT_FALSE(nothingChanged(changed));
            EXPECT_TRUE(within(changed, allowed));
        } else {
            EXPECT_TRUE(nothingChanged(changed));
        }
    }

    // The disabled bar has no thumb: along the track only the window's
    // picture, faint under the nearly opaque right side of the gradient,
    // varies; the arrow buttons are drawn.
    HWND overlay = overlayOf(still, kV);
    vs::paintScrollOverlay(still, kV, vs::kScrollPartNone);
    Picture disabled = pictureOf(overlay);
    // Down the track at x 13, rows 20 to height - 20 stay within 12 per channel of row 20, so no
    // thumb is drawn, while at x 5 row 16, inside the first button, the picture differs from the
    // track.
    for (int y = 20; y < disabled.height - 20; ++y)
        ASSERT_TRUE(near(disabled.at(13, y), disabled.at(13, 20), 12)) << y;
    EXPECT_FALSE(near(disabled.at(5, 16), disabled.at(5, 20), 12));
    // The enabled one has, where the system puts it.
    SCROLLBARINFO enabled = barOf(scrolling, kV);
    Picture withThumb = pictureOf(overlayOf(scrolling, kV));
    EXPECT_FALSE(near(withThumb.at(13, (enabled.xyThumbTop + enabled.xyThumbBottom) / 2),
                      withThumb.at(13, enabled.xyThumbBottom + 3), 12));
}

TEST_F(OverlayTest, OwnPaintDrawsNoHotPart)
{
    HWND edit = editWith(manyLines(40));
    HWND overlay = overlayOf(edit, kV);
    // The plain picture, then one with the second arrow hot; the two must differ.
    vs::paintScrollOverlay(edit, kV, vs::kScrollPartNone);
    Picture plain = pictureOf(overlay);
    vs::paintScrollOverlay(edit, kV, vs::kScrollPartSecondArrow);
    ASSERT_FALSE(nothingChanged(changedArea(plain, pictureOf(overlay))));
    // With the mouse off the bar, the overlay's own repaint restores exactly the plain picture.
    RedrawWindow(overlay, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    vt::pumpUntilIdle();
    EXPECT_TRUE(nothingChanged(changedArea(plain, pictureOf(overlay))));
}

// The part under the mouse stays hot through any repaint, and goes when the
// mouse moves to the other bar or off the control: the screen is always
// what a full repaint draws.
TEST_F(OverlayTest, ARepaintKeepsThePartTheMouseIsOver)
{
    HWND edit = editWith(manyLines(40, " with a tail long enough to need the horizontal bar"));
    // Moves the vertical thumb one line away from the top.
    SendMessageA(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    vt::pumpUntilIdle();
    // Screen rectangles and thumb spans of both bars, from which the mouse points below are built.
    SCROLLBARINFO v = barOf(edit, kV), h = barOf(edit, kH);
    struct Step {
        const char* where;
        POINT at;
        int vertical, horizontal;  // the hot parts the bars then show
    };
    // The vertical thumb's offsets are bar-relative, so they are added to the bar's screen top; 8
    // pixels in from the right end of the horizontal bar lies on its right button, and 40 pixels
    // past it lies off the edit.
    const Step steps[] = {
        {"on the vertical thumb", {v.rcScrollBar.left + 8, v.rcScrollBar.top + (v.xyThumbTop + v.xyThumbBottom) / 2},
         vs::kScrollPartThumb, vs::kScrollPartNone},
        {"on the right arrow", {h.rcScrollBar.right - 8, h.rcScrollBar.top + 8}, vs::kScrollPartNone,
         vs::kScrollPartSecondArrow},
        {"off the edit", {h.rcScrollBar.right + 40, h.rcScrollBar.top + 8}, vs::kScrollPartNone, vs::kScrollPartNone},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        vt::mouseMove(step.at.x, step.at.y);
        vt::pumpUntilIdle();
        EXPECT_EQ(entryOf(edit).vPartRects.hotPart, step.vertical);
        EXPECT_EQ(entryOf(edit).hPartRects.hotPart, step.horizontal);
        // After each move the screen must match what a full repaint draws.
        EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    }
}

TEST_F(OverlayTest, HitTestCountsBorderLinesAsInsideAndPrefersTheArrows)
{
    HWND edit = editWith(manyLines(40, " with a tail long enough to need the horizontal bar"));
    SCROLLBARINFO v = barOf(edit, kV);
    ASSERT_EQ(v.xyThumbTop, 17);  // at the top, the thumb touches the up button
    HWND vertical = overlayOf(edit, kV), horizontal = overlayOf(edit, kH);
    RECT vr{}, hr{};
    GetWindowRect(vertical, &vr);
    GetWindowRect(horizontal, &hr);
    // h is the vertical overlay's height and w the horizontal one's width, the far ends used by
    // the second-arrow rows.
    int h = vr.bottom - vr.top, w = hr.right - hr.left;
    SCROLLBARINFO hb = barOf(edit, kH);
    struct Row {
        ScrollOrientation o;
        int x, y;
        int expected;
    };
    // Points are in overlay coordinates. Part rectangles include their border lines, and where
    // parts meet the arrow wins: 15,17 is both the up button's corner and the thumb's top line. A
    // vertical button's part ends at x 15, so 16,5 and 16,h-1 hit nothing while 16,19 is still
    // thumb; 0,0 lies outside every part.
    const Row rows[] = {
        {kV, 1, 1, vs::kScrollPartFirstArrow},
        {kV, 15, 17, vs::kScrollPartFirstArrow},  // corner of the up button, top line of the thumb
        {kV, 8, 18, vs::kScrollPartThumb},
        {kV, 16, 19, vs::kScrollPartThumb},
        {kV, 8, v.xyThumbBottom, vs::kScrollPartThumb},
        {kV, 8, v.xyThumbBottom + 1, vs::kScrollPartNone},
        {kV, 16, 5, vs::kScrollPartNone},
        {kV, 0, 0, vs::kScrollPartNone},
        {kV, 8, h - 17, vs::kScrollPartSecondArrow},
        {kV, 15, h - 1, vs::kScrollPartSecondArrow},
        {kV, 16, h - 1, vs::kScrollPartNone},
        {kH, 17, 8, vs::kScrollPartFirstArrow},
        {kH, 18, 8, vs::kScrollPartThumb},
        {kH, hb.xyThumbBottom, 16, vs::kScrollPartThumb},
        {kH, hb.xyThumbBottom + 1, 8, vs::kScrollPartNone},
        {kH, w - 17, 1, vs::kScrollPartSecondArrow},
        {kH, w - 4, 16, vs::kScrollPartSecondArrow},
        {kH, w - 3, 8, vs::kScrollPartNone},  // the right button's part stops short of the end
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        HWND overlay = row.o == kV ? vertical : horizontal;
        // screenPoint turns the point into the screen lParam the hit test takes.
        EXPECT_EQ(vs::hitTestScrollOverlay(edit, row.o, screenPoint(overlay, row.x, row.y)), row.expected);
    }
    // Coordinates are signed: a point left of the screen is nowhere near.
    EXPECT_EQ(vs::hitTestScrollOverlay(edit, kV, MAKELPARAM(-5, vr.top + 5)), vs::kScrollPartNone);
    // A control without an overlay of that orientation has no parts.
    EXPECT_EQ(vs::hitTestScrollOverlay(m_window, kV, screenPoint(vertical, 5, 5)), vs::kScrollPartNone);
}

TEST_F(OverlayTest, ClicksAndDragsOnTheOverlayScrollTheControlUnderIt)
{
    HWND edit = editWith(manyLines(60, " with a tail long enough to need the horizontal bar"));
    HWND vertical = overlayOf(edit, kV), horizontal = overlayOf(edit, kH);
    RECT vr{}, hr{};
    GetWindowRect(vertical, &vr);
    GetWindowRect(horizontal, &hr);

    vt::click(vr.left + 8, vr.bottom - 8);  // the down button
    vt::pumpUntilIdle();
    // One click on the down button scrolls one line; the up button returns to the top.
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    vt::click(vr.left + 8, vr.top + 8);  // the up button
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // 10 pixels from the right end lies inside the right button's part, which stops at W - 4.
    vt::click(hr.right - 10, hr.top + 8);  // the right button
    vt::pumpUntilIdle();
    EXPECT_GT(GetScrollPos(edit, SB_HORZ), 0);

    // Drag the thumb half way down.
    SCROLLBARINFO before = barOf(edit, kV);
    int grab = vr.top + (before.xyThumbTop + before.xyThumbBottom) / 2;
    vt::mouseMove(vr.left + 8, grab);
    vt::mouseDown();
    // 30 then 50 pixels below the grab point, with the button held.
    vt::mouseMove(vr.left + 8, grab + 30);
    vt::mouseMove(vr.left + 8, grab + 50);
    vt::mouseUp();
    vt::pumpUntilIdle();
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
    SCROLLBARINFO after = barOf(edit, kV);
    EXPECT_GT(after.xyThumbTop, before.xyThumbTop + 40);
    // The overlay shows the thumb where it now is, hot under the mouse that
    // let go of it, and nothing of the system's bar came through after the
    // last overlay paint.
    EXPECT_EQ(entryOf(edit).vPartRects.thumb.top, after.xyThumbTop);
    EXPECT_EQ(entryOf(edit).vPartRects.hotPart, vs::kScrollPartThumb);
    Picture shown = pictureOf(vertical);
    vs::paintScrollOverlay(edit, kV, vs::kScrollPartThumb);
    EXPECT_TRUE(nothingChanged(changedArea(shown, pictureOf(vertical))));
}

TEST_F(OverlayTest, RepeatedPaintsLeaveNoGdiObjects)
{
    HWND edit = editWith(manyLines(40, " with a tail long enough to need the horizontal bar"));
    HWND vertical = overlayOf(edit, kV);
    // Each round draws both bars with a rotating hot value, sends a non-client move down the
    // vertical overlay one pixel lower each round, scrolls a line either way and forces a frame
    // repaint.
    auto round = [&](int i) {
        vs::paintScrollOverlay(edit, kV, i % 5);
        vs::paintScrollOverlay(edit, kH, (i + 2) % 5);
        SendMessageA(edit, WM_NCMOUSEMOVE, HTVSCROLL, screenPoint(vertical, 8, 8 + i));
        SendMessageA(edit, WM_VSCROLL, i % 2 ? SB_LINEUP : SB_LINEDOWN, 0);
        RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        vt::pumpUntilIdle();
    };
    // The first round absorbs one-time allocations before the counts are taken.
    round(0);
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    for (int i = 1; i <= 30; ++i)
        round(i);
    // Thirty further rounds leave both counts unchanged.
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
}

TEST_F(OverlayTest, TeardownRenumbersOverlaysAndLeavesNoWindows)
{
    size_t windowsBefore = vt::liveWindows();
    std::string text = manyLines(30);
    HWND firstEdit = nullptr, secondEdit = nullptr;
    HWND first = open([&](HWND p) {
        firstEdit = child(p, "Edit", text.c_str(), ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 10, 40, 150, 100);
    });
    HWND second = open([&](HWND p) {
        secondEdit = child(p, "Edit", text.c_str(), ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 10, 40, 150, 100);
    });
    // The second window holds slot 2, and its overlays carry it.
    ASSERT_EQ(vs::findSkinSlot(second), 2);
    EXPECT_EQ(vs::propInt(overlayOf(secondEdit, kV), vs::kPropOwnerSlot), 2);
    EXPECT_EQ(vs::propInt(overlayOf(secondEdit, kH), vs::kPropOwnerSlot), 2);

    // Destroying the first window shifts the second into slot 1; the edit and both overlays are
    // renumbered.
    DestroyWindow(first);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindow(firstEdit));
    EXPECT_EQ(vs::propInt(secondEdit, vs::kPropOwnerSlot), 1);
    EXPECT_EQ(vs::propInt(overlayOf(secondEdit, kV), vs::kPropOwnerSlot), 1);
    EXPECT_EQ(vs::propInt(overlayOf(secondEdit, kH), vs::kPropOwnerSlot), 1);
    // The moved overlays still paint for their record.
    vs::paintScrollOverlay(secondEdit, kV, vs::kScrollPartThumb);

    DestroyWindow(second);
    vt::pumpUntilIdle();
    // Closing the second window returns the live window count to the baseline.
    EXPECT_EQ(vt::liveWindows(), windowsBefore);
}

TEST_F(OverlayTest, AControlThatGoesAloneTakesItsOverlays)
{
    HWND edit = editWith(manyLines(30));
    HWND vertical = overlayOf(edit, kV), horizontal = overlayOf(edit, kH);
    size_t windows = vt::liveWindows();
    // Destroying the edit alone removes it and both overlays, three windows, and clears the
    // record's overlay handles while the record stays at id 1.
    DestroyWindow(edit);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindow(vertical));
    EXPECT_FALSE(IsWindow(horizontal));
    EXPECT_EQ(vt::liveWindows(), windows - 3);
    vs::EditEntry& entry = skinOf(m_window).editControls.at(1);
    EXPECT_EQ(entry.vOverlay, nullptr);
    EXPECT_EQ(entry.hOverlay, nullptr);
}

TEST_F(OverlayTest, AttachingAgainSkinsNothingTwice)
{
    HWND edit = editWith(manyLines(30));
    int slot = vs::findSkinSlot(m_window);
    size_t windows = vt::liveWindows();
    int entries = skinOf(m_window).editControls.count();
    // Attaching to an already-attached window adds no record and no window.
    vs::attachEditControls(slot, m_window);
    EXPECT_EQ(skinOf(m_window).editControls.count(), entries);
    EXPECT_EQ(vt::liveWindows(), windows);
    // Had the edit been subclassed again, its stored previous procedure would be editProc itself.
    EXPECT_NE(vs::propProc(edit, vs::kPropPrevProc), &vs::editProc);
    // Messages still reach the edit's own procedure, once.
    SetWindowTextA(edit, "again");
    // Length 5 is "again", so the text went through the procedure chain.
    EXPECT_EQ(GetWindowTextLengthA(edit), 5);
}

TEST_F(OverlayTest, TinyControlsAndEmptyRangesPaintAndHitTestSafely)
{
    HWND tiny = nullptr, flat = nullptr, empty = nullptr;
    m_window = open([&](HWND p) {
        // tiny is 24 by 24, flat is 14 high, and empty has no text.
        tiny = child(p, "Edit", "x\r\ny\r\nz\r\nw", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 10, 40, 24, 24);
        flat = child(p, "Edit", "1\r\n2\r\n3\r\n4\r\n5", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 50, 40, 60, 14);
        empty = child(p, "Edit", "", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 120, 40, 60, 60);
    });
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    // Paints each hot value and sweeps the hit test over every point of the overlay and a
    // one-pixel ring round it; any answer outside 0, 1, 3 and 4 fails.
    auto paintAndSweep = [](HWND edit, ScrollOrientation o) {
        HWND overlay = overlayOf(edit, o);
        ASSERT_TRUE(IsWindow(overlay));
        for (int hot : {0, 1, 3, 4})
            vs::paintScrollOverlay(edit, o, hot);
        RECT r{};
        GetWindowRect(overlay, &r);
        for (int y = r.top - 1; y <= r.bottom; ++y)
            for (int x = r.left - 1; x <= r.right; ++x) {
                int part = vs::hitTestScrollOverlay(edit, o, MAKELPARAM(x, y));
                ASSERT_TRUE(part == 0 || part == 1 || part == 3 || part == 4) << part;
            }
    };
    for (HWND edit : {tiny, flat, empty})
        for (ScrollOrientation o : {kV, kH})
            paintAndSweep(edit, o);
    // Ranges and pages a program can give a bar directly.
    struct Range {
        int min, max;
        UINT page;
    };
    // Empty, no page, page larger than the range, min above max, the whole int range, and 0..1
    // with page 1.
    const Range ranges[] = {{0, 0, 0}, {0, 100, 0}, {0, 10, 1000}, {5, 2, 1}, {INT_MIN, INT_MAX, 0}, {0, 1, 1}};
    for (const Range& range : ranges) {
        SCOPED_TRACE(std::to_string(range.min) + ".." + std::to_string(range.max) + " page " + std::to_string(range.page));
        // Fields in order: size, mask, min, max, page, pos and track pos, so the position is set
        // to max.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, range.min, range.max, range.page, range.max, 0};
        // TRUE redraws the bar with the new values before the sweep.
        SetScrollInfo(empty, SB_VERT, &si, TRUE);
        paintAndSweep(empty, kV);
    }
    // Every paint above, odd sizes and ranges included, must leave the object counts as they were.
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
}

} // namespace
} // namespace control_test
