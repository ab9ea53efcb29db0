/*
 * Paints a skinned toolbar one button at a time into a cached canvas, then copies the canvas onto
 * the toolbar's DC with its child windows left out. paintToolbar asks the toolbar for its button
 * count and hot item and calls paintToolbarButton for each button. That function reads the
 * button's state, style, rectangle, image-list icon and text through toolbar messages, then draws
 * background, separator, image, dropdown arrow and text, in that order. The toolbar's entry
 * supplies the font and must exist for anything to paint; its needsRepaint flag is cleared after a
 * paint. drawDisabledIcon greys an icon pixel by pixel and blits it with a transparent colour.
 */
#include "skin/controls/toolbar_painter.h"

#include "skin/controls/toolbars.h"
#include "skin/core/canvas.h"
#include "skin/core/child_windows.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/skin_images.h"

#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/dib.h>
#include <velkaro/gfx/font.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/graphics_path.h>
#include <velkaro/gfx/image.h>
#include <velkaro/gfx/pen.h>
#include <velkaro/gfx/shapes.h>
#include <velkaro/gfx/string_format.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velkaro::skin {

namespace {

using gfx::toArgb;

// Button styles the painter tells apart. Anything else (autosized buttons
// included) is drawn without an image.
constexpr int kStyleButton = TBSTYLE_BUTTON;            // 0
constexpr int kStyleSeparator = TBSTYLE_SEP;            // 1
constexpr int kStyleCheck = TBSTYLE_CHECK;              // 2
constexpr int kStyleCheckGroup = TBSTYLE_CHECKGROUP;    // 6
constexpr int kStyleDropDown = TBSTYLE_DROPDOWN;        // 8
constexpr int kStyleWholeDropDown = BTNS_WHOLEDROPDOWN; // 128

constexpr int kCornerSize = 5;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreyText = 0x808080;
// Room a dropdown button keeps at its right for the arrow.
constexpr int kArrowRoom = 12;
constexpr int kArrowHeight = 4;
// An indeterminate image is grey with this much more red.
constexpr int kIndeterminateRed = 20;
// Trailing spaces count in the measured text, so a label that ends in spaces keeps that width when
// it is centred.
constexpr INT kTextFlags = Gdiplus::StringFormatFlagsMeasureTrailingSpaces; // 0x800

bool isDropDown(int style) { return style == kStyleDropDown || style == kStyleWholeDropDown; }

// The icon's size, read from the bitmap it is made of; 0 x 0 without an icon.
SIZE iconSize(HICON icon)
{
    SIZE size{0, 0};
    ICONINFO info{};
    // GetIconInfo hands back bitmaps the caller owns; both are deleted below on every path that
    // got them.
    if (!icon || !GetIconInfo(icon, &info))
        return size;
    BITMAP bm{};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        size = SIZE{bm.bmWidth, bm.bmHeight};
    } else if (info.hbmMask && GetObjectA(info.hbmMask, sizeof bm, &bm)) {
        // A monochrome icon stacks its mask on its image.
        size = SIZE{bm.bmWidth, bm.bmHeight / 2};
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return size;
}

// TB_GETBUTTONTEXTA answers the length without the terminating null, and
// writes the null too: the buffer needs one byte more than the length.
std::string buttonText(HWND toolbar, int command)
{
    LRESULT length = SendMessageA(toolbar, TB_GETBUTTONTEXTA, WPARAM(command), 0);
    if (length <= 0)
        return {};
    std::vector<char> buffer(size_t(length) + 1, '\0');
    SendMessageA(toolbar, TB_GETBUTTONTEXTA, WPARAM(command), reinterpret_cast<LPARAM>(buffer.data()));
    // Ends the string at the buffer's last byte even if the toolbar wrote no null there.
    buffer.back() = '\0';
    return std::string(buffer.data());
}

void drawLine(gfx::Graphics& g, COLORREF colour, int alpha, float x1, float y1, float x2, float y2)
{
    gfx::Pen pen;
    pen.create(toArgb(colour, alpha), 1.0f);
    g.drawLine(pen, x1, y1, x2, y2);
    pen.release();
}

// A dark line with a light one a pixel beside it: the etched look of
// separators and of a dropdown's divider.
void drawEtchedLine(gfx::Graphics& g, float x1, float y1, float x2, float y2, bool horizontal)
{
    drawLine(g, kBlack, 100, x1, y1, x2, y2);
    // The light copy sits one pixel to the right of a vertical line and one pixel below a
    // horizontal one.
    float dx = horizontal ? 0.0f : 1.0f;
    float dy = horizontal ? 1.0f : 0.0f;
    drawLine(g, kWhite, 150, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

struct GlassLook {
    int whiteAlpha;
    int themeAlpha;
    int centreAlpha;
    int surroundAlpha;
    int heightInset; // how much smaller than the button the bright centre is
};

// Fields in order: white wash, theme tint, glow centre, glow edge, height inset. A checked button
// has a bright glow centre (100) where a hot one has a faint one (10).
constexpr GlassLook kCheckedLook{100, 16, 100, 80, 4};
constexpr GlassLook kHotLook{100, 10, 10, 60, 6};

// A fraction in 0..1 of a button side, for focus scales; a side of 0 (a
// button with no width) has no centre to scale towards.
float focusScale(int side, int inset)
{
    if (side <= 0)
        return 0.0f;
    // Example: a side of 24 with inset 4 scales to 20 / 24, about 0.83; a side of 3 with inset 4
    // would go negative and is clamped to 0.
    return std::clamp(float(side - inset) / float(side), 0.0f, 1.0f);
}

void fillGlass(gfx::Graphics& g, const gfx::GraphicsPath& outline, int w, int h, const GlassLook& look)
{
    COLORREF theme = engineSettings().skinColor;
    gfx::SolidBrush white;
    white.create(toArgb(kWhite, look.whiteAlpha));
    g.fillPath(white, outline);
    white.release();
    gfx::SolidBrush tint;
    tint.create(toArgb(theme, look.themeAlpha));
    g.fillPath(tint, outline);
    tint.release();
    gfx::PathGradientBrush glow;
    // If no gradient can be built from the path, the glow layer is left out and only the wash and
    // the tint show.
    if (glow.fromPath(outline)) {
        glow.setFocusScales(focusScale(w, 4), focusScale(h, look.heightInset));
        glow.setCenterColor(toArgb(kWhite, look.centreAlpha));
        glow.setSurroundColors({toArgb(theme, look.surroundAlpha)});
        g.fillPath(glow, outline);
    }
    glow.release();
}

void drawBackground(gfx::Graphics& g, const RECT& item, int state, int style, bool hot)
{
    int x = item.left, y = item.top, w = item.right - item.left, h = item.bottom - item.top;
    bool pressed = state & TBSTATE_PRESSED;
    bool checked = state & TBSTATE_CHECKED;
    // An idle button (neither pressed, checked nor hot) gets no background at all, and neither
    // does a button with no area.
    if (!(pressed || checked || hot) || w <= 0 || h <= 0)
        return;

    gfx::GraphicsPath outline;
    outline.create();
    gfx::addRoundRect(outline, float(x), float(y), float(w), float(h), kCornerSize);
    // A checked button that is also pressed looks pressed only.
    if (pressed) {
        gfx::LinearGradientBrush shade;
        // A pressed button is darker at the top (black at alpha 60) and lighter at the bottom
        // (white at alpha 100).
        shade.create(Gdiplus::PointF(float(x), float(y)), Gdiplus::PointF(float(x), float(y + h)),
                     toArgb(kBlack, 60), toArgb(kWhite, 100));
        g.fillPath(shade, outline);
        shade.release();
    } else {
        fillGlass(g, outline, w, h, checked ? kCheckedLook : kHotLook);
    }

    // A separator that is hot or pressed gets only the fill, with no frame or divider.
    if (style != kStyleSeparator) {
        gfx::Pen dark;
        dark.create(toArgb(kBlack, 100), 1.0f);
        g.drawPath(dark, outline);
        dark.release();
        gfx::GraphicsPath inner;
        inner.create();
        gfx::addRoundRect(inner, float(x + 1), float(y + 1), float(w - 2), float(h - 2), kCornerSize);
        gfx::Pen light;
        light.create(toArgb(kWhite, 60), 1.0f);
        g.drawPath(light, inner);
        light.release();
        inner.release();
        if (isDropDown(style)) {
            // The divider stands kArrowRoom (12) pixels from the right edge, where drawText also
            // stops the label.
            float divider = float(x + w - kArrowRoom);
            drawEtchedLine(g, divider, float(y + 3), divider, float(y + h - 3), false);
        }
    }
    outline.release();
}

void drawSeparator(gfx::Graphics& g, HWND toolbar, const RECT& item, int index)
{
    int x = item.left, y = item.top, w = item.right - item.left, h = item.bottom - item.top;
    // A separator at the start of a row begins a wrapped row: it becomes a
    // line across the toolbar.
    if (x <= 9 && index >= 1) {
        RECT client{};
        GetClientRect(toolbar, &client);
        // The line runs 5 pixels above the item's bottom, across the client width less 3 pixels at
        // the left and 6 at the right.
        float lineY = float(y + h - 5);
        drawEtchedLine(g, float(x + 3), lineY, float(x + client.right - 6), lineY, true);
    } else {
        // Centred in the item: x 10 and width 8 give a line at 13.
        float lineX = float(x) + float(w - 2) / 2.0f;
        drawEtchedLine(g, lineX, float(y + 3), lineX, float(y + h - 3), false);
    }
}

// Whether the button's image is drawn greyed.
bool imageDisabled(int state, int style)
{
    // A whole-dropdown button looks disabled only in these two exact states.
    if (style == kStyleWholeDropDown)
        return state == 0 || state == TBSTATE_INDETERMINATE;
    // Example: ENABLED plus CHECKED draws normally; a state without ENABLED, or with
    // INDETERMINATE, draws greyed.
    return (state & TBSTATE_INDETERMINATE) || !(state & TBSTATE_ENABLED);
}

void drawImage(HDC canvas, HICON icon, SIZE size, const RECT& item, int state, int style, bool below)
{
    int x = item.left, y = item.top, w = item.right - item.left, h = item.bottom - item.top;
    bool disabled = imageDisabled(state, style);
    float left, top;
    if (below) {
        // An enabled dropdown's image is centred in the part left of the arrow.
        float span = float(isDropDown(style) && !disabled ? w - 10 : w);
        left = float(x) + (span - float(size.cx)) / 2.0f;
        top = float(y + 2);
    } else {
        // In list mode (text beside the image) the image sits 2 pixels from the left and is
        // centred vertically.
        left = float(x + 2);
        top = float(y) + float(h - size.cy) / 2.0f;
    }
    // Positions are cut to whole pixels, since both GDI calls below take integers.
    int px = int(left), py = int(top);
    if (disabled)
        drawDisabledIcon(canvas, px, py, icon, state);
    else
        DrawIconEx(canvas, px, py, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
}

void drawDropArrow(gfx::Graphics& g, const RECT& item)
{
    int x = item.left, y = item.top, w = item.right - item.left, h = item.bottom - item.top;
    if (const gfx::Image* arrow = decodedPicture(skinImages().arrowDown))
        g.drawImage(*arrow, float(x + w - 8), float(y) + float(h - kArrowHeight) / 2.0f);
}

void drawText(gfx::Graphics& g, HWND toolbar, const ToolbarEntry& entry, const std::string& text, const RECT& item,
              int state, int style, SIZE image, bool below)
{
    int x = item.left, y = item.top, w = item.right - item.left, h = item.bottom - item.top;
    COLORREF colour = kGreyText;
    // Grey for an indeterminate or disabled button; otherwise the colour stored in the toolbar's
    // text-colour property.
    if (!(state & TBSTATE_INDETERMINATE) && (state & TBSTATE_ENABLED))
        colour = COLORREF(propInt(toolbar, kPropTextColor));
    gfx::SolidBrush brush;
    brush.create(toArgb(colour, 255));
    gfx::Font font;
    font.create(entry.fontName, float(entry.fontSize), entry.fontStyle, Gdiplus::UnitWorld);
    gfx::StringFormat format;
    format.create(kTextFlags);
    format.setAlignment(Gdiplus::StringAlignmentCenter);
    format.setLineAlignment(Gdiplus::StringAlignmentCenter);
    format.setTrimming(Gdiplus::StringTrimmingEllipsisCharacter);

    // Text below the image gets the area under it; list-mode text gets the area right of it,
    // starting 2 pixels down.
    Gdiplus::RectF layout = below ? gfx::layoutRect(float(x), float(y + image.cy), float(w), float(h - image.cy))
                                  : gfx::layoutRect(float(x + image.cx), float(y + 2), float(w - image.cx), float(h));
    if (isDropDown(style))
        layout.Width -= float(kArrowRoom);
    g.drawString(text, font, brush, layout, format);

    format.release();
    font.release();
    brush.release();
}

} // namespace

void paintToolbar(HWND toolbar)
{
    // A toolbar without an entry is not painted here at all.
    if (!toolbarEntryOf(toolbar))
        return;
    int count = int(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
    int hot = int(SendMessageA(toolbar, TB_GETHOTITEM, 0, 0));
    RECT client{};
    GetClientRect(toolbar, &client);

    HDC canvas = makeControlCanvas(toolbar, client);
    if (!canvas)
        return;
    // Only the button whose index equals the hot item is drawn hot; a hot item of -1 matches none.
    for (int i = 0; i < count; ++i)
        paintToolbarButton(toolbar, i, canvas, i == hot);
    presentControlImage(toolbar, canvas, true, true);

    HDC dc = excludeChildWindows(toolbar);
    BitBlt(dc, 0, 0, client.right, client.bottom, canvas, 0, 0, SRCCOPY);
    ReleaseDC(toolbar, dc);
    gfx::releaseCachedDc(canvas);
    // Painting runs no procedure that could drop the entry, but look again
    // rather than keep a pointer across it.
    if (ToolbarEntry* entry = toolbarEntryOf(toolbar))
        entry->needsRepaint = 0;
}

void paintToolbarButton(HWND toolbar, int index, HDC canvas, bool hot)
{
    const ToolbarEntry* found = toolbarEntryOf(toolbar);
    if (!found || !canvas)
        return;
    // A copy, so the drawing below holds no pointer into the entry list.
    const ToolbarEntry entry = *found;

    TBBUTTON button{};
    if (!SendMessageA(toolbar, TB_GETBUTTON, WPARAM(index), reinterpret_cast<LPARAM>(&button)))
        return;
    int state = button.fsState;
    int style = button.fsStyle;
    // A hidden button draws nothing, not even a background.
    if (state & TBSTATE_HIDDEN)
        return;
    RECT item{};
    if (!SendMessageA(toolbar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)))
        return;
    // Without TBSTYLE_LIST the text goes below the image.
    bool below = !(SendMessageA(toolbar, TB_GETSTYLE, 0, 0) & TBSTYLE_LIST);

    HICON icon = nullptr;
    auto images = reinterpret_cast<HIMAGELIST>(GetPropA(toolbar, kPropToolbarImages));
    if (images && button.iBitmap >= 0)
        icon = ImageList_GetIcon(images, button.iBitmap, ILD_TRANSPARENT);
    SIZE size = iconSize(icon);

    gfx::Graphics g;
    g.fromHdc(canvas);
    drawBackground(g, item, state, style, hot);
    if (style == kStyleSeparator)
        drawSeparator(g, toolbar, item, index);

    // Separators and any style not named here never draw an image.
    bool plain = style == kStyleButton || style == kStyleCheck || style == kStyleCheckGroup;
    if ((plain || isDropDown(style)) && icon)
        drawImage(canvas, icon, size, item, state, style, below);
    if (isDropDown(style))
        drawDropArrow(g, item);
    if (icon)
        DestroyIcon(icon);

    std::string text = buttonText(toolbar, button.idCommand);
    if (!text.empty())
        drawText(g, toolbar, entry, text, item, state, style, size, below);
    g.release();
}

void drawDisabledIcon(HDC dc, int x, int y, HICON icon, int state)
{
    SIZE size = iconSize(icon);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    HBITMAP bitmap = gfx::createDib32(size.cx, size.cy);
    if (!bitmap)
        return;
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) {
        DeleteObject(bitmap);
        return;
    }
    HBITMAP previous = static_cast<HBITMAP>(SelectObject(memory, bitmap));
    // The memory DC is registered with the DC cache together with its bitmap and the previous
    // selection, and handed back through releaseCachedDc at the end.
    gfx::cacheDc(memory, bitmap, previous);
    DrawIconEx(memory, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);

    bool indeterminate = state & TBSTATE_INDETERMINATE;
    for (int column = 0; column < size.cx; ++column) {
        for (int row = 0; row < size.cy; ++row) {
            COLORREF c = GetPixel(memory, column, row);
            if (c == CLR_INVALID)
                continue;
            int b = int(GetBValue(c)), g = int(GetGValue(c)), r = int(GetRValue(c));
            // Example: (200, 100, 30) averages to 110 and becomes (110, 110, 110); an
            // indeterminate button gets red 130.
            int t = (r + g + b) / 3;
            COLORREF grey = 0;
            // Empty, white and grey pixels become the transparent colour.
            if (c != 0 && !(r == g && g == b)) {
                // Red would wrap past 255 for the palest colours.
                int red = indeterminate ? std::min(t + kIndeterminateRed, 255) : t;
                grey = RGB(red, t, t);
            }
            SetPixel(memory, column, row, grey);
        }
    }
    // Colour 0 is the transparent key, so every pixel zeroed above, and any pixel that was black
    // to begin with, lets the background show through.
    transparentBlit(dc, x, y, size.cx, size.cy, memory, 0, 0, size.cx, size.cy, 0);
    gfx::releaseCachedDc(memory);
}

} // namespace velkaro::skin
