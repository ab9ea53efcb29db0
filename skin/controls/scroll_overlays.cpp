/*
 * Paints skinned scroll bars over edit boxes and list-type controls. Each overlay's handle and its
 * last part rectangles live in the control's entry, which is reached through the control's
 * owner-slot and list-id properties. All geometry comes from layoutScrollOverlay, fed by
 * GetScrollBarInfo with the arrow length worked out again from the bar's rectangle.
 * paintScrollOverlay draws track, thumb and buttons with GDI+ into a cached canvas, records the
 * part rectangles and copies the canvas onto the overlay; hoverScrollBars and leaveScrollBars
 * store the hot part and repaint, syncScrollOverlays shows, hides and moves the overlays, and
 * refreshStaleOverlays repaints when a fresh layout's rectangles differ from the recorded ones.
 */
#include "skin/controls/scroll_overlays.h"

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

#include <windowsx.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace velkaro::skin {

namespace {

using gfx::toArgb;
using Gdiplus::PointF;
using Gdiplus::RectF;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// Below this size a width, height or distance between points counts as zero, so float rounding in
// a layout cannot produce a sliver path or a gradient with no direction.
constexpr double kTolerance = 1e-7;
// Where an overlay waits, hidden, until its control is shown.
constexpr int kParkedSize = 10;
// The arrow pictures' sizes, for a hit test that draws nothing.
constexpr SIZE kVerticalArrow{7, 4};
constexpr SIZE kHorizontalArrow{4, 7};

LONG scrollObject(ScrollOrientation o) { return o == ScrollOrientation::Vertical ? OBJID_VSCROLL : OBJID_HSCROLL; }
// The style bit that tells whether the control shows that bar now; the repaint, sync and refresh
// paths all test it before touching the overlay.
DWORD scrollStyle(ScrollOrientation o) { return o == ScrollOrientation::Vertical ? WS_VSCROLL : WS_HSCROLL; }

DWORD styleOf(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }

// The length of the bar's arrow buttons along it: square, as thick as the
// bar, and half the bar each when it is shorter than two of them. Worked out
// from the bar's rectangle rather than read from dxyLineButton, which systems
// fill differently (Wine puts the thumb's length there, as the field's
// documentation words it).
int arrowLength(const SCROLLBARINFO& info, ScrollOrientation o)
{
    const RECT& r = info.rcScrollBar;
    int thick = o == ScrollOrientation::Vertical ? r.right - r.left : r.bottom - r.top;
    int length = o == ScrollOrientation::Vertical ? r.bottom - r.top : r.right - r.left;
    if (thick <= 0 || length <= 0)
        return 0;
    // Example: a vertical bar 17 wide and 100 tall gives 17; one 17 wide and only 30 tall is
    // shorter than 34, so each arrow gets 15. A zero or negative side gives 0.
    return length < 2 * thick ? length / 2 : thick;
}

// The bar as the system reports it, its arrow length in dxyLineButton; a
// failed query leaves it zero-filled.
SCROLLBARINFO barInfo(HWND control, ScrollOrientation o)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    // On failure the struct is reset rather than left partly written, so its rectangle is empty
    // and arrowLength yields 0.
    if (!GetScrollBarInfo(control, scrollObject(o), &info)) {
        info = SCROLLBARINFO{};
        info.cbSize = sizeof info;
    }
    // The worked-out length replaces whatever the system wrote, and every layout reads its button
    // width e from here.
    info.dxyLineButton = arrowLength(info, o);
    return info;
}

bool isEditClass(HWND control)
{
    char name[256] = {};
    GetClassNameA(control, name, 255);
    // Only the exact, case-sensitive name "Edit" selects the edit list; every other class is
    // looked up among the list controls.
    return std::strcmp(name, "Edit") == 0;
}

// The two entry fields that hold one of the control's overlays.
struct OverlayFields {
    // Both point into the skin's own entry, so writing through them changes the recorded state
    // directly.
    HWND* overlay;
    ScrollPartRects* parts;
};

// The control's entry fields for an orientation, found through its
// properties; nothing when they lead to no entry of this control.
std::optional<OverlayFields> overlayFields(HWND control, ScrollOrientation o)
{
    if (!control)
        return std::nullopt;
    // The slot names the window's skin and the list id is the entry's key in that skin's list;
    // both are checked before any use.
    int slot = propInt(control, kPropOwnerSlot);
    int position = propInt(control, kPropListId);
    if (!isValidSlot(slot))
        return std::nullopt;
    WindowSkin& skin = skinAt(slot);
    auto pick = [&](auto& list) -> std::optional<OverlayFields> {
        if (!list.contains(position))
            return std::nullopt;
        auto& entry = list.at(position);
        // The entry under that key must belong to this very control, so a stale property that
        // leads to another window's entry gives nothing.
        if (entry.hwnd != control)
            return std::nullopt;
        if (o == ScrollOrientation::Vertical)
            return OverlayFields{&entry.vOverlay, &entry.vPartRects};
        return OverlayFields{&entry.hOverlay, &entry.hPartRects};
    };
    return isEditClass(control) ? pick(skin.editControls) : pick(skin.listControls);
}

HWND overlayOf(HWND control, ScrollOrientation o)
{
    std::optional<OverlayFields> fields = overlayFields(control, o);
    return fields ? *fields->overlay : nullptr;
}

// The overlay's place in its parent: the bar's rectangle relative to the
// parent's window rectangle (not its client area).
RECT barInParent(HWND control, ScrollOrientation o)
{
    RECT parent{};
    GetWindowRect(GetParent(control), &parent);
    RECT bar = barInfo(control, o).rcScrollBar;
    // Both rectangles are in screen coordinates, so subtracting the parent's top-left leaves an
    // offset. Example: parent at (100, 50) and bar at (380, 80)-(397, 300) give (280, 30)-(297,
    // 250).
    OffsetRect(&bar, -parent.left, -parent.top);
    return bar;
}

void placeOverlay(HWND overlay, HWND control, ScrollOrientation o)
{
    RECT bar = barInParent(control, o);
    // HWND_TOP raises the overlay above its siblings so it covers the bar; with no flags the call
    // both moves and resizes it.
    SetWindowPos(overlay, HWND_TOP, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, 0);
}

SIZE overlaySize(HWND overlay)
{
    RECT r{};
    GetWindowRect(overlay, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

SIZE defaultArrowSize(ScrollOrientation o)
{
    return o == ScrollOrientation::Vertical ? kVerticalArrow : kHorizontalArrow;
}

OverlayLayout layoutVertical(int width, int height, const SCROLLBARINFO& bar, SIZE up, SIZE down)
{
    float w = float(width), h = float(height);
    float e = float(bar.dxyLineButton);
    float t = float(bar.xyThumbTop), b = float(bar.xyThumbBottom);
    OverlayLayout l;
    // The arrows' hit rectangles and drawn boxes have a fixed height of 16 and 15 pixels; e sets
    // only their width. Example: width 17, height 200, e 17 and thumb 40..80 give a thumb box (1,
    // 40, 14, 39), a first box (1, 1, 14, 15) and a second at y 183; a 7 x 4 up arrow lands at (5,
    // 7).
    l.parts.firstArrow = RECT{1, 1, width - 2, 17};
    l.parts.secondArrow = RECT{1, height - 17, width - 2, height - 1};
    l.parts.thumb = RECT{1, bar.xyThumbTop, bar.dxyLineButton + 1, bar.xyThumbBottom};
    l.track = RectF(0, 0, w, h);
    // The track's gradient runs across the bar's thickness, left to right on a vertical bar and
    // top to bottom on a horizontal one.
    l.trackFrom = PointF(0, 0);
    l.trackTo = PointF(w, 0);
    l.thumb = RectF((w - e) / 2 + 1, t, e - 3, (b - t) - 1);
    l.thumbFrom = PointF(1, t);
    l.thumbTo = PointF(e - 2, t);
    l.first.outer = RectF(1, 1, e - 3, 15);
    l.first.inner = RectF(2, 2, e - 5, 12);
    l.first.hotFrom = PointF(1, 1);
    l.first.hotTo = PointF(e - 2, 1);
    l.first.arrow = POINT{LONG((e - float(up.cx)) / 2), LONG((15 - float(up.cy)) / 2 + 2)};
    l.second.outer = RectF(1, h - 17, e - 3, 15);
    l.second.inner = RectF(2, h - 15, e - 5, 12);
    l.second.hotFrom = PointF(1, h - 17);
    l.second.hotTo = PointF(e - 2, h - 17);
    l.second.arrow = POINT{LONG((e - float(down.cx)) / 2), LONG((h - 15) + (15 - float(down.cy)) / 2)};
    return l;
}

OverlayLayout layoutHorizontal(int width, int height, const SCROLLBARINFO& bar, SIZE left, SIZE right)
{
    float w = float(width), h = float(height);
    float e = float(bar.dxyLineButton);
    float t = float(bar.xyThumbTop), b = float(bar.xyThumbBottom);
    OverlayLayout l;
    l.parts.firstArrow = RECT{1, 1, 17, height - 2};
    // Not the mirror of the vertical bar's: the right button's part ends at
    // W - 4 and reaches the bottom row.
    l.parts.secondArrow = RECT{width - 17, 1, width - 4, height - 1};
    l.parts.thumb = RECT{bar.xyThumbTop, 1, bar.xyThumbBottom, bar.dxyLineButton + 1};
    l.track = RectF(0, 0, w, h);
    l.trackFrom = PointF(0, 0);
    l.trackTo = PointF(0, h);
    // The thumb's length is the system's thumb span less one, so a span of 1 or less leaves no
    // area and layoutScrollOverlay hides the thumb.
    l.thumb = RectF(t, (h - e) / 2 + 1, (b - t) - 1, e - 3);
    l.thumbFrom = PointF(t, 1);
    l.thumbTo = PointF(t, e - 2);
    l.first.outer = RectF(1, 1, 15, e - 3);
    l.first.inner = RectF(2, 2, 12, e - 5);
    l.first.hotFrom = PointF(1, 1);
    l.first.hotTo = PointF(1, e - 2);
    l.first.arrow = POINT{LONG((15 - float(left.cx)) / 2 + 2), LONG((e - float(left.cy)) / 2)};
    l.second.outer = RectF(w - 17, 1, 15, e - 3);
    l.second.inner = RectF(w - 15, 2, 12, e - 5);
    l.second.hotFrom = PointF(w - 17, 1);
    l.second.hotTo = PointF(w - 17, e - 2);
    l.second.arrow = POINT{LONG((w - 17) + (15 - float(right.cx)) / 2), LONG((e - float(right.cy)) / 2)};
    return l;
}

bool hasArea(const RectF& r) { return r.Width > kTolerance && r.Height > kTolerance; }

// All four edges count as inside, so two parts that share an edge both hold a point on it, and the
// order of the tests decides.
bool inside(const RECT& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool sameParts(const ScrollPartRects& a, const ScrollPartRects& b)
{
    // hotPart is left out, so a change of hot part alone never makes a layout count as stale.
    return sameRect(a.firstArrow, b.firstArrow) && sameRect(a.secondArrow, b.secondArrow) && sameRect(a.thumb, b.thumb);
}

// A rounded path of the box; false (and no path) for a box without area,
// which a bar too short or too thin for its buttons leaves.
bool roundPath(gfx::GraphicsPath& path, const RectF& box, int corner)
{
    if (!hasArea(box))
        return false;
    path.create();
    gfx::addRoundRect(path, box.X, box.Y, box.Width, box.Height, corner);
    return true;
}

// A gradient needs two distinct points to have a direction; a bar too thin
// for its buttons can bring them together, and then the layer is left out.
void fillGradient(gfx::Graphics& g, const gfx::GraphicsPath& path, PointF from, PointF to, Gdiplus::ARGB c1,
                  Gdiplus::ARGB c2)
{
    if (std::fabs(from.X - to.X) <= kTolerance && std::fabs(from.Y - to.Y) <= kTolerance)
        return;
    gfx::LinearGradientBrush brush;
    brush.create(from, to, c1, c2);
    g.fillPath(brush, path);
    brush.release();
}

void fillSolid(gfx::Graphics& g, const gfx::GraphicsPath& path, Gdiplus::ARGB colour)
{
    gfx::SolidBrush brush;
    brush.create(colour);
    g.fillPath(brush, path);
    brush.release();
}

void outline(gfx::Graphics& g, const gfx::GraphicsPath& path, Gdiplus::ARGB colour)
{
    gfx::Pen pen;
    pen.create(colour, 1.0f);
    g.drawPath(pen, path);
    pen.release();
}

// Only the state of the bar as a whole is read, and it must equal the unavailable flag exactly; a
// state with other bits set as well counts as enabled.
bool barDisabled(const SCROLLBARINFO& bar) { return bar.rgstate[0] == STATE_SYSTEM_UNAVAILABLE; }

void drawTrack(gfx::Graphics& g, const OverlayLayout& l, COLORREF skin)
{
    gfx::GraphicsPath path;
    path.create();
    path.addRectangle(l.track.X, l.track.Y, l.track.Width, l.track.Height);
    // The skin colour at alpha 40 fades into opaque white.
    fillGradient(g, path, l.trackFrom, l.trackTo, toArgb(skin, 40), toArgb(kWhite, 255));
    path.release();
}

void drawThumb(gfx::Graphics& g, const OverlayLayout& l, int hotPart, COLORREF skin)
{
    gfx::GraphicsPath path;
    if (!l.thumbShown || !roundPath(path, l.thumb, 5))
        return;
    // A hot thumb gets a white base layer before the two gradients; each layer is painted over the
    // one before.
    if (hotPart == kScrollPartThumb)
        fillSolid(g, path, toArgb(kWhite, 180));
    fillGradient(g, path, l.thumbFrom, l.thumbTo, toArgb(kWhite, 150), toArgb(skin, 150));
    fillGradient(g, path, l.thumbFrom, l.thumbTo, toArgb(kWhite, 0), toArgb(kWhite, 150));
    outline(g, path, toArgb(kBlack, 100));
    path.release();
}

void drawButton(gfx::Graphics& g, const OverlayButtonLayout& b, bool hot, const gfx::Image* arrow, COLORREF skin)
{
    gfx::GraphicsPath outer;
    if (roundPath(outer, b.outer, 5)) {
        // Only a hot button gets the gradient fill; an idle one shows just its two outlines and
        // the picture.
        if (hot)
            fillGradient(g, outer, b.hotFrom, b.hotTo, toArgb(kWhite, 100), toArgb(skin, 150));
        outline(g, outer, toArgb(kBlack, 60));
        outer.release();
    }
    gfx::GraphicsPath inner;
    if (roundPath(inner, b.inner, 3)) {
        outline(g, inner, toArgb(kWhite, 150));
        inner.release();
    }
    // Unscaled: the picture's own pixel size, whatever resolution it carries.
    if (arrow)
        g.drawImageRect(*arrow, float(b.arrow.x), float(b.arrow.y), float(arrow->width()), float(arrow->height()));
}

struct ArrowPictures {
    const gfx::Image* first = nullptr;
    const gfx::Image* second = nullptr;
    // Either picture may be null when decodedPicture finds nothing; sizeOf then gives 0 x 0, which
    // puts the arrow's corner at the button's middle, and drawButton draws no picture.
    explicit ArrowPictures(ScrollOrientation o)
    {
        const SkinImages& images = skinImages();
        bool vertical = o == ScrollOrientation::Vertical;
        first = decodedPicture(vertical ? images.arrowUp : images.arrowLeft);
        second = decodedPicture(vertical ? images.arrowDown : images.arrowRight);
    }
    static SIZE sizeOf(const gfx::Image* image)
    {
        return image ? SIZE{LONG(image->width()), LONG(image->height())} : SIZE{0, 0};
    }
};

// The layout of the overlay as it stands now: its size and the bar's state.
OverlayLayout currentLayout(HWND control, HWND overlay, ScrollOrientation o, SIZE firstArrow, SIZE secondArrow)
{
    SIZE size = overlaySize(overlay);
    return layoutScrollOverlay(o, size.cx, size.cy, barInfo(control, o), firstArrow, secondArrow);
}

// Records the part the mouse is over; the bar is repainted when it
// changed, or always when asked.
void setHotPart(HWND control, ScrollOrientation orientation, int hotPart, bool repaint)
{
    std::optional<OverlayFields> fields = overlayFields(control, orientation);
    if (!fields || !*fields->overlay)
        return;
    // Example: moving from the thumb (1) to the first arrow (3) repaints; staying on the thumb
    // repaints only when the caller asks.
    repaint = repaint || fields->parts->hotPart != hotPart;
    fields->parts->hotPart = hotPart;
    if (repaint)
        repaintBarOverlay(control, orientation);
}

} // namespace

OverlayLayout layoutScrollOverlay(ScrollOrientation orientation, int width, int height, const SCROLLBARINFO& bar,
                                  SIZE firstArrow, SIZE secondArrow)
{
    OverlayLayout l = orientation == ScrollOrientation::Vertical
                          ? layoutVertical(width, height, bar, firstArrow, secondArrow)
                          : layoutHorizontal(width, height, bar, firstArrow, secondArrow);
    // Hidden when the bar is disabled or when the thumb box has no area, as with a thumb span of 1
    // pixel that leaves a height of 0.
    l.thumbShown = !barDisabled(bar) && hasArea(l.thumb);
    return l;
}

HWND createScrollOverlay(HWND control, ScrollOrientation orientation, int visible)
{
    HWND parent = GetParent(control);
    if (!parent)
        return nullptr;
    // Any value of visible other than 1 parks the overlay hidden at (0, 0), 10 x 10.
    RECT place{0, 0, kParkedSize, kParkedSize};
    DWORD style = WS_CHILD | WS_DISABLED | WS_CLIPCHILDREN;
    if (visible == 1) {
        place = barInParent(control, orientation);
        style |= WS_VISIBLE;
    }
    int x = place.left, y = place.top, w = place.right - place.left, h = place.bottom - place.top;
    HWND overlay = CreateWindowExA(0, "Static", "", style, x, y, w, h, parent, nullptr, GetModuleHandleA(nullptr),
                                   nullptr);
    if (!overlay)
        return nullptr;
    // The target property is how scrollOverlayProc finds the control again; the owner slot is
    // searched for from the overlay's own position in the window tree.
    SetPropA(overlay, kPropOverlayTarget, control);
    setPropInt(overlay, kPropOwnerSlot, findSkinSlotUpward(overlay));
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongA(overlay, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&scrollOverlayProc)));
    setPropProc(overlay, kPropPrevProc, previous);
    // Repeats the placement with HWND_TOP to raise the overlay to the top of its siblings' order.
    SetWindowPos(overlay, HWND_TOP, x, y, w, h, 0);
    return overlay;
}

void paintScrollOverlay(HWND control, ScrollOrientation orientation, int hotPart)
{
    std::optional<OverlayFields> fields = overlayFields(control, orientation);
    if (!fields || !*fields->overlay)
        return;
    HWND overlay = *fields->overlay;
    // A hidden overlay shows nothing; painting it would only leave a bar in
    // the window's composite image where the overlay waits.
    if (!IsWindow(overlay) || !(styleOf(overlay) & WS_VISIBLE))
        return;

    // The pictures' real sizes go into the layout, so each arrow is centred on its button.
    ArrowPictures arrows(orientation);
    SIZE size = overlaySize(overlay);
    SCROLLBARINFO bar = barInfo(control, orientation);
    OverlayLayout l = layoutScrollOverlay(orientation, size.cx, size.cy, bar, ArrowPictures::sizeOf(arrows.first),
                                          ArrowPictures::sizeOf(arrows.second));
    // The fresh part rectangles overwrite the recorded ones, but the recorded hot part is saved
    // and put back, so the hotPart argument changes only this paint's look.
    int hover = fields->parts->hotPart;
    *fields->parts = l.parts;
    fields->parts->hotPart = hover;

    HDC canvas = makeControlCanvas(overlay, RECT{0, 0, size.cx, size.cy});
    if (!canvas)
        return;
    COLORREF skin = engineSettings().skinColor;
    // On a disabled bar no arrow is drawn hot, and layoutScrollOverlay has already hidden the
    // thumb.
    bool disabled = barDisabled(bar);
    {
        gfx::Graphics g;
        g.fromHdc(canvas);
        drawTrack(g, l, skin);
        drawThumb(g, l, hotPart, skin);
        drawButton(g, l.first, hotPart == kScrollPartFirstArrow && !disabled, arrows.first, skin);
        drawButton(g, l.second, hotPart == kScrollPartSecondArrow && !disabled, arrows.second, skin);
        g.release();
    }
    // When the overlay belongs to a valid skin slot, the image is also handed to
    // presentControlImage; the direct copy below happens in every case.
    if (isValidSlot(ownerSlotOf(overlay, false)))
        presentControlImage(overlay, canvas, false, false);
    HDC dc = GetDC(overlay);
    BitBlt(dc, 0, 0, size.cx, size.cy, canvas, 0, 0, SRCCOPY);
    ReleaseDC(overlay, dc);
    gfx::releaseCachedDc(canvas);
}

void repaintBarOverlay(HWND control, ScrollOrientation orientation)
{
    std::optional<OverlayFields> fields = overlayFields(control, orientation);
    if (fields && (styleOf(control) & scrollStyle(orientation)))
        paintScrollOverlay(control, orientation, fields->parts->hotPart);
}

void repaintBarOverlays(HWND control)
{
    repaintBarOverlay(control, ScrollOrientation::Vertical);
    repaintBarOverlay(control, ScrollOrientation::Horizontal);
}

int hitTestScrollOverlay(HWND control, ScrollOrientation orientation, LPARAM lp)
{
    HWND overlay = overlayOf(control, orientation);
    if (!overlay || !IsWindow(overlay))
        return kScrollPartNone;
    RECT r{};
    GetWindowRect(overlay, &r);
    // lParam carries screen coordinates; subtracting the overlay's window origin gives the
    // overlay's own coordinates, which the layout uses.
    int x = GET_X_LPARAM(lp) - r.left;
    int y = GET_Y_LPARAM(lp) - r.top;
    // The part rectangles do not depend on the arrow pictures' sizes, so fixed sizes serve and no
    // picture needs decoding.
    SIZE arrow = defaultArrowSize(orientation);
    OverlayLayout l = currentLayout(control, overlay, orientation, arrow, arrow);
    // The first rectangle that holds the point wins: where an arrow and the
    // thumb touch, the arrow.
    if (inside(l.parts.firstArrow, x, y))
        return kScrollPartFirstArrow;
    if (inside(l.parts.secondArrow, x, y))
        return kScrollPartSecondArrow;
    if (inside(l.parts.thumb, x, y))
        return kScrollPartThumb;
    return kScrollPartNone;
}

void hoverScrollBars(HWND control, WPARAM hitCode, LPARAM lp)
{
    for (ScrollOrientation o : {ScrollOrientation::Vertical, ScrollOrientation::Horizontal}) {
        // The bar under the mouse repaints at every move; the other only
        // when it loses its hot part.
        bool over = hitCode == (o == ScrollOrientation::Vertical ? HTVSCROLL : HTHSCROLL);
        setHotPart(control, o, over ? hitTestScrollOverlay(control, o, lp) : kScrollPartNone, over);
    }
    // TME_NONCLIENT asks for WM_NCMOUSELEAVE when the mouse leaves the control's non-client area,
    // so the hot parts can be cleared then.
    if (hitCode == HTVSCROLL || hitCode == HTHSCROLL) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
        tme.hwndTrack = control;
        TrackMouseEvent(&tme);
    }
}

void leaveScrollBars(HWND control)
{
    // With repaint false, only a bar whose hot part actually changes is repainted.
    setHotPart(control, ScrollOrientation::Vertical, kScrollPartNone, false);
    setHotPart(control, ScrollOrientation::Horizontal, kScrollPartNone, false);
}

void syncScrollOverlays(HWND control)
{
    HWND vertical = overlayOf(control, ScrollOrientation::Vertical);
    HWND horizontal = overlayOf(control, ScrollOrientation::Horizontal);
    if (!vertical && !horizontal)
        return;
    bool edit = isEditClass(control);
    struct Item {
        HWND overlay;
        ScrollOrientation orientation;
    };
    const Item items[] = {{vertical, ScrollOrientation::Vertical}, {horizontal, ScrollOrientation::Horizontal}};
    for (const Item& item : items) {
        if (!item.overlay)
            continue;
        DWORD style = styleOf(control);
        bool hasBar = style & scrollStyle(item.orientation);
        if (edit)
            ShowWindow(item.overlay, hasBar && (style & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
        else if (hasBar)
            ShowWindow(item.overlay, IsWindowVisible(control) ? SW_SHOWNA : SW_HIDE);
        // A list-type control that lost the bar leaves its overlay as it was.
    }
    // The overlays of a hidden control keep their last place; they are moved only while it is
    // visible.
    if (!(styleOf(control) & WS_VISIBLE))
        return;
    for (const Item& item : items)
        if (item.overlay && IsWindow(item.overlay))
            placeOverlay(item.overlay, control, item.orientation);
}

void refreshStaleOverlays(HWND control)
{
    for (ScrollOrientation o : {ScrollOrientation::Vertical, ScrollOrientation::Horizontal}) {
        if (!(styleOf(control) & scrollStyle(o)))
            continue;
        std::optional<OverlayFields> fields = overlayFields(control, o);
        if (!fields || !*fields->overlay || !(styleOf(*fields->overlay) & WS_VISIBLE))
            continue;
        SIZE arrow = defaultArrowSize(o);
        // A fresh layout from the bar's state now. Example: after a scroll the thumb's top moves
        // from 40 to 52, its rectangle differs from the recorded one, and the bar is repainted.
        OverlayLayout now = currentLayout(control, *fields->overlay, o, arrow, arrow);
        if (!sameParts(now.parts, *fields->parts))
            paintScrollOverlay(control, o, fields->parts->hotPart);
    }
}

void destroyScrollOverlays(HWND control)
{
    for (ScrollOrientation o : {ScrollOrientation::Vertical, ScrollOrientation::Horizontal}) {
        std::optional<OverlayFields> fields = overlayFields(control, o);
        if (!fields || !*fields->overlay)
            continue;
        HWND overlay = *fields->overlay;
        *fields->overlay = nullptr;
        if (IsWindow(overlay))
            DestroyWindow(overlay);
    }
}

LRESULT CALLBACK scrollOverlayProc(HWND overlay, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND control = static_cast<HWND>(GetPropA(overlay, kPropOverlayTarget));
    // The orientation comes from matching this handle against the control's two entries; a control
    // with no entry, or an overlay it no longer records, leaves it empty.
    std::optional<ScrollOrientation> orientation;
    for (ScrollOrientation o : {ScrollOrientation::Vertical, ScrollOrientation::Horizontal})
        if (overlayOf(control, o) == overlay)
            orientation = o;

    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint validate the update region even when nothing is painted; the
        // painting itself goes through paintScrollOverlay's own DC, not ps.hdc.
        BeginPaint(overlay, &ps);
        if (orientation)
            if (std::optional<OverlayFields> fields = overlayFields(control, *orientation))
                paintScrollOverlay(control, *orientation, fields->parts->hotPart);
        EndPaint(overlay, &ps);
        return DefWindowProcA(overlay, msg, wp, lp);
    }
    if (msg == WM_DESTROY && orientation) {
        // The entry forgets an overlay that is going, so nothing paints or
        // renumbers a dead window.
        if (std::optional<OverlayFields> fields = overlayFields(control, *orientation))
            *fields->overlay = nullptr;
    }
    // The procedure replaced at creation gets every message this one does not answer in full,
    // WM_DESTROY included.
    WNDPROC previous = propProc(overlay, kPropPrevProc);
    if (!previous)
        return DefWindowProcA(overlay, msg, wp, lp);
    return CallWindowProcA(previous, overlay, msg, wp, lp);
}

} // namespace velkaro::skin
