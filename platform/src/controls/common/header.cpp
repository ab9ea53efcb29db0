// "SysHeader32": a row of column titles that the user resizes by dragging the
// dividers and clicks like buttons (HDS_BUTTONS).
#include "controls/common/control_base.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vk::comctl {
namespace {

// A point within 4 pixels either side of a column's right edge counts as on its divider, so the
// grip band is 8 pixels wide: a divider at x 100 catches x 96 through 103.
constexpr int kDividerGrip = 4; // pixels either side of a divider that start a resize

// One column's settings, stored by item index. Its fields mirror the HDITEMA members that copyIn
// and getItem pass through; a new item is left-justified text of width 0.
struct HeaderItem {
    int cxy = 0;
    std::string text;
    // True when the text was set to LPSTR_TEXTCALLBACKA. text then stays empty, and paintItem asks
    // the parent for the text with HDN_GETDISPINFOA.
    bool callbackText = false;
    HBITMAP hbm = nullptr;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int iImage = 0;
};

// Per-window state of one header, created by controlProc on WM_NCCREATE. m_items is kept by item
// index and m_order by display position. All geometry is worked out by summing widths along
// m_order, so columns are never stored with positions.
class Header {
public:
    Header(HWND hwnd, const CREATESTRUCTA&) : m_hwnd(hwnd) {}

    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(m_hwnd, GWL_STYLE)); }
    int count() const { return static_cast<int>(m_items.size()); }

    // Walks m_order from the left, adding up widths until it reaches index. For example, with
    // widths 50 and 80 and order [1, 0], item 0 spans x 80 to 130. An index not in m_order gives
    // an empty rect; every rect spans the full client height.
    RECT itemRect(int index) const
    {
        RECT rc;
        GetClientRect(m_hwnd, &rc);
        int x = 0;
        for (int order : m_order) {
            const HeaderItem& it = m_items[static_cast<size_t>(order)];
            if (order == index)
                return RECT{x, 0, x + it.cxy, rc.bottom};
            x += it.cxy;
        }
        return RECT{0, 0, 0, 0};
    }

    // Item under pt and where on it; -1 when none.
    int hitTest(POINT pt, UINT& flags) const
    {
        RECT rc;
        GetClientRect(m_hwnd, &rc);
        flags = 0;
        if (pt.y < 0)
            flags |= HHT_ABOVE;
        if (pt.y >= rc.bottom)
            flags |= HHT_BELOW;
        if (pt.x < 0)
            flags |= HHT_TOLEFT;
        if (pt.x >= rc.right)
            flags |= HHT_TORIGHT;
        // Any point outside the client area gets only the outside flags and no item.
        if (flags)
            return -1;
        // Dividers first, from the right so a zero-width column's divider can be reached.
        for (int k = count() - 1; k >= 0; --k) {
            int index = m_order[static_cast<size_t>(k)];
            RECT r = itemRect(index);
            // Where two dividers share an x, the rightmost display position wins. With widths [50,
            // 0], both right edges sit at 50, and the zero-width column is the one returned.
            if (pt.x >= r.right - kDividerGrip && pt.x < r.right + kDividerGrip) {
                bool zeroAfter = false;
                flags = HHT_ONDIVIDER;
                if (zeroAfter)
                    flags = HHT_ONDIVOPEN;
                return index;
            }
        }
        // Columns never overlap, so scanning by index finds the same item as scanning by position.
        // A point right of the last column ends as HHT_NOWHERE.
        for (int index = 0; index < count(); ++index) {
            RECT r = itemRect(index);
            if (pt.x >= r.left && pt.x < r.right) {
                flags = HHT_ONHEADER;
                return index;
            }
        }
        flags = HHT_NOWHERE;
        return -1;
    }

    // Dispatches header messages. Anything unmatched, and WM_SETCURSOR away from a divider, falls
    // through to DefWindowProcA.
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp)
    {
        switch (msg) {
        case HDM_GETITEMCOUNT:
            return count();
        case HDM_INSERTITEMA:
            return insert(static_cast<int>(wp), reinterpret_cast<const HDITEMA*>(lp));
        case HDM_DELETEITEM:
            return remove(static_cast<int>(wp));
        case HDM_GETITEMA:
            return getItem(static_cast<int>(wp), reinterpret_cast<HDITEMA*>(lp));
        case HDM_SETITEMA:
            return setItem(static_cast<int>(wp), reinterpret_cast<const HDITEMA*>(lp), true);
        case HDM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count())
                return FALSE;
            *r = itemRect(static_cast<int>(wp));
            return TRUE;
        }
        case HDM_LAYOUT:
            return layout(reinterpret_cast<HDLAYOUT*>(lp));
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lp);
            if (!info)
                return -1;
            info->iItem = hitTest(info->pt, info->flags);
            return info->iItem;
        }
        case HDM_ORDERTOINDEX:
            // A position out of range comes back unchanged instead of being mapped to an item
            // index.
            return static_cast<int>(wp) >= 0 && static_cast<int>(wp) < count() ? m_order[wp] : static_cast<int>(wp);
        case HDM_GETORDERARRAY: {
            auto* out = reinterpret_cast<int*>(lp);
            // The caller's array length in wp must equal the item count exactly. A shorter or
            // longer array is refused, not truncated.
            if (!out || static_cast<int>(wp) != count())
                return FALSE;
            std::copy(m_order.begin(), m_order.end(), out);
            return TRUE;
        }
        case HDM_SETORDERARRAY: {
            auto* in = reinterpret_cast<const int*>(lp);
            if (!in || static_cast<int>(wp) != count())
                return FALSE;
            // The new order must be a permutation of 0 to count-1. A sorted copy is checked
            // element by element, so [0, 0] fails because check[1] is 0.
            std::vector<int> order(in, in + wp), check = order;
            std::sort(check.begin(), check.end());
            for (int k = 0; k < count(); ++k)
                if (check[static_cast<size_t>(k)] != k)
                    return FALSE;
            m_order = order;
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return TRUE;
        }
        case HDM_SETIMAGELIST: {
            // Only the normal image list is stored. Any other kind returns 0 and changes nothing.
            // The old list is handed back to the caller, not destroyed here.
            if (wp != HDSIL_NORMAL)
                return 0;
            HIMAGELIST old = m_images;
            m_images = reinterpret_cast<HIMAGELIST>(lp);
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case HDM_GETIMAGELIST:
            return wp == HDSIL_NORMAL ? reinterpret_cast<LRESULT>(m_images) : 0;
        case HDM_SETBITMAPMARGIN: {
            int old = m_bitmapMargin;
            // A negative margin is clamped to 0. The margin insets text and images in paintItem.
            m_bitmapMargin = std::max(0, static_cast<int>(wp));
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return old;
        }
        case HDM_GETBITMAPMARGIN:
            return m_bitmapMargin;
        case HDM_SETHOTDIVIDER:
            return -1;
        case WM_SETFONT:
            // A null font makes FontHolder::get fall back to defaultFont. The low word of lParam
            // is the redraw flag.
            m_font.font = reinterpret_cast<HFONT>(wp);
            if (LOWORD(lp))
                InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(m_font.font);
        case WM_SETCURSOR: {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(m_hwnd, &pt);
            UINT flags = 0;
            // During a drag the resize cursor stays even when the pointer leaves the divider,
            // since capture keeps the messages coming here.
            if (m_tracking >= 0 || (hitTest(pt, flags) >= 0 && (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)))) {
                SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
                return TRUE;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            mouseDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_LBUTTONDBLCLK: {
            UINT flags = 0;
            int index = hitTest(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, flags);
            // A double-click on a divider reports only HDN_DIVIDERDBLCLICK. An item double-click
            // is reported only with HDS_BUTTONS.
            if (index >= 0 && (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))) {
                notifyItem(HDN_DIVIDERDBLCLICKA, index, nullptr);
                return 0;
            }
            if (index >= 0 && (style() & HDS_BUTTONS))
                notifyItem(HDN_ITEMDBLCLICKA, index, nullptr);
            return 0;
        }
        case WM_MOUSEMOVE:
            mouseMove(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_MOUSELEAVE:
            // The TME_LEAVE request ends with this message, so the flag is cleared to let the next
            // mouseMove ask again.
            m_trackingLeave = false;
            setHot(-1);
            return 0;
        case WM_LBUTTONUP:
            mouseUp(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_CAPTURECHANGED:
            // Losing capture mid-drag ends the track without committing. HDN_ENDTRACK is still
            // sent, and widths already applied under HDS_FULLDRAG stay.
            if (m_tracking >= 0) {
                int index = m_tracking;
                m_tracking = -1;
                finishTrack(index, false);
            }
            if (m_pressed >= 0) {
                m_pressed = -1;
                InvalidateRect(m_hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_ERASEBKGND:
            // The background is left unerased because paint fills every pixel of the client area:
            // the items plus the area after the last one.
            return 1;
        case WM_PAINT:
            paint();
            return 0;
        }
        return DefWindowProcA(m_hwnd, msg, wp, lp);
    }

    int pressedItem() const { return m_pressed; }

private:
    // The result is the parent's WM_NOTIFY answer. For HDN_ITEMCHANGING, HDN_BEGINTRACK and
    // HDN_TRACK, non-zero refuses the step.
    LRESULT notifyItem(UINT code, int index, HDITEMA* item, int button = 0)
    {
        NMHEADERA nm{};
        nm.iItem = index;
        nm.iButton = button;
        nm.pitem = item;
        return notifyParent(m_hwnd, code, &nm.hdr);
    }

    // Only the members named in mask change. A negative width becomes 0, and null text is stored
    // as an empty string.
    void copyIn(HeaderItem& it, const HDITEMA& src)
    {
        if (src.mask & HDI_WIDTH)
            it.cxy = std::max(0, src.cxy);
        if (src.mask & HDI_TEXT) {
            it.callbackText = src.pszText == LPSTR_TEXTCALLBACKA;
            it.text = (src.pszText && !it.callbackText) ? src.pszText : "";
        }
        if (src.mask & HDI_FORMAT)
            it.fmt = src.fmt;
        if (src.mask & HDI_LPARAM)
            it.lParam = src.lParam;
        if (src.mask & HDI_BITMAP)
            it.hbm = src.hbm;
        if (src.mask & HDI_IMAGE)
            it.iImage = src.iImage;
    }

    LRESULT insert(int index, const HDITEMA* src)
    {
        if (!src)
            return -1;
        HeaderItem it;
        copyIn(it, *src);
        // Out-of-range indexes clamp: -1 inserts at 0, and any index past the end appends.
        index = std::clamp(index, 0, count());
        m_items.insert(m_items.begin() + index, it);
        // Existing entries at or above index shift up so each order entry keeps naming the same
        // item. For example, inserting at 1 into order [1, 0] first makes it [2, 0].
        for (int& o : m_order)
            if (o >= index)
                ++o;
        // Without an order of its own, an item is shown at its index: a
        // column inserted at 0 becomes the leftmost one.
        int at = index;
        // The bound uses count() after the insert, so an iOrder equal to the old count places the
        // item last.
        if ((src->mask & HDI_ORDER) && src->iOrder >= 0 && src->iOrder < count())
            at = src->iOrder;
        m_order.insert(m_order.begin() + at, index);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return index;
    }

    LRESULT remove(int index)
    {
        if (index < 0 || index >= count())
            return FALSE;
        m_items.erase(m_items.begin() + index);
        // Removes the item's display position, then renumbers the higher indexes down to match the
        // erased item.
        m_order.erase(std::find(m_order.begin(), m_order.end(), index));
        for (int& o : m_order)
            if (o > index)
                --o;
        if (m_pressed == index)
            m_pressed = -1;
        // Indexes shifted, so the hot item is dropped; the next mouse move sets it again.
        m_hot = -1;
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
    }

    LRESULT getItem(int index, HDITEMA* out)
    {
        if (!out || index < 0 || index >= count())
            return FALSE;
        const HeaderItem& it = m_items[static_cast<size_t>(index)];
        if (out->mask & HDI_WIDTH)
            out->cxy = it.cxy;
        if (out->mask & HDI_TEXT) {
            if (it.callbackText) {
                out->pszText = LPSTR_TEXTCALLBACKA;
            } else if (out->pszText && out->cchTextMax > 0) {
                // Copies at most cchTextMax-1 bytes plus a terminator, so a buffer of 1 receives
                // an empty string.
                size_t n = std::min(it.text.size(), static_cast<size_t>(out->cchTextMax - 1));
                std::memcpy(out->pszText, it.text.data(), n);
                out->pszText[n] = 0;
            }
        }
        if (out->mask & HDI_FORMAT)
            out->fmt = it.fmt;
        if (out->mask & HDI_LPARAM)
            out->lParam = it.lParam;
        if (out->mask & HDI_BITMAP)
            out->hbm = it.hbm;
        if (out->mask & HDI_IMAGE)
            out->iImage = it.iImage;
        if (out->mask & HDI_ORDER)
            out->iOrder = static_cast<int>(std::find(m_order.begin(), m_order.end(), index) - m_order.begin());
        return TRUE;
    }

    // The parent sees HDN_ITEMCHANGING first and may refuse the change.
    LRESULT setItem(int index, const HDITEMA* src, bool notify)
    {
        if (!src || index < 0 || index >= count())
            return FALSE;
        // The parent receives a copy of the request in both HDN_ITEMCHANGING and HDN_ITEMCHANGED.
        HDITEMA copy = *src;
        if (notify && notifyItem(HDN_ITEMCHANGINGA, index, &copy))
            return FALSE;
        copyIn(m_items[static_cast<size_t>(index)], *src);
        if ((src->mask & HDI_ORDER) && src->iOrder >= 0 && src->iOrder < count()) {
            // Moving a column erases its old position and inserts it at iOrder, shifting the
            // columns between.
            m_order.erase(std::find(m_order.begin(), m_order.end(), index));
            m_order.insert(m_order.begin() + src->iOrder, index);
        }
        if (notify)
            notifyItem(HDN_ITEMCHANGEDA, index, &copy);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
    }

    // The height of the sample text "Ag" in the current font, plus 6 pixels for the edges and
    // padding.
    int preferredHeight() const
    {
        HDC dc = GetDC(m_hwnd);
        SIZE sz = textExtent(dc, m_font.get(), "Ag");
        ReleaseDC(m_hwnd, dc);
        return sz.cy + 6;
    }

    LRESULT layout(HDLAYOUT* l)
    {
        if (!l || !l->prc || !l->pwpos)
            return FALSE;
        // HDS_HIDDEN gives a height of 0 and a hide flag, so the parent's remaining rectangle is
        // unchanged.
        int h = (style() & HDS_HIDDEN) ? 0 : preferredHeight();
        WINDOWPOS& wp = *l->pwpos;
        wp = WINDOWPOS{};
        wp.hwndInsertAfter = nullptr;
        wp.x = l->prc->left;
        wp.y = l->prc->top;
        wp.cx = l->prc->right - l->prc->left;
        wp.cy = h;
        wp.flags = (style() & HDS_HIDDEN) ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
        // The header takes the top strip of the parent's rectangle, which then shrinks. For
        // example, with a 16-pixel font at top 0, the header is 22 pixels high and prc->top
        // becomes 22.
        l->prc->top += h;
        return TRUE;
    }

    void mouseDown(POINT pt)
    {
        UINT flags = 0;
        int index = hitTest(pt, flags);
        if (index < 0)
            return;
        // Divider hits take precedence over button presses. A non-zero HDN_BEGINTRACK answer
        // leaves the mouse uncaptured and nothing tracked.
        if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
            HDITEMA item{};
            item.mask = HDI_WIDTH;
            item.cxy = m_items[static_cast<size_t>(index)].cxy;
            if (notifyItem(HDN_BEGINTRACKA, index, &item))
                return; // the parent forbids resizing this column
            m_tracking = index;
            m_trackStartX = pt.x;
            m_trackStartWidth = item.cxy;
            m_trackWidth = item.cxy;
            SetCapture(m_hwnd);
            return;
        }
        // Items act as buttons only with HDS_BUTTONS. Without it, a click on an item does nothing.
        if (style() & HDS_BUTTONS) {
            m_pressed = index;
            m_pressedInside = true;
            SetCapture(m_hwnd);
            InvalidateRect(m_hwnd, nullptr, TRUE);
        }
    }

    void mouseMove(POINT pt)
    {
        if (m_tracking >= 0) {
            // The width is the start width plus the drag distance, floored at 0. For example,
            // starting at width 100 from x 200, the pointer at 150 gives 50 and at 50 gives 0.
            int width = std::max(0, m_trackStartWidth + pt.x - m_trackStartX);
            if (width == m_trackWidth)
                return;
            HDITEMA item{};
            item.mask = HDI_WIDTH;
            item.cxy = width;
            // A refused step leaves m_trackWidth unchanged, so the next move tries again from the
            // same base.
            if (notifyItem(HDN_TRACKA, m_tracking, &item))
                return;
            m_trackWidth = width;
            // With HDS_FULLDRAG each step is applied at once, with change notifications. Otherwise
            // the width applies only at mouse-up through finishTrack.
            if (style() & HDS_FULLDRAG) {
                setItem(m_tracking, &item, true);
                UpdateWindow(m_hwnd);
            }
            return;
        }
        if (m_pressed >= 0) {
            RECT r = itemRect(m_pressed);
            // The pressed look follows whether the pointer is over the pressed item, redrawn only
            // when that changes.
            bool inside = PtInRect(&r, pt);
            if (inside != m_pressedInside) {
                m_pressedInside = inside;
                InvalidateRect(m_hwnd, nullptr, TRUE);
            }
            return;
        }
        // Hot tracking runs only when nothing is dragged or pressed, and only over an item body,
        // not a divider.
        if (style() & HDS_HOTTRACK) {
            UINT flags = 0;
            int index = hitTest(pt, flags);
            setHot(flags & HHT_ONHEADER ? index : -1);
            if (!m_trackingLeave) {
                TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hwnd, 0};
                TrackMouseEvent(&tme);
                m_trackingLeave = true;
            }
        }
    }

    // HDN_ENDTRACK is sent whether or not the width is committed. The commit goes through setItem,
    // so the parent may still refuse it with HDN_ITEMCHANGING.
    void finishTrack(int index, bool commit)
    {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = m_trackWidth;
        notifyItem(HDN_ENDTRACKA, index, &item);
        if (commit && m_items[static_cast<size_t>(index)].cxy != m_trackWidth)
            setItem(index, &item, true);
    }

    void mouseUp(POINT pt)
    {
        if (m_tracking >= 0) {
            int index = m_tracking;
            // m_tracking is reset before ReleaseCapture, so the WM_CAPTURECHANGED it triggers
            // finds no track and no second HDN_ENDTRACK goes out.
            m_tracking = -1;
            finishTrack(index, true);
            if (GetCapture() == m_hwnd)
                ReleaseCapture();
            return;
        }
        if (m_pressed >= 0) {
            int index = m_pressed;
            // The rect is taken before the press is cleared; the click counts only if the button
            // is released inside the pressed item.
            RECT r = itemRect(index);
            m_pressed = -1;
            if (GetCapture() == m_hwnd)
                ReleaseCapture();
            InvalidateRect(m_hwnd, nullptr, TRUE);
            if (PtInRect(&r, pt))
                notifyItem(HDN_ITEMCLICKA, index, nullptr);
        }
    }

    void setHot(int index)
    {
        if (index == m_hot)
            return;
        m_hot = index;
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // Zero-width items are skipped. The hot item gets the highlight face, and a pressed item is
    // drawn sunken with its contents shifted 1 pixel. An image is drawn from the image list at
    // either end, and the text area shrinks by its width plus the margin.
    void paintItem(HDC dc, int index)
    {
        const HeaderItem& it = m_items[static_cast<size_t>(index)];
        RECT r = itemRect(index);
        if (r.right <= r.left)
            return;
        bool pressed = index == m_pressed && m_pressedInside;
        FillRect(dc, &r, GetSysColorBrush(index == m_hot ? COLOR_3DHILIGHT : COLOR_3DFACE));
        RECT edge = r;
        if (pressed)
            DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
        else
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
        RECT inner = r;
        InflateRect(&inner, -m_bitmapMargin, -2);
        if (pressed)
            OffsetRect(&inner, 1, 1);
        int cx = 0, cy = 0;
        bool image = (it.fmt & HDF_IMAGE) && m_images && ImageList_GetIconSize(m_images, &cx, &cy);
        if (image) {
            int y = (r.top + r.bottom - cy) / 2;
            if (it.fmt & HDF_BITMAP_ON_RIGHT) {
                ImageList_Draw(m_images, it.iImage, dc, inner.right - cx, y, ILD_TRANSPARENT);
                inner.right -= cx + m_bitmapMargin;
            } else {
                ImageList_Draw(m_images, it.iImage, dc, inner.left, y, ILD_TRANSPARENT);
                inner.left += cx + m_bitmapMargin;
            }
        }
        // Text is drawn when HDF_STRING is set, or when neither a bitmap nor an image flag is set.
        if ((it.fmt & HDF_STRING) || !(it.fmt & (HDF_BITMAP | HDF_IMAGE))) {
            std::string text = it.text;
            // Callback text is fetched from the parent on every paint into a 260-byte buffer.
            if (it.callbackText) {
                char buf[260] = {};
                HDITEMA q{};
                q.mask = HDI_TEXT;
                q.pszText = buf;
                q.cchTextMax = sizeof buf;
                NMHEADERA nm{};
                nm.iItem = index;
                nm.pitem = &q;
                notifyParent(m_hwnd, HDN_GETDISPINFOA, &nm.hdr);
                text = q.pszText && q.pszText != LPSTR_TEXTCALLBACKA ? q.pszText : "";
            }
            UINT just = (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                        : (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                   : DT_LEFT;
            drawText(dc, m_font.get(), text, inner, just | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
                     GetSysColor(IsWindowEnabled(m_hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        }
    }

    // The area to the right of the last column is filled and drawn as a raised blank face. Then
    // each item paints its own rect.
    void paint()
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hwnd, &ps);
        RECT rc;
        GetClientRect(m_hwnd, &rc);
        RECT rest = rc;
        rest.left = 0;
        for (int index : m_order)
            rest.left += m_items[static_cast<size_t>(index)].cxy;
        if (rest.left < rest.right) {
            FillRect(dc, &rest, GetSysColorBrush(COLOR_3DFACE));
            DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
        }
        for (int index = 0; index < count(); ++index)
            paintItem(dc, index);
        EndPaint(m_hwnd, &ps);
    }

    HWND m_hwnd;
    std::vector<HeaderItem> m_items;
    std::vector<int> m_order; // display position -> item index
    HIMAGELIST m_images = nullptr;
    int m_bitmapMargin = 6; // 3 x SM_CXEDGE
    // m_tracking is the item being resized, or -1. The others hold the pointer x and width where
    // the drag started, and the last width the parent accepted.
    int m_tracking = -1, m_trackStartX = 0, m_trackStartWidth = 0, m_trackWidth = 0;
    int m_pressed = -1;
    // Whether the pointer is still over the pressed item; it decides the sunken look and is set by
    // mouseMove.
    bool m_pressedInside = false;
    int m_hot = -1;
    // True while a TME_LEAVE request is outstanding, so TrackMouseEvent is called once per visit.
    bool m_trackingLeave = false;
    FontHolder m_font;
};

} // namespace

// Registers the header class under WC_HEADERA. controlProc<Header> then gives each window its own
// Header state.
void registerHeader()
{
    registerControlClass(WC_HEADERA, controlProc<Header>, CS_DBLCLKS);
}

} // namespace vk::comctl
