// The skin of list-type controls: which controls are taken and which get
// overlays, the frame for hover, focus and Tab while hovered, the hover drawn
// once, scrolling through the overlays, and teardown.
#include "../overlays/overlay_probe.h"
#include "../support/control_fixture.h"

#include "skin/controls/edit_boxes.h"
#include "skin/controls/list_controls.h"
#include "skin/controls/scroll_overlays.h"

#include <string>

namespace control_test {
namespace {

using namespace overlay_probe;
using vs::ScrollOrientation;
// Short names for the two orientations; barOf picks OBJID_VSCROLL or OBJID_HSCROLL by them, and
// thumbPartOf uses them to choose the axis the thumb span runs along.
constexpr ScrollOrientation kV = ScrollOrientation::Vertical;
constexpr ScrollOrientation kH = ScrollOrientation::Horizontal;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// The accent base; the tests expect it blended at alpha 200 over white for a hovered or focused
// frame, never drawn at full strength.
constexpr COLORREF kSkin = 0xDDCA22;

// Adds items numbered from 1, so items <= 0 adds nothing. Each string is a temporary that lives to
// the end of the full expression, which covers the synchronous SendMessageA that reads it.
void fillListBox(HWND list, int items)
{
    for (int i = 1; i <= items; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
}

// Inserts one report column, then rows numbered from 1. The default width of 260 is wider than the
// 120- and 130-pixel list views in these tests, which is what gives them a horizontal bar.
void fillListView(HWND view, int rows, int columnWidth = 260)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = columnWidth;
    // pszText takes a non-const pointer, so the name lives in a local array rather than a string
    // literal.
    char name[] = "Name";
    column.pszText = name;
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < rows; ++i) {
        std::string text = "row " + std::to_string(i + 1);
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        // text outlives the send for its row, and the send is synchronous.
        item.pszText = text.data();
        SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// Each branch gets two leaves with long names and is expanded, so n branches give 3n items: two
// branches give 6, as TVM_GETCOUNT confirms in the attach test.
void fillTreeView(HWND tree, int branches)
{
    for (int i = 1; i <= branches; ++i) {
        std::string text = "branch " + std::to_string(i);
        TVINSERTSTRUCTA insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = text.data();
        // The returned handle of the new branch becomes the parent of its leaves.
        auto branch = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        for (int j = 1; j <= 2; ++j) {
            std::string leaf = "leaf " + std::to_string(i) + "." + std::to_string(j) + " with a longer name";
            // The same insert struct is reused: hInsertAfter stays TVI_LAST, so leaves keep their
            // order, and only the parent and text change.
            insert.hParent = branch;
            insert.item.pszText = leaf.data();
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        }
        // Expanding makes the leaves visible rows the tree must scroll through.
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch));
    }
}

SCROLLBARINFO barOf(HWND control, ScrollOrientation o)
{
    // Zero-initialised, so every field but cbSize starts at 0 before the query.
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    GetScrollBarInfo(control, o == kV ? OBJID_VSCROLL : OBJID_HSCROLL, &info);
    return info;
}

// The rectangle, in bar coordinates, that the tests expect in a record's thumb part: across the
// bar from 1 to dxyLineButton + 1, along it from xyThumbTop to xyThumbBottom. With a 17-pixel
// button and a thumb at 17..40, a vertical bar gives {1, 17, 18, 40}.
RECT thumbPartOf(HWND control, ScrollOrientation o)
{
    SCROLLBARINFO info = barOf(control, o);
    return o == kV ? RECT{1, info.xyThumbTop, info.dxyLineButton + 1, info.xyThumbBottom}
                   : RECT{info.xyThumbTop, 1, info.xyThumbBottom, info.dxyLineButton + 1};
}

// Half the window height, the row at which the frame pixels at x 0 and 1 are sampled, away from
// the corners.
int midHeight(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return (r.bottom - r.top) / 2;
}

class ListTest : public ControlTest {
protected:
    // Finds the skin record from the slot and list id props. Returns null unless the slot is
    // valid, the id is in listControls and that record's hwnd is this very control, so a control
    // without a record of its own yields null instead of reaching at() with an absent id.
    static vs::ListControlEntry* entryOf(HWND control)
    {
        int slot = vs::propInt(control, vs::kPropOwnerSlot);
        int position = vs::propInt(control, vs::kPropListId);
        if (!vs::isValidSlot(slot) || !vs::skinAt(slot).listControls.contains(position) ||
            vs::skinAt(slot).listControls.at(position).hwnd != control)
            return nullptr;
        return &vs::skinAt(slot).listControls.at(position);
    }
    static void hoverOver(HWND control)
    {
        RECT r{};
        GetWindowRect(control, &r);
        // One third across and half way down, then a pump, so hover handling is finished before
        // any pixel is read.
        vt::mouseMove(r.left + (r.right - r.left) / 3, r.top + (r.bottom - r.top) / 2);
        vt::pumpUntilIdle();
    }
    // Runs the queue the way a dialog-style loop does, so Tab moves the focus.
    static void pumpAsDialog(HWND window)
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessageA consumes Tab and moves focus among WS_TABSTOP children; any message
            // it does not take is translated and dispatched as usual.
            if (!IsDialogMessageA(window, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        // Drains anything the handling above posted.
        vt::pumpUntilIdle();
    }
};

TEST_F(ListTest, EachListTypeClassIsTakenInOrderWithOverlaysWhereItScrolls)
{
    HWND listBox = nullptr, simpleCombo = nullptr, ownerDrawCombo = nullptr, dropDown = nullptr, listView = nullptr,
         sortedView = nullptr, tree = nullptr, address = nullptr, date = nullptr;
    // Created in an order unlike the walk's, which goes class by class.
    open(
        [&](HWND p) {
            date = child(p, DATETIMEPICK_CLASSA, "", 0, 300, 250, 150, 24, 0, WS_EX_CLIENTEDGE);
            address = child(p, WC_IPADDRESSA, "", 0, 300, 210, 150, 24, 0, WS_EX_CLIENTEDGE);
            tree = child(p, WC_TREEVIEWA, "", WS_VSCROLL, 300, 40, 150, 150, 0, WS_EX_CLIENTEDGE);
            sortedView = child(p, WC_LISTVIEWA, "", LVS_REPORT | LVS_SORTASCENDING, 160, 250, 120, 60, 0,
                               WS_EX_CLIENTEDGE);
            listView = child(p, WC_LISTVIEWA, "", LVS_REPORT, 160, 40, 120, 150, 0, WS_EX_CLIENTEDGE);
            dropDown = child(p, "ComboBox", "", CBS_DROPDOWNLIST, 20, 300, 120, 100);
            ownerDrawCombo = child(p, "ComboBox", "", CBS_SIMPLE | CBS_OWNERDRAWFIXED, 20, 200, 120, 90);
            simpleCombo = child(p, "ComboBox", "", CBS_SIMPLE, 20, 110, 120, 90);
            listBox = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 120, 60, 0, WS_EX_CLIENTEDGE);
        },
        480, 360);
    // FindWindowExA searches children only. Both simple combos show a ComboLBox child; the
    // drop-down list combo yields none, which the assert below pins.
    HWND simpleList = FindWindowExA(simpleCombo, nullptr, "ComboLBox", nullptr);
    HWND ownerDrawList = FindWindowExA(ownerDrawCombo, nullptr, "ComboLBox", nullptr);
    ASSERT_NE(simpleList, nullptr);
    ASSERT_NE(ownerDrawList, nullptr);
    ASSERT_EQ(FindWindowExA(dropDown, nullptr, "ComboLBox", nullptr), nullptr);

    // Expected outcome per control: position is the kPropListId value. Ids 1 to 6 follow class
    // order (list box, simple combo list, list view, tree, IP address, date) although the controls
    // were created in the reverse order; the owner-drawn combo list and the sorted list view get
    // 0.
    struct Row {
        const char* name;
        HWND control;
        int position;  // 0: left alone
        // Whether the control should have its vertical and horizontal overlays.
        bool overlays;
    };
    const Row rows[] = {
        {"list box", listBox, 1, true},
        {"list of a simple combo box", simpleList, 2, false},
        {"owner-drawn list of a simple combo box", ownerDrawList, 0, false},
        {"list view", listView, 3, true},
        {"sorted list view", sortedView, 0, false},
        {"tree view", tree, 4, true},
        {"IP address", address, 5, false},
        {"date and time", date, 6, false},
    };
    vs::WindowSkin& skin = skinOf(listBox);
    // Eight rows minus the two left alone.
    EXPECT_EQ(skin.listControls.count(), 6);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vs::ListControlEntry* entry = entryOf(row.control);
        // The window procedure shows whether the control was subclassed.
        WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongA(row.control, GWL_WNDPROC));
        // A control left alone has no record and keeps its own procedure.
        if (!row.position) {
            EXPECT_EQ(entry, nullptr);
            EXPECT_NE(proc, &vs::listProc);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(vs::propInt(row.control, vs::kPropListId), row.position);
        // The first window a test opens holds slot 1, as the teardown test also expects.
        EXPECT_EQ(vs::propInt(row.control, vs::kPropOwnerSlot), 1);
        EXPECT_EQ(proc, &vs::listProc);
        // The replaced procedure is kept both as a window prop and in the record, and the two must
        // agree.
        EXPECT_EQ(vs::propProc(row.control, vs::kPropPrevProc), entry->prevProc);
        // Only the list box, list view and tree get overlays, and then both orientations together,
        // even when one bar is absent (see the next test).
        EXPECT_EQ(entry->vOverlay != nullptr, row.overlays);
        EXPECT_EQ(entry->hOverlay != nullptr, row.overlays);
        if (row.overlays) {
            // Each overlay points back at its control through kPropOverlayTarget.
            EXPECT_EQ(GetPropA(entry->vOverlay, vs::kPropOverlayTarget), row.control);
            EXPECT_EQ(GetPropA(entry->hOverlay, vs::kPropOverlayTarget), row.control);
        }
    }
}

TEST_F(ListTest, ListWithoutBarsHasHiddenOverlaysUntilItemsBringTheBar)
{
    HWND list = nullptr;
    // Looked at before the window is shown, that is before any sync.
    HWND hwnd = open([&](HWND p) { list = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 140, 80, 0, WS_EX_CLIENTEDGE); },
                     400, 300, false);
    ASSERT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);  // nothing to scroll yet
    vs::ListControlEntry* entry = entryOf(list);
    ASSERT_NE(entry, nullptr);
    // With no bar yet, both overlays already exist, parked hidden at the parent's origin as 10 by
    // 10 windows.
    for (HWND overlay : {entry->vOverlay, entry->hOverlay}) {
        ASSERT_TRUE(IsWindow(overlay));
        EXPECT_FALSE(IsWindowVisible(overlay));
        RECT r{}, parent{};
        GetWindowRect(overlay, &r);
        GetWindowRect(hwnd, &parent);
        EXPECT_EQ(r.left - parent.left, 0);
        EXPECT_EQ(r.top - parent.top, 0);
        EXPECT_EQ(r.right - r.left, 10);
        EXPECT_EQ(r.bottom - r.top, 10);
    }
    // Showing the window is not enough: with no bar, the vertical overlay stays hidden.
    ShowWindow(hwnd, SW_SHOW);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(entry->vOverlay));
    // Thirty items overflow the 80-pixel-high list, so the system adds WS_VSCROLL; after the pump
    // the overlay is shown over the bar's exact screen rectangle and its thumb part matches the
    // system's thumb.
    fillListBox(list, 30);
    vt::pumpUntilIdle();
    ASSERT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(IsWindowVisible(entry->vOverlay));
    RECT r{};
    GetWindowRect(entry->vOverlay, &r);
    RECT bar = barOf(list, kV).rcScrollBar;
    EXPECT_TRUE(EqualRect(&r, &bar));
    RECT thumb = thumbPartOf(list, kV);
    EXPECT_TRUE(EqualRect(&entry->vPartRects.thumb, &thumb));
    // No horizontal bar appears, so that overlay stays hidden.
    EXPECT_FALSE(IsWindowVisible(entry->hOverlay));
}

TEST_F(ListTest, FrameShowsHoverFocusAndTabWhileHovered)
{
    // before is created first and carries WS_TABSTOP, so Tab from it lands on list; bare has
    // neither WS_TABSTOP nor a border.
    HWND before = nullptr, list = nullptr, bare = nullptr;
    HWND hwnd = open([&](HWND p) {
        before = child(p, "Edit", "", WS_TABSTOP | WS_BORDER, 200, 40, 100, 22);
        list = child(p, "ListBox", "", WS_TABSTOP | WS_VSCROLL, 20, 40, 140, 100, 0, WS_EX_CLIENTEDGE);
        bare = child(p, "ListBox", "", 0, 20, 170, 140, 60);
    });
    // Three items do not fill the list, so the frame is read on a list with nothing to scroll.
    fillListBox(list, 3);
    fillListBox(bare, 3);
    SetFocus(before);
    // Parks the mouse at 300,250, clear of the list's rectangle, so the run starts unhovered.
    moveTo(hwnd, 300, 250);
    int y = midHeight(list);
    // x 0 is the outer frame line and x 1 the inner one; near allows 3 per channel.
    auto expectFrame = [&](COLORREF outer, COLORREF inner) {
        EXPECT_TRUE(near(vt::windowPixel(list, 0, y), outer));
        EXPECT_TRUE(near(vt::windowPixel(list, 1, y), inner));
    };
    const COLORREF accent = over(kSkin, 200);
    SCOPED_TRACE("normal");
    // Unhovered and unfocused: by over's formula each channel of black at 90 over white is (0*90 +
    // 255*165 + 127) / 255 = 165, a grey outer line, with a white inner line.
    expectFrame(over(kBlack, 90), kWhite);
    {
        SCOPED_TRACE("hovered");
        hoverOver(list);
        // Hover lights both lines with the accent.
        expectFrame(accent, accent);
    }
    {
        SCOPED_TRACE("tabbed into while hovered");
        // Tab arrives while the mouse is still on the list; gaining focus must not drop the hover
        // look.
        vt::pressKey(VK_TAB);
        pumpAsDialog(hwnd);
        ASSERT_EQ(GetFocus(), list);
        expectFrame(accent, accent);
    }
    {
        SCOPED_TRACE("left, still focused");
        moveTo(hwnd, 300, 250);
        // Focus alone lights only the outer line.
        expectFrame(accent, kWhite);
    }
    {
        SCOPED_TRACE("focus gone");
        SetFocus(before);
        vt::pumpUntilIdle();
        // With hover and focus both gone, the normal frame returns.
        expectFrame(over(kBlack, 90), kWhite);
    }
    {
        SCOPED_TRACE("disabled, and the system frame asked for again");
        // RDW_FRAME forces a non-client repaint; a disabled list must still come out with the
        // normal skinned frame.
        EnableWindow(list, FALSE);
        RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        vt::pumpUntilIdle();
        expectFrame(over(kBlack, 90), kWhite);
    }
    {
        SCOPED_TRACE("no border: nothing drawn, even hovered");
        // A list with no border gets no frame drawn even while hovered, yet its record still
        // counts the hover.
        COLORREF own = vt::windowPixel(bare, 0, midHeight(bare));
        hoverOver(bare);
        EXPECT_EQ(vt::windowPixel(bare, 0, midHeight(bare)), own);
        EXPECT_EQ(entryOf(bare)->hovered, 1);
    }
}

TEST_F(ListTest, IpAddressAndDatePickersGetTheFrameButNoOverlays)
{
    HWND address = nullptr, date = nullptr;
    HWND hwnd = open([&](HWND p) {
        address = child(p, WC_IPADDRESSA, "", 0, 20, 40, 160, 24, 0, WS_EX_CLIENTEDGE);
        date = child(p, DATETIMEPICK_CLASSA, "", 0, 20, 80, 160, 24, 0, WS_EX_CLIENTEDGE);
    });
    moveTo(hwnd, 300, 250);
    // Each starts with the normal grey frame, takes the accent when hovered, and has no vertical
    // overlay.
    for (HWND control : {address, date}) {
        EXPECT_TRUE(near(vt::windowPixel(control, 0, midHeight(control)), over(kBlack, 90)));
        hoverOver(control);
        EXPECT_TRUE(near(vt::windowPixel(control, 0, midHeight(control)), over(kSkin, 200)));
        EXPECT_EQ(entryOf(control)->vOverlay, nullptr);
        // Moving away first keeps the next control from starting hovered.
        moveTo(hwnd, 300, 250);
    }
}

TEST_F(ListTest, HoverIsDrawnOnceUntilAnotherControlWasDrawn)
{
    HWND a = nullptr, b = nullptr;
    HWND hwnd = open([&](HWND p) {
        a = child(p, "ListBox", "", 0, 20, 40, 140, 80, 0, WS_EX_CLIENTEDGE);
        // b is never touched; it gives the window a second list record.
        b = child(p, "ListBox", "", 0, 200, 40, 140, 80, 0, WS_EX_CLIENTEDGE);
    });
    vs::WindowSkin& skin = skinOf(hwnd);
    const COLORREF marker = RGB(255, 0, 0);
    int y = midHeight(a);
    RECT ar{};
    GetWindowRect(a, &ar);
    // drawnIndex and kind are written into skin.hotDrawnIndex and hotKind as the control last
    // drawn hot; repaints says whether a second hover move must redraw a's frame.
    struct Row {
        const char* name;
        int drawnIndex;  // 0: a's own
        // kKindList or kKindEdit, the kind of the control last drawn.
        int kind;
        bool repaints;
    };
    const Row rows[] = {
        {"same control", 0, vs::kKindList, false},
        {"another list-type control", 2, vs::kKindList, true},
        {"a control of another kind", 0, vs::kKindEdit, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Leaving and coming back draws a's hover afresh at the start of each row.
        moveTo(hwnd, 300, 250);
        vt::mouseMove(ar.left + 30, ar.top + 20);
        vt::pumpUntilIdle();
        ASSERT_TRUE(near(vt::windowPixel(a, 0, y), over(kSkin, 200)));
        // 0 takes a's own id from its prop.
        skin.hotDrawnIndex = row.drawnIndex ? row.drawnIndex : vs::propInt(a, vs::kPropListId);
        skin.hotKind = row.kind;
        // GetWindowDC covers the non-client area, so the marker lands on the frame pixel without
        // the skin knowing.
        HDC dc = GetWindowDC(a);
        SetPixel(dc, 0, y, marker);
        ReleaseDC(a, dc);
        // A second move ten pixels along, still inside a, runs hover handling again. If the skin
        // believes a was the last control drawn hot it skips the redraw and the marker survives;
        // when another list id or another kind was drawn last, the accent is painted over the
        // marker.
        vt::mouseMove(ar.left + 40, ar.top + 20);
        vt::pumpUntilIdle();
        if (row.repaints)
            EXPECT_TRUE(near(vt::windowPixel(a, 0, y), over(kSkin, 200)));
        else
            EXPECT_EQ(vt::windowPixel(a, 0, y), marker);
    }
    (void)b;
}

TEST_F(ListTest, OverlayClicksAndDragsScrollTheListUnderThem)
{
    HWND list = nullptr;
    open([&](HWND p) { list = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 140, 120, 0, WS_EX_CLIENTEDGE); });
    fillListBox(list, 60);
    vt::pumpUntilIdle();
    HWND overlay = entryOf(list)->vOverlay;
    ASSERT_TRUE(IsWindowVisible(overlay));
    RECT r{};
    GetWindowRect(overlay, &r);
    // 8 pixels inside the bottom-left corner lies on the down button; one click moves the top
    // index from 0 to 1, and the up button below takes it back.
    vt::click(r.left + 8, r.bottom - 8);
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1);
    vt::click(r.left + 8, r.top + 8);
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);

    SCROLLBARINFO before = barOf(list, kV);
    // Thumb positions are relative to the bar and the overlay covers the bar exactly, so adding
    // them to the overlay's top gives the thumb's middle on screen.
    int grab = r.top + (before.xyThumbTop + before.xyThumbBottom) / 2;
    vt::mouseMove(r.left + 8, grab);
    vt::mouseDown();
    // Two moves, 25 then 45 pixels below the grab point, with the button held.
    vt::mouseMove(r.left + 8, grab + 25);
    vt::mouseMove(r.left + 8, grab + 45);
    vt::mouseUp();
    vt::pumpUntilIdle();
    // A 45-pixel drag over 60 items must carry the top index past 10 and the thumb more than 30
    // pixels down.
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 10);
    RECT thumb = thumbPartOf(list, kV);
    EXPECT_GT(thumb.top, before.xyThumbTop + 30);
    EXPECT_TRUE(EqualRect(&entryOf(list)->vPartRects.thumb, &thumb));
    // Hot under the mouse that let go of it.
    EXPECT_EQ(entryOf(list)->vPartRects.hotPart, vs::kScrollPartThumb);
    // Repainting with the thumb hot changes no pixel, so the screen already held the overlay's
    // hot-thumb picture and nothing of the system bar showed through.
    Picture shown = pictureOf(overlay);
    vs::paintScrollOverlay(list, kV, vs::kScrollPartThumb);
    EXPECT_TRUE(nothingChanged(changedArea(shown, pictureOf(overlay))));
}

TEST_F(ListTest, OverlaysFollowWheelKeysAndScrollMessagesOfEveryScrollingClass)
{
    HWND listBox = nullptr, listView = nullptr, tree = nullptr;
    open(
        [&](HWND p) {
            // The tree has no WS_VSCROLL of its own; its bar appears once its items overflow.
            listBox = child(p, "ListBox", "", WS_VSCROLL | LBS_NOTIFY, 20, 40, 130, 120, 0, WS_EX_CLIENTEDGE);
            listView = child(p, WC_LISTVIEWA, "", LVS_REPORT, 170, 40, 130, 120, 0, WS_EX_CLIENTEDGE);
            tree = child(p, WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 320, 40, 130, 120,
                         0, WS_EX_CLIENTEDGE);
        },
        480, 260);
    fillListBox(listBox, 40);
    fillListView(listView, 40);
    // Twelve expanded branches give 36 rows.
    fillTreeView(tree, 12);
    vt::pumpUntilIdle();
    struct Step {
        const char* name;
        ScrollOrientation o;
        std::function<void(HWND)> act;
    };
    const Step steps[] = {
        {"wheel", kV, [](HWND c) { SendMessageA(c, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0); }},
        {"scroll message", kV, [](HWND c) { SendMessageA(c, WM_VSCROLL, SB_PAGEDOWN, 0); }},
        {"arrow key", kV,
         [](HWND c) {
             // Focus goes to the control so the key presses reach it; twelve presses carry the
             // selection below the visible rows, forcing a scroll.
             SetFocus(c);
             for (int i = 0; i < 12; ++i)
                 vt::pressKey(VK_DOWN);
         }},
    };
    // Steps run in turn on the same control, so each starts where the previous one left the thumb
    // and must still move it.
    for (HWND control : {listBox, listView, tree}) {
        for (const Step& step : steps) {
            char name[64] = {};
            // The class name labels the failure trace.
            GetClassNameA(control, name, sizeof name);
            SCOPED_TRACE(std::string(name) + " " + step.name);
            RECT before = thumbPartOf(control, step.o);
            step.act(control);
            vt::pumpUntilIdle();
            RECT now = thumbPartOf(control, step.o);
            EXPECT_FALSE(EqualRect(&before, &now));
            // After each step the record's thumb part matches the system's thumb.
            EXPECT_TRUE(EqualRect(&entryOf(control)->vPartRects.thumb, &now));
        }
    }
    // The list view's columns are wider than it: its horizontal bar too.
    ASSERT_TRUE(GetWindowLongA(listView, GWL_STYLE) & WS_HSCROLL);
    // A page right must update the horizontal thumb part and leave the horizontal overlay shown.
    SendMessageA(listView, WM_HSCROLL, SB_PAGERIGHT, 0);
    vt::pumpUntilIdle();
    RECT thumb = thumbPartOf(listView, kH);
    EXPECT_TRUE(EqualRect(&entryOf(listView)->hPartRects.thumb, &thumb));
    EXPECT_TRUE(IsWindowVisible(entryOf(listView)->hOverlay));
}

TEST_F(ListTest, MouseOverABarLightsThePartUnderIt)
{
    HWND list = nullptr;
    open([&](HWND p) { list = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 140, 120, 0, WS_EX_CLIENTEDGE); });
    fillListBox(list, 40);
    vt::pumpUntilIdle();
    HWND overlay = entryOf(list)->vOverlay;
    RECT r{};
    GetWindowRect(overlay, &r);
    SCROLLBARINFO bar = barOf(list, kV);
    // Puts the mouse on the middle of the thumb in screen coordinates, the same way the drag test
    // grabs it.
    vt::mouseMove(r.left + 8, r.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2);
    vt::pumpUntilIdle();
    Picture shown = pictureOf(overlay);
    // Drawing the thumb hot changes nothing, so the mouse move alone had already drawn it hot.
    vs::paintScrollOverlay(list, kV, vs::kScrollPartThumb);
    EXPECT_TRUE(nothingChanged(changedArea(shown, pictureOf(overlay))));
}

TEST_F(ListTest, RepeatedPaintsLeaveNoGdiObjects)
{
    HWND listBox = nullptr, listView = nullptr, tree = nullptr, date = nullptr;
    HWND hwnd = open(
        [&](HWND p) {
            listBox = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 130, 120, 0, WS_EX_CLIENTEDGE);
            listView = child(p, WC_LISTVIEWA, "", LVS_REPORT, 170, 40, 130, 120, 0, WS_EX_CLIENTEDGE);
            tree = child(p, WC_TREEVIEWA, "", TVS_HASBUTTONS, 320, 40, 130, 120, 0, WS_EX_CLIENTEDGE);
            date = child(p, DATETIMEPICK_CLASSA, "", 0, 20, 180, 130, 24, 0, WS_EX_CLIENTEDGE);
        },
        480, 260);
    fillListBox(listBox, 40);
    fillListView(listView, 40);
    fillTreeView(tree, 12);
    // One round hovers, focuses, scrolls a line, sends a non-client move on the vertical bar and
    // forces a frame repaint for each control, the date picker without overlays included.
    auto round = [&](int i) {
        for (HWND c : {listBox, listView, tree, date}) {
            hoverOver(c);
            SetFocus(c);
            // Alternating down and up keeps the lists from settling at an end where nothing would
            // move.
            SendMessageA(c, WM_VSCROLL, i % 2 ? SB_LINEUP : SB_LINEDOWN, 0);
            SendMessageA(c, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(0, 0));
            RedrawWindow(c, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        }
        // Moving off the controls makes the next round's hover a fresh one.
        moveTo(hwnd, 300, 230);
    };
    // The first round lets one-time allocations happen before the counts are taken.
    round(0);
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    for (int i = 1; i <= 15; ++i)
        round(i);
    // Fifteen further rounds must leave both counts where they were.
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
}

TEST_F(ListTest, TeardownRenumbersAndLeavesNoWindows)
{
    size_t windowsBefore = vt::liveWindows();
    HWND firstList = nullptr, secondList = nullptr;
    HWND first = open([&](HWND p) { firstList = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 140, 100); });
    HWND second = open([&](HWND p) { secondList = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 140, 100); });
    vs::ListControlEntry* entry = entryOf(secondList);
    ASSERT_NE(entry, nullptr);
    HWND vertical = entry->vOverlay, horizontal = entry->hOverlay;
    // The second window took slot 2, and its overlays carry it too.
    EXPECT_EQ(vs::propInt(vertical, vs::kPropOwnerSlot), 2);
    // Destroying the first window moves the second into slot 1: the list and both its overlays are
    // renumbered.
    DestroyWindow(first);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindow(firstList));
    EXPECT_EQ(vs::propInt(secondList, vs::kPropOwnerSlot), 1);
    EXPECT_EQ(vs::propInt(vertical, vs::kPropOwnerSlot), 1);
    EXPECT_EQ(vs::propInt(horizontal, vs::kPropOwnerSlot), 1);

    // A list destroyed on its own takes its two overlays.
    size_t windows = vt::liveWindows();
    // The list plus its vertical and horizontal overlay: three windows.
    DestroyWindow(secondList);
    vt::pumpUntilIdle();
    EXPECT_EQ(vt::liveWindows(), windows - 3);
    EXPECT_FALSE(IsWindow(vertical));

    // Closing the second window returns the count to the baseline, so no overlay or other window
    // is left behind.
    DestroyWindow(second);
    vt::pumpUntilIdle();
    EXPECT_EQ(vt::liveWindows(), windowsBefore);
}

TEST_F(ListTest, AttachingAgainSkinsNothingTwice)
{
    HWND list = nullptr, tree = nullptr;
    HWND hwnd = open([&](HWND p) {
        list = child(p, "ListBox", "", WS_VSCROLL, 20, 40, 140, 100);
        tree = child(p, WC_TREEVIEWA, "", 0, 200, 40, 140, 100);
    });
    int slot = vs::findSkinSlot(hwnd);
    size_t windows = vt::liveWindows();
    int entries = skinOf(hwnd).listControls.count();
    // Called twice on a window already attached; the record count and the window count must stay
    // put.
    vs::attachListControls(slot, hwnd);
    vs::attachListControls(slot, hwnd);
    EXPECT_EQ(skinOf(hwnd).listControls.count(), entries);
    EXPECT_EQ(vt::liveWindows(), windows);
    // Had the list been subclassed again, its stored previous procedure would be listProc itself.
    EXPECT_NE(vs::propProc(list, vs::kPropPrevProc), &vs::listProc);
    // Messages still reach both controls: five items count 5, and two tree branches with two
    // leaves each count 6.
    fillListBox(list, 5);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
    fillTreeView(tree, 2);
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 6);
}

// The picture a person looks at: edit boxes in their looks and list-type
// controls with their overlaid bars.
TEST_F(ListTest, ScreenshotOfEditsAndLists)
{
    HWND single = nullptr, focused = nullptr, hot = nullptr, multi = nullptr, listBox = nullptr, listView = nullptr,
         tree = nullptr, address = nullptr, date = nullptr;
    // Thirty lines joined by CRLF, with non-ASCII text; every fourth line gets a long tail so the
    // edit needs its horizontal bar.
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += (i > 1 ? "\r\n" : "") + std::string("多行文本 line ") + std::to_string(i) +
                (i % 4 == 0 ? " — a longer line that needs the horizontal bar" : "");
    HWND hwnd = open(
        [&](HWND p) {
            // single has a plain border, focused and hot a client edge; multi has both bars.
            single = child(p, "Edit", "single line", WS_BORDER, 16, 40, 150, 22);
            focused = child(p, "Edit", "focused", 0, 16, 72, 150, 22, 0, WS_EX_CLIENTEDGE);
            hot = child(p, "Edit", "hot", 0, 16, 104, 150, 22, 0, WS_EX_CLIENTEDGE);
            multi = child(p, "Edit", text.c_str(), ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 16, 136, 150, 150, 0,
                          WS_EX_CLIENTEDGE);
            listBox = child(p, "ListBox", "", WS_VSCROLL, 184, 40, 130, 120, 0, WS_EX_CLIENTEDGE);
            listView = child(p, WC_LISTVIEWA, "", LVS_REPORT, 184, 170, 130, 116, 0, WS_EX_CLIENTEDGE);
            tree = child(p, WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 332, 40, 150, 180, 0,
                         WS_EX_CLIENTEDGE);
            address = child(p, WC_IPADDRESSA, "", 0, 332, 232, 150, 24, 0, WS_EX_CLIENTEDGE);
            date = child(p, DATETIMEPICK_CLASSA, "", 0, 332, 262, 150, 24, 0, WS_EX_CLIENTEDGE);
        },
        500, 310);
    fillListBox(listBox, 30);
    fillListView(listView, 30);
    fillTreeView(tree, 10);
    // The picture then shows a scrolled edit, a scrolled list, a focused edit and a hovered one.
    SendMessageA(address, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 20));
    SendMessageA(multi, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(listBox, LB_SETTOPINDEX, 8, 0);
    SetFocus(focused);
    vt::pumpUntilIdle();
    hoverOver(hot);
    // One bar with its thumb under the mouse.
    RECT r{};
    GetWindowRect(entryOf(tree)->vOverlay, &r);
    SCROLLBARINFO bar = barOf(tree, kV);
    // lParam is in screen coordinates; the tree's overlay covers its bar, so this point is the
    // middle of the tree's thumb.
    SendMessageA(tree, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(r.left + 8, r.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2));
    vt::pumpUntilIdle();
    // The picture is written for a person to look at; only its saving is checked.
    ASSERT_TRUE(vt::saveWindowScreenshot(hwnd, outputPath("skin_edits_and_lists.png").c_str()));
    (void)single;
    (void)date;
}

} // namespace
} // namespace control_test
