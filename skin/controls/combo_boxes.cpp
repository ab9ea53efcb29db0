#include "skin/controls/combo_boxes.h"

#include "skin/controls/control_skin.h"
#include "skin/core/canvas.h"
#include "skin/core/child_windows.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"

#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/class_name.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/font.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/graphics_path.h>
#include <velkaro/gfx/image.h>
#include <velkaro/gfx/pen.h>
#include <velkaro/gfx/shapes.h>
#include <velkaro/gfx/string_format.h>

#include <algorithm>
#include <vector>

namespace velkaro::skin {

namespace {

using gfx::toArgb;

// Pixels of this colour on the canvas leave the control's own drawing (its
// edit field, a simple combo box's list) visible.
constexpr COLORREF kCutOut = RGB(255, 0, 255);
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// Low style bits as the skin reads them: bit 0 set means the skin draws the
// text and cuts out every child; bit 1 set means a drop button.
constexpr LONG kDrawsTextBit = 1;
constexpr LONG kDropButtonBit = 2;

bool isClass(HWND window, const char* name) { return gfx::className(window) == name; }

ComboEntry* entryOf(HWND combo, int* slotOut, int* positionOut)
{
    return controlEntryOf(combo, &WindowSkin::comboControls, slotOut, positionOut);
}

LRESULT passOn(HWND combo, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&comboProc, combo, msg, wp, lp);
}

// A child's rectangle in the combo box's window coordinates.
RECT childRect(HWND combo, HWND child)
{
    RECT outer{}, r{};
    GetWindowRect(combo, &outer);
    GetWindowRect(child, &r);
    OffsetRect(&r, -outer.left, -outer.top);
    return r;
}

// The rectangles (combo box window coordinates) left to the control's own
// drawing: with the skin drawing the text, every child (a list shown inside
// the box a little smaller); otherwise the edit field.
std::vector<RECT> cutOutRects(HWND combo, LONG style)
{
    std::vector<RECT> rects;
    if (style & kDrawsTextBit) {
        for (HWND child = FindWindowExA(combo, nullptr, nullptr, nullptr); child;
             child = FindWindowExA(combo, child, nullptr, nullptr)) {
            RECT r = childRect(combo, child);
            if (isClass(child, "ComboLBox"))
                InflateRect(&r, -2, -2);
            rects.push_back(r);
        }
    } else if (HWND edit = FindWindowExA(combo, nullptr, nullptr, nullptr)) {
        rects.push_back(childRect(combo, edit));
    }
    return rects;
}

void cutOut(gfx::Graphics& g, const std::vector<RECT>& rects)
{
    for (const RECT& r : rects) {
        g.setClipRect(float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top));
        g.clear(toArgb(kCutOut, 255));
        g.resetClip();
    }
}

void drawDropButton(gfx::Graphics& g, const RECT& button, bool hovered, COLORREF accent)
{
    const float bx = float(button.left), by = float(button.top);
    const float bw = float(button.right - button.left), bh = float(button.bottom - button.top);

    gfx::GraphicsPath path;
    path.create();
    gfx::addRoundRect(path, bx, by, bw - 1, bh - 1, 4);
    gfx::Pen outline;
    outline.create(hovered ? toArgb(accent, 200) : toArgb(kBlack, 80), 1.0f);
    g.drawPath(outline, path);

    path.reset();
    gfx::addRoundRect(path, bx + 1, by + 1, bw - 2, bh - 2, 1);
    gfx::LinearGradientBrush fill;
    fill.create(Gdiplus::PointF(bx + 1, by), Gdiplus::PointF(bx + 1, by + bh - 2),
                hovered ? toArgb(kWhite, 100) : toArgb(accent, 30), hovered ? toArgb(accent, 150) : toArgb(accent, 100));
    g.fillPath(fill, path);

    if (const gfx::Image* arrow = decodedPicture(skinImages().arrowDown)) {
        float iw = float(arrow->width()), ih = float(arrow->height());
        g.drawImage(*arrow, bx + (bw - iw) / 2, by + (bh - ih) / 2);
    }
}

bool isDropDownList(HWND combo) { return (GetWindowLongA(combo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST; }

// The text the skin draws: the window text, which for a drop-down list is its
// chosen item; with none chosen, the list's cue banner.
std::string shownText(HWND combo, const ComboEntry& entry)
{
    std::string text = windowText(combo);
    if (text.empty() && isDropDownList(combo) && SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0)
        return entry.cueBanner;
    return text;
}

void drawText(gfx::Graphics& g, const std::string& text, COLORREF colour, int W, int H)
{
    gfx::Font font;
    font.create("宋体", 12, Gdiplus::FontStyleRegular, Gdiplus::UnitWorld);
    gfx::SolidBrush brush;
    brush.create(toArgb(colour, 255));
    gfx::StringFormat defaultFormat;
    g.drawString(text, font, brush,
                 gfx::layoutRect(2, float(H - 12) / 2, float(W - 17), float(H - 4)), defaultFormat);
}

// CB_SETCUEBANNER's UTF-16 text in the ANSI code page of engine texts.
std::string ansiText(LPCWSTR text)
{
    if (!text)
        return {};
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return {};
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    out.pop_back();
    return out;
}

// CB_GETCUEBANNER: the banner into a UTF-16 buffer of `units` units, cut to
// fit.
LRESULT copyCueBanner(const std::string& banner, LPWSTR out, int units)
{
    if (!out || units <= 0)
        return 0;
    int length = banner.empty() ? 0 : MultiByteToWideChar(CP_ACP, 0, banner.c_str(), int(banner.size()), nullptr, 0);
    std::vector<WCHAR> wide(size_t(std::max(length, 0)));
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, banner.c_str(), int(banner.size()), wide.data(), length);
    size_t n = std::min(wide.size(), size_t(units) - 1);
    std::copy(wide.begin(), wide.begin() + std::ptrdiff_t(n), out);
    out[n] = 0;
    return banner.empty() ? 0 : 1;
}

// Messages after which a combo box of the system may have drawn its field
// itself, through a DC of its own, instead of asking for a paint: Win32's
// does on a focus change and when its selection changes.
bool mayDrawItself(UINT msg)
{
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_ENABLE:
    case WM_CAPTURECHANGED:
    case WM_COMMAND:
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case CB_SHOWDROPDOWN:
    case CB_RESETCONTENT:
    case CB_DELETESTRING:
        return true;
    default:
        return false;
    }
}

} // namespace

void attachComboBoxes(int slot, HWND parent)
{
    if (!isValidSlot(slot))
        return;
    for (HWND combo = FindWindowExA(parent, nullptr, "ComboBox", nullptr); combo;
         combo = FindWindowExA(parent, combo, "ComboBox", nullptr)) {
        // A combo box subclassed twice would pass its messages to itself.
        SkinList<ComboEntry>& list = skinAt(slot).comboControls;
        if (listedPosition(list, combo))
            continue;
        int position = takeEntryPosition(list);

        LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (selected >= 0) {
            LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(selected), 0);
            if (length >= 0) {
                std::vector<char> text(size_t(length) + 1, '\0');
                SendMessageA(combo, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text.data()));
                SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
            }
        }

        ComboEntry& entry = list.at(position);
        entry.hwnd = combo;
        entry.prevProc = subclassControl(combo, slot, position, &comboProc);
    }
}

void repaintComboBox(HWND combo)
{
    int slot = 0, position = 0;
    if (entryOf(combo, &slot, &position))
        paintComboBox(slot, position);
}

void paintComboBox(int slot, int position, std::optional<int> hoveredState, std::optional<int> focused)
{
    if (!isValidSlot(slot) || !skinAt(slot).comboControls.contains(position))
        return;
    ComboEntry& entry = skinAt(slot).comboControls.at(position);
    HWND combo = entry.hwnd;
    if (!IsWindow(combo))
        return;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const bool isFocused = focused.value_or(entry.focused) != 0;
    const bool hovered = hoveredState.value_or(entry.hovered) != 0;
    const LONG style = LONG(GetWindowLongA(combo, GWL_STYLE));
    RECT window{};
    GetWindowRect(combo, &window);
    const int W = window.right - window.left, H = window.bottom - window.top;
    HDC canvas = makeControlCanvas(combo, RECT{0, 0, W, H});
    if (!canvas)
        return;
    const COLORREF accent = engineSettings().skinColor;
    const std::vector<RECT> cutOuts = cutOutRects(combo, style);
    // A simple combo box's edit field shows the text itself; drawn by the
    // skin as well, it would land on the list below, where only its
    // antialiased edge survives the cut-out, over the list's items.
    const bool drawsText = (style & kDrawsTextBit) && !FindWindowExA(combo, nullptr, "Edit", nullptr);
    const std::string text = drawsText ? shownText(combo, entry) : std::string();
    const COLORREF textColour = COLORREF(propInt(combo, kPropTextColor));
    // Everything the look below is drawn from besides the canvas.
    LookKey key;
    key << style << hovered << isFocused << (long long)accent << drawsText << text << (long long)textColour
        << info.rcButton.left << info.rcButton.top << info.rcButton.right << info.rcButton.bottom;
    for (const RECT& r : cutOuts)
        key << r.left << r.top << r.right << r.bottom;
    if (!entry.look.showAgain(canvas, W, H, key)) {
        gfx::Graphics g;
        g.fromHdc(canvas);
        gfx::SolidBrush white;
        white.create(toArgb(kWhite, 255));
        g.fillRectangle(white, 0, 0, float(W), float(H));
        cutOut(g, cutOuts);

        gfx::Pen outline;
        outline.create(hovered || isFocused ? toArgb(accent, 200) : toArgb(kBlack, 80), 1.0f);
        g.drawRectangle(outline, 0, 0, float(W - 1), float(H - 1));

        if (style & kDropButtonBit)
            drawDropButton(g, info.rcButton, hovered, accent);
        if (drawsText)
            drawText(g, text, textColour, W, H);
        g.release();
        entry.look.keep(canvas);
    }
    HDC dc = GetWindowDC(combo);
    transparentBlit(dc, 0, 0, W, H, canvas, 0, 0, W, H, kCutOut);
    presentControlImageKeyed(combo, canvas, kCutOut, false);
    ReleaseDC(combo, dc);
    gfx::releaseCachedDc(canvas);
}

LRESULT CALLBACK comboProc(HWND combo, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = 0, position = 0;
    ComboEntry* entry = entryOf(combo, &slot, &position);
    if (!entry)
        return passOn(combo, msg, wp, lp);

    switch (msg) {
    case WM_MOUSEMOVE: {
        requestMouseLeave(combo);
        WindowSkin& skin = skinAt(slot);
        skin.hotIndex = position;
        // The hover look is drawn when the mouse enters, not on every move.
        if ((position >= 1 && skin.hotIndex != skin.hotDrawnIndex) || skin.hotKind != kKindCombo) {
            entry->hovered = 1;
            paintComboBox(slot, position);
            if (isValidSlot(slot)) {
                skinAt(slot).hotDrawnIndex = skinAt(slot).hotIndex;
                skinAt(slot).hotKind = kKindCombo;
            }
        }
        break;
    }
    case WM_MOUSELEAVE:
        entry->hovered = 0;
        paintComboBox(slot, position);
        if (isValidSlot(slot))
            skinAt(slot).hotDrawnIndex = 0;
        break;
    // Every other paint keeps the look the mouse gave it: a repaint while
    // the mouse is over the box draws it hovered, as the screen shows it.
    case WM_MOVE:
        paintComboBox(slot, position);
        break;
    case WM_ERASEBKGND:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(combo, &ps);
        paintComboBox(slot, position);
        EndPaint(combo, &ps);
        return DefWindowProcA(combo, msg, wp, lp);
    }
    case WM_SETFOCUS:
        entry->focused = 1;
        paintComboBox(slot, position, std::nullopt, 1);
        break;
    case WM_KILLFOCUS:
        // A combo box with an edit field hands the focus on to it at once:
        // the focus is still the combo box's. Repainted at once either way,
        // so a focused look never stays on the screen after the focus left.
        entry->focused = IsChild(combo, reinterpret_cast<HWND>(wp)) ? 1 : 0;
        paintComboBox(slot, position);
        break;
    case WM_COMMAND:
        // The edit field tells its parent, the combo box, when the focus
        // leaves it or comes back: the combo box itself is not told.
        if (reinterpret_cast<HWND>(lp) && GetParent(reinterpret_cast<HWND>(lp)) == combo &&
            (HIWORD(wp) == EN_SETFOCUS || HIWORD(wp) == EN_KILLFOCUS)) {
            int focused = HIWORD(wp) == EN_SETFOCUS ? 1 : 0;
            if (entry->focused != focused) {
                entry->focused = focused;
                paintComboBox(slot, position);
            }
        }
        break;
    case WM_SETTEXT:
        if (FindWindowExA(combo, nullptr, "Edit", nullptr))
            InvalidateRect(combo, nullptr, TRUE);
        break;
    case WM_NCPAINT:
        paintComboBox(slot, position);
        return DefWindowProcA(combo, WM_NCPAINT, WPARAM(-1), lp);
    case CB_SETCUEBANNER:
        // The skin draws a drop-down list's text, so it shows the banner on
        // every version of the common controls.
        if (!isDropDownList(combo))
            break;
        entry->cueBanner = ansiText(reinterpret_cast<LPCWSTR>(lp));
        InvalidateRect(combo, nullptr, FALSE);
        return 1;
    case CB_GETCUEBANNER:
        if (!isDropDownList(combo))
            break;
        return copyCueBanner(entry->cueBanner, reinterpret_cast<LPWSTR>(wp), int(lp));
    default:
        break;
    }
    if (!mayDrawItself(msg))
        return passOn(combo, msg, wp, lp);
    LRESULT result = passOn(combo, msg, wp, lp);
    // What the combo box drew itself is covered again with the skin's look,
    // unless a paint is on its way anyway.
    entry = entryOf(combo, &slot, &position);
    if (entry && IsWindow(combo) && !GetUpdateRect(combo, nullptr, FALSE))
        paintComboBox(slot, position);
    return result;
}

} // namespace velkaro::skin
