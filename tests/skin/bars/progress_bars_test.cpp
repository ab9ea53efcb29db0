// Progress bars under the skin: the entry, the filled length for each range
// and position (the low limit is not subtracted), the empty range that would
// divide by zero, and the pixels of an empty, half and full bar.
#include "bar_test_support.h"

#include "skin/controls/progress_bars.h"

#include <velkaro/gfx/dc_cache.h>

namespace control_test {
namespace {

// Fixture that opens one progress bar in a skinned window and reaches the bar's skin entry through
// its properties.
class ProgressBarTest : public ControlTest {
protected:
    HWND openBar(DWORD style = 0, int w = 180, int h = 18)
    {
        // The bar is placed at 20,60 of the parent; w and h let the layout cases use a vertical
        // size.
        HWND window = open([&](HWND p) { m_bar = child(p, PROGRESS_CLASSA, "", style, 20, 60, w, h); });
        m_slot = vs::findSkinSlot(window);
        return window;
    }
    // The bar's list id property is the index of its entry in its window's progressBars list.
    vs::ProgressBarEntry& entry() { return skinOf(m_bar).progressBars.at(vs::propInt(m_bar, vs::kPropListId)); }
    // Sets the range before the position, because the control clamps a position to its current
    // range; pumping until idle lets the repaint finish before pixels are read.
    void set(int low, int high, int pos)
    {
        SendMessageA(m_bar, PBM_SETRANGE32, WPARAM(low), LPARAM(high));
        SendMessageA(m_bar, PBM_SETPOS, WPARAM(pos), 0);
        vt::pumpUntilIdle();
    }

    HWND m_bar = nullptr;
    int m_slot = 0;
};

TEST_F(ProgressBarTest, EntryFollowsTheStyle)
{
    HWND flat = nullptr, upright = nullptr;
    HWND window = open([&](HWND p) {
        flat = child(p, PROGRESS_CLASSA, "", 0, 20, 40, 180, 18);
        upright = child(p, PROGRESS_CLASSA, "", PBS_VERTICAL, 220, 40, 18, 150);
    });
    int slot = vs::findSkinSlot(window);
    const vs::WindowSkin& skin = skinOf(window);
    // Each bar gets its own entry, numbered from 1 in the order the bars were made.
    ASSERT_EQ(skin.progressBars.count(), 2);
    EXPECT_EQ(vs::propInt(flat, vs::kPropListId), 1);
    EXPECT_EQ(vs::propInt(upright, vs::kPropListId), 2);
    EXPECT_EQ(skin.progressBars.at(1).vertical, 0);
    EXPECT_EQ(skin.progressBars.at(2).vertical, 1);
    for (HWND bar : {flat, upright}) {
        EXPECT_EQ(vs::propInt(bar, vs::kPropOwnerSlot), slot);
        // Both bars are subclassed by progressBarProc, and each keeps the procedure it had before
        // as a property.
        EXPECT_EQ(GetWindowLongA(bar, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::progressBarProc));
        EXPECT_NE(vs::propProc(bar, vs::kPropPrevProc), nullptr);
    }

    WNDPROC previous = vs::propProc(flat, vs::kPropPrevProc);
    // A second attach must add no entry and must leave the stored previous procedure as it was.
    vs::attachProgressBars(slot, window);
    EXPECT_EQ(skin.progressBars.count(), 2);
    EXPECT_EQ(vs::propProc(flat, vs::kPropPrevProc), previous);
    SendMessageA(flat, PBM_SETPOS, 40, 0);
    // The control still answers PBM_GETPOS itself, so messages pass through the subclass to the
    // control's own procedure.
    EXPECT_EQ(SendMessageA(flat, PBM_GETPOS, 0, 0), 40);
}

TEST_F(ProgressBarTest, FilledLengthScalesThePositionByTheSpan)
{
    struct Case {
        DWORD style;
        int low, high, pos;
        bool hasBar;
        vs::FloatRect bar;
    };
    // The length along the bar is pos / (high - low) times the control's length, with pos not
    // reduced by low. Horizontal: 33 / 100 * 180 = 59.4. Vertical: 60 / 100 * 150 = 90 high,
    // placed at y = 150 - 90 = 60 so that it grows from the bottom.
    const Case cases[] = {
        {0, 0, 100, 0, false, {0, 0, 0, 18}},
        {0, 0, 100, 50, true, {0, 0, 90, 18}},
        {0, 0, 100, 100, true, {0, 0, 180, 18}},
        {0, 0, 100, 33, true, {0, 0, 59, 18}},  // 59.4 truncated
        // The low limit is not subtracted: 100 of 50..150 fills the bar.
        {0, 50, 150, 100, true, {0, 0, 180, 18}},
        {0, 50, 150, 50, true, {0, 0, 90, 18}},
        // An empty range fills nothing.
        {0, 0, 0, 0, false, {}},
        {0, 30, 30, 30, false, {}},
        {PBS_VERTICAL, 0, 100, 60, true, {0, 60, 18, 90}},
        {PBS_VERTICAL, 0, 100, 100, true, {0, 0, 18, 150}},
        {PBS_VERTICAL, 0, 100, 0, false, {0, 150, 18, 0}},
        {PBS_VERTICAL, 5, 5, 5, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " range " << c.low << ".." << c.high << " pos "
                                        << c.pos);
        bool vertical = c.style & PBS_VERTICAL;
        int w = vertical ? 18 : 180, h = vertical ? 150 : 18;
        // Each case opens a window sized to its direction and destroys it at the end, so every
        // case starts with one bar as entry 1.
        HWND window = openBar(c.style, w, h);
        set(c.low, c.high, c.pos);
        vs::ProgressBarLayout layout = vs::progressBarLayout(entry(), w, h);
        EXPECT_EQ(layout.hasBar, c.hasBar);
        // The rectangle must be finite even when the range is empty and the span is 0.
        EXPECT_TRUE(finite(layout.bar));
        // Rectangles are compared only when there is a bar or the range is not empty; an empty
        // range checks only hasBar and finiteness.
        if (c.hasBar || c.high != c.low) {
            EXPECT_FLOAT_EQ(layout.bar.x, c.bar.x);
            EXPECT_FLOAT_EQ(layout.bar.y, c.bar.y);
            EXPECT_FLOAT_EQ(layout.bar.width, c.bar.width);
            EXPECT_FLOAT_EQ(layout.bar.height, c.bar.height);
        }
        DestroyWindow(window);
    }
}

TEST_F(ProgressBarTest, EmptyHalfAndFullBarsAsTheyAreSeen)
{
    openBar();
    // Low in the bar, where its gradient has turned to the accent colour.
    const int y = 14;
    set(0, 100, 0);
    std::vector<COLORREF> empty = pixelsOf(m_bar);
    // Readings of the empty bar near its left end, near its right end and on the column where the
    // full bar's outline will run, used as the baselines below.
    int emptyLeft = accentLean(vt::windowPixel(m_bar, 40, y));
    int emptyRight = accentLean(vt::windowPixel(m_bar, 176, y));
    int emptyOutline = accentLean(vt::windowPixel(m_bar, 178, y));

    set(0, 100, 50);
    EXPECT_GT(accentLean(vt::windowPixel(m_bar, 40, y)), emptyLeft + 40);
    // At half the fill ends near x = 90, so x = 140 must still look as the empty bar does; empty
    // is stored row by row, 180 pixels per row.
    EXPECT_LT(std::abs(accentLean(vt::windowPixel(m_bar, 140, y)) - accentLean(empty[size_t(y * 180 + 140)])), 4);

    // At the top the bar fills the control less its insets: its outline
    // runs at x = 178, the panel outline at 179 is left as it was.
    set(0, 100, 100);
    EXPECT_GT(accentLean(vt::windowPixel(m_bar, 176, y)), emptyRight + 40);
    EXPECT_GT(accentLean(vt::windowPixel(m_bar, 178, y)), emptyOutline + 40);
    EXPECT_LT(std::abs(accentLean(vt::windowPixel(m_bar, 179, y)) - accentLean(empty[size_t(y * 180 + 179)])), 4);

    // An empty range shows the panel alone, like a bar at 0.
    set(0, 0, 0);
    // An empty range must paint exactly the same pixels as position 0.
    EXPECT_EQ(pixelsOf(m_bar), empty);
}

TEST_F(ProgressBarTest, PaintsOnPaintAndLooksTheSameDisabled)
{
    openBar();
    set(0, 100, 70);
    std::vector<COLORREF> enabled = pixelsOf(m_bar);
    // The magenta scribble is only gone if WM_PAINT redraws the whole control.
    scribble(m_bar);
    InvalidateRect(m_bar, nullptr, TRUE);
    vt::pumpUntilIdle();
    EXPECT_EQ(pixelsOf(m_bar), enabled);
    // Disabling must not change the look.
    EnableWindow(m_bar, FALSE);
    InvalidateRect(m_bar, nullptr, TRUE);
    vt::pumpUntilIdle();
    EXPECT_EQ(pixelsOf(m_bar), enabled);
    // The skin answers WM_NCPAINT with 1.
    EXPECT_EQ(SendMessageA(m_bar, WM_NCPAINT, 1, 0), 1);
}

TEST_F(ProgressBarTest, PropertiesThatLeadNowherePassMessagesOn)
{
    openBar();
    // Owner slot 99 leads to no skin; messages must still reach the control, which keeps its
    // position.
    vs::setPropInt(m_bar, vs::kPropOwnerSlot, 99);
    set(0, 100, 25);
    EXPECT_EQ(SendMessageA(m_bar, PBM_GETPOS, 0, 0), 25);
    // Painting with an unknown slot, or with list id 5 when only entry 1 exists, must return
    // without touching the bar.
    vs::paintProgressBar(99, 1);
    vs::paintProgressBar(m_slot, 5);
    vs::setPropInt(m_bar, vs::kPropOwnerSlot, m_slot);
    // List id 3 names no entry, so the following repaint has to pass through and the position
    // stays at 25.
    vs::setPropInt(m_bar, vs::kPropListId, 3);
    InvalidateRect(m_bar, nullptr, TRUE);
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(m_bar, PBM_GETPOS, 0, 0), 25);
}

TEST_F(ProgressBarTest, RepeatedPaintsLeaveNoObjects)
{
    HWND upright = nullptr, thin = nullptr;
    HWND window = open([&](HWND p) {
        m_bar = child(p, PROGRESS_CLASSA, "", 0, 20, 60, 180, 18);
        upright = child(p, PROGRESS_CLASSA, "", PBS_VERTICAL, 220, 40, 18, 150);
        // A zero-size bar is given no canvas, and painting it must still leave nothing allocated.
        child(p, PROGRESS_CLASSA, "", 0, 10, 10, 0, 0);  // no size: no canvas
        thin = child(p, PROGRESS_CLASSA, "", 0, 10, 200, 2, 1);  // too thin for its gradients
    });
    m_slot = vs::findSkinSlot(window);
    for (HWND bar : {m_bar, upright, thin})
        SendMessageA(bar, PBM_SETPOS, 60, 0);
    vt::pumpUntilIdle();
    // Counts of live GDI objects, GDI+ objects and cached canvases are taken after the first
    // paints, so only the repeated paints below are measured.
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    size_t canvases = velkaro::gfx::dcCacheCount();
    // 25 rounds over all four entries, including the zero-size bar and the 2 by 1 bar.
    for (int i = 0; i < 25; ++i)
        for (int position = 1; position <= 4; ++position)
            vs::paintProgressBar(m_slot, position);
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
    EXPECT_EQ(velkaro::gfx::dcCacheCount(), canvases);
}

} // namespace
} // namespace control_test
