// The header skin: every column composed on its own canvas over the window's
// picture, then copied onto the header and into the window's composite image.
#include "skin/controls/list_view_headers.h"
#include "skin/controls/control_skin.h"

#include "skin/core/canvas.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/class_name.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/control_font.h>
#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/font.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/pen.h>
#include <velkaro/gfx/shapes.h>
#include <velkaro/gfx/string_format.h>

#include <commctrl.h>

#include <cstring>

namespace velkaro::skin {

namespace {

using gfx::toArgb;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// A point this close to a column's edge is on the divider, not the column.
constexpr int kDividerZone = 5;
constexpr int kTextBufferSize = 260;

unsigned long g_paintCount = 0;

// A live entry at the slot and position, or null.
HeaderEntry* entryAt(int slot, int position)
{
    HeaderEntry* entry = controlEntryAt(&WindowSkin::headers, slot, position);
    return entry && entry->hwnd ? entry : nullptr;
}

LRESULT passOn(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&headerProc, hwnd, msg, wp, lp);
}

// Lists and subclasses one header; null when it is skinned already.
HeaderEntry* skinHeader(int slot, HWND header)
{
    SkinList<HeaderEntry>& list = skinAt(slot).headers;
    // Attaching the same parent again must not subclass a header twice.
    if (listedPosition(list, header) || reinterpret_cast<WNDPROC>(GetWindowLongA(header, GWL_WNDPROC)) == &headerProc)
        return nullptr;
    LONG style = LONG(GetWindowLongA(header, GWL_STYLE));
    int position = takeEntryPosition(list);
    HeaderEntry& entry = list.at(position);
    entry.hwnd = header;
    entry.buttonStyle = (style & HDS_BUTTONS) ? 1 : 0;
    entry.prevProc = subclassControl(header, slot, position, &headerProc);
    entry.imageList = reinterpret_cast<HIMAGELIST>(SendMessageA(header, HDM_GETIMAGELIST, HDSIL_NORMAL, 0));
    return &entry;
}

void setFont(HeaderEntry& entry, const gfx::FontSpec& font)
{
    entry.fontName = font.face;
    entry.fontSize = font.size;
    entry.fontStyle = font.style;
}

void fillVertical(gfx::Graphics& g, float x, float y, float w, float h, Gdiplus::ARGB from, Gdiplus::ARGB to)
{
    gfx::LinearGradientBrush brush;
    brush.create({0, y}, {0, y + h}, from, to);
    g.fillRectangle(brush, x, y, w, h);
    brush.release();
}

// An item's text as the header holds it; a text the header asks its parent
// for (LPSTR_TEXTCALLBACKA) is drawn as empty rather than read through the
// marker pointer.
std::string itemText(const HDITEMA& item)
{
    if (!item.pszText || item.pszText == LPSTR_TEXTCALLBACKA)
        return {};
    return std::string(item.pszText, strnlen(item.pszText, kTextBufferSize - 1));
}

struct Column {
    int index = 0;        // 0-based item index
    RECT rect{};          // item rectangle, stretched for the last column
    int width = 0;        // w, before any stretch
    int height = 0;       // h
    int canvasWidth = 0;  // cw
};

void paintColumn(const HeaderEntry& entry, HDC dc, const Column& col, int margin)
{
    HWND header = entry.hwnd;
    char buffer[kTextBufferSize] = {};
    HDITEMA item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE;
    item.pszText = buffer;
    item.cchTextMax = kTextBufferSize;
    if (!SendMessageA(header, HDM_GETITEMA, WPARAM(col.index), reinterpret_cast<LPARAM>(&item)))
        return;

    HICON icon = nullptr;
    int iconWidth = 0, iconHeight = 0;
    if ((item.fmt & HDF_IMAGE) && entry.imageList) {
        icon = ImageList_GetIcon(entry.imageList, item.iImage, ILD_TRANSPARENT);
        if (icon && !ImageList_GetIconSize(entry.imageList, &iconWidth, &iconHeight))
            iconWidth = iconHeight = 0;
    }

    HDC canvas = makeControlCanvas(header, col.rect);
    if (!canvas) {
        if (icon)
            DestroyIcon(icon);
        return;
    }
    const int w = col.width, h = col.height;
    const float fw = float(w), fh = float(h);
    const COLORREF skinColor = engineSettings().skinColor;
    const int column = col.index + 1;

    gfx::Graphics g;
    g.fromHdc(canvas);

    gfx::SolidBrush ground;
    ground.create(toArgb(kWhite));
    g.fillRectangle(ground, 0, 0, float(col.canvasWidth), fh);
    ground.release();
    if (entry.buttonStyle)
        fillVertical(g, 0, 0, float(col.canvasWidth), fh, toArgb(kWhite, 80), toArgb(skinColor, 120));
    else
        fillVertical(g, 0, 0, float(col.canvasWidth), fh, toArgb(skinColor, 60), toArgb(skinColor, 10));

    if (w >= 1) {
        if (entry.buttonStyle && entry.hover && column == entry.hotItem)
            fillVertical(g, 0, 0, fw, fh, toArgb(skinColor, 60), toArgb(kBlack, 30));
        if (entry.buttonStyle && column == entry.pressedItem)
            fillVertical(g, 0, 0, fw, fh, toArgb(kBlack, 30), toArgb(kWhite, 120));

        gfx::LinearGradientBrush fade;
        fade.create({fw - 1, 0}, {fw - 1, fh}, toArgb(kBlack, 60), toArgb(kWhite, 50));
        gfx::Pen divider;
        divider.fromBrush(fade, 1.0f);
        g.drawLine(divider, fw - 1, 0, fw - 1, fh);
        divider.release();
        fade.release();
    }

    std::string text = itemText(item);
    int justify = item.fmt & HDF_JUSTIFYMASK;
    int textWidth = 0;
    if (!text.empty() && (justify == HDF_RIGHT || justify == HDF_CENTER))
        textWidth = measureTextWidth(text, entry.fontName, entry.fontSize, entry.fontStyle);
    int x0 = headerContentStart(item.fmt, w, iconWidth, margin, textWidth);

    if (icon) {
        gfx::Bitmap picture;
        if (picture.fromIcon(icon))
            g.drawImageRect(picture, float(x0), (fh - float(iconHeight)) / 2, float(iconWidth), float(iconHeight));
        picture.dispose();
        DestroyIcon(icon);
    }

    float layoutWidth = float(w - iconWidth - 2 * margin);
    if (!text.empty() && layoutWidth > 0) {
        gfx::Font font;
        font.create(entry.fontName, float(entry.fontSize), entry.fontStyle, Gdiplus::UnitPixel);
        gfx::StringFormat format;
        format.create(0);
        format.setTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        gfx::SolidBrush ink;
        ink.create(toArgb(kBlack));
        g.drawString(text, font, ink, gfx::layoutRect(float(x0 + iconWidth), 0, layoutWidth, fh), format);
        ink.release();
        format.release();
        font.release();
    }
    g.release();

    BitBlt(dc, col.rect.left, col.rect.top, col.canvasWidth, h, canvas, 0, 0, SRCCOPY);
    gfx::releaseCachedDc(canvas);
}

} // namespace

int headerContentStart(int format, int columnWidth, int iconWidth, int margin, int textWidth)
{
    bool fits = iconWidth + margin + textWidth < columnWidth;
    switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT:
        return fits ? columnWidth - iconWidth - textWidth : margin;
    case HDF_CENTER:
        return fits ? (columnWidth - iconWidth - margin - textWidth) / 2 : margin;
    default:
        return margin;
    }
}

int measureTextWidth(const std::string& text, const std::string& fontName, int fontSize, int fontStyle)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return 1;
    Gdiplus::RectF bounds{};
    {
        gfx::Graphics g;
        g.fromHdc(dc);
        gfx::Font font;
        font.create(fontName, float(fontSize), fontStyle, Gdiplus::UnitPixel);
        gfx::StringFormat defaultFormat;
        g.measureString(text, font, gfx::layoutRect(0, 0), defaultFormat, bounds);
        font.release();
        g.release();
    }
    DeleteDC(dc);
    return int(bounds.Width) + 1;
}

void attachHeaders(int slot, HWND parent)
{
    if (!isValidSlot(slot))
        return;
    for (HWND header = FindWindowExA(parent, nullptr, WC_HEADERA, nullptr);
         header && engineSettings().childSkinning == 1; header = FindWindowExA(parent, header, WC_HEADERA, nullptr)) {
        // A header standing on its own has no list view to take a font from:
        // it draws with its own.
        if (HeaderEntry* entry = skinHeader(slot, header))
            setFont(*entry, gfx::controlFont(header));
    }
    for (HWND list = FindWindowExA(parent, nullptr, WC_LISTVIEWA, nullptr);
         list && engineSettings().childSkinning == 1; list = FindWindowExA(parent, list, WC_LISTVIEWA, nullptr)) {
        HWND header = FindWindowExA(list, nullptr, WC_HEADERA, nullptr);
        if (!header)
            continue;
        gfx::FontSpec font = gfx::controlFont(list);
        if (HeaderEntry* entry = skinHeader(slot, header))
            setFont(*entry, font);
    }
}

int headerHitTest(int slot, int position, LPARAM lParam)
{
    HeaderEntry* entry = entryAt(slot, position);
    if (!entry)
        return 0;
    int x = short(LOWORD(lParam));
    int count = int(SendMessageA(entry->hwnd, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 1; i <= count; ++i) {
        RECT r{};
        if (!SendMessageA(entry->hwnd, HDM_GETITEMRECT, WPARAM(i - 1), reinterpret_cast<LPARAM>(&r)))
            continue;
        if (r.left + kDividerZone <= x && x <= r.right - kDividerZone)
            return i;
    }
    return 0;
}

void paintHeader(int slot, int position, HDC given)
{
    HeaderEntry* entry = entryAt(slot, position);
    if (!entry)
        return;
    HWND header = entry->hwnd;
    // A hidden header (a list view out of report mode) has nothing to show,
    // and its picture must not reach the window's composite image.
    if (!IsWindowVisible(header))
        return;
    int count = int(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    if (count <= 0)
        return;
    int margin = int(SendMessageA(header, HDM_GETBITMAPMARGIN, 0, 0));
    ++g_paintCount;

    // The column shown rightmost is the one stretched to the list view's
    // edge; with reordered columns that need not be the last index.
    int rightmost = int(SendMessageA(header, HDM_ORDERTOINDEX, WPARAM(count - 1), 0));
    // A header on its own has no list view: its own right edge is where
    // the columns end, so no strip beside them is left unpainted.
    HWND parent = GetParent(header);
    HWND edgeOwner = parent && gfx::className(parent) == WC_LISTVIEWA ? parent : header;
    RECT edgeClient{};
    GetClientRect(edgeOwner, &edgeClient);
    int listRight = edgeClient.right;

    HDC dc = given ? given : GetDC(header);
    for (int i = 0; i < count; ++i) {
        Column col;
        col.index = i;
        if (!SendMessageA(header, HDM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&col.rect)))
            continue;
        col.width = col.rect.right - col.rect.left;
        col.height = col.rect.bottom - col.rect.top;
        col.canvasWidth = col.width;
        if (i == rightmost && listRight > col.rect.right) {
            col.canvasWidth = listRight - col.rect.left;
            col.rect.right = col.rect.left + col.canvasWidth;
        }
        if (col.canvasWidth <= 0 || col.height <= 0)
            continue;
        paintColumn(*entry, dc, col, margin);
    }
    presentControlImage(header, dc, false, false);
    if (!given)
        ReleaseDC(header, dc);
}

unsigned long headerPaintCount() { return g_paintCount; }

LRESULT CALLBACK headerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = propInt(hwnd, kPropOwnerSlot);
    int position = propInt(hwnd, kPropListId);
    HeaderEntry* entry = entryAt(slot, position);
    if (!entry || entry->hwnd != hwnd)
        return passOn(hwnd, msg, wp, lp);
    WindowSkin& skin = skinAt(slot);

    switch (msg) {
    case WM_MOVE:
        paintHeader(slot, position);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        paintHeader(slot, position);
        EndPaint(hwnd, &ps);
        // The header's own painting never runs.
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    case WM_ERASEBKGND:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return 1;
    case WM_NCDESTROY:
        // The image list belongs to whoever made it, who may still use it or
        // destroy it later; the header's end is not the list's.
        entry->imageList = nullptr;
        break;
    case HDM_SETIMAGELIST: {
        LRESULT previous = passOn(hwnd, msg, wp, lp);
        // Icons come from the list the header holds now, not the one it had
        // when it was attached.
        if (wp == HDSIL_NORMAL)
            if (HeaderEntry* still = entryAt(slot, position); still && still->hwnd == hwnd)
                still->imageList = reinterpret_cast<HIMAGELIST>(lp);
        return previous;
    }
    case WM_MOUSEMOVE: {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        skin.hotIndex = position;
        entry->hover = 1;
        skin.hotKind = kKindHeader;
        int column = headerHitTest(slot, position, lp);
        // Repaint only when the column under the mouse changes. While the
        // button is held a new column changes nothing, so the hover look
        // stays where the press began; a divider clears it.
        if (column != entry->drawnHotItem) {
            if (column >= 1 && entry->buttonDown == 0) {
                entry->hotItem = column;
                paintHeader(slot, position);
                entry->drawnHotItem = column;
            } else if (column == 0) {
                entry->drawnHotItem = 0;
                entry->hotItem = 0;
                entry->hover = 0;
                paintHeader(slot, position);
            }
        } else {
            entry->hotItem = column;
        }
        skin.hotDrawnIndex = skin.hotIndex;
        break;
    }
    case WM_LBUTTONDOWN:
        entry->buttonDown = 1;
        if (entry->hotItem >= 1)
            entry->pressedItem = entry->hotItem;
        break;
    case WM_LBUTTONUP:
        entry->buttonDown = 0;
        entry->pressedItem = 0;
        break;
    case WM_MOUSELEAVE:
        skin.hotDrawnIndex = 0;
        entry->drawnHotItem = 0;
        entry->hotItem = 0;
        entry->hover = 0;
        paintHeader(slot, position);
        break;
    default:
        break;
    }
    return passOn(hwnd, msg, wp, lp);
}

} // namespace velkaro::skin
