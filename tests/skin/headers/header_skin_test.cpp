// The header skin on a skinned window: finding the headers inside list views,
// the hover and pressed rules, the last column reaching the list view's edge,
// where a column's content starts, icons from the header's image list (which
// stays its owner's), stale properties and leaks.
#include "skin/controls/list_view_headers.h"
#include "skin/controls/up_downs.h"

#include "../support/control_fixture.h"

#include <velkaro/gfx/dib.h>

#include <string>
#include <vector>

namespace {

using namespace control_test;

constexpr int kListX = 20, kListY = 60, kListW = 320, kListH = 140;

// Content start of a column: (format, width, icon width, margin, text width) -> x0.
TEST(HeaderContentStart, RightAndCentredFallBackToTheMarginWhenTheyDoNotFit)
{
    // Each expected x0 follows one rule. If icon + text + margin is less than the width, right
    // alignment gives width − icon − text, for example 100 − 16 − 30 = 54. Centring gives (width −
    // icon − text − margin) / 2, for example (100 − 16 − 30 − 6) / 2 = 24. Otherwise the result is
    // the margin, for example 20 + 16 + 6 = 42, which is not less than 30, so the result is 6.
    const struct {
        int format, w, icon, margin, text, x0;
    } cases[] = {
        {HDF_LEFT, 100, 0, 6, 30, 6},
        {HDF_LEFT, 10, 16, 6, 300, 6},
        {HDF_RIGHT, 100, 0, 6, 30, 70},
        {HDF_RIGHT, 100, 16, 6, 30, 54},
        {HDF_RIGHT, 40, 0, 6, 33, 7},   // 39 < 40: still fits
        {HDF_RIGHT, 40, 0, 6, 34, 6},   // 40 is not less than 40
        {HDF_RIGHT, 30, 16, 6, 20, 6},
        {HDF_CENTER, 100, 0, 6, 30, 32},
        {HDF_CENTER, 101, 0, 6, 30, 32},  // truncated
        {HDF_CENTER, 100, 16, 6, 30, 24},
        {HDF_CENTER, 40, 0, 6, 34, 6},
        {HDF_JUSTIFYMASK, 100, 0, 6, 30, 6},  // no such alignment: left
    };
    // The streamed format, width and text width name the failing row, since EXPECT_EQ alone shows
    // only the two x values.
    for (const auto& c : cases)
        EXPECT_EQ(vs::headerContentStart(c.format, c.w, c.icon, c.margin, c.text), c.x0)
            << "format " << c.format << " width " << c.w << " text " << c.text;
}

// Each test fills m_list and m_header while its window is built. Later helpers read the header's
// items and pixels through them.
class HeaderSkinTest : public ControlTest {
protected:
    // The image list is released only after the base teardown has run, and only if the test has
    // not already destroyed it and cleared the member, as ImageListOutlivesTheHeader does.
    void TearDown() override
    {
        ControlTest::TearDown();
        if (m_images)
            ImageList_Destroy(m_images);
    }

    // Inserting at an existing index shifts the later columns right. This is how a later callback
    // can put new columns ahead of A, B and C.
    static void addColumn(HWND list, int index, const char* text, int width, int format = LVCFMT_LEFT)
    {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = const_cast<char*>(text);
        col.cx = width;
        col.fmt = format;
        SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&col));
    }

    // A report-mode list view with three short columns, narrower together
    // than the list, so the last column is stretched.
    HWND openWithList(DWORD listStyle = 0, std::function<void(HWND, HWND)> more = nullptr)
    {
        // The lambda captures by value, so `more` and `listStyle` are still valid when open runs
        // the callback. `this` lets it set the fixture's members.
        return open([=, this](HWND w) {
            m_list = child(w, WC_LISTVIEWA, "", LVS_REPORT | WS_BORDER | listStyle, kListX, kListY, kListW, kListH,
                           200);
            // The widths 80 + 80 + 60 = 220 fall well short of the 320-pixel list. The header's
            // dividers therefore sit at 80, 160 and 220.
            addColumn(m_list, 0, "A", 80);
            addColumn(m_list, 1, "B", 80);
            addColumn(m_list, 2, "C", 60);
            // The header belongs to the list view, so it can only be fetched after the list
            // exists. Every helper below addresses it.
            m_header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
            // The extra setup runs inside the same callback, after the three columns exist, so it
            // can add columns, set image lists or create sibling controls.
            if (more)
                more(w, m_list);
        });
    }

    // Two window properties lead to a header's entry. The owner slot picks the window's skin, and
    // the list id indexes that skin's headers, which the tests number from 1.
    static vs::HeaderEntry& entryOf(HWND header)
    {
        return vs::skinAt(vs::propInt(header, vs::kPropOwnerSlot)).headers.at(vs::propInt(header, vs::kPropListId));
    }

    RECT itemRect(int index) const
    {
        RECT r{};
        SendMessageA(m_header, HDM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Item 0 starts at the header's top, so the bottom of its rectangle gives the header's height.
    int headerHeight() const { return itemRect(0).bottom; }

    // A point of a column clear of its text and divider.
    POINT plainPoint(int index) const
    {
        RECT r = itemRect(index);
        // Point 12 pixels left of the right edge and 3 above the bottom. For the first column (0
        // to 80) this is (68, h − 3), away from left-aligned text and the divider.
        return POINT{r.right - 12, r.bottom - 3};
    }
    COLORREF columnPixel(int index) const
    {
        POINT p = plainPoint(index);
        return vt::windowPixel(m_header, p.x, p.y);
    }
    std::vector<COLORREF> columnPixels() const
    {
        return {columnPixel(0), columnPixel(1), columnPixel(2)};
    }

    // Coordinates are relative to the header's client area and are turned into screen coordinates
    // for the synthetic move. The pump lets the skin process the move and any repaint before the
    // test looks.
    void moveOntoHeader(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(m_header, &p);
        vt::mouseMove(p.x, p.y);
        vt::pumpUntilIdle();
    }

    // Leftmost and rightmost dark (text) pixels inside the header between x0 and x1.
    std::pair<int, int> inkSpan(int x0, int x1) const
    {
        // Both values stay −1 when no pixel in the range is dark. x1 is exclusive.
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < headerHeight(); ++y) {
                COLORREF c = vt::windowPixel(m_header, x, y);
                // A pixel counts as ink when R + G + B is below 400. Once one dark pixel is found,
                // the scan breaks to the next x, because one is enough to mark the column.
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 400) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        return {first, last};
    }

    // An image list of 16 x 16 solid squares in the given colours.
    HIMAGELIST makeImages(std::initializer_list<COLORREF> colours)
    {
        // The list starts with room for 2 images and grows by 2. The images are 16 × 16 to match
        // the icon size the tests assume.
        HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
        for (COLORREF c : colours) {
            // Each colour is painted into a fresh 32-bit DIB through a memory DC. The old object
            // is selected back and the brush and DC are freed before the bitmap is added and
            // deleted.
            HBITMAP bitmap = velkaro::gfx::createDib32(16, 16);
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, bitmap);
            HBRUSH brush = CreateSolidBrush(c);
            RECT all{0, 0, 16, 16};
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            SelectObject(dc, old);
            DeleteDC(dc);
            ImageList_Add(images, bitmap, nullptr);
            DeleteObject(bitmap);
        }
        return images;
    }

    void setItemImage(int index, int image, int format)
    {
        HDITEMA item{};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        // HDF_STRING is kept alongside HDF_IMAGE so that the column still draws its text next to
        // the icon. Only the format and image fields are changed.
        item.fmt = format | HDF_IMAGE | HDF_STRING;
        item.iImage = image;
        SendMessageA(m_header, HDM_SETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    }

    HWND m_list = nullptr;
    HWND m_header = nullptr;
    HIMAGELIST m_images = nullptr;
};

TEST_F(HeaderSkinTest, AttachFindsTheHeaderInsideEachListView)
{
    // Three headers are expected in all: one created directly on the window, the fixture list's
    // header, and the header of a second list that has LVS_NOSORTHEADER.
    HWND standalone = nullptr, plainList = nullptr;
    HWND w = openWithList(0, [&](HWND w, HWND) {
        standalone = child(w, WC_HEADERA, "", 0, 20, 220, 200, 20, 201);
        plainList = child(w, WC_LISTVIEWA, "", LVS_REPORT | LVS_NOSORTHEADER, 20, 250, 200, 40, 202);
    });
    HWND plainHeader = reinterpret_cast<HWND>(SendMessageA(plainList, LVM_GETHEADER, 0, 0));
    vs::WindowSkin& skin = skinOf(w);
    ASSERT_EQ(skin.headers.count(), 3);
    // Direct header children first, then the list views' headers in child order.
    EXPECT_EQ(skin.headers.at(1).hwnd, standalone);
    // The standalone header gets id 1 even though it is created after m_list. This is the ordering
    // the comment above describes.
    EXPECT_EQ(skin.headers.at(2).hwnd, m_header);
    EXPECT_EQ(skin.headers.at(3).hwnd, plainHeader);
    for (HWND h : {standalone, m_header, plainHeader}) {
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(h, GWL_WNDPROC)), &vs::headerProc);
        EXPECT_EQ(vs::propInt(h, vs::kPropOwnerSlot), vs::findSkinSlot(w));
        EXPECT_EQ(entryOf(h).fontName, "宋体");
        EXPECT_EQ(entryOf(h).fontSize, 12);
    }
    // The sortable list view's header gets buttons and the LVS_NOSORTHEADER one does not, which
    // shows up here as buttonStyle 1 and 0.
    EXPECT_EQ(entryOf(m_header).buttonStyle, 1);
    EXPECT_EQ(entryOf(plainHeader).buttonStyle, 0);

    // Attaching again lists and subclasses nothing twice.
    vs::attachHeaders(vs::findSkinSlot(w), w);
    EXPECT_EQ(skin.headers.count(), 3);
    // If prevProc were headerProc, a second subclass would forward each message back into itself.
    // A working HDM_GETITEMCOUNT shows that messages still reach the original procedure.
    EXPECT_NE(entryOf(m_header).prevProc, &vs::headerProc);
    EXPECT_EQ(SendMessageA(m_header, HDM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(HeaderSkinTest, HoverFollowsTheColumnAndRepaintsOnlyWhenItChanges)
{
    openWithList();
    const std::vector<COLORREF> normal = columnPixels();
    // A pure white column would mean the skin had not painted. The later comparisons would then
    // pass trivially.
    ASSERT_NE(normal[0], RGB(255, 255, 255));
    vs::HeaderEntry& entry = entryOf(m_header);
    const int h = headerHeight();

    // (x, expected hot column, repaints since the previous step)
    const struct {
        int x;
        int hot;
        unsigned long paints;
    } steps[] = {
        {30, 1, 1},
        {50, 1, 0},   // same column
        {120, 2, 1},
        {78, 0, 1},   // within 5 pixels of the divider at 80
        {82, 0, 0},
        {100, 2, 1},
        {170, 3, 1},
    };
    for (const auto& s : steps) {
        unsigned long before = vs::headerPaintCount();
        moveOntoHeader(s.x, h / 2);
        SCOPED_TRACE("x = " + std::to_string(s.x));
        EXPECT_EQ(vs::headerPaintCount() - before, s.paints);
        // The pixels are checked in all three columns, so a hover that repaints the wrong column
        // fails even when hotItem is right.
        EXPECT_EQ(entry.hotItem, s.hot);
        std::vector<COLORREF> now = columnPixels();
        for (int i = 0; i < 3; ++i) {
            if (i + 1 == s.hot)
                EXPECT_NE(now[size_t(i)], normal[size_t(i)]) << "column " << i + 1;
            else
                EXPECT_EQ(now[size_t(i)], normal[size_t(i)]) << "column " << i + 1;
        }
    }
    // Leaving the header clears the look.
    moveTo(GetParent(m_list), 200, 280);
    EXPECT_EQ(entry.hover, 0);
    EXPECT_EQ(columnPixels(), normal);
}

TEST_F(HeaderSkinTest, PressedColumnKeepsItsLookWhileTheButtonIsHeld)
{
    openWithList();
    const std::vector<COLORREF> normal = columnPixels();
    vs::HeaderEntry& entry = entryOf(m_header);
    const int h = headerHeight();
    // x = 120 puts column 2 under the mouse, so the press below is on column 2.
    moveOntoHeader(120, h / 2);
    const COLORREF hot = columnPixel(1);

    vt::mouseDown();
    vt::pumpUntilIdle();
    EXPECT_EQ(entry.pressedItem, 2);
    const COLORREF pressed = columnPixel(1);
    EXPECT_NE(pressed, hot);
    EXPECT_NE(pressed, normal[1]);

    // Another column under the held button: nothing moves.
    moveOntoHeader(30, h / 2);
    EXPECT_EQ(entry.pressedItem, 2);
    EXPECT_EQ(entry.hotItem, 2);
    EXPECT_EQ(columnPixel(1), pressed);
    EXPECT_EQ(columnPixel(0), normal[0]);

    vt::mouseUp();
    vt::pumpUntilIdle();
    EXPECT_EQ(entry.pressedItem, 0);
    EXPECT_EQ(entry.buttonDown, 0);
    // The next move shows the column now under the mouse.
    moveOntoHeader(32, h / 2);
    EXPECT_EQ(entry.hotItem, 1);
    EXPECT_NE(columnPixel(0), normal[0]);
    EXPECT_EQ(columnPixel(1), normal[1]);
}

TEST_F(HeaderSkinTest, HeaderWithoutButtonsShowsNeitherHoverNorPressed)
{
    // LVS_NOSORTHEADER leaves the header without buttons. Neither the hover nor the press may
    // change any column's pixels.
    openWithList(LVS_NOSORTHEADER);
    ASSERT_EQ(entryOf(m_header).buttonStyle, 0);
    const std::vector<COLORREF> normal = columnPixels();
    moveOntoHeader(30, headerHeight() / 2);
    EXPECT_EQ(columnPixels(), normal);
    vt::mouseDown();
    vt::pumpUntilIdle();
    EXPECT_EQ(columnPixels(), normal);
    vt::mouseUp();
    vt::pumpUntilIdle();
}

TEST_F(HeaderSkinTest, LastColumnReachesTheListViewsEdge)
{
    openWithList();
    RECT client{};
    GetClientRect(m_list, &client);
    RECT last = itemRect(2);
    // A gap of more than 20 pixels between the last divider and the list's client edge guarantees
    // a real stretch to sample.
    ASSERT_LT(last.right + 20, client.right);
    const int y = headerHeight() - 3;
    COLORREF inColumn = vt::windowPixel(m_header, last.left + 20, y);
    // Three samples are taken: just past the divider, the midpoint between the divider and the
    // edge, and the client's last pixel. Each must match a pixel inside column 3, so the strip is
    // painted as part of that column.
    for (int x : {int(last.right) + 2, int(client.right) / 2 + int(last.right) / 2, int(client.right) - 1})
        EXPECT_EQ(vt::windowPixel(m_header, x, y), inColumn) << "x = " << x;
    EXPECT_NE(inColumn, RGB(255, 255, 255));
}

// A header standing on the window has no list view: its last column runs to
// the header's own right edge, leaving no strip unpainted.
TEST_F(HeaderSkinTest, HeaderOnItsOwnIsPaintedToItsRightEdge)
{
    HWND header = nullptr;
    open([&](HWND w) {
        // The header is 250 wide with two 80-wide items, which leaves 160–250 beyond the last
        // divider. y = 18 is near the bottom of a 22-pixel header.
        header = child(w, WC_HEADERA, "", HDS_BUTTONS, 20, 60, 250, 22, 300);
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.cxy = 80;
        item.fmt = HDF_LEFT | HDF_STRING;
        item.pszText = const_cast<char*>("列");
        for (int i = 0; i < 2; ++i)
            SendMessageA(header, HDM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    });
    COLORREF inColumn = vt::windowPixel(header, 100, 18);
    for (int x : {170, 210, 249})
        EXPECT_EQ(vt::windowPixel(header, x, 18), inColumn) << "x = " << x;
}

TEST_F(HeaderSkinTest, RightAlignedTextStartsAtTheMarginWhenItDoesNotFit)
{
    // Inserting at 0 and 1 puts both right-aligned 60-wide columns ahead of A, B and C. "Right
    // aligned" is too wide for its column, and "右" fits.
    openWithList(0, [](HWND, HWND list) {
        addColumn(list, 0, "Right aligned", 60, LVCFMT_RIGHT);
        addColumn(list, 1, "右", 60, LVCFMT_RIGHT);
    });
    const int margin = int(SendMessageA(m_header, HDM_GETBITMAPMARGIN, 0, 0));
    vs::HeaderEntry& entry = entryOf(m_header);

    RECT narrow = itemRect(0);
    auto [first, last] = inkSpan(narrow.left, narrow.right);
    ASSERT_GE(first, 0);
    EXPECT_GE(first, narrow.left + margin);
    // The slack of up to 4 pixels allows for the padding GDI+ adds before the first glyph.
    EXPECT_LE(first, narrow.left + margin + 4);  // GDI+ pads text by a sixth of the em

    RECT wide = itemRect(1);
    int t = vs::measureTextWidth("右", entry.fontName, entry.fontSize, entry.fontStyle);
    EXPECT_GT(t, 1);
    // The scan stops one pixel short of the right edge so that the divider is not counted as ink.
    // The text must lie within its measured width of that edge.
    auto [wideFirst, wideLast] = inkSpan(wide.left, wide.right - 1);
    ASSERT_GE(wideFirst, 0);
    EXPECT_GE(wideFirst, wide.right - t);
    EXPECT_LE(wideLast, wide.right - 1);
}

TEST_F(HeaderSkinTest, ColumnsShowTheirImages)
{
    m_images = makeImages({RGB(255, 0, 0), RGB(0, 0, 255)});
    openWithList(0, [this](HWND, HWND) {
        SendMessageA(m_header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
        setItemImage(0, 0, HDF_LEFT);
        setItemImage(1, 1, HDF_RIGHT);
    });
    EXPECT_EQ(entryOf(m_header).imageList, m_images);
    const int margin = int(SendMessageA(m_header, HDM_GETBITMAPMARGIN, 0, 0));
    const int h = headerHeight();
    // The icon is centred vertically. For a 24-pixel header, for example, it starts at (24 − 16) /
    // 2 = 4.
    const int iconTop = (h - 16) / 2;

    // The centre and a near-corner pixel of the first icon are both pure red. This shows a
    // left-aligned icon starts at the margin and is drawn unscaled.
    EXPECT_EQ(vt::windowPixel(m_header, margin + 8, iconTop + 8), RGB(255, 0, 0));
    EXPECT_EQ(vt::windowPixel(m_header, margin + 1, iconTop + 1), RGB(255, 0, 0));
    // The text follows the icon.
    auto [textStart, textEnd] = inkSpan(margin + 17, 78);
    EXPECT_GE(textStart, margin + 16);

    // Right-aligned: icon, then text, ending at the column's right edge.
    RECT second = itemRect(1);
    vs::HeaderEntry& entry = entryOf(m_header);
    int t = vs::measureTextWidth("B", entry.fontName, entry.fontSize, entry.fontStyle);
    // For right alignment the icon sits immediately left of text that ends at the column's edge.
    // With an 80-wide column and t = 8, for example, the icon starts 56 pixels in.
    int iconX = second.right - second.left - 16 - t;
    EXPECT_EQ(vt::windowPixel(m_header, second.left + iconX + 8, iconTop + 8), RGB(0, 0, 255));
    // No blue at the margin proves the second icon was not placed as if left-aligned.
    EXPECT_NE(vt::windowPixel(m_header, second.left + margin + 8, iconTop + 8), RGB(0, 0, 255));

    // A list given after attaching is the one drawn from.
    HIMAGELIST green = makeImages({RGB(0, 255, 0)});
    // After this message the skin must draw from the new list rather than from the one it saw when
    // it attached.
    SendMessageA(m_header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(green));
    UpdateWindow(m_header);
    EXPECT_EQ(vt::windowPixel(m_header, margin + 8, iconTop + 8), RGB(0, 255, 0));
    // The original list is restored before green is destroyed, so the header never holds a
    // destroyed list. TRUE shows the skin had not already destroyed green.
    SendMessageA(m_header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    EXPECT_TRUE(ImageList_Destroy(green));
}

TEST_F(HeaderSkinTest, ImageListOutlivesTheHeader)
{
    m_images = makeImages({RGB(255, 0, 0), RGB(0, 0, 255)});
    HWND w = openWithList(0, [this](HWND, HWND) {
        SendMessageA(m_header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
        setItemImage(0, 0, HDF_LEFT);
    });
    // Destroying the list view also destroys its child header, as the IsWindow check confirms.
    DestroyWindow(m_list);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindow(m_header));
    // The owner still has its list, and destroys it once, itself.
    EXPECT_EQ(ImageList_GetImageCount(m_images), 2);
    HICON icon = ImageList_GetIcon(m_images, 1, ILD_TRANSPARENT);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_TRUE(ImageList_Destroy(m_images));
    // The member is cleared so that TearDown does not destroy the list a second time.
    m_images = nullptr;

    // The destroyed header's entry stays until the window goes and paints nothing.
    EXPECT_EQ(skinOf(w).headers.count(), 1);
    unsigned long before = vs::headerPaintCount();
    // Painting an entry whose header window is gone must leave the paint counter unchanged.
    vs::paintHeader(vs::findSkinSlot(w), 1);
    EXPECT_EQ(vs::headerPaintCount(), before);
}

TEST_F(HeaderSkinTest, ReorderedColumnsStretchTheRightmostOne)
{
    openWithList();
    // The order array lists column indices left to right, so "C" is drawn first.
    int order[3] = {2, 0, 1};  // "A" is shown in the middle, "B" rightmost
    SendMessageA(m_header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
    UpdateWindow(m_header);
    RECT a = itemRect(0), b = itemRect(1);
    ASSERT_LT(a.right, b.left + 1);
    // The middle column keeps its text, and the stretch lies right of "B".
    EXPECT_GE(inkSpan(a.left, a.right).first, a.left);
    RECT client{};
    GetClientRect(m_list, &client);
    const int y = headerHeight() - 3;
    // A pixel near the client's right edge matches one inside "B". This shows the stretch follows
    // display order rather than column index, which would have stretched "C".
    EXPECT_EQ(vt::windowPixel(m_header, client.right - 2, y), vt::windowPixel(m_header, b.left + 20, y));
}

TEST_F(HeaderSkinTest, StalePropertiesAndEmptyHeadersAreSafe)
{
    HWND empty = nullptr;
    HWND w = openWithList(0, [&](HWND w, HWND) { empty = child(w, WC_HEADERA, "", 0, 20, 220, 200, 20, 201); });
    int slot = vs::findSkinSlot(w);
    unsigned long before = vs::headerPaintCount();
    // A header without items paints nothing.
    vs::paintHeader(slot, vs::propInt(empty, vs::kPropListId));
    InvalidateRect(empty, nullptr, TRUE);
    UpdateWindow(empty);
    EXPECT_EQ(vs::headerPaintCount(), before);

    // List id 77 matches no entry. The skin's mouse and paint handling must then do nothing, while
    // the original procedure still answers HDM_GETITEMCOUNT with 3.
    vs::setPropInt(m_header, vs::kPropListId, 77);
    SendMessageA(m_header, WM_MOUSEMOVE, 0, MAKELPARAM(30, 5));
    SendMessageA(m_header, WM_MOUSELEAVE, 0, 0);
    InvalidateRect(m_header, nullptr, TRUE);
    UpdateWindow(m_header);
    EXPECT_EQ(vs::headerPaintCount(), before);
    EXPECT_EQ(SendMessageA(m_header, HDM_GETITEMCOUNT, 0, 0), 3);
    // Calls with slot 0, list id 0, or slot 99 in the hit test must neither paint nor report a
    // hit.
    vs::paintHeader(0, 1);
    vs::paintHeader(slot, 0);
    EXPECT_EQ(vs::headerHitTest(99, 1, MAKELPARAM(30, 5)), 0);
    EXPECT_EQ(vs::headerPaintCount(), before);
}

TEST_F(HeaderSkinTest, RepeatedPaintsLeaveNoObjects)
{
    m_images = makeImages({RGB(255, 0, 0)});
    HWND w = openWithList(0, [this](HWND, HWND list) {
        SendMessageA(m_header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
        setItemImage(0, 0, HDF_LEFT);
        // A zero-width column and a centred column with wide text add cases whose drawing paths
        // differ from the three default columns.
        addColumn(list, 3, "", 0);  // zero width
        addColumn(list, 4, "居中", 50, LVCFMT_CENTER);
    });
    const int h = headerHeight();
    // One cycle covers hover, moving to another column, pressing, dragging while held, releasing,
    // leaving and a full repaint.
    auto cycle = [&] {
        moveOntoHeader(30, h / 2);
        moveOntoHeader(120, h / 2);
        vt::mouseDown();
        vt::pumpUntilIdle();
        moveOntoHeader(30, h / 2);
        vt::mouseUp();
        vt::pumpUntilIdle();
        moveTo(w, 200, 280);
        InvalidateRect(m_header, nullptr, TRUE);
        UpdateWindow(m_header);
    };
    // The first cycle runs before the counts are taken, so anything created once on first use is
    // already in the baseline.
    cycle();
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects(), user = vt::liveUserObjects();
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
    EXPECT_EQ(vt::liveUserObjects(), user);
}

// A window with up-downs beside a buddy edit and a list view whose header
// shows a normal, a hot and a pressed column, saved for a person to look at.
TEST_F(HeaderSkinTest, Screenshot)
{
    HWND buddy = nullptr, spin = nullptr, horizontal = nullptr, disabled = nullptr;
    HWND w = open(
        [&](HWND w) {
            buddy = child(w, "Edit", "42", WS_BORDER, 30, 50, 90, 22, 300);
            // UDS_ALIGNRIGHT places the up-down against the buddy's right side once UDM_SETBUDDY
            // runs, so the 0, 0 position given here is not where it ends up.
            spin = child(w, UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 18, 22, 301);
            SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
            SendMessageA(spin, UDM_SETRANGE32, 0, 100);
            SendMessageA(spin, UDM_SETPOS32, 0, 42);
            horizontal = child(w, UPDOWN_CLASSA, "", UDS_HORZ, 140, 52, 36, 18, 302);
            disabled = child(w, UPDOWN_CLASSA, "", WS_DISABLED, 196, 50, 18, 22, 303);
            m_list = child(w, WC_LISTVIEWA, "", LVS_REPORT | WS_BORDER, 30, 90, 360, 150, 304);
            addColumn(m_list, 0, "名称", 90);
            addColumn(m_list, 1, "大小", 70, LVCFMT_RIGHT);
            addColumn(m_list, 2, "类型", 80, LVCFMT_CENTER);
            addColumn(m_list, 3, "修改日期", 70);
            const char* rows[][4] = {{"photo.jpg", "120 KB", "JPEG", "2024-05-01"},
                                     {"frame.png", "8 KB", "PNG", "2024-05-02"},
                                     {"notes.txt", "1 KB", "Text", "2024-05-03"}};
            for (int r = 0; r < 3; ++r) {
                LVITEMA item{};
                item.mask = LVIF_TEXT;
                item.iItem = r;
                item.pszText = const_cast<char*>(rows[r][0]);
                SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
                for (int c = 1; c < 4; ++c) {
                    item.iSubItem = c;
                    item.pszText = const_cast<char*>(rows[r][c]);
                    SendMessageA(m_list, LVM_SETITEMTEXTA, WPARAM(r), reinterpret_cast<LPARAM>(&item));
                }
            }
            m_header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
        },
        420, 270);
    ASSERT_EQ(skinOf(w).upDowns.count(), 3);
    ASSERT_EQ(skinOf(w).headers.count(), 1);

    // The mouse rests on the buddied up-down's lower half.
    POINT p{9, 16};
    ClientToScreen(spin, &p);
    vt::mouseMove(p.x, p.y);
    vt::pumpUntilIdle();
    EXPECT_EQ(skinOf(w).upDowns.at(1).hotPart, 1);

    // "大小" hot, "类型" pressed, the others normal.
    vs::HeaderEntry& entry = entryOf(m_header);
    // The header state is set by hand so that one image shows a hot column and a pressed column
    // together. This is impossible with a single real mouse.
    entry.hover = 1;
    entry.hotItem = 2;
    entry.drawnHotItem = 2;
    entry.pressedItem = 3;
    vs::paintHeader(vs::propInt(m_header, vs::kPropOwnerSlot), vs::propInt(m_header, vs::kPropListId));
    // The press is cleared after the direct paint, so later messages do not act on a press that
    // never happened.
    entry.pressedItem = 0;

    EXPECT_TRUE(vt::saveWindowScreenshot(w, outputPath("updown_header_skin.png").c_str()));
    (void)horizontal;
    (void)disabled;
}

} // namespace
