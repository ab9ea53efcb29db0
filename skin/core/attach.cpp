/*
 * Gives a top-level window a skin record and lays out its caption buttons and status bar from the
 * window's client size. attachWindow fills a WindowSkin from the window's style and the options,
 * then hands it to the registry. After that, everything works on the registered record through its
 * slot: background picture, tooltips, caption layout, status bar and child controls. The window
 * procedure is swapped in last. layoutCaptionButtons and layoutStatusBar recompute positions from
 * the current client size, so they can run again whenever the window is resized.
 */
#include "skin/core/attach.h"

#include "skin/core/background.h"
#include "skin/core/discovery.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"
#include "skin/frame/window_proc.h"

namespace velkaro::skin {

namespace {

// glyph is a pointer to a SkinImages member, so each table row names which built-in picture its
// button draws.
struct ButtonKindInfo {
    int kind;
    int width;
    const Bytes SkinImages::*glyph;
    const char* tooltip;
};

// In the order the buttons are laid out from left to right.
const ButtonKindInfo kButtonKinds[] = {
    {kCaptionHelp, 26, &SkinImages::helpGlyph, "帮助"},
    {kCaptionMenu, 26, &SkinImages::menuGlyph, "主菜单"},
    {kCaptionMinimize, 26, &SkinImages::minimizeGlyph, "最小化"},
    {kCaptionMaximize, 26, &SkinImages::maximizeGlyph, "最大化"},
    {kCaptionClose, 38, &SkinImages::closeGlyph, "关闭"},
};

// Converts x, y, width, height to edges, truncating each one; for example, x 2.7 with width 26
// gives left 2 and right 28.
RECT truncated(const FloatRect& r)
{
    return RECT{LONG(r.x), LONG(r.y), LONG(r.x + r.width), LONG(r.y + r.height)};
}

// Any kind not listed here, including kCaptionClose, falls through to showCloseButton.
bool present(const WindowSkin& skin, int kind)
{
    switch (kind) {
    case kCaptionHelp: return skin.showHelpButton;
    case kCaptionMenu: return skin.showMenuButton;
    case kCaptionMinimize: return skin.showMinimizeButton;
    case kCaptionMaximize: return skin.showMaximizeButton;
    default: return skin.showCloseButton;
    }
}

} // namespace

void attachWindow(HWND window, const AttachOptions& o)
{
    // A slot of 1 or more means the window already has a record, so a second attach does nothing.
    if (!IsWindow(window) || findSkinSlot(window) >= 1)
        return;

    const LONG styleBeforeSkin = LONG(GetWindowLongA(window, GWL_STYLE));
    // The record keeps the untouched style, while the minimize and maximize flags below are read
    // from this stripped copy.
    LONG style = styleBeforeSkin & ~WS_CLIPCHILDREN;
    SetWindowLongA(window, GWL_STYLE, style);
    RECT client;
    GetClientRect(window, &client);
    EngineSettings& settings = engineSettings();
    settings.captionBorder = 3;

    WindowSkin skin;
    skin.hwnd = window;
    skin.styleBeforeSkin = styleBeforeSkin;
    int captionHeight = o.captionHeight.value_or(25);
    // Heights below 25 are raised to 25, so 20 becomes 25 while 30 stays 30.
    skin.captionHeight = captionHeight > 25 ? captionHeight : 25;
    skin.showHelpButton = o.helpButton.value_or(0);
    skin.showMenuButton = o.menuButton.value_or(0);
    skin.showMinimizeButton = (style & WS_MINIMIZEBOX) ? 1 : 0;
    skin.showMaximizeButton = (style & WS_MAXIMIZEBOX) ? 1 : 0;
    skin.captionInteractive = o.interactive.value_or(1);
    // The close button shows only on an interactive caption that is not told to hide it.
    skin.showCloseButton = o.hideCloseButton.value_or(0) ? 0 : (skin.captionInteractive != 0);
    skin.resizable = o.resizable.value_or(1);
    skin.showCaptionText = o.showCaptionText.value_or(1);
    skin.captionBand = o.captionBand.value_or(0);
    skin.backgroundLayout = o.backgroundLayout.value_or(settings.defaultBackgroundLayout);
    skin.tintColor = o.tintColor.value_or(-1);
    skin.tintAlpha = o.tintAlpha.value_or(255);
    skin.minTrackWidth = 200;
    skin.minTrackHeight = 150;
    skin.maxTrackWidth = GetSystemMetrics(SM_CXSCREEN);
    skin.maxTrackHeight = GetSystemMetrics(SM_CYSCREEN);

    skin.captionTextColor = 0xFFFFFF;
    skin.captionShadowColor = 0x808080;
    skin.captionFontName = "宋体";
    skin.captionFontSize = 12;
    skin.captionFontStyle = 1;

    const SkinImages& images = skinImages();
    int widths = 0;
    // Buttons are appended in table order, skipping any kind the window does not show.
    for (const ButtonKindInfo& info : kButtonKinds) {
        if (!present(skin, info.kind))
            continue;
        CaptionButton button;
        button.width = info.width;
        button.height = 18;
        button.picture = images.*info.glyph;
        if (info.kind == kCaptionMaximize)
            button.altPicture = images.restoreGlyph;
        button.kind = info.kind;
        button.tooltip = info.tooltip;
        widths += info.width;
        skin.captionButtons.append(std::move(button));
    }
    // The width is the button widths, plus one pixel between neighbours, plus 3. Minimize,
    // maximize and close give 26+26+38 = 90, plus 2, plus 3, which makes 95.
    skin.buttonStripWidth = widths + (skin.captionButtons.count() - 1) + 3;
    skin.buttonStripHeight = 22;
    skin.buttonStripLeft = client.right - settings.captionBorder - skin.buttonStripWidth - 2;
    skin.buttonStripTop = 0;

    SetWindowLongA(window, GWL_STYLE, LONG(GetWindowLongA(window, GWL_STYLE)) | WS_SYSMENU);

    // The local record is moved into the registry; from here on only `record` is valid.
    int slot = skinRegistry().append(std::move(skin));
    WindowSkin& record = skinAt(slot);
    // The picture is measured against the registered record, so its layout
    // decides how it is prepared.
    if (o.backgroundPicture && !o.backgroundPicture->empty())
        applyBackgroundPicture(slot, *o.backgroundPicture);
    record.lastRenderWidth = client.right;
    record.lastRenderHeight = client.bottom;

    // Tooltips are created only when the interactive option is given and non-zero.
    // layoutCaptionButtons then moves each tool onto its button's computed bounds.
    if (o.interactive && *o.interactive != 0) {
        record.toolTip.create(window);
        record.captionButtons.forEach([&](int i, CaptionButton& b) {
            record.toolTip.addTool(truncated(b.bounds), b.tooltip, UINT(i));
        });
    }
    layoutCaptionButtons(slot);

    int statusHeight = o.statusBarHeight.value_or(0);
    if (statusHeight >= 1) {
        static const std::vector<StatusPanel> none;
        buildStatusBar(slot, statusHeight, o.statusPanels.has_value(), o.statusPanels ? *o.statusPanels : none);
        record.statusTextAlign = 0;
        record.statusTextColor = 0xFFFFFF;
        record.statusFontName = "宋体";
        record.statusFontSize = 12;
    }
    layoutStatusBar(slot);

    attachChildControls(slot, window);
    record.needsFullRepaint = 1;

    // The procedure is replaced only after the record is complete, so skinnedWindowProc never sees
    // a half-built record.
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&skinnedWindowProc)));
    record.prevWndProc = previous;
    setPropProc(window, kPropPrevProc, previous);
    setPropInt(window, kPropListId, slot);
}

void layoutCaptionButtons(int slot)
{
    WindowSkin& skin = skinAt(slot);
    if (!skin.hwnd)
        return;
    RECT client;
    GetClientRect(skin.hwnd, &client);
    skin.buttonStripLeft = client.right - skin.buttonStripWidth + 1;
    skin.buttonStripHeight = 22;
    skin.captionButtons.forEach([&](int i, CaptionButton& b) {
        // Buttons use 1-based positions and sit 27 pixels apart: a 26-pixel button plus a 1-pixel
        // gap. With the strip at 400, the first starts at 402 and the second at 429.
        b.bounds.x = float(skin.buttonStripLeft + 2 + 27 * (i - 1));
        b.bounds.y = float(skin.buttonStripTop + 1);
        b.bounds.width = b.kind == kCaptionClose ? 40.0f : 26.0f;
        b.bounds.height = 18.0f;
    });
    skin.captionButtons.forEach([&](int i, CaptionButton& b) {
        skin.toolTip.moveTool(UINT(i), truncated(b.bounds));
        skin.toolTip.setToolText(UINT(i), b.tooltip);
    });
}

void buildStatusBar(int slot, int height, bool panelsGiven, const std::vector<StatusPanel>& panels)
{
    WindowSkin& skin = skinAt(slot);
    skin.statusBarHeight = height;
    RECT client;
    GetClientRect(skin.hwnd, &client);
    // The bar is inset by the border on the left, right and bottom, and sits one pixel higher. A
    // client of 800x600 with border 3 and height 20 gives {3, 576, 794, 20}.
    int W = client.right, H = client.bottom, b = engineSettings().captionBorder;
    skin.statusBarRect = {b, H - b - height - 1, W - 2 * b, height};
    skin.statusPanelRects.clear();
    skin.statusPanels.clear();
    // With no panels given, one panel of width -1 spans the whole bar, so layoutStatusBar keeps
    // stretching it.
    if (!panelsGiven) {
        skin.statusPanelRects.append(skin.statusBarRect);
        StatusPanel whole;
        whole.width = -1;
        skin.statusPanels.append(std::move(whole));
        return;
    }
    int x = b;
    for (const StatusPanel& panel : panels) {
        // A width of -1 takes everything from x up to W - b.
        int w = panel.width == -1 ? W - b - x : panel.width;
        skin.statusPanelRects.append(XywhRect{x, skin.statusBarRect.y, w, height});
        skin.statusPanels.append(panel);
        x += w;
    }
}

void layoutStatusBar(int slot)
{
    WindowSkin& skin = skinAt(slot);
    RECT client;
    GetClientRect(skin.hwnd, &client);
    int W = client.right, H = client.bottom, b = engineSettings().captionBorder;
    skin.statusBarRect.x = b;
    skin.statusBarRect.y = H - skin.statusBarHeight - b - 1;
    skin.statusBarRect.width = W - 2 * b;
    int x = b, used = 0;
    // Panels are placed left to right from the border. A -1 panel gets the bar width minus the
    // panels before it: with W 800, border 3 and a first panel of 100, it gets 800 - 100 - 6 = 694
    // and ends at 797.
    for (int i = 1; i <= skin.statusPanelRects.count(); ++i) {
        XywhRect& r = skin.statusPanelRects.at(i);
        r.y = skin.statusBarRect.y;
        r.x = x;
        // The rect and panel lists are checked separately, so a rect with no matching panel keeps
        // its own width.
        if (skin.statusPanels.contains(i) && skin.statusPanels.at(i).width == -1)
            r.width = W - used - 2 * b;
        used += r.width;
        x += r.width;
    }
}

} // namespace velkaro::skin
