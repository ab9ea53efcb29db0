/*
 * Draws the caption's buttons into the window's back buffer and onto the screen, hit-tests them
 * and carries out their actions. Each look starts by copying the button's pixels back from
 * captionDc, the unlit copy of the caption band, into frameDc. Fills, gloss, glyph and separators
 * are then layered over them, and incremental draws copy only those pixels to the window.
 * hoverBookkeeping and leaveBookkeeping turn changes of hotButton into fadeIn/fadeOut pairs, and
 * fadeStep advances both pairs by one step per call until it kills the timer.
 */
#include "skin/core/skin_images.h"
#include "skin/frame/caption_buttons.h"

#include "skin/core/engine.h"
#include "skin/core/registry.h"

#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/graphics_path.h>
#include <velkaro/gfx/image.h>
#include <velkaro/gfx/pen.h>
#include <velkaro/gfx/shapes.h>

namespace velkaro::skin {

// The caption button under the mouse, 1-based with 0 = none. It is compared with the record's
// hotCaptionButton to start fades, and it picks the glyph of a pressed look.
int hotButton = 0;

namespace {

using gfx::toArgb;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// Hit-testing is strictly inside a button's bounds, so a point exactly on the edge between two
// buttons belongs to neither.
constexpr double kTolerance = 1e-7;

struct ButtonBox {
    int x, y, w, h;
};

ButtonBox boxOf(const WindowSkin& skin, const CaptionButton& b)
{
    // The box starts one column left of bounds.x, truncated, and one row below the strip's top;
    // e.g. bounds.x 100.6 gives x = int(99.6) = 99.
    return {int(b.bounds.x - 1), skin.buttonStripTop + 1, b.width, b.height};
}

// The pixels button n owns: from the column left of its box (where its left
// separator lies) to the column before the next button's, which that button
// draws on (its gloss and separator start there); the last button owns its
// right column too. A render draws the buttons from left to right, so each
// one's look shows on exactly these pixels; a button drawn on its own keeps
// to them and leaves its neighbours' pixels as they are.
RECT ownedPixels(const WindowSkin& skin, int n)
{
    ButtonBox r = boxOf(skin, skin.captionButtons.at(n));
    // E.g. the last button with box x 99 and w 26 owns columns 98 to 125 (right 126 is exclusive)
    // and rows y to y + h inclusive.
    int right = r.x + r.w + (n == skin.captionButtons.count() ? 1 : 0);
    return RECT{r.x - 1, r.y, right, r.y + r.h + 1};
}

// The close button's outline: open at the bottom, rounded at the top right
// like the window's corner.
void addCloseShape(gfx::GraphicsPath& path, float x, float y, float w, float h)
{
    // The path starts at the bottom left and goes up, so the bottom edge is its only open side;
    // the 90-degree arc from 270 rounds the top-right corner inside a 5-pixel box.
    path.addLine(x, y + h, x, y);
    path.addLine(x, y, x + w - 5, y);
    path.addArc(x + w - 5, y, 5, 5, 270, 90);
    path.addLine(x + w, y + 5, x + w, y + h);
}

void fillVertical(gfx::Graphics& g, const gfx::GraphicsPath& path, float x, float y0, float y1, Gdiplus::ARGB from,
                  Gdiplus::ARGB to)
{
    gfx::LinearGradientBrush brush;
    brush.create({x, y0}, {x, y1}, from, to);
    g.fillPath(brush, path);
    brush.release();
}

const gfx::Bytes& glyphOf(const WindowSkin& skin, const CaptionButton& b)
{
    // A maximized window's maximize button shows its alternate picture instead of its usual one.
    return b.kind == kCaptionMaximize && skin.maximized == 1 ? b.altPicture : b.picture;
}

void drawGlyph(gfx::Graphics& g, const gfx::Bytes& bytes, float x, float y, float w, float h)
{
    // Bytes that do not decode draw nothing, and the rest of the look is still drawn.
    if (const gfx::Image* glyph = decodedPicture(bytes))
        g.drawImageRect(*glyph, x, y, w, h);
}

void separatorAt(gfx::Graphics& g, const WindowSkin& skin, float boundsX, int alpha)
{
    // The separator runs down the column two pixels left of the button's bounds, fading from alpha
    // to clear; e.g. bounds.x 100.6 draws at column 98.
    float sx = float(int(boundsX - 2));
    float top = float(skin.buttonStripTop);
    gfx::LinearGradientBrush fade;
    fade.create({sx, top}, {sx, top + float(skin.buttonStripHeight) - 3}, toArgb(kBlack, alpha), toArgb(kBlack, 0));
    gfx::Pen pen;
    pen.fromBrush(fade, 1.0f);
    g.drawLine(pen, sx, top + 1, sx, top + float(skin.buttonStripHeight) - 4);
    pen.release();
    fade.release();
}

void drawButtonSeparators(gfx::Graphics& g, const WindowSkin& skin, int n)
{
    // The leftmost button's own separator is darker (alpha 100) than the rest (60); each button
    // also draws the separator left of the button after it.
    separatorAt(g, skin, skin.captionButtons.at(n).bounds.x, n == 1 ? 100 : 60);
    if (n < skin.captionButtons.count())
        separatorAt(g, skin, skin.captionButtons.at(n + 1).bounds.x, 60);
}

void drawHotBackdrop(gfx::Graphics& g, WindowSkin& skin, int n, int a)
{
    const CaptionButton& b = skin.captionButtons.at(n);
    ButtonBox r = boxOf(skin, b);
    float x = float(r.x), y = float(r.y), w = float(r.w), h = float(r.h);
    RECT owned = ownedPixels(skin, n);
    // The owned pixels are first restored from the unlit caption copy, so each step of a fade
    // starts from a clean band and never stacks on the step before.
    BitBlt(skin.frameDc, owned.left, owned.top, owned.right - owned.left, owned.bottom - owned.top, skin.captionDc,
           owned.left, owned.top, SRCCOPY);
    // At alpha 0 the fills and the outline below are wholly transparent:
    // drawn over the copied caption, they would change none of its pixels.
    if (a <= 0)
        return;

    gfx::GraphicsPath tab;
    tab.create();
    gfx::addTabOutline(tab, r.x, r.y, r.w, r.h, 1);
    // A faint dark wash at a fifth of the alpha goes down first; each fill fades to clear white at
    // the bottom of the box.
    fillVertical(g, tab, x, y, y + h + 1, toArgb(kBlack, a / 5), toArgb(kWhite, 0));
    if (b.kind != kCaptionClose) {
        // Ordinary buttons take the engine's skin colour in the tab shape; the close button takes
        // red in its own open-bottomed shape.
        fillVertical(g, tab, x, y, y + h + 1, toArgb(engineSettings().skinColor, a), toArgb(kWhite, 0));
    } else {
        gfx::GraphicsPath close;
        close.create();
        addCloseShape(close, x, y, w, h);
        fillVertical(g, close, x, y, y + h + 1, toArgb(kRed, a), toArgb(kWhite, 0));
        close.release();
    }
    tab.release();

    gfx::GraphicsPath outline;
    outline.create();
    // The outline covers only the top 80 percent of the box; e.g. h 18 gives int(14.4) = 14.
    int outlineHeight = int(r.h * 0.8);
    if (b.kind != kCaptionClose)
        gfx::addTabOutline(outline, r.x, r.y, r.w - 1, outlineHeight, 1);
    else
        addCloseShape(outline, x, y, w - 1, float(outlineHeight));
    gfx::LinearGradientBrush fade;
    fade.create({x, y}, {x, y + h + 1}, toArgb(kWhite, int(a * 0.8)), toArgb(kWhite, 0));
    gfx::Pen pen;
    pen.fromBrush(fade, 1.0f);
    g.drawPath(pen, outline);
    pen.release();
    fade.release();
    outline.release();
}

void copyToWindow(const WindowSkin& skin, const RECT& r)
{
    // The copy goes to the plain window DC, without excludeChildWindows.
    HDC dc = GetDC(skin.hwnd);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, skin.frameDc, r.left, r.top, SRCCOPY);
    ReleaseDC(skin.hwnd, dc);
}

void drawPressed(WindowSkin& skin, int n)
{
    const CaptionButton& b = skin.captionButtons.at(n);
    ButtonBox r = boxOf(skin, b);
    float x = float(r.x), y = float(r.y), w = float(r.w), h = float(r.h);
    gfx::Graphics g;
    g.fromHdc(skin.frameDc);
    // Kept to the box it restores and copies, so nothing of it stays in the
    // back buffer where the screen does not show it.
    g.setClipRect(x, y, w, h);
    // Only the button box is restored here, not the wider owned pixels, and only the box is copied
    // out below.
    BitBlt(skin.frameDc, r.x, r.y, r.w, r.h, skin.captionDc, r.x, r.y, SRCCOPY);

    gfx::GraphicsPath path;
    path.create();
    if (b.kind == kCaptionClose) {
        addCloseShape(path, x, y, w, h);
        // The close button's press is opaque red fading to a nearly clear white; the other buttons
        // get a translucent dark wash.
        fillVertical(g, path, x, y, y + h, toArgb(kRed, 255), toArgb(kWhite, 30));
    } else {
        path.addRectangle(x, y, w, h);
        fillVertical(g, path, x, y, y + h, toArgb(kBlack, 80), toArgb(kWhite, 5));
    }
    path.release();
    // The glyph follows the button the press found.
    const CaptionButton& shown = skin.captionButtons.contains(hotButton) ? skin.captionButtons.at(hotButton) : b;
    drawGlyph(g, glyphOf(skin, shown), x, y, w - 1, h);
    g.release();
    copyToWindow(skin, RECT{r.x, r.y, r.x + r.w, r.y + r.h});
}

} // namespace

// An n below 1 (no button) draws nothing, which lets the fade code pass an empty pair safely.
// Without both back-buffer DCs there is nothing to restore from, so the call returns.
void drawCaptionButton(int slot, int n, gfx::Graphics* graphics, bool full, bool pressed, int alpha)
{
    if (n < 1)
        return;
    WindowSkin& skin = skinAt(slot);
    if (!skin.frameDc || !skin.captionDc)
        return;
    // A press records shownPressed, so that renderFrame draws the pressed look again, and it
    // leaves shownAlpha as it was.
    if (pressed) {
        skin.captionButtons.at(n).shownPressed = 1;
        drawPressed(skin, n);
        return;
    }
    CaptionButton& shown = skin.captionButtons.at(n);
    // shownAlpha and shownPressed record the look now on screen; renderFrame redraws each button
    // with exactly these values.
    shown.shownAlpha = alpha;
    shown.shownPressed = 0;
    const CaptionButton& b = shown;
    ButtonBox r = boxOf(skin, b);

    // The incremental form draws exactly as the render does (the same
    // default smoothing): a fade that ends in the plain look leaves the
    // button as a full render of the frame draws it.
    gfx::Graphics own;
    gfx::Graphics* g = graphics;
    RECT owned = ownedPixels(skin, n);
    // An incremental call, or one with no Graphics given, draws through its own Graphics clipped
    // to the owned pixels and copies them to the window at the end. A full render draws through
    // the caller's Graphics and copies nothing.
    if (!full || !g) {
        own.fromHdc(skin.frameDc);
        own.setClipRect(float(owned.left), float(owned.top), float(owned.right - owned.left),
                        float(owned.bottom - owned.top));
        g = &own;
    }
    drawHotBackdrop(*g, skin, n, alpha);

    gfx::GraphicsPath gloss;
    gloss.create();
    // The gloss spans from one column left of the box down to all but its bottom row.
    gloss.addRectangle(float(r.x - 1), float(r.y), float(r.w + 1), float(r.h - 1));
    fillVertical(*g, gloss, float(r.x), float(r.y), float(r.y + r.h), toArgb(kWhite, 50), toArgb(kBlack, 0));
    gloss.release();

    drawGlyph(*g, glyphOf(skin, b), float(r.x), float(r.y), float(r.w), float(r.h));
    drawButtonSeparators(*g, skin, n);

    if (g == &own) {
        own.release();
        copyToWindow(skin, owned);
    }
}

bool pointInButtonStrip(int slot, LPARAM lParam)
{
    const WindowSkin& skin = skinAt(slot);
    // x is the signed low word, so a point left of the window stays negative. y is unsigned, so
    // its top bit is tested to reject negative coordinates.
    int x = short(LOWORD(lParam));
    unsigned y = HIWORD(lParam);
    return x >= skin.buttonStripLeft - 2 && x <= skin.buttonStripLeft + skin.buttonStripWidth &&
           int(y) <= skin.buttonStripHeight && !(y & 0x8000);
}

int captionButtonAt(int slot, int x, int y)
{
    WindowSkin& skin = skinAt(slot);
    // A quick reject against the strip comes first; the first button whose bounds strictly contain
    // the point wins.
    if (x < skin.buttonStripLeft || y < skin.buttonStripTop || y > skin.buttonStripTop + skin.buttonStripHeight)
        return 0;
    for (int i = 1; i <= skin.captionButtons.count(); ++i) {
        const FloatRect& r = skin.captionButtons.at(i).bounds;
        if (x > r.x + kTolerance && x < r.x + r.width - kTolerance && y > r.y + kTolerance &&
            y < r.y + r.height - kTolerance)
            return i;
    }
    return 0;
}

int findMaximizeButton(int slot)
{
    WindowSkin& skin = skinAt(slot);
    for (int i = 1; i <= skin.captionButtons.count(); ++i)
        if (skin.captionButtons.at(i).kind == kCaptionMaximize)
            return i;
    return 0;
}

void performCaptionButtonAction(int slot, int n)
{
    WindowSkin& skin = skinAt(slot);
    CaptionButton& b = skin.captionButtons.at(n);
    HWND hwnd = skin.hwnd;
    // Only close, maximize and minimize act; any other kind of button does nothing here.
    switch (b.kind) {
    case kCaptionClose:
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case kCaptionMaximize:
        // The flags and the tooltip are switched before the system command is sent, so handlers
        // run inside SendMessageA already see the new state.
        if (skin.maximized == 1) {
            skin.minimized = 0;
            skin.maximized = 0;
            b.tooltip = "最大化";
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        } else {
            skin.maximized = 1;
            skin.minimized = 0;
            b.tooltip = "还原";
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        }
        break;
    case kCaptionMinimize:
        skin.minimized = 1;
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    default:
        break;
    }
}

void fadeStep(int slot)
{
    // Each drawing may run messages; read the record again after it.
    if (skinAt(slot).fadeIn.button >= 1 && skinAt(slot).fadeIn.step <= 7) {
        // Steps run from 1 to 8: the fade-in alpha goes 30, 60, ... 240 and the fade-out alpha 210
        // down to 0, so each pair is done after eight calls.
        int step = ++skinAt(slot).fadeIn.step;
        drawCaptionButton(slot, skinAt(slot).fadeIn.button, nullptr, false, false, 30 * step);
    }
    if (skinAt(slot).fadeOut.button >= 1 && skinAt(slot).fadeOut.step <= 7) {
        int step = ++skinAt(slot).fadeOut.step;
        drawCaptionButton(slot, skinAt(slot).fadeOut.button, nullptr, false, false, 240 - 30 * step);
    }
    WindowSkin& skin = skinAt(slot);
    // The timer, whose id is the window handle, is killed and both pairs are cleared once the
    // fade-out is finished or absent and either the mouse is untracked or the timer flag is off.
    if ((skin.mouseTracked == 0 || skin.fadeTimerOn == 0) && (skin.fadeOut.step > 7 || skin.fadeOut.button == 0)) {
        skin.fadeTimerOn = 0;
        KillTimer(skin.hwnd, reinterpret_cast<UINT_PTR>(skin.hwnd));
        skin.hotCaptionButton = 0;
        skin.fadeIn = {};
        skin.fadeOut = {};
    }
}

void hoverBookkeeping(int slot)
{
    WindowSkin& skin = skinAt(slot);
    // When the hot button changes, an unfinished fade-out is cut short by drawing its button plain
    // (alpha 0), and the old hot button starts fading out from step 0.
    if (skin.hotCaptionButton >= 1 && skin.hotCaptionButton != hotButton) {
        if (skin.fadeOut.step < 8)
            drawCaptionButton(slot, skin.fadeOut.button, nullptr, false, false, 0);
        skin.fadeOut = {skin.hotCaptionButton, 0};
    }
    // A new hot button starts fading in; hotButton 0 only starts the old one's fade-out.
    if (hotButton >= 1 && hotButton != skin.hotCaptionButton)
        skin.fadeIn = {hotButton, 0};
    skin.hotCaptionButton = hotButton;
}

void leaveBookkeeping(int slot)
{
    WindowSkin& skin = skinAt(slot);
    // While both fades are still running, the fading-out button is set plain at once and the
    // fade-in is dropped; then the last hot button starts fading out.
    if (skin.fadeOut.step <= 7 && skin.fadeIn.step <= 7) {
        drawCaptionButton(slot, skin.fadeOut.button, nullptr, false, false, 0);
        skin.fadeIn = {};
    }
    skin.fadeOut = {skin.hotCaptionButton, 0};
    skin.hotCaptionButton = 0;
}

} // namespace velkaro::skin
