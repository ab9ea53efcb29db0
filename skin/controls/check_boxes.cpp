// Check boxes and automatic radio buttons keep the system's toggling and
// grouping; the skin only paints them: a gradient box or circle, a glow ring
// in the accent colour while hovered, the recoloured tick or a glowing dot,
// and the text to the right. Messages reach these painters through the
// button family's shared procedure (push_buttons.cpp).
#include "skin/controls/check_boxes.h"
#include "skin/controls/control_skin.h"

#include "skin/controls/paint_steps.h"
#include "skin/controls/push_buttons.h"
#include "skin/core/canvas.h"
#include "skin/core/engine_state.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/control_font.h>
#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/font.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/graphics_path.h>
#include <velkaro/gfx/pen.h>
#include <velkaro/gfx/shapes.h>
#include <velkaro/gfx/string_format.h>

#include <algorithm>

namespace velkaro::skin {

namespace {

using Gdiplus::PointF;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

// The glyph sits in a 13-pixel column at the left; the text starts two
// pixels past it.
constexpr float kTextLeft = 15;

LONG styleOf(HWND window) { return LONG(GetWindowLongA(window, GWL_STYLE)); }

bool hasAll(LONG style, LONG bits) { return (style & bits) == bits; }

// The entry a painter works for, or null when the control's properties do
// not lead to one (a stale slot after a teardown, a foreign property).
ButtonEntry* entryOf(HWND window) { return controlEntryOf(window, &WindowSkin::buttons); }

// Where the 12-pixel glyph cell starts: centred in the control, so a control
// exactly 12 pixels high has it at its top edge.
struct GlyphRows {
    float y0;  // top of the box or circle
    float y1;  // the odd-sized variant the hover gradient and the radio's highlight use
};

GlyphRows glyphRows(const RECT& client)
{
    float h = float(client.bottom - client.top);
    return {float(client.top) + (h - 12) / 2, float(client.top) + (h - 11) / 2};
}

// The ring between `inner` and `outer`, lit while the mouse is over the
// control: white fading outwards, then the accent colour over it.
void paintHoverRing(gfx::Graphics& graphics, const gfx::GraphicsPath& inner, const gfx::GraphicsPath& outer)
{
    graphics.setClipPath(inner, Gdiplus::CombineModeReplace);
    graphics.setClipPath(outer, Gdiplus::CombineModeXor);
    gfx::PathGradientBrush glow;
    glow.fromPath(outer);
    glow.setCenterColor(gfx::toArgb(kWhite, 255));
    glow.setSurroundColors({gfx::toArgb(kWhite, 0)});
    glow.setFocusScales(0.4f, 0.4f);
    graphics.fillPath(glow, outer);
    glow.setCenterColor(gfx::toArgb(engineSettings().skinColor, 255));
    glow.setFocusScales(0.3f, 0.3f);
    graphics.fillPath(glow, outer);
    glow.release();
    graphics.resetClip();
}

// The control's text in its own font and the Kj_Ztys colour (black when
// unset), left-aligned and centred vertically. With the keyboard focus the
// text gets a thin frame in the accent colour, as a focused edit or combo box
// does, so Tab shows where it is; the frame stays inside the control.
void drawLabel(gfx::Graphics& graphics, HWND window, const ButtonEntry& entry, const Gdiplus::RectF& layout, int W,
               int H)
{
    gfx::Font font;
    if (!font.create(entry.fontName, float(entry.fontSize), entry.fontStyle, Gdiplus::UnitPixel))
        return;
    gfx::StringFormat format;
    format.create(0);
    format.setAlignment(Gdiplus::StringAlignmentNear);
    format.setLineAlignment(Gdiplus::StringAlignmentCenter);
    gfx::SolidBrush brush;
    brush.create(gfx::toArgb(COLORREF(propInt(window, kPropTextColor)), 255));
    graphics.drawString(entry.text, font, brush, layout, format);
    Gdiplus::RectF text;
    if (!entry.focused || entry.text.empty() || !graphics.measureString(entry.text, font, layout, format, text))
        return;
    float left = std::max(text.X - 2, 0.0f);
    float top = std::max(text.Y - 1, 0.0f);
    float right = std::min(text.X + text.Width + 1, float(W - 1));
    float bottom = std::min(text.Y + text.Height, float(H - 1));
    if (right > left && bottom > top)
        paint::strokeRectangle(graphics, left, top, right - left, bottom - top,
                               gfx::toArgb(engineSettings().skinColor, 200));
}

bool isChecked(HWND window) { return SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The end of every paint: the finished canvas goes into the window's
// composite image and onto the control, then back to the cache.
void presentCanvas(HWND window, HDC canvas, int width, int height)
{
    presentControlImage(window, canvas, false, false);
    HDC dc = GetDC(window);
    BitBlt(dc, 0, 0, width, height, canvas, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    gfx::releaseCachedDc(canvas);
}

} // namespace

int isCheckBoxStyle(HWND window)
{
    LONG style = styleOf(window);
    return hasAll(style, 2) && !hasAll(style, 4) ? 1 : 0;
}

int isRadioStyle(HWND window)
{
    LONG style = styleOf(window);
    return hasAll(style, 9) && !hasAll(style, 2) && !hasAll(style, 4) ? 1 : 0;
}

void attachCheckAndRadioButtons(int slot, HWND parent)
{
    if (!engineSettings().childSkinning || !isValidSlot(slot))
        return;
    for (HWND child = FindWindowExA(parent, nullptr, "BUTTON", nullptr); child;
         child = FindWindowExA(parent, child, "BUTTON", nullptr)) {
        bool checkBox = isCheckBoxStyle(child) != 0;
        if (!checkBox && !isRadioStyle(child))
            continue;
        if (hasAll(styleOf(child), BS_OWNERDRAW))
            continue;
        // A second subclass would make buttonProc pass messages on to itself.
        if (findButtonEntry(slot, child))
            continue;
        SkinList<ButtonEntry>& buttons = skinAt(slot).buttons;

        int position = takeEntryPosition(buttons);
        ButtonEntry& entry = buttons.at(position);
        entry.hwnd = child;
        int length = GetWindowTextLengthA(child);
        std::string text(size_t(length) + 1, '\0');
        text.resize(size_t(GetWindowTextA(child, text.data(), length + 1)));
        entry.text = std::move(text);
        entry.kind = checkBox ? kButtonKindCheckBox : kButtonKindRadio;

        entry.prevProc = subclassControl(child, slot, position, &buttonProc);

        gfx::FontSpec font = gfx::controlFont(child);
        entry.fontName = font.face;
        entry.fontSize = font.size;
        entry.fontStyle = font.style;
    }
}

void paintCheckBox(HWND window, int state)
{
    ButtonEntry* entry = entryOf(window);
    if (!entry)
        return;
    RECT client{};
    GetClientRect(window, &client);
    float l = float(client.left);
    int W = client.right - client.left;
    int H = client.bottom - client.top;
    // A control of no size has nothing to show.
    HDC canvas = makeControlCanvas(window, client);
    if (!canvas)
        return;
    GlyphRows rows = glyphRows(client);
    float y0 = rows.y0, y1 = rows.y1;
    COLORREF accent = engineSettings().skinColor;
    {
        gfx::Graphics graphics;
        graphics.fromHdc(canvas);
        {
            gfx::GraphicsPath face;
            face.create();
            face.addRectangle(l + 3, y0 + 1, 11, 11);
            paint::fillSolid(graphics, face, gfx::toArgb(kWhite, 255));
            paint::fillGradient(graphics, face, PointF(l, y0), PointF(l, y0 + 12), gfx::toArgb(kBlack, 70),
                         gfx::toArgb(kWhite, 255));
        }
        gfx::GraphicsPath frame;
        frame.create();
        frame.addRectangle(l + 2, y0, 12, 12);
        if (state & kStateHot) {
            gfx::GraphicsPath ring;
            ring.create();
            gfx::addRoundRect(ring, l - 1, y0 - 3, 18, 18, 6);
            paintHoverRing(graphics, frame, ring);
            ring.release();
            paint::fillGradient(graphics, frame, PointF(l, y1), PointF(l + 12, y1 + 12), gfx::toArgb(accent, 90),
                         gfx::toArgb(kWhite, 30));
        }
        paint::strokePath(graphics, frame, gfx::toArgb(kBlack, 150));
        frame.release();
        paint::strokeRectangle(graphics, l + 4, y0 + 1, 9, 10, gfx::toArgb(kWhite, 255));
        if (isChecked(window)) {
            if (const gfx::Image* mark = decodedPicture(skinnedCheckMark())) {
                // The second pass deepens the tick's partly transparent edge.
                graphics.drawImage(*mark, l + 2, y0);
                graphics.drawImage(*mark, l + 2, y0);
            }
        }
        drawLabel(graphics, window, *entry, Gdiplus::RectF(l + kTextLeft, 2, float(W - 19), float(H)), W, H);
    }
    presentCanvas(window, canvas, W, H);
}

void paintRadioButton(HWND window, int state)
{
    ButtonEntry* entry = entryOf(window);
    if (!entry)
        return;
    RECT client{};
    GetClientRect(window, &client);
    float l = float(client.left);
    int W = client.right - client.left;
    int H = client.bottom - client.top;
    HDC canvas = makeControlCanvas(window, client);
    if (!canvas)
        return;
    GlyphRows rows = glyphRows(client);
    float y0 = rows.y0, y1 = rows.y1;
    COLORREF accent = engineSettings().skinColor;
    {
        gfx::Graphics graphics;
        graphics.fromHdc(canvas);
        graphics.setSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        gfx::GraphicsPath circle;
        circle.create();
        circle.addEllipse(l + 2, y0, 12, 12);
        paint::fillSolid(graphics, circle, gfx::toArgb(kWhite, 255));
        paint::fillGradient(graphics, circle, PointF(l + 3, y0 + 1), PointF(l + 10, y0 + 11), gfx::toArgb(kBlack, 100),
                     gfx::toArgb(kBlack, 0));
        if (state & kStateHot) {
            gfx::GraphicsPath ring;
            ring.create();
            ring.addEllipse(l - 1, y0 - 3, 18, 18);
            paintHoverRing(graphics, circle, ring);
            ring.release();
            paint::fillGradient(graphics, circle, PointF(l + 3, y0 + 1), PointF(l + 11, y0 + 12), gfx::toArgb(accent, 100),
                         gfx::toArgb(kBlack, 0));
        }
        paint::strokePath(graphics, circle, gfx::toArgb(kBlack, 200));
        circle.release();
        {
            gfx::GraphicsPath highlight;
            highlight.create();
            highlight.addEllipse(l + 3, y1 + 1, 9, 9);
            paint::strokePath(graphics, highlight, gfx::toArgb(kWhite, 255));
        }
        if (isChecked(window)) {
            gfx::GraphicsPath dot;
            dot.create();
            dot.addEllipse(l + 5, y0 + 3, 6, 6);
            gfx::PathGradientBrush glow;
            glow.fromPath(dot);
            glow.setCenterColor(gfx::toArgb(kWhite, 80));
            glow.setSurroundColors({gfx::toArgb(accent, 255)});
            paint::strokePath(graphics, dot, gfx::toArgb(kBlack, 150));
            paint::strokePath(graphics, dot, gfx::toArgb(accent, 150));
            graphics.fillPath(glow, dot);
        }
        drawLabel(graphics, window, *entry, Gdiplus::RectF(l + kTextLeft, 2, float(W), float(H)), W, H);
    }
    presentCanvas(window, canvas, W, H);
}

namespace {

Bytes recolouredCheckMark(COLORREF accent)
{
    gfx::Bitmap mark;
    if (!mark.fromBytes(skinImages().checkMark))
        return {};
    int sB = int(accent / 65536);
    int sG = int(accent % 65536 / 256);
    int sR = int(accent % 256);
    int width = int(mark.width());
    int height = int(mark.height());
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            int alpha = 0;
            COLORREF c = gfx::fromArgb(mark.getPixel(x, y), alpha);
            // The picture's background is white; its alpha is not looked at.
            if (c == kWhite)
                continue;
            int pR = int(c % 256);
            int pG = int(c % 65536 / 256);
            int pB = int(c / 65536);
            int grey = (pR + pG + pB) / 3;
            // pR / 255 * sR truncated, in whole numbers so no rounding creeps in.
            COLORREF tinted = RGB(pR * sR / 255, pG * sG / 255, pB * sB / 255);
            mark.setPixel(x, y, gfx::toArgb(tinted, 255 - grey));
        }
    }
    return mark.saveToBytes(gfx::kPngFormatText);
}

} // namespace

Bytes skinnedCheckMark()
{
    // Every checked box paints the mark: it is made again only when the
    // accent colour changes.
    CheckMarkCache& cache = engineState().checkMark;
    COLORREF accent = engineSettings().skinColor;
    if (accent != cache.madeFor || cache.mark.empty()) {
        cache.mark = recolouredCheckMark(accent);
        cache.madeFor = accent;
    }
    return cache.mark;
}

} // namespace velkaro::skin
