// Progress bars keep their own range and position but never paint: the skin
// draws a rounded panel and, for the filled part, a rounded bar fading from
// white into the accent colour.
#include "skin/controls/progress_bars.h"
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

// Lengths beyond this are off any control: clamping keeps the conversion to
// an integer defined when a tiny span meets a large position.
constexpr double kLengthLimit = 1 << 24;

// Truncation toward zero, as every computed length is converted.
int truncLength(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -kLengthLimit, kLengthLimit));
}

ProgressBarEntry* entryAt(int slot, int position, HWND window)
{
    return controlEntryAt(&WindowSkin::progressBars, slot, position, window);
}

LRESULT passOn(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&progressBarProc, window, msg, wp, lp);
}

} // namespace

void attachProgressBars(int slot, HWND parent)
{
    if (!engineSettings().childSkinning || !isValidSlot(slot))
        return;
    for (HWND child = FindWindowExA(parent, nullptr, PROGRESS_CLASSA, nullptr); child;
         child = FindWindowExA(parent, child, PROGRESS_CLASSA, nullptr)) {
        SkinList<ProgressBarEntry>& list = skinAt(slot).progressBars;
        // A second subclass would make progressBarProc pass messages on to itself.
        if (listedPosition(list, child))
            continue;

        int position = takeEntryPosition(list);
        ProgressBarEntry& entry = list.at(position);
        entry.hwnd = child;
        entry.vertical = (GetWindowLongA(child, GWL_STYLE) & PBS_VERTICAL) ? 1 : 0;

        entry.prevProc = subclassControl(child, slot, position, &progressBarProc);
    }
}

ProgressBarLayout progressBarLayout(const ProgressBarEntry& entry, int width, int height)
{
    HWND window = entry.hwnd;
    double pos = double(SendMessageA(window, PBM_GETPOS, 0, 0));
    PBRANGE range{};
    SendMessageA(window, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    // The position is scaled by the span as it is, the low limit not
    // subtracted.
    double span = double(range.iHigh) - double(range.iLow);
    ProgressBarLayout layout;
    // An empty range fills nothing rather than dividing by zero.
    if (span == 0)
        return layout;
    const double W = width, H = height;
    if (!entry.vertical) {
        int fw = truncLength(pos * W / span);
        layout.bar = {0, 0, float(fw), float(H)};
        layout.hasBar = fw > 0;
        const float g[4] = {0, 0, 0, float(H - 1)};
        std::copy(g, g + 4, layout.barGradient);
    } else {
        int fh = truncLength(pos * H / span);
        int t = truncLength(H - (H / span) * pos);
        layout.bar = {0, float(t), float(W), float(fh)};
        layout.hasBar = fh > 0;
        const float g[4] = {0, float(t), float(W - 1), float(t)};
        std::copy(g, g + 4, layout.barGradient);
    }
    return layout;
}

void paintProgressBar(int slot, int position)
{
    ProgressBarEntry* entry = entryAt(slot, position, nullptr);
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
    ProgressBarLayout layout = progressBarLayout(*entry, W, H);
    COLORREF accent = engineSettings().skinColor;
    {
        gfx::Graphics graphics;
        graphics.fromHdc(canvas);
        paint::paintBarPanel(graphics, W, H, entry->vertical != 0, 50, 1);
        if (layout.hasBar) {
            const FloatRect& r = layout.bar;
            gfx::GraphicsPath bar;
            bar.create();
            gfx::addRoundRect(bar, r.x + 1, r.y + 1, r.width - 3, r.height - 3, 3);
            const float* g = layout.barGradient;
            paint::fillGradient(graphics, bar, PointF(g[0], g[1]), PointF(g[2], g[3]), gfx::toArgb(0xFFFFFF, 90),
                                gfx::toArgb(accent, 255));
            paint::strokePath(graphics, bar, gfx::toArgb(accent, 150));
        }
    }
    presentControlImage(window, canvas, false, true);
    HDC dc = GetWindowDC(window);
    BitBlt(dc, 0, 0, W, H, canvas, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    gfx::releaseCachedDc(canvas);
}

LRESULT CALLBACK progressBarProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = propInt(window, kPropOwnerSlot);
    int position = propInt(window, kPropListId);
    if (!entryAt(slot, position, window))
        return passOn(window, msg, wp, lp);

    switch (msg) {
    case WM_MOVE:
        paintProgressBar(slot, position);
        break;
    case WM_ERASEBKGND:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return 1;
    case WM_PAINT: {
        // The control's own procedure never paints: the skin answers the
        // paint and lets the default procedure close it.
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        paintProgressBar(slot, position);
        EndPaint(window, &ps);
        return DefWindowProcA(window, msg, wp, lp);
    }
    case WM_NCPAINT:
        paintProgressBar(slot, position);
        return 1;
    default:
        break;
    }
    return passOn(window, msg, wp, lp);
}

} // namespace velkaro::skin
