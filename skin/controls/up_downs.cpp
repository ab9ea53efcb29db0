// The up-down skin: two rounded halves with arrow glyphs on a translucent
// white ground, hot and pressed looks in the engine's colour.
#include "skin/controls/up_downs.h"
#include "skin/controls/control_skin.h"

#include "skin/core/canvas.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"

#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/graphics_path.h>
#include <velkaro/gfx/image.h>
#include <velkaro/gfx/pen.h>
#include <velkaro/gfx/shapes.h>

#include <commctrl.h>

namespace velkaro::skin {

namespace {

using gfx::toArgb;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr int kCornerSize = 3;
constexpr int kGroundAlpha = 160;

unsigned long g_paintCount = 0;

enum class HalfLook { Normal, Hot, Pressed };

// The entry a slot and position lead to, or null: message handlers must not
// reach the list's fatal error with a stale or foreign property.
// A live entry at the slot and position, or null.
UpDownEntry* entryAt(int slot, int position)
{
    UpDownEntry* entry = controlEntryAt(&WindowSkin::upDowns, slot, position);
    return entry && entry->hwnd ? entry : nullptr;
}

LRESULT passOn(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&upDownProc, hwnd, msg, wp, lp);
}

struct HalfPaint {
    Gdiplus::ARGB from, to, outline;
};

HalfPaint paintOf(HalfLook look, bool whiteIsStronger)
{
    COLORREF skin = engineSettings().skinColor;
    switch (look) {
    case HalfLook::Hot:
        return {toArgb(kWhite, 100), toArgb(skin, 150), toArgb(skin, 200)};
    case HalfLook::Pressed:
        return {toArgb(skin, 100), toArgb(kWhite, 150), toArgb(skin, 200)};
    case HalfLook::Normal:
        break;
    }
    return {toArgb(kWhite, whiteIsStronger ? 60 : 20), toArgb(skin, 100), toArgb(kBlack, 100)};
}

// The gradient of a half runs along the control's long axis; the second
// half's horizontal gradient starts one pixel inside the first half.
void gradientLine(const UpDownHalves& h, int half, Gdiplus::PointF& start, Gdiplus::PointF& end)
{
    float f = float(h.splitWidth), g = float(h.splitHeight);
    if (half == 0) {
        start = {0, 0};
        end = h.horizontal ? Gdiplus::PointF{f - 1, 0} : Gdiplus::PointF{0, g - 1};
    } else if (h.horizontal) {
        start = {f - 1, 0};
        end = {float(h.width), 0};
    } else {
        start = {0, g};
        end = {0, float(h.height)};
    }
}

const Bytes& glyphOf(const UpDownHalves& h, int half)
{
    const SkinImages& images = skinImages();
    if (h.horizontal)
        return half == 0 ? images.arrowLeft : images.arrowRight;
    return half == 0 ? images.arrowUp : images.arrowDown;
}

// Unscaled and centred in its half; the halving is exact, so a glyph may sit
// on a half pixel.
void drawGlyph(gfx::Graphics& g, const UpDownHalves& h, int half)
{
    const gfx::Image* decoded = decodedPicture(glyphOf(h, half));
    if (!decoded)
        return;
    const gfx::Image& glyph = *decoded;
    float w = float(glyph.width()), gh = float(glyph.height());
    float f = float(h.splitWidth), gg = float(h.splitHeight);
    float x = (f - w) / 2, y = (gg - gh) / 2;
    if (half == 1) {
        if (h.horizontal)
            x += f;
        else
            y += gg;
    }
    g.drawImageRect(glyph, x, y, w, gh);
}

void drawHalf(gfx::Graphics& g, const UpDownHalves& h, int half, HalfLook look)
{
    const RECT& r = half == 0 ? h.first : h.second;
    float w = float(r.right - r.left - 1), ht = float(r.bottom - r.top - 1);
    // A half too small to have an inside has no gradient to run along.
    if (w < 1 || ht < 1)
        return;
    HalfPaint paint = paintOf(look, !h.horizontal && half == 0);

    gfx::GraphicsPath shape;
    shape.create();
    gfx::addRoundRect(shape, float(r.left), float(r.top), w, ht, kCornerSize);

    Gdiplus::PointF start, end;
    gradientLine(h, half, start, end);
    gfx::LinearGradientBrush fill;
    fill.create(start, end, paint.from, paint.to);
    g.fillPath(fill, shape);
    fill.release();

    drawGlyph(g, h, half);

    gfx::Pen outline;
    outline.create(paint.outline, 1.0f);
    g.drawPath(outline, shape);
    outline.release();
    shape.release();
}

// Where the up-down lies under its buddy, in its own window coordinates;
// empty when it has none there. Aligned to its buddy, the up-down is placed
// over the buddy's edge, but the buddy is above it: the buddy gets the mouse
// there and draws its frame (and, with a thin border, a column of its
// inside) there, so the up-down leaves that part to it, whichever of the
// two paints last.
RECT underBuddy(HWND control)
{
    HWND buddy = reinterpret_cast<HWND>(SendMessageA(control, UDM_GETBUDDY, 0, 0));
    if (!buddy || !IsWindowVisible(buddy) || GetParent(buddy) != GetParent(control))
        return RECT{};
    RECT own{}, other{}, overlap{};
    GetWindowRect(control, &own);
    GetWindowRect(buddy, &other);
    if (!IntersectRect(&overlap, &own, &other))
        return RECT{};
    OffsetRect(&overlap, -own.left, -own.top);
    return overlap;
}

} // namespace

UpDownHalves upDownHalves(int width, int height, bool horizontal)
{
    UpDownHalves h;
    h.horizontal = horizontal;
    h.width = width;
    h.height = height;
    if (horizontal) {
        h.splitWidth = width / 2;
        h.splitHeight = height;
        h.first = {0, 0, h.splitWidth, h.splitHeight};
        h.second = {h.splitWidth, 0, 2 * h.splitWidth, h.splitHeight};
    } else {
        h.splitWidth = width;
        h.splitHeight = height / 2;
        h.first = {0, 0, h.splitWidth, h.splitHeight};
        h.second = {0, h.splitHeight, h.splitWidth, 2 * h.splitHeight};
    }
    return h;
}

int upDownHalfAt(const UpDownHalves& h, LPARAM mouse)
{
    // The second half begins at the split, the same pixel where the control
    // itself starts stepping the other way.
    if (h.horizontal)
        return short(LOWORD(mouse)) >= h.splitWidth ? 1 : 0;
    return short(HIWORD(mouse)) >= h.splitHeight ? 1 : 0;
}

void attachUpDowns(int slot, HWND parent)
{
    if (!isValidSlot(slot))
        return;
    for (HWND control = FindWindowExA(parent, nullptr, UPDOWN_CLASSA, nullptr);
         control && engineSettings().childSkinning == 1;
         control = FindWindowExA(parent, control, UPDOWN_CLASSA, nullptr)) {
        SkinList<UpDownEntry>& list = skinAt(slot).upDowns;
        // Attaching the same parent again must not subclass a control twice.
        if (listedPosition(list, control) ||
            reinterpret_cast<WNDPROC>(GetWindowLongA(control, GWL_WNDPROC)) == &upDownProc)
            continue;
        LONG style = LONG(GetWindowLongA(control, GWL_STYLE));
        int position = takeEntryPosition(list);
        UpDownEntry& entry = list.at(position);
        entry.hwnd = control;
        entry.horizontal = (style & UDS_HORZ) ? 1 : 0;
        entry.prevProc = subclassControl(control, slot, position, &upDownProc);
    }
}

int upDownHitTest(int slot, int position, LPARAM lParam)
{
    UpDownEntry* entry = entryAt(slot, position);
    if (!entry)
        return 0;
    RECT r{};
    GetWindowRect(entry->hwnd, &r);
    return upDownHalfAt(upDownHalves(r.right - r.left, r.bottom - r.top, entry->horizontal != 0), lParam);
}

void paintUpDown(int slot, int position, std::optional<int> hover, std::optional<int> pressed,
                 std::optional<LPARAM> mouse)
{
    UpDownEntry* entry = entryAt(slot, position);
    if (!entry)
        return;
    HWND control = entry->hwnd;
    // A hidden control shows nothing, and its picture must not reach the
    // window's composite image.
    if (!IsWindowVisible(control))
        return;
    RECT window{};
    if (!GetWindowRect(control, &window))
        return;
    int w = window.right - window.left, h = window.bottom - window.top;
    HDC canvas = makeControlCanvas(control, RECT{0, 0, w, h});
    if (!canvas)
        return;
    ++g_paintCount;

    UpDownHalves halves = upDownHalves(w, h, entry->horizontal != 0);
    // A disabled control takes no input, so it never shows the mouse on it.
    bool hot = hover.value_or(entry->hover) != 0 && IsWindowEnabled(control);
    bool down = pressed.value_or(entry->buttonDown) != 0;
    int hotHalf = hot ? upDownHalfAt(halves, mouse.value_or(entry->lastMousePos)) : -1;

    gfx::Graphics g;
    g.fromHdc(canvas);
    g.setSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.setCompositingQuality(Gdiplus::CompositingQualityHighQuality);
    if (w > 1 && h > 1) {
        gfx::GraphicsPath ground;
        ground.create();
        gfx::addRoundRect(ground, 0, 0, float(w - 1), float(h - 1), kCornerSize);
        gfx::SolidBrush white;
        white.create(toArgb(kWhite, kGroundAlpha));
        g.fillPath(white, ground);
        white.release();
        ground.release();
    }
    for (int half = 0; half < 2; ++half) {
        HalfLook look = HalfLook::Normal;
        if (half == hotHalf)
            look = down ? HalfLook::Pressed : HalfLook::Hot;
        drawHalf(g, halves, half, look);
    }
    g.release();

    // The part under the buddy keeps what the composite image has there, so
    // presenting the canvas leaves it as the buddy drew it.
    RECT buddy = underBuddy(control);
    if (!IsRectEmpty(&buddy)) {
        RECT at = rectInTopWindow(control);
        BitBlt(canvas, buddy.left, buddy.top, buddy.right - buddy.left, buddy.bottom - buddy.top,
               skinAt(slot).compositeDc, at.left + buddy.left, at.top + buddy.top, SRCCOPY);
    }
    presentControlImage(control, canvas, false, false);
    HDC dc = GetWindowDC(control);
    if (!IsRectEmpty(&buddy))
        ExcludeClipRect(dc, buddy.left, buddy.top, buddy.right, buddy.bottom);
    BitBlt(dc, 0, 0, w, h, canvas, 0, 0, SRCCOPY);
    ReleaseDC(control, dc);
    gfx::releaseCachedDc(canvas);
}

unsigned long upDownPaintCount() { return g_paintCount; }

LRESULT CALLBACK upDownProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = propInt(hwnd, kPropOwnerSlot);
    int position = propInt(hwnd, kPropListId);
    UpDownEntry* entry = entryAt(slot, position);
    if (!entry || entry->hwnd != hwnd)
        return passOn(hwnd, msg, wp, lp);
    WindowSkin& skin = skinAt(slot);

    switch (msg) {
    case WM_MOVE:
        paintUpDown(slot, position);
        break;
    case WM_PAINT:
        paintUpDown(slot, position);
        // The control's own painting never runs; this validates the update.
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_ERASEBKGND:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return 1;
    case WM_NCPAINT:
        return 1;
    case WM_MOUSEMOVE: {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        skin.hotIndex = position;
        // A repaint the control asks for later (it was uncovered, enabled,
        // invalidated) then keeps the same half hot.
        entry->lastMousePos = lp;
        int part = upDownHitTest(slot, position, lp);
        // Repaint only when another control, kind or half became hot.
        if (skin.hotDrawnIndex != skin.hotIndex || skin.hotKind != kKindUpDown || part != entry->hotPart) {
            paintUpDown(slot, position, 1, std::nullopt, lp);
            entry->hover = 1;
            skin.hotDrawnIndex = skin.hotIndex;
            skin.hotKind = kKindUpDown;
            entry->hotPart = part;
        }
        break;
    }
    case WM_LBUTTONDOWN:
        entry->buttonDown = 1;
        entry->lastMousePos = lp;
        break;
    case WM_LBUTTONUP:
        entry->buttonDown = 0;
        entry->lastMousePos = lp;
        break;
    case WM_MOUSELEAVE:
        skin.hotDrawnIndex = 0;
        entry->hover = 0;
        paintUpDown(slot, position, 0);
        break;
    default:
        break;
    }
    return passOn(hwnd, msg, wp, lp);
}

} // namespace velkaro::skin
