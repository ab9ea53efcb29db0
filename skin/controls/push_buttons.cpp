/*
 * Skins the push buttons among a parent's children and paints them. attachPushButtons lists each
 * plain BUTTON child, subclasses it with buttonProc and turns on its owner-draw bits, so the
 * system asks the parent to draw it; dispatchOwnerDraw then hands that request to paintPushButton.
 * buttonProc keeps the entry's focus, text, pressed and hover flags current and repaints when the
 * mouse enters or leaves. paintButtonEntry chooses the painter by the entry's kind.
 * paintPushButton draws onto a cached canvas and reuses the kept look while nothing in its key has
 * changed.
 */
#include "skin/controls/push_buttons.h"

#include "skin/controls/check_boxes.h"
#include "skin/controls/control_skin.h"
#include "skin/controls/paint_steps.h"
#include "skin/core/canvas.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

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


namespace velkaro::skin {

namespace {

using gfx::toArgb;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kDisabledFace = 0xC0C0C0;
// The focus glow keeps the engine's original accent even when skinColor
// is changed.
constexpr COLORREF kFocusGlow = 0xDDCA22;
// Corner radius shared by the outline path and the pressed overlay.
constexpr int kCorner = 5;
constexpr LONG kOwnerDrawBits = BS_OWNERDRAW;  // 11: every bit set means owner-drawn

// True only when every bit of bits is set: value 3 has all bits of 2, but value 8 lacks one of the
// bits of 9.
bool hasAllBits(LONG value, LONG bits) { return (value & bits) == bits; }

// The window's entry in its slot's buttons list, or null when it is not listed; slotOut, when
// given, receives the slot.
ButtonEntry* entryOf(HWND window, int* slotOut = nullptr)
{
    return controlEntryOf(window, &WindowSkin::buttons, slotOut);
}

LRESULT passOn(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&buttonProc, window, msg, wp, lp);
}

// Check boxes and radio buttons repaint themselves once their own
// procedure has changed the check; push buttons are drawn by the system
// through their parent.
LRESULT passOnThenPaintCheck(HWND window, const ButtonEntry& entry, UINT msg, WPARAM wp, LPARAM lp)
{
    // The kind is copied before passing on because the procedure may change the list, so the entry
    // is looked up again afterwards.
    int kind = entry.kind;
    if (kind != kButtonKindRadio && kind != kButtonKindCheckBox)
        return passOn(window, msg, wp, lp);
    // The previous procedure's result is dropped; a check box or radio button returns
    // DefWindowProcA's result instead.
    passOn(window, msg, wp, lp);
    // The control's procedure may have run others that changed the list.
    ButtonEntry* again = entryOf(window);
    if (!IsWindow(window) || !again)
        return 0;
    // A radio button is repainted with the selected state, a check box with no state bits.
    paintButtonEntry(window, kind == kButtonKindRadio ? kStateSelected : 0, again->hovered != 0);
    return DefWindowProcA(window, msg, wp, lp);
}

// The owner-draw state bits the button has now, as its own paint would
// hand them over, with the hot bit while it shows its hover look.
int currentState(HWND window, const ButtonEntry& entry)
{
    // Maps BM_GETSTATE's pushed and focus bits onto the owner-draw state flags the painter reads.
    LRESULT button = SendMessageA(window, BM_GETSTATE, 0, 0);
    int state = 0;
    if (button & BST_PUSHED)
        state |= kStateSelected;
    if (button & BST_FOCUS)
        state |= kStateFocus;
    if (!IsWindowEnabled(window))
        state |= kStateDisabled;
    if (entry.hovered)
        state |= kStateHot;
    return state;
}

// requestMouseLeave makes WM_MOUSELEAVE arrive. hotIndex is this button's list position. Moving
// from position 3 onto position 4 repaints once, and later moves over 4 do not, until WM_LBUTTONUP
// or WM_MOUSELEAVE reset hotDrawnIndex to 0.
void onMouseMove(HWND window, int slot, ButtonEntry& entry)
{
    requestMouseLeave(window);
    WindowSkin& skin = skinAt(slot);
    skin.hotIndex = propInt(window, kPropListId);
    // The hover look is drawn once when the mouse enters, not on every move.
    if (skin.hotDrawnIndex != skin.hotIndex || skin.hotKind != kKindPushButton) {
        entry.hovered = 1;
        paintButtonEntry(window, currentState(window, entry), false);
        if (isValidSlot(slot)) {
            skinAt(slot).hotDrawnIndex = skinAt(slot).hotIndex;
            skinAt(slot).hotKind = kKindPushButton;
        }
    }
}

// A vertical or slanted gradient between two points over the path.
void fillGradient(gfx::Graphics& g, const gfx::GraphicsPath& path, float x1, float y1, float x2, float y2,
                  Gdiplus::ARGB from, Gdiplus::ARGB to)
{
    paint::fillGradient(g, path, Gdiplus::PointF(x1, y1), Gdiplus::PointF(x2, y2), from, to);
}

// The layout rectangle starts 2 pixels down and ignores the client rectangle's origin, so centred
// text sits slightly below the middle.
void drawButtonText(gfx::Graphics& g, const ButtonEntry& entry, COLORREF colour, int W, int H)
{
    gfx::Font font;
    font.create(entry.fontName, float(entry.fontSize), entry.fontStyle, Gdiplus::UnitWorld);
    gfx::StringFormat format;
    format.create(0);
    format.setAlignment(Gdiplus::StringAlignmentCenter);
    format.setLineAlignment(Gdiplus::StringAlignmentCenter);
    gfx::SolidBrush brush;
    brush.create(toArgb(colour, 255));
    g.drawString(entry.text, font, brush, gfx::layoutRect(0, 2, float(W), float(H)), format);
}

} // namespace

// Returns 0 when the style has all bits of 2, 9 or 4, else 1. A style whose low bits are 3
// contains 2 and gives 0; low bits 0 give 1.
int isPushButtonStyle(HWND window)
{
    LONG style = LONG(GetWindowLongA(window, GWL_STYLE));
    if (hasAllBits(style, 2) || hasAllBits(style, 9) || hasAllBits(style, 4))
        return 0;
    return 1;
}

// 0 for an invalid slot or a null window; otherwise the listed position, which is 0 when the
// button is not listed.
int findButtonEntry(int slot, HWND window)
{
    if (!isValidSlot(slot) || !window)
        return 0;
    return listedPosition(skinAt(slot).buttons, window);
}

void attachPushButtons(int slot, HWND parent)
{
    if (engineSettings().childSkinning == 0 || !isValidSlot(slot))
        return;
    for (HWND child = FindWindowExA(parent, nullptr, "BUTTON", nullptr); child;
         child = FindWindowExA(parent, child, "BUTTON", nullptr)) {
        LONG style = LONG(GetWindowLongA(child, GWL_STYLE));
        // Skipped: buttons already owner-drawn, styles isPushButtonStyle rejects, and buttons
        // already in the list, so none is subclassed twice.
        if (hasAllBits(style, kOwnerDrawBits) || !isPushButtonStyle(child) || findButtonEntry(slot, child))
            continue;

        SkinList<ButtonEntry>& buttons = skinAt(slot).buttons;
        int position = takeEntryPosition(buttons);
        ButtonEntry& entry = buttons.at(position);
        entry.hwnd = child;
        entry.kind = kButtonKindPush;
        entry.text = windowText(child);

        entry.prevProc = subclassControl(child, slot, position, &buttonProc);
        // From now on the button asks its parent to draw it.
        entry.styleBeforeSkin = style;
        // The owner-draw bits are set only after subclassing; the unskinned style is kept in
        // styleBeforeSkin.
        SetWindowLongA(child, GWL_STYLE, style | kOwnerDrawBits);

        gfx::FontSpec font = gfx::controlFont(child);
        // An empty face falls back to a fixed face, and a size of 0 falls back to 12.
        entry.fontName = font.face.empty() ? "宋体" : font.face;
        entry.fontSize = font.size == 0 ? 12 : font.size;
        entry.fontStyle = font.style;
    }
}

LRESULT CALLBACK buttonProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = 0;
    ButtonEntry* entry = entryOf(window, &slot);
    if (!entry)
        return passOn(window, msg, wp, lp);

    switch (msg) {
    case WM_MOVE:
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_SETFOCUS:
        entry->focused = 1;
        break;
    case WM_KILLFOCUS:
        entry->focused = 0;
        break;
    case WM_SETTEXT:
        // The text is stored before the previous procedure sees it, so the next paint uses it; a
        // null lParam stores empty text.
        entry->text = lp ? reinterpret_cast<const char*>(lp) : "";
        break;
    case WM_PAINT:
        // Only check boxes and radio buttons are painted here. A push button's WM_PAINT goes on to
        // its own procedure, which with the owner-draw style asks the parent to draw it.
        if (entry->kind == kButtonKindCheckBox || entry->kind == kButtonKindRadio) {
            PAINTSTRUCT ps;
            BeginPaint(window, &ps);
            paintButtonEntry(window, 0, entry->hovered != 0);
            EndPaint(window, &ps);
            return DefWindowProcA(window, msg, wp, lp);
        }
        break;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetBkMode(dc, TRANSPARENT);
        // The erase is never passed on: the DC only gets a transparent background and the
        // property's text colour, and the previous text colour is returned.
        return LRESULT(SetTextColor(dc, COLORREF(propInt(window, kPropTextColor))));
    }
    case WM_NCPAINT:
        // The control draws no frame of its own.
        return 1;
    case BM_SETCHECK:
        return passOnThenPaintCheck(window, *entry, msg, wp, lp);
    case BM_SETSTATE:
        // A button held down keeps its pressed look while the mouse is
        // dragged off it.
        if (wp == 0 && entry->buttonDown == 1)
            return 0;
        break;
    case WM_LBUTTONDBLCLK:
        // Double clicks are swallowed, so the previous procedure never sees them.
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_SPACE)
            return passOnThenPaintCheck(window, *entry, msg, wp, lp);
        break;
    case WM_MOUSEMOVE:
        onMouseMove(window, slot, *entry);
        break;
    case WM_LBUTTONDOWN:
        // Set before passing on, so BM_SETSTATE with 0 is refused while the mouse is dragged off
        // the button.
        entry->buttonDown = 1;
        return passOnThenPaintCheck(window, *entry, msg, wp, lp);
    case WM_LBUTTONUP:
        entry->buttonDown = 0;
        skinAt(slot).hotDrawnIndex = 0;
        break;
    case WM_MOUSELEAVE:
        skinAt(slot).hotDrawnIndex = 0;
        entry->hovered = 0;
        paintButtonEntry(window, currentState(window, *entry), false);
        break;
    default:
        break;
    }
    return passOn(window, msg, wp, lp);
}

// hot adds the hot flag. A push button is painted over its client rectangle through GetDC, and the
// DC is released again here.
void paintButtonEntry(HWND window, int state, bool hot)
{
    ButtonEntry* entry = entryOf(window);
    if (!entry)
        return;
    if (hot)
        state |= kStateHot;
    switch (entry->kind) {
    case kButtonKindPush: {
        RECT rect{};
        GetClientRect(window, &rect);
        HDC dc = GetDC(window);
        paintPushButton(window, dc, state, rect);
        ReleaseDC(window, dc);
        break;
    }
    case kButtonKindRadio:
        paintRadioButton(window, state);
        break;
    case kButtonKindCheckBox:
        paintCheckBox(window, state);
        break;
    default:
        break;
    }
}

void paintPushButton(HWND window, HDC dc, int state, const RECT& rect)
{
    ButtonEntry* entry = entryOf(window);
    if (!entry || !dc)
        return;
    const float l = float(rect.left), t = float(rect.top);
    const int W = rect.right - rect.left;
    const int H = rect.bottom - rect.top;
    // An empty rectangle paints nothing and creates no canvas.
    if (W <= 0 || H <= 0)
        return;
    HDC canvas = makeControlCanvas(window, rect);
    if (!canvas)
        return;
    const COLORREF accent = engineSettings().skinColor;
    const COLORREF textColour = COLORREF(propInt(window, kPropTextColor));
    // Everything the look below is drawn from besides the canvas.
    LookKey key;
    // A change to any of these values redraws the look; otherwise showAgain puts the kept image
    // back on the canvas.
    key << rect.left << rect.top << state << (long long)accent << (long long)textColour << entry->text
        << entry->fontName << entry->fontSize << entry->fontStyle;
    if (!entry->look.showAgain(canvas, W, H, key)) {
        gfx::Graphics g;
        g.fromHdc(canvas);
        gfx::GraphicsPath P;
        P.create();
        // Width and height are reduced by 1 so the 1-pixel stroke stays inside the canvas.
        gfx::addRoundRect(P, l, t, float(W - 1), float(H - 1), kCorner);

        paint::fillSolid(g, P, toArgb(kWhite, 120));

        if (state & kStateDisabled) {
            gfx::SolidBrush face;
            face.create(toArgb(kDisabledFace, 255));
            g.fillRectangle(face, l, t, float(W), float(H));
            // A faint sheen over the grey: light at the edges, darker below
            // the middle.
            gfx::LinearGradientBrush sheen;
            sheen.create(Gdiplus::PointF(l, t), Gdiplus::PointF(l, t + float(H)), toArgb(kWhite, 50),
                         toArgb(kWhite, 50));
            sheen.setPresetBlend({toArgb(kWhite, 50), toArgb(kBlack, 10), toArgb(kWhite, 50)}, {0.0f, 0.6f, 1.0f});
            g.fillPath(sheen, P);
            paint::strokePath(g, P, toArgb(kBlack, 80));
        } else {
            fillGradient(g, P, l, t, l, t + float(H - 1), toArgb(kWhite, 0), toArgb(0x808080, 60));

            gfx::GraphicsPath Q;
            Q.create();
            // The upper sheen covers half the height: H of 25 gives a tab outline 12 pixels tall.
            gfx::addTabOutline(Q, int(l), int(t), W - 1, int(float(H) * 0.5f), kCorner);
            fillGradient(g, Q, l, t, l, t + float(H) * 0.5f, toArgb(kWhite, 50), toArgb(kWhite, 10));

            // Hover takes precedence over focus: a focused button under the mouse shows the hover
            // look without the glow.
            if (state & kStateHot) {
                fillGradient(g, P, l, t, l, t + float(H - 1), toArgb(accent, 60), toArgb(kWhite, 80));
                fillGradient(g, P, l, t, l, t + float(H - 1), toArgb(kWhite, 100), toArgb(accent, 30));
                paint::strokePath(g, P, toArgb(kBlack, 150));
                paint::strokePath(g, P, toArgb(accent, 100));
            } else if (state & kStateFocus) {
                // The glow is clipped to the outline, so it lies only inside the button.
                g.setClipPath(P, Gdiplus::CombineModeReplace);
                gfx::strokeGlow(g, P, 3, kFocusGlow, 120);
                g.resetClip();
                paint::strokePath(g, P, toArgb(kBlack, 80));
            } else {
                paint::strokePath(g, P, toArgb(kBlack, 120));
            }

            if (state & kStateSelected) {
                gfx::GraphicsPath R;
                R.create();
                gfx::addRoundRect(R, l + 2, t + 2, float(W - 3), float(H - 3), kCorner);
                // The gradient's end points are absolute, from y 2 to H - 2, and do not add the
                // rectangle's origin.
                fillGradient(g, R, 2, 2, 2, float(H - 2), toArgb(accent, 60), toArgb(kWhite, 100));
            }
        }
        drawButtonText(g, *entry, textColour, W, H);
        // The Graphics object is released before keep stores the canvas as the look.
        g.release();
        entry->look.keep(canvas);
    }
    presentControlImage(window, canvas, false, false);
    // The finished canvas is copied to the given DC at 0, 0 and then returned to the DC cache.
    BitBlt(dc, 0, 0, W, H, canvas, 0, 0, SRCCOPY);
    gfx::releaseCachedDc(canvas);
}

void dispatchOwnerDraw(int slot, const DRAWITEMSTRUCT& item)
{
    if (item.CtlType != ODT_BUTTON || !isValidSlot(slot))
        return;
    int position = propInt(item.hwndItem, kPropListId);
    // Positions start at 1; a missing list-id property or 0 is not a skinned button.
    if (position < 1)
        return;
    SkinList<ButtonEntry>& buttons = skinAt(slot).buttons;
    // A button of another record, or an application's own owner-drawn
    // button, is left to its owner.
    if (!buttons.contains(position) || buttons.at(position).hwnd != item.hwndItem)
        return;
    // A repaint while the mouse is over the button keeps its hover look.
    const ButtonEntry& entry = buttons.at(position);
    // Only push-button entries are painted here; other kinds are left alone.
    if (entry.kind == kButtonKindPush)
        paintPushButton(item.hwndItem, item.hDC, int(item.itemState) | (entry.hovered ? kStateHot : 0), item.rcItem);
}

} // namespace velkaro::skin
