// Up-down halves, auto-repeat, buddy text and wrap; header items, dividers and button clicks.
#include "comctl_fixture.h"

#include <cstring>

using namespace vktest;
namespace vt = velkaro::testing;

namespace {

// Fixture for the up-down tests: buddy() makes a plain child of m_parent to pair with an up-down,
// and text() reads a window's caption back as a std::string.
class UpDownTest : public ComctlTest {
protected:
    // Each call creates a new visible child at (10, 10), 80 by 20, so tests that loop destroy
    // every buddy they make.
    HWND buddy()
    {
        return make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, m_parent);
    }
    static std::string text(HWND h)
    {
        // The zeroed buffer holds at most 63 characters plus the terminator, and it reads as an
        // empty string if GetWindowTextA copies nothing.
        char buf[64] = {};
        GetWindowTextA(h, buf, sizeof buf);
        return buf;
    }
};

TEST_F(UpDownTest, RangesAndPositions)
{
    // The 100 passed here is the id that HalvesStepAndNotify later expects in NMUPDOWN's
    // hdr.idFrom.
    HWND ud = control(UPDOWN_CLASSA, 0, 100, 10, 16, 24);
    ASSERT_TRUE(ud);
    // Win32's default range: from 100 at the bottom to 0 at the top.
    EXPECT_EQ(SendMessageA(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so
    // MAKELPARAM(10, 1) gives a range of 1 to 10, which UDM_GETRANGE32 reports as lo 1 and hi 10.
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 1));
    int lo = 0, hi = 0;
    SendMessageA(ud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 10);
    // UDM_SETPOS returns the previous position, and expecting 1 means the range change pulled the
    // starting 0 up to the new minimum.
    EXPECT_EQ(SendMessageA(ud, UDM_SETPOS, 0, 5), 1);
    // The low word of UDM_GETPOS is the position and the high word is the error flag.
    EXPECT_EQ(LOWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 5);
    // Limits of plus or minus 100000 do not fit the 16-bit messages, so the 32-bit forms are used;
    // wParam carries the low limit and lParam the high one.
    SendMessageA(ud, UDM_SETRANGE32, static_cast<WPARAM>(-100000), 100000);
    SendMessageA(ud, UDM_SETPOS32, 0, 99999);
    BOOL err = TRUE;
    // With a BOOL pointer in lParam, UDM_GETPOS32 also reports an error flag, which is FALSE
    // because 99999 lies inside the range.
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&err)), 99999);
    EXPECT_FALSE(err);
    // Each UDACCEL is {seconds held, increment}, so the step is 2 from the start and 10 once the
    // button has been held for one second.
    UDACCEL acc[2] = {{0, 2}, {1, 10}};
    EXPECT_TRUE(SendMessageA(ud, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(acc)));
    UDACCEL back[4]{};
    // There is room for four entries, but only the two that were stored are counted and copied
    // back.
    EXPECT_EQ(SendMessageA(ud, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(back)), 2);
    EXPECT_EQ(back[1].nInc, 10u);
    // UDM_SETBASE returns the previous base, 10, when given 16; base 7 is neither 10 nor 16, so it
    // is refused with 0.
    EXPECT_EQ(SendMessageA(ud, UDM_SETBASE, 16, 0), 10);
    EXPECT_EQ(SendMessageA(ud, UDM_SETBASE, 7, 0), 0);
}

TEST_F(UpDownTest, HalvesStepAndNotify)
{
    HWND ud = control(UPDOWN_CLASSA, 0, 100, 10, 16, 24);
    SendMessageA(ud, UDM_SETRANGE32, 0, 10);
    SendMessageA(ud, UDM_SETPOS32, 0, 5);
    // In a 16 by 24 control, y 3 falls in the upper half, which raises the position from 5 to 6.
    clickAt(ud, 8, 3); // upper half
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 6);
    // iPos is the position before the step (5), and iDelta is the proposed change (+1).
    const Told* d = last(UDN_DELTAPOS);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->as<NMUPDOWN>().iPos, 5);
    EXPECT_EQ(d->as<NMUPDOWN>().iDelta, 1);
    EXPECT_EQ(d->as<NMUPDOWN>().hdr.hwndFrom, ud);
    EXPECT_EQ(d->as<NMUPDOWN>().hdr.idFrom, 100u);
    // The parent receives the new position as SB_THUMBPOSITION and then SB_ENDSCROLL.
    EXPECT_EQ(scrollCodes(), (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL}));
    // Two clicks in the lower half go from 6 to 5 to 4.
    clickAt(ud, 8, 20); // lower half
    clickAt(ud, 8, 20);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 4);
    // A TRUE answer to UDN_DELTAPOS refuses the step.
    answer = [](NMHDR* h) -> LRESULT { return h->code == UDN_DELTAPOS; };
    clickAt(ud, 8, 3);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 4);
}

TEST_F(UpDownTest, HorizontalHalves)
{
    // With UDS_HORZ the halves are left and right: the right half raises the value and the left
    // half lowers it.
    HWND ud = control(UPDOWN_CLASSA, UDS_HORZ, 100, 10, 32, 16);
    SendMessageA(ud, UDM_SETRANGE32, 0, 10);
    clickAt(ud, 28, 8);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 1);
    // A horizontal up-down reports to its parent with WM_HSCROLL rather than WM_VSCROLL.
    EXPECT_EQ(told.back().msg, static_cast<UINT>(WM_HSCROLL));
    clickAt(ud, 3, 8);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 0);
}

TEST_F(UpDownTest, AutoRepeatOnTheVirtualClock)
{
    HWND ud = control(UPDOWN_CLASSA, 0, 100, 10, 16, 24);
    SendMessageA(ud, UDM_SETRANGE32, 0, 1000);
    // screenOf converts control coordinates into screen coordinates for the synthetic mouse calls.
    POINT p = screenOf(ud, 8, 3);
    vt::mouseMove(p.x, p.y);
    vt::mouseDown();
    // The press steps once at once, before any timer runs.
    pumpUntilIdle();
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 1);
    // Through 499 virtual milliseconds, auto-repeat has not started; the first repeat comes at
    // 500.
    vt::advanceClock(499);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 1);
    vt::advanceClock(1);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 2);
    vt::advanceClock(1000); // ten more repeats
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 12);
    vt::advanceClock(2000); // past two seconds held: steps of 5
    int at = static_cast<int>(SendMessageA(ud, UDM_GETPOS32, 0, 0));
    // The 2000 ms are twenty 100 ms repeats, so steps of 1 alone would reach 32; any value above
    // that shows larger steps were taken.
    EXPECT_GT(at, 12 + 20);
    vt::mouseUp();
    pumpUntilIdle();
    // After release, no more steps arrive however far the clock moves.
    vt::advanceClock(1000);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), at);
}

TEST_F(UpDownTest, BuddyTextAndWrap)
{
    // UDS_SETBUDDYINT writes the position into the buddy as decimal text, grouped with a comma
    // unless UDS_NOTHOUSANDS is set.
    struct Case {
        DWORD style;
        int pos;
        const char* text;
    } cases[] = {{UDS_SETBUDDYINT, 1234, "1,234"}, {UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 1234, "1234"},
                 {UDS_SETBUDDYINT, -5, "-5"}, {UDS_SETBUDDYINT, 999, "999"}};
    // Each case gets a new buddy and up-down, and both are destroyed before the next one starts.
    for (const Case& c : cases) {
        HWND b = buddy();
        HWND ud = control(UPDOWN_CLASSA, c.style, 100, 10, 16, 24);
        SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(b), 0);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(ud, UDM_GETBUDDY, 0, 0)), b);
        // A range of -10 to 10000 holds every position in the table, so none of them is clamped.
        SendMessageA(ud, UDM_SETRANGE32, static_cast<WPARAM>(-10), 10000);
        SendMessageA(ud, UDM_SETPOS32, 0, c.pos);
        EXPECT_EQ(text(b), c.text);
        DestroyWindow(ud);
        DestroyWindow(b);
    }
    // The buddy's text is read back; text outside the range is an error.
    HWND b = buddy();
    HWND ud = control(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_WRAP, 100, 10, 16, 24);
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(b), 0);
    SendMessageA(ud, UDM_SETRANGE32, 0, 3);
    SetWindowTextA(b, "2");
    // With a buddy, UDM_GETPOS parses the buddy's text: 2 in the low word, and 0 in the high word
    // for no error.
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS, 0, 0), MAKELONG(2, 0));
    SetWindowTextA(b, "abc");
    // Text that is not a number sets a nonzero error word.
    EXPECT_NE(HIWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 0);
    SetWindowTextA(b, "3");
    // With UDS_WRAP, a step up from the maximum 3 wraps to the minimum 0, and the next step down
    // wraps back to 3.
    clickAt(ud, 8, 3); // wraps from the top to the bottom
    EXPECT_EQ(text(b), "0");
    clickAt(ud, 8, 20);
    EXPECT_EQ(text(b), "3");
}

TEST_F(UpDownTest, AutoBuddyAlignsAndTakesArrowKeys)
{
    HWND b = buddy();
    // UDS_AUTOBUDDY takes the window before this one in z-order, here b, as the buddy;
    // UDS_ALIGNRIGHT then moves the up-down onto b's right edge, overriding the 0, 0, 16, 10
    // geometry.
    HWND ud = control(UPDOWN_CLASSA, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 16, 10);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(ud, UDM_GETBUDDY, 0, 0)), b);
    RECT rb, ru;
    GetWindowRect(b, &rb);
    GetWindowRect(ud, &ru);
    // After alignment, the up-down has the buddy's height and sits on or across its right edge.
    EXPECT_EQ(ru.top, rb.top);
    EXPECT_EQ(ru.bottom, rb.bottom);
    EXPECT_LE(ru.left, rb.right);
    EXPECT_GE(ru.right, rb.right);
    SendMessageA(ud, UDM_SETRANGE32, 0, 10);
    // With UDS_ARROWKEYS, VK_UP pressed in the focused buddy steps the value, so two presses go
    // from 0 to 2.
    SetFocus(b);
    vt::pressKey(VK_UP);
    vt::pressKey(VK_UP);
    pumpUntilIdle();
    EXPECT_EQ(text(b), "2");
    // Destroying the up-down first leaves a working buddy behind.
    DestroyWindow(ud);
    // With the up-down gone, the arrow key no longer changes the text.
    vt::pressKey(VK_UP);
    pumpUntilIdle();
    EXPECT_EQ(text(b), "2");
}

class HeaderTest : public ComctlTest {
protected:
    // Builds a 400 by 22 header and appends one left-aligned item per width, with text "Col 0",
    // "Col 1" and so on; each item's text points into t, which stays alive through its
    // HDM_INSERTITEMA call.
    HWND header(DWORD style, std::initializer_list<int> widths)
    {
        HWND h = control(WC_HEADERA, style, 0, 0, 400, 22);
        int k = 0;
        for (int w : widths) {
            std::string t = "Col " + std::to_string(k);
            HDITEMA it{};
            it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
            it.cxy = w;
            it.pszText = t.data();
            it.fmt = HDF_STRING | HDF_LEFT;
            SendMessageA(h, HDM_INSERTITEMA, static_cast<WPARAM>(k++), reinterpret_cast<LPARAM>(&it));
        }
        // Pumping lets any queued work from the inserts finish before a test measures the items.
        pumpUntilIdle();
        return h;
    }
    static RECT itemRect(HWND h, int i)
    {
        // The rectangle stays zeroed if HDM_GETITEMRECT fails.
        RECT r{};
        SendMessageA(h, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

TEST_F(HeaderTest, ItemsAndRects)
{
    HWND h = header(HDS_BUTTONS, {100, 50, 80});
    EXPECT_EQ(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0), 3);
    // Item 1 starts where item 0's 100 pixels end and is 50 wide, so it spans 100 to 150, with the
    // bottom at the control's height of 22.
    RECT r = itemRect(h, 1);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 150);
    EXPECT_EQ(r.bottom, 22);
    char buf[16] = {};
    HDITEMA it{};
    // HDI_ORDER asks for the item's display position, which equals its index 2 because nothing has
    // been reordered.
    it.mask = HDI_TEXT | HDI_WIDTH | HDI_ORDER;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    EXPECT_TRUE(SendMessageA(h, HDM_GETITEMA, 2, reinterpret_cast<LPARAM>(&it)));
    EXPECT_STREQ(buf, "Col 2");
    EXPECT_EQ(it.cxy, 80);
    EXPECT_EQ(it.iOrder, 2);
    // With three items, index 3 and index 7 are both past the end, so both requests fail.
    EXPECT_FALSE(SendMessageA(h, HDM_GETITEMA, 3, reinterpret_cast<LPARAM>(&it)));
    EXPECT_FALSE(SendMessageA(h, HDM_GETITEMRECT, 7, reinterpret_cast<LPARAM>(&r)));
    // Deleting item 0 shifts the former item 1 to index 0, at 0 to 50.
    EXPECT_TRUE(SendMessageA(h, HDM_DELETEITEM, 0, 0));
    EXPECT_EQ(itemRect(h, 0).left, 0);
    EXPECT_EQ(itemRect(h, 0).right, 50);
    // The default bitmap margin is 6, and HDM_SETBITMAPMARGIN returns the old value.
    EXPECT_EQ(SendMessageA(h, HDM_GETBITMAPMARGIN, 0, 0), 6);
    EXPECT_EQ(SendMessageA(h, HDM_SETBITMAPMARGIN, 10, 0), 6);
    HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    // HDM_SETIMAGELIST returns the previous list, and there was none.
    EXPECT_EQ(SendMessageA(h, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(il)), 0);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(h, HDM_GETIMAGELIST, 0, 0)), il);
    // The header is destroyed before the image list it refers to.
    DestroyWindow(h);
    ImageList_Destroy(il);
}

TEST_F(HeaderTest, InsertedItemsAppearAtTheirIndexUnlessGivenAnOrder)
{
    HWND h = header(0, {100, 50});
    // An order of -1 leaves HDI_ORDER out of the mask; the call returns the new item's index.
    auto insert = [&](int index, int width, int order) {
        HDITEMA it{};
        it.mask = HDI_WIDTH | (order >= 0 ? HDI_ORDER : 0);
        it.cxy = width;
        it.iOrder = order;
        return SendMessageA(h, HDM_INSERTITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&it));
    };
    // A 30-wide item at index 0 pushes the others to 30 and 30 + 100 = 130.
    EXPECT_EQ(insert(0, 30, -1), 0);  // leftmost: Col 0 and Col 1 move right
    EXPECT_EQ(itemRect(h, 0).left, 0);
    EXPECT_EQ(itemRect(h, 1).left, 30);
    EXPECT_EQ(itemRect(h, 2).left, 130);
    // Index 99 is past the three items, so the item is appended as index 3 at 30 + 100 + 50 = 180.
    EXPECT_EQ(insert(99, 20, -1), 3);  // past the end: appended
    EXPECT_EQ(itemRect(h, 3).left, 180);
    // Index 1 with order 0 shows leftmost: item 1 spans 0 to 10, and item 0 (30 wide) moves to 10.
    EXPECT_EQ(insert(1, 10, 0), 1);  // its own order wins over its index
    EXPECT_EQ(itemRect(h, 1).left, 0);
    EXPECT_EQ(itemRect(h, 0).left, 10);
    // The order array lists item indexes from left to right: the new item 1, then item 0, with the
    // appended item 4 still last.
    int order[5] = {};
    EXPECT_TRUE(SendMessageA(h, HDM_GETORDERARRAY, 5, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[4], 4);
    DestroyWindow(h);
}

TEST_F(HeaderTest, LayoutAndHitTest)
{
    HWND h = header(0, {100, 50});
    RECT rc{0, 0, 300, 200};
    WINDOWPOS wp{};
    // HDM_LAYOUT fills wp with the header's position and size inside rc, then moves rc.top down by
    // the header's height so rc covers what is left below it.
    HDLAYOUT l{&rc, &wp};
    EXPECT_TRUE(SendMessageA(h, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&l)));
    EXPECT_EQ(wp.cx, 300);
    EXPECT_GT(wp.cy, 12);
    EXPECT_EQ(rc.top, wp.cy);
    // The divider zone around x 100 extends to both sides of item 0's edge, so 99 and 102 both hit
    // it; 250 is past the last item (150) but inside the 400-wide control, -3 is above it, and 500
    // is to its right.
    struct Case {
        int x, y;
        int item;
        UINT flags;
    } cases[] = {{50, 10, 0, HHT_ONHEADER},   {99, 10, 0, HHT_ONDIVIDER}, {102, 10, 0, HHT_ONDIVIDER},
                 {120, 10, 1, HHT_ONHEADER},  {149, 10, 1, HHT_ONDIVIDER}, {250, 10, -1, HHT_NOWHERE},
                 {50, -3, -1, HHT_ABOVE},     {500, 10, -1, HHT_TORIGHT}};
    for (const Case& c : cases) {
        HDHITTESTINFO ht{{c.x, c.y}, 0, 0};
        EXPECT_EQ(SendMessageA(h, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), c.item) << c.x;
        EXPECT_EQ(ht.flags, c.flags) << c.x << "," << c.y;
    }
}

TEST_F(HeaderTest, DividerDragResizes)
{
    for (DWORD st : {DWORD(0), DWORD(HDS_FULLDRAG)}) {
        // The log is cleared so that codes() sees only this header's notifications.
        told.clear();
        HWND h = header(st, {100, 50});
        // x 100 is item 0's right edge, which is on the divider.
        POINT p = screenOf(h, 100, 10);
        vt::mouseMove(p.x, p.y);
        vt::mouseDown();
        pumpUntilIdle();
        // A press on the divider captures the mouse for the drag.
        EXPECT_EQ(GetCapture(), h);
        vt::mouseMove(p.x + 30, p.y);
        pumpUntilIdle();
        // With HDS_FULLDRAG the item grows to 130 during the drag; without it, the width stays 100
        // until release.
        EXPECT_EQ(itemRect(h, 0).right, st ? 130 : 100);
        // The final point is 40 to the right and 50 down; only the horizontal move counts, giving
        // 140.
        vt::mouseMove(p.x + 40, p.y + 50);
        vt::mouseUp();
        pumpUntilIdle();
        EXPECT_EQ(itemRect(h, 0).right, 140);
        EXPECT_EQ(itemRect(h, 1).left, 140);
        auto c = codes();
        ASSERT_FALSE(c.empty());
        EXPECT_EQ(c.front(), HDN_BEGINTRACKA);
        EXPECT_NE(std::find(c.begin(), c.end(), HDN_TRACKA), c.end());
        EXPECT_NE(std::find(c.begin(), c.end(), HDN_ENDTRACKA), c.end());
        EXPECT_NE(std::find(c.begin(), c.end(), HDN_ITEMCHANGEDA), c.end());
        EXPECT_EQ(last(HDN_ENDTRACKA)->as<NMHEADERA>().iItem, 0);
        DestroyWindow(h);
    }
    // The parent may forbid the resize.
    HWND h = header(0, {100, 50});
    // A TRUE reply to HDN_BEGINTRACKA refuses the drag, so the width stays 100.
    answer = [](NMHDR* n) -> LRESULT { return n->code == HDN_BEGINTRACKA; };
    POINT p = screenOf(h, 100, 10);
    vt::mouseMove(p.x, p.y);
    vt::mouseDown();
    vt::mouseMove(p.x + 30, p.y);
    vt::mouseUp();
    pumpUntilIdle();
    EXPECT_EQ(itemRect(h, 0).right, 100);
    // Double click on a divider.
    answer = nullptr;
    vt::doubleClick(p.x, p.y);
    pumpUntilIdle();
    EXPECT_TRUE(last(HDN_DIVIDERDBLCLICKA));
}

TEST_F(HeaderTest, ButtonsLookPressedAndClick)
{
    HWND h = header(HDS_BUTTONS, {100, 50});
    UpdateWindow(h);
    pumpUntilIdle();
    COLORREF upLeft = vt::windowPixel(h, 100, 1); // the raised edge's light top line of item 1
    POINT p = screenOf(h, 120, 10);
    vt::mouseMove(p.x, p.y);
    vt::mouseDown();
    pumpUntilIdle();
    UpdateWindow(h);
    // While pressed, item 1's edge is redrawn, with the shadow colour along its top row.
    EXPECT_NE(vt::windowPixel(h, 100, 1), upLeft);
    EXPECT_EQ(vt::windowPixel(h, 100, 0), GetSysColor(COLOR_3DSHADOW));
    vt::mouseUp();
    pumpUntilIdle();
    UpdateWindow(h);
    EXPECT_EQ(vt::windowPixel(h, 100, 1), upLeft);
    // Release over the same item sends HDN_ITEMCLICKA for item 1, with iButton 0 for the left
    // button.
    const Told* c = last(HDN_ITEMCLICKA);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->as<NMHEADERA>().iItem, 1);
    EXPECT_EQ(c->as<NMHEADERA>().iButton, 0);
    // Pressing and leaving the item before release is no click.
    told.clear();
    vt::mouseMove(p.x, p.y);
    vt::mouseDown();
    // 60 pixels down is well below the 22-pixel header, so the release happens off the item.
    vt::mouseMove(p.x, p.y + 60);
    vt::mouseUp();
    pumpUntilIdle();
    EXPECT_FALSE(last(HDN_ITEMCLICKA));
}

} // namespace
