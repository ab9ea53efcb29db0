// Track bars keep their own position, range and mouse handling but never
// paint: the skin draws a soft rounded panel, a thin dark channel, a line in
// the accent colour up to the thumb and a small round thumb that grows while
// the mouse is over the control. Tick marks are not drawn.
#include "skin/controls/track_bars.h"
#include "skin/controls/control_skin.h"

#include "skin/controls/paint_steps.h"
#include "skin/core/canvas.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <velkaro/gfx/dc_cache.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace velkaro::skin {

namespace {

using Gdiplus::PointF;

constexpr int kTickTop = 0;   // TBS_TOP / TBS_LEFT
constexpr int kTickBottom = 1;
constexpr int kTickBoth = 2;  // TBS_BOTH
constexpr int kTickNone = 3;  // TBS_NOTICKS

// The channel is narrowed to this when a selection range is shown in it.
constexpr float kSelectionChannel = 4;

bool sameValue(float a, float b) { return std::fabs(a - b) < 1e-7f; }

int tickPlacementOf(LONG style)
{
    if (style & TBS_NOTICKS)
        return kTickNone;
    if (style & TBS_TOP)
        return kTickTop;
    if (style & TBS_BOTH)
        return kTickBoth;
    return kTickBottom;
}

// The entry behind a window's properties, or null when they lead nowhere.
TrackBarEntry* entryAt(int slot, int position, HWND window)
{
    return controlEntryAt(&WindowSkin::trackBars, slot, position, window);
}

LRESULT passOn(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&trackBarProc, window, msg, wp, lp);
}

} // namespace

void attachTrackBars(int slot, HWND parent)
{
    if (!engineSettings().childSkinning || !isValidSlot(slot))
        return;
    for (HWND child = FindWindowExA(parent, nullptr, TRACKBAR_CLASSA, nullptr); child;
         child = FindWindowExA(parent, child, TRACKBAR_CLASSA, nullptr)) {
        SkinList<TrackBarEntry>& list = skinAt(slot).trackBars;
        // A second subclass would make trackBarProc pass messages on to itself.
        if (listedPosition(list, child))
            continue;

        int position = takeEntryPosition(list);
        TrackBarEntry& entry = list.at(position);
        LONG style = LONG(GetWindowLongA(child, GWL_STYLE));
        entry.hwnd = child;
        entry.vertical = (style & TBS_VERT) ? 1 : 0;
        entry.tickPlacement = tickPlacementOf(style);
        entry.hovered = 0;
        entry.selectionRange = (style & TBS_ENABLESELRANGE) ? 1 : 0;

        entry.prevProc = subclassControl(child, slot, position, &trackBarProc);
    }
}

TrackBarLayout trackBarLayout(const TrackBarEntry& entry)
{
    HWND window = entry.hwnd;
    const bool vertical = entry.vertical != 0;
    const bool selection = entry.selectionRange != 0;
    float pos = float(SendMessageA(window, TBM_GETPOS, 0, 0));
    float max = float(SendMessageA(window, TBM_GETRANGEMAX, 0, 0));
    RECT reported{};
    SendMessageA(window, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&reported));
    // The geometry below reads the channel as a horizontal one: left and
    // right along the bar, top and bottom across it. A vertical bar's
    // channel is exchanged into that shape first.
    RECT C = reported;
    if (vertical)
        C = RECT{reported.top, reported.left, reported.bottom, reported.right};
    RECT T{};
    SendMessageA(window, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&T));
    const bool atMax = sameValue(pos, max);

    TrackBarLayout layout;
    // Channel: the whole channel rectangle, or a 4-pixel groove centred in
    // it when the bar shows a selection range.
    float across = float(C.top), acrossSize = float(C.bottom - C.top);
    if (selection) {
        across = float(C.top) + (float(C.bottom - C.top) - kSelectionChannel) / 2;
        acrossSize = kSelectionChannel;
    }
    float along = float(C.left), alongSize = float(C.right - C.left);
    if (!vertical) {
        layout.channel = {along, across, alongSize, acrossSize};
        const float g[4] = {along, across, along, across + acrossSize};
        std::copy(g, g + 4, layout.channelGradient);
    } else {
        layout.channel = {across, along, acrossSize, alongSize};
        // Runs across the groove from the channel's start along the bar.
        const float g[4] = {along, across, along + acrossSize, across};
        std::copy(g, g + 4, layout.channelGradient);
    }
    const float c = across;

    // Selection mark: its length scales by the range maximum; a maximum of 0
    // gives it no length at all, so none is drawn.
    if (selection && !sameValue(max, 0)) {
        float s = float(SendMessageA(window, TBM_GETSELSTART, 0, 0));
        float e = float(SendMessageA(window, TBM_GETSELEND, 0, 0));
        float L = (e - s) * float(C.right - C.left) / max;
        layout.hasSelectionMark = true;
        if (!vertical)
            layout.selectionMark = {float(C.left) + s + 1, c + 1, L - 3, 1};
        else
            layout.selectionMark = {c + 3, float(C.left) + s - 1, -2, L};
    }

    // Position line from the channel's start to the thumb; at the maximum
    // it reaches 10 pixels further, under the thumb drawn there.
    float k = selection ? c + 1 : float(C.top) + 1;
    float n = vertical ? float(T.top - C.left - 1) : float(T.left - C.left - 1);
    if (atMax)
        n += 10;
    if (!vertical)
        layout.positionLine = {float(C.left) + 1, k, n - 1, 1};
    else
        layout.positionLine = {k + 1, float(C.left), 0, n};

    // Thumb: large while hovered (moved off the tick side), small otherwise
    // and then pushed to the end of the channel at the maximum.
    float d, thumbAcross, thumbAlong = vertical ? float(T.top) : float(T.left);
    if (entry.hovered) {
        d = 11;
        thumbAcross = c - 4;
        if (entry.tickPlacement == kTickTop)
            thumbAcross += 2;
        else if (entry.tickPlacement == kTickBoth)
            thumbAcross += 1;
    } else {
        d = 6;
        thumbAcross = c - 1.5f;
        if (atMax)
            thumbAlong += 8;
    }
    layout.thumb = vertical ? FloatRect{thumbAcross, thumbAlong, d, d} : FloatRect{thumbAlong, thumbAcross, d, d};
    return layout;
}

void paintTrackBar(int slot, int position)
{
    TrackBarEntry* entry = entryAt(slot, position, nullptr);
    if (!entry || !IsWindow(entry->hwnd))
        return;
    HWND window = entry->hwnd;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    int W = bounds.right - bounds.left;
    int H = bounds.bottom - bounds.top;
    // A control of no size gets no canvas and shows nothing.
    HDC canvas = makeControlCanvas(window, RECT{0, 0, W, H});
    if (!canvas)
        return;
    TrackBarLayout layout = trackBarLayout(*entry);
    COLORREF accent = engineSettings().skinColor;
    {
        gfx::Graphics graphics;
        graphics.fromHdc(canvas);
        paint::paintBarPanel(graphics, W, H, entry->vertical != 0, 30, 3);
        if (GetFocus() == window) {
            // The keyboard focus outlines the panel in the accent colour, as
            // a focused edit, list or combo box is outlined.
            gfx::GraphicsPath outline;
            outline.create();
            gfx::addRoundRect(outline, 0, 0, float(W - 1), float(H - 1), 5);
            paint::strokePath(graphics, outline, gfx::toArgb(accent, 200));
        }
        {
            const FloatRect& r = layout.channel;
            gfx::GraphicsPath channel;
            channel.create();
            gfx::addRoundRect(channel, r.x, r.y, r.width, r.height, 1);
            const float* g = layout.channelGradient;
            paint::fillGradient(graphics, channel, PointF(g[0], g[1]), PointF(g[2], g[3]),
                                gfx::toArgb(0x000000, 50), gfx::toArgb(0x000000, 40));
        }
        if (layout.hasSelectionMark) {
            const FloatRect& r = layout.selectionMark;
            paint::strokeRectangle(graphics, r.x, r.y, r.width, r.height, gfx::toArgb(0xFFFFFF, 200));
        }
        {
            const FloatRect& r = layout.positionLine;
            paint::strokeRectangle(graphics, r.x, r.y, r.width, r.height, gfx::toArgb(accent, 200));
        }
        {
            const FloatRect& r = layout.thumb;
            gfx::GraphicsPath thumb;
            thumb.create();
            thumb.addEllipse(r.x, r.y, r.width, r.height);
            paint::fillSolid(graphics, thumb, gfx::toArgb(0xFFFFFF, 255));
            {
                gfx::PathGradientBrush shade;
                shade.fromPath(thumb);
                shade.setCenterColor(gfx::toArgb(0xFFFFFF, 32));
                shade.setSurroundColors({gfx::toArgb(0x000000, 60)});
                graphics.fillPath(shade, thumb);
            }
            paint::strokePath(graphics, thumb, gfx::toArgb(0x000000, 60));
        }
    }
    presentControlImage(window, canvas, false, false);
    HDC dc = GetWindowDC(window);
    BitBlt(dc, 0, 0, W, H, canvas, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    gfx::releaseCachedDc(canvas);
}

LRESULT CALLBACK trackBarProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = propInt(window, kPropOwnerSlot);
    int position = propInt(window, kPropListId);
    TrackBarEntry* entry = entryAt(slot, position, window);
    if (!entry)
        return passOn(window, msg, wp, lp);

    switch (msg) {
    case WM_MOUSEMOVE: {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = window;
        TrackMouseEvent(&tme);
        WindowSkin& skin = skinAt(slot);
        skin.hotIndex = position;
        // Only the first move over the control (or after another control
        // was drawn hot) repaints it.
        if (!(skin.hotDrawnIndex == skin.hotIndex && skin.hotKind == kKindTrackBar)) {
            entry->hovered = 1;
            paintTrackBar(slot, position);
        }
        skin.hotDrawnIndex = skin.hotIndex;
        skin.hotKind = kKindTrackBar;
        break;
    }
    case WM_MOUSELEAVE:
        skinAt(slot).hotDrawnIndex = 0;
        entry->hovered = 0;
        paintTrackBar(slot, position);
        break;
    case WM_MOVE:
        paintTrackBar(slot, position);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Painted again once the focus has moved: the look follows GetFocus.
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_ERASEBKGND:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return 1;
    case WM_PAINT: {
        // The control's own procedure never paints: the skin answers the
        // paint and lets the default procedure close it.
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        paintTrackBar(slot, position);
        EndPaint(window, &ps);
        return DefWindowProcA(window, msg, wp, lp);
    }
    case WM_NCPAINT:
        paintTrackBar(slot, position);
        return 1;
    default:
        break;
    }
    return passOn(window, msg, wp, lp);
}

} // namespace velkaro::skin
