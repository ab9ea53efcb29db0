/*
 * Clips and copies between an attached window's composite image (its record's compositeDc) and
 * that window's child windows. A child rectangle is placed relative to its parent's client area,
 * or into the top window through rectInTopWindow. Each visible child without WS_EX_TRANSPARENT is
 * excluded from the clip, so a copy from the composite does not paint over it. The invalidate
 * helpers and markControlsStale make children and toolbars paint again. TransparentBlt is looked
 * up once and kept in a function-local static.
 */
#include "skin/core/child_windows.h"

#include "skin/core/canvas.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

namespace velkaro::skin {

namespace {

bool isOpaqueVisible(HWND w)
{
    // WS_EX_TRANSPARENT children stay inside the clip so that the parent's pixels show through
    // them.
    return IsWindowVisible(w) && !(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
}

template <class F>
void forEachChild(HWND parent, F&& f)
{
    // Walks only the direct children, each search starting after the child found before.
    for (HWND child = FindWindowExA(parent, nullptr, nullptr, nullptr); child;
         child = FindWindowExA(parent, child, nullptr, nullptr))
        f(child);
}

using TransparentBltProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

TransparentBltProc transparentBlt()
{
    // The lookup runs once; a missing library or export stores null, and every later blit returns
    // FALSE without looking again.
    static TransparentBltProc proc = [] {
        HMODULE module = LoadLibraryA("msimg32.dll");
        return module ? reinterpret_cast<TransparentBltProc>(reinterpret_cast<void*>(GetProcAddress(module, "TransparentBlt"))) : nullptr;
    }();
    return proc;
}

} // namespace

BOOL transparentBlit(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, COLORREF key)
{
    TransparentBltProc blt = transparentBlt();
    return blt ? blt(dest, x, y, w, h, source, sx, sy, sw, sh, key) : FALSE;
}

void presentControlImageKeyed(HWND control, HDC canvas, COLORREF key, bool useToolbarSlot)
{
    WindowSkin& skin = skinAt(ownerSlotOf(control, useToolbarSlot));
    RECT dest = rectInTopWindow(control);
    forEachChild(control, [&](HWND child) {
        if (!isOpaqueVisible(child))
            return;
        RECT r = rectInTopWindow(child);
        // The exclusions go onto compositeDc itself, in top-window coordinates, and are reset
        // below.
        ExcludeClipRect(skin.compositeDc, r.left, r.top, r.right, r.bottom);
    });
    int w = dest.right - dest.left, h = dest.bottom - dest.top;
    // Source and destination sizes are equal, so nothing is stretched; the canvas is read from its
    // own origin.
    transparentBlit(skin.compositeDc, dest.left, dest.top, w, h, canvas, 0, 0, w, h, key);
    // Resetting to no clip region also drops any clip the composite DC had before this call.
    SelectClipRgn(skin.compositeDc, nullptr);
}

RECT childRectInParent(HWND window)
{
    RECT r{};
    // An attached top-level window gives an empty rectangle, which excludes nothing.
    if (findSkinSlot(window) > 0)
        return r;
    GetWindowRect(window, &r);
    HWND parent = GetAncestor(window, GA_PARENT);
    POINT origin{0, 0};
    // The parent's client origin in screen coordinates: a child at screen (120,80) under an origin
    // of (100,50) becomes (20,30).
    ClientToScreen(parent, &origin);
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
}

HDC excludeChildWindows(HWND window, HDC dc)
{
    if (!dc)
        dc = GetDC(window);
    bool bounded = false;
    int bw = 0, bh = 0;
    // Clamping bounds: a record's last render size, or a container's registered client size; an
    // owned window with no container entry keeps 0 x 0, which empties every child rectangle.
    if (int slot = findSkinSlot(window)) {
        bounded = true;
        bw = skinAt(slot).lastRenderWidth;
        bh = skinAt(slot).lastRenderHeight;
    } else if (hasProp(window, kPropOwnerSlot)) {
        int owner = propInt(window, kPropOwnerSlot);
        if (isValidSlot(owner)) {
            bounded = true;
            if (int i = findContainerIndex(owner, window)) {
                bw = skinAt(owner).containers.at(i).width;
                bh = skinAt(owner).containers.at(i).height;
            }
        }
    }
    forEachChild(window, [&](HWND child) {
        if (!isOpaqueVisible(child))
            return;
        RECT r = childRectInParent(child);
        // For example a child at (-5,10,300,40) in a window last rendered 250 wide is clipped as
        // (0,10,250,40).
        r.left = r.left < 0 ? 0 : r.left;
        r.top = r.top < 0 ? 0 : r.top;
        if (bounded) {
            r.right = r.right > bw ? bw : r.right;
            r.bottom = r.bottom > bh ? bh : r.bottom;
        }
        // A child wholly outside the bounds collapses to zero width or height instead of an
        // inverted rectangle.
        r.right = r.right < r.left ? r.left : r.right;
        r.bottom = r.bottom < r.top ? r.top : r.bottom;
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    });
    return dc;
}

HDC excludeUnskinnedChildren(HWND window, HDC dc)
{
    if (!dc)
        dc = GetDC(window);
    forEachChild(window, [&](HWND child) {
        // Children with an owner slot are skinned and paint themselves from the composite;
        // transparent children are excluded here, unlike in excludeChildWindows.
        if (!IsWindowVisible(child) || hasProp(child, kPropOwnerSlot))
            return;
        RECT r = childRectInParent(child);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    });
    return dc;
}

void repaintFromComposite(HWND window, bool useToolbarSlot, bool unskinnedOnly, HDC dc)
{
    WindowSkin& skin = skinAt(ownerSlotOf(window, useToolbarSlot));
    RECT s = clientRectInTopWindow(window);
    if (unskinnedOnly) {
        // A DC passed in is released and replaced by a fresh one, so it must come from GetDC of
        // this window.
        if (dc)
            ReleaseDC(window, dc);
        dc = excludeUnskinnedChildren(window, GetDC(window));
    } else {
        dc = excludeChildWindows(window, dc ? dc : GetDC(window));
    }
    // The client rectangle's place in the top window picks the matching part of the composite.
    BitBlt(dc, 0, 0, s.right - s.left, s.bottom - s.top, skin.compositeDc, s.left, s.top, SRCCOPY);
    // The DC is always released here, including one the caller passed in.
    ReleaseDC(window, dc);
}

void invalidateVisibleChildren(HWND window)
{
    forEachChild(window, [](HWND child) {
        if (IsWindowVisible(child))
            InvalidateRect(child, nullptr, TRUE);
    });
}

void invalidateTransparentChildren(HWND window)
{
    forEachChild(window, [](HWND child) {
        // FALSE: the background is not erased before the repaint.
        if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT)
            InvalidateRect(child, nullptr, FALSE);
    });
}

void markControlsStale(HWND window)
{
    // The slot comes from the window's list-id property; a missing or invalid one does nothing.
    int slot = propInt(window, kPropListId);
    if (!isValidSlot(slot))
        return;
    skinAt(slot).toolbars.forEach([](int, ToolbarEntry& entry) { entry.needsRepaint = 1; });
}

} // namespace velkaro::skin
