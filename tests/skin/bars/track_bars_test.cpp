// Track bars under the skin: the entry read from the style, the channel,
// selection mark, position line and thumb, the hover look painted once per
// entry, and the range maximum of 0 that would divide by zero.
#include "bar_test_support.h"

#include "skin/controls/track_bars.h"

#include <velkaro/gfx/dc_cache.h>

namespace control_test {
namespace {

// Fixture with a checkbox beside the track bar, so the hover tests can move over another control
// first.
class TrackBarTest : public ControlTest {
protected:
    HWND openTrackBar(DWORD style = 0, int w = 200, int h = 30)
    {
        HWND window = open([&](HWND p) {
            m_other = child(p, "BUTTON", "按钮", BS_AUTOCHECKBOX, 20, 200, 80, 20);
            // The track bar sits at 20,60 of the parent, so parent coordinates are track
            // coordinates plus 20,60.
            m_track = child(p, TRACKBAR_CLASSA, "", style, 20, 60, w, h);
        });
        m_slot = vs::findSkinSlot(window);
        return window;
    }
    vs::TrackBarEntry& entry() { return skinOf(m_track).trackBars.at(vs::propInt(m_track, vs::kPropListId)); }
    RECT channel() const
    {
        RECT r{};
        // The channel and thumb rectangles come from the control itself and are the reference for
        // the skin's layout.
        SendMessageA(m_track, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    RECT thumb() const
    {
        RECT r{};
        SendMessageA(m_track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void setPos(int pos)
    {
        // TRUE asks the control to redraw; the pump lets that paint happen before pixels are read.
        SendMessageA(m_track, TBM_SETPOS, TRUE, pos);
        vt::pumpUntilIdle();
    }
    // Paints through the skin directly, without waiting for a WM_PAINT.
    void repaint() { vs::paintTrackBar(m_slot, vs::propInt(m_track, vs::kPropListId)); }

    HWND m_track = nullptr, m_other = nullptr;
    int m_slot = 0;
};

TEST_F(TrackBarTest, EntryFollowsTheStyle)
{
    struct Case {
        DWORD style;
        int vertical, tickPlacement, selectionRange;
    };
    // tickPlacement is 1 by default, 0 with TBS_TOP or TBS_LEFT (the same bit), even together with
    // TBS_BOTH, 2 with TBS_BOTH alone, and 3 with TBS_NOTICKS, even together with TBS_TOP.
    const Case cases[] = {
        {0, 0, 1, 0},
        {TBS_VERT, 1, 1, 0},
        {TBS_TOP, 0, 0, 0},
        {TBS_VERT | TBS_LEFT, 1, 0, 0},
        {TBS_BOTH, 0, 2, 0},
        {TBS_TOP | TBS_BOTH, 0, 0, 0},
        {TBS_NOTICKS | TBS_TOP, 0, 3, 0},
        {TBS_ENABLESELRANGE, 0, 1, 1},
    };
    std::vector<HWND> tracks;
    HWND window = open([&](HWND p) {
        // Bars are stacked 32 pixels apart so that none overlap.
        int y = 30;
        for (const Case& c : cases) {
            tracks.push_back(child(p, TRACKBAR_CLASSA, "", c.style, 10, y, 150, 30));
            y += 32;
        }
    });
    int slot = vs::findSkinSlot(window);
    for (size_t i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE(i);
        int position = vs::propInt(tracks[i], vs::kPropListId);
        ASSERT_EQ(position, int(i) + 1) << "the first fills the blank entry, the others follow in order";
        const vs::TrackBarEntry& e = skinOf(window).trackBars.at(position);
        EXPECT_EQ(e.hwnd, tracks[i]);
        EXPECT_EQ(e.vertical, cases[i].vertical);
        EXPECT_EQ(e.tickPlacement, cases[i].tickPlacement);
        EXPECT_EQ(e.selectionRange, cases[i].selectionRange);
        EXPECT_EQ(e.hovered, 0);
        EXPECT_EQ(vs::propInt(tracks[i], vs::kPropOwnerSlot), slot);
        EXPECT_EQ(GetWindowLongA(tracks[i], GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::trackBarProc));
        EXPECT_EQ(vs::propProc(tracks[i], vs::kPropPrevProc), e.prevProc);
        // The stored previous procedure must be the control's own and not trackBarProc, otherwise
        // messages would loop back into the subclass.
        EXPECT_NE(e.prevProc, &vs::trackBarProc);
    }
    EXPECT_EQ(skinOf(window).trackBars.count(), int(std::size(cases)));
}

TEST_F(TrackBarTest, AttachingTwiceKeepsOneEntryAndOneSubclass)
{
    HWND window = openTrackBar();
    WNDPROC previous = vs::propProc(m_track, vs::kPropPrevProc);
    // Two more attaches must keep one entry and the same stored previous procedure.
    vs::attachTrackBars(m_slot, window);
    vs::attachTrackBars(m_slot, window);
    EXPECT_EQ(skinOf(window).trackBars.count(), 1);
    EXPECT_EQ(vs::propProc(m_track, vs::kPropPrevProc), previous);
    // Messages reach the control's own procedure, once.
    setPos(30);
    EXPECT_EQ(SendMessageA(m_track, TBM_GETPOS, 0, 0), 30);
}

TEST_F(TrackBarTest, ThumbAndPositionLineFollowThePosition)
{
    struct Case {
        DWORD style;
        int pos;
        int hovered;
        float thumbAlongShift;  // from the thumb rectangle's left edge
        float thumbAcross;      // from the channel's top
        float diameter;
        float lineExtra;        // beyond the thumb rectangle's left edge
    };
    // The small thumb (6 across) is pushed 8 along at the maximum, and the line grows 10 there.
    // The large hover thumb (11 across) is never pushed. Across the channel its offset depends on
    // the ticks: -4 by default or with none, -2 with ticks above, -3 with both.
    const Case cases[] = {
        {0, 40, 0, 0, -1.5f, 6, 0},
        {0, 100, 0, 8, -1.5f, 6, 10},   // at the maximum: pushed along, the line 10 longer
        {0, 100, 1, 0, -4, 11, 10},     // the large thumb is not pushed along
        {0, 40, 1, 0, -4, 11, 0},
        {TBS_TOP, 40, 1, 0, -2, 11, 0},  // away from the ticks above
        {TBS_BOTH, 40, 1, 0, -3, 11, 0},
        {TBS_NOTICKS, 40, 1, 0, -4, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " pos " << c.pos << " hovered " << c.hovered);
        HWND window = openTrackBar(c.style);
        setPos(c.pos);
        // Setting hovered directly selects the large thumb in the layout without moving the mouse.
        entry().hovered = c.hovered;
        RECT C = channel(), T = thumb();
        vs::TrackBarLayout layout = vs::trackBarLayout(entry());
        EXPECT_FLOAT_EQ(layout.thumb.x, float(T.left) + c.thumbAlongShift);
        EXPECT_FLOAT_EQ(layout.thumb.y, float(C.top) + c.thumbAcross);
        EXPECT_FLOAT_EQ(layout.thumb.width, c.diameter);
        EXPECT_FLOAT_EQ(layout.positionLine.x, float(C.left) + 1);
        EXPECT_FLOAT_EQ(layout.positionLine.y, float(C.top) + 1);
        // The line runs from one pixel inside the channel's left edge to one pixel before the
        // thumb rectangle, plus the extra 10 at the maximum.
        EXPECT_FLOAT_EQ(layout.positionLine.width, float(T.left - C.left - 2) + c.lineExtra);

        // The thumb is drawn white where the layout puts it.
        repaint();
        // The thumb's centre must be painted near white, with luma above 200.
        int cx = int(layout.thumb.x + layout.thumb.width / 2), cy = int(layout.thumb.y + layout.thumb.height / 2);
        EXPECT_GT(luma(vt::windowPixel(m_track, cx, cy)), 200) << cx << "," << cy;
        DestroyWindow(window);
    }
}

TEST_F(TrackBarTest, PositionLineIsDrawnInTheAccentColour)
{
    openTrackBar();
    setPos(0);
    RECT C = channel();
    // A point 30 pixels into the channel on its first inner row: grey at position 0, inside the
    // position line at 60.
    int x = C.left + 30, y = C.top + 1;
    COLORREF before = vt::windowPixel(m_track, x, y);
    setPos(60);
    // Blue and green must rise by more than 40 over red once the line covers the point.
    EXPECT_GT(accentLean(vt::windowPixel(m_track, x, y)), accentLean(before) + 40);
}

TEST_F(TrackBarTest, SelectionRangeNarrowsTheChannelAndMarksTheSelection)
{
    openTrackBar(TBS_ENABLESELRANGE);
    RECT C = channel();
    // Half the channel plus 30 lies right of a thumb at 0, so the column crosses only the channel.
    int x = (C.left + C.right) / 2 + 30;  // past the thumb at 0
    auto column = [&] {
        std::vector<int> values;
        // Column values from the row above the channel to the row below it: index 0 is C.top - 1,
        // indices 1 to 6 are the 6 channel rows, and index 7 is C.bottom.
        for (int y = C.top - 1; y <= C.bottom; ++y)
            values.push_back(luma(vt::windowPixel(m_track, x, y)));
        return values;
    };
    // Both looks over the same background: only the channel's rows differ.
    setPos(0);
    // selectionRange is toggled on the entry so that both looks are painted over the same
    // background.
    entry().selectionRange = 0;
    repaint();
    std::vector<int> whole = column();
    entry().selectionRange = 1;
    repaint();
    std::vector<int> narrow = column();
    ASSERT_EQ(C.bottom - C.top, 6);
    // Rows of the 6-pixel channel rectangle: the outer two lose the channel's
    // shade, the 4 in the middle keep it.
    EXPECT_GT(narrow[1] - whole[1], 10);
    EXPECT_GT(narrow[6] - whole[6], 10);
    for (int row = 2; row <= 5; ++row)
        EXPECT_LE(std::abs(narrow[size_t(row)] - whole[size_t(row)]), 6) << row;
    // The narrowed channel is 4 high and starts one row below the control's channel.
    EXPECT_EQ(vs::trackBarLayout(entry()).channel.height, 4);
    EXPECT_FLOAT_EQ(vs::trackBarLayout(entry()).channel.y, float(C.top) + 1);

    // The selection mark: a white line from the selection start, as long as
    // the selection's share of the range maximum.
    SendMessageA(m_track, TBM_SETSEL, TRUE, MAKELPARAM(20, 60));
    vt::pumpUntilIdle();
    vs::TrackBarLayout layout = vs::trackBarLayout(entry());
    ASSERT_TRUE(layout.hasSelectionMark);
    EXPECT_FLOAT_EQ(layout.selectionMark.x, float(C.left) + 20 + 1);
    // The mark's width is the selection's 40 steps out of the maximum of 100 times the channel
    // width, less 3.
    EXPECT_FLOAT_EQ(layout.selectionMark.width, 40.0f * float(C.right - C.left) / 100 - 3);
    int markX = int(layout.selectionMark.x + layout.selectionMark.width / 2);
    int markY = int(layout.selectionMark.y);
    int marked = luma(vt::windowPixel(m_track, markX, markY));
    SendMessageA(m_track, TBM_CLEARSEL, TRUE, 0);
    vt::pumpUntilIdle();
    // Clearing the selection must darken the mark's pixel by more than 30 in luma.
    EXPECT_GT(marked, luma(vt::windowPixel(m_track, markX, markY)) + 30);
}

TEST_F(TrackBarTest, ARangeMaximumOf0DrawsNoSelectionMark)
{
    struct Case {
        int min, max;
    };
    // A maximum of 0, once with a negative minimum and once with an empty range.
    for (const Case& c : {Case{-50, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.min);
        HWND window = openTrackBar(TBS_ENABLESELRANGE);
        SendMessageA(m_track, TBM_SETRANGEMIN, FALSE, c.min);
        SendMessageA(m_track, TBM_SETRANGEMAX, FALSE, c.max);
        // The low word carries the selection start, which is the range minimum here; the short
        // cast keeps -50 as a 16-bit value.
        SendMessageA(m_track, TBM_SETSEL, FALSE, MAKELPARAM(short(c.min), 0));
        // The thumb stands at the maximum, so the small thumb is pushed 8 along, as at any
        // maximum.
        setPos(c.max);
        vs::TrackBarLayout layout = vs::trackBarLayout(entry());
        EXPECT_FALSE(layout.hasSelectionMark);
        EXPECT_TRUE(finite(layout.channel) && finite(layout.positionLine) && finite(layout.thumb));
        // The rest of the bar is drawn as at any maximum.
        EXPECT_FLOAT_EQ(layout.thumb.x, float(thumb().left) + 8);
        // The repaint must cover the scribble, so a maximum of 0 still draws the whole bar.
        scribble(m_track);
        repaint();
        EXPECT_FALSE(scribbled(m_track));
        DestroyWindow(window);
    }
}

TEST_F(TrackBarTest, HoverLookIsPaintedOncePerEntry)
{
    HWND window = openTrackBar();
    setPos(50);
    RECT T = thumb();
    RECT C = channel();
    // Inside the large thumb, outside the small one.
    int px = T.left + 8, py = C.top + 3;
    int smallThumb = luma(vt::windowPixel(m_track, px, py));
    // Parent point 20 + px, 88 is column px, row 28 of the 30-pixel-high track.
    moveTo(window, 20 + px, 60 + 28);
    vs::WindowSkin& skin = skinOf(window);
    EXPECT_EQ(entry().hovered, 1);
    // hotKind and hotDrawnIndex record which control's hover look is drawn; the index is the
    // entry's list id.
    EXPECT_EQ(skin.hotKind, vs::kKindTrackBar);
    EXPECT_EQ(skin.hotDrawnIndex, vs::propInt(m_track, vs::kPropListId));
    EXPECT_GT(luma(vt::windowPixel(m_track, px, py)), smallThumb + 30);

    scribble(m_track);
    // Moving 20 pixels further inside the same track must not repaint, so the scribble stays.
    moveTo(window, 20 + px + 20, 60 + 28);
    EXPECT_TRUE(scribbled(m_track)) << "a move within the control paints nothing";

    // A point outside the track clears hovered and hotDrawnIndex, and the small thumb is painted
    // again over the scribble.
    moveTo(window, 300, 250);
    EXPECT_EQ(entry().hovered, 0);
    EXPECT_EQ(skin.hotDrawnIndex, 0);
    EXPECT_FALSE(scribbled(m_track));
    EXPECT_LT(std::abs(luma(vt::windowPixel(m_track, px, py)) - smallThumb), 4);

    // Coming over from another control's hover look repaints at once.
    moveTo(window, 40, 210);
    scribble(m_track);
    moveTo(window, 20 + px, 60 + 28);
    // Leaving another control's hover look for the track must repaint the track at once.
    EXPECT_FALSE(scribbled(m_track));
    EXPECT_EQ(skin.hotKind, vs::kKindTrackBar);
}

TEST_F(TrackBarTest, PaintsOnPaintAndLooksTheSameDisabled)
{
    // With a selection set, the enabled and disabled looks are compared with the mark included.
    openTrackBar(TBS_ENABLESELRANGE);
    SendMessageA(m_track, TBM_SETSEL, TRUE, MAKELPARAM(10, 70));
    setPos(40);
    std::vector<COLORREF> enabled = pixelsOf(m_track);
    scribble(m_track);
    InvalidateRect(m_track, nullptr, TRUE);
    vt::pumpUntilIdle();
    EXPECT_EQ(pixelsOf(m_track), enabled);
    EnableWindow(m_track, FALSE);
    InvalidateRect(m_track, nullptr, TRUE);
    vt::pumpUntilIdle();
    EXPECT_EQ(pixelsOf(m_track), enabled);
    // The skin answers WM_NCPAINT with 1.
    EXPECT_EQ(SendMessageA(m_track, WM_NCPAINT, 1, 0), 1);
}

TEST_F(TrackBarTest, PropertiesThatLeadNowherePassMessagesOn)
{
    openTrackBar();
    // Owner slot 99 leads to no skin; TBM_SETPOS and TBM_GETPOS must still reach the control.
    vs::setPropInt(m_track, vs::kPropOwnerSlot, 99);
    setPos(25);
    EXPECT_EQ(SendMessageA(m_track, TBM_GETPOS, 0, 0), 25);
    InvalidateRect(m_track, nullptr, TRUE);
    vt::pumpUntilIdle();
    // Painting with an unknown slot, with list id 99, or with id 0 must return without effect.
    vs::paintTrackBar(99, 1);
    vs::paintTrackBar(m_slot, 99);
    vs::paintTrackBar(m_slot, 0);
    vs::setPropInt(m_track, vs::kPropOwnerSlot, m_slot);
    // List id 7 names no entry, so the hover handling during moveTo must pass through and leave
    // the position at 25.
    vs::setPropInt(m_track, vs::kPropListId, 7);
    moveTo(GetParent(m_track), 40, 70);
    EXPECT_EQ(SendMessageA(m_track, TBM_GETPOS, 0, 0), 25);
}

TEST_F(TrackBarTest, RepeatedPaintsLeaveNoObjects)
{
    HWND vertical = nullptr;
    HWND window = open([&](HWND p) {
        m_track = child(p, TRACKBAR_CLASSA, "", TBS_ENABLESELRANGE, 20, 60, 200, 30);
        vertical = child(p, TRACKBAR_CLASSA, "", TBS_VERT | TBS_ENABLESELRANGE, 240, 40, 30, 150);
        // A zero-size track bar gets no canvas but still has an entry in the list.
        child(p, TRACKBAR_CLASSA, "", 0, 10, 10, 0, 0);  // no size: no canvas
    });
    m_slot = vs::findSkinSlot(window);
    SendMessageA(m_track, TBM_SETSEL, TRUE, MAKELPARAM(10, 70));
    SendMessageA(vertical, TBM_SETSEL, TRUE, MAKELPARAM(10, 70));
    // Only m_track is moved to the maximum, so the pushed thumb and the longer line are painted as
    // well.
    setPos(100);
    vt::pumpUntilIdle();
    // Counts are taken after the first paints, so only the repeated paints below are measured.
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    size_t canvases = velkaro::gfx::dcCacheCount();
    vs::WindowSkin& skin = skinOf(window);
    for (int i = 0; i < 25; ++i) {
        for (int position = 1; position <= skin.trackBars.count(); ++position) {
            // Alternating hovered paints both thumb sizes, so neither path may keep objects.
            skin.trackBars.at(position).hovered = i % 2;
            vs::paintTrackBar(m_slot, position);
        }
    }
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
    EXPECT_EQ(velkaro::gfx::dcCacheCount(), canvases);
}

} // namespace
} // namespace control_test
