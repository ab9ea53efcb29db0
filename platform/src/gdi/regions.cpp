// Regions (HRGN): creation, combination, queries and painting.
#include "gdi/raster.h"
#include "gdi/shape_geometry.h"

#include <cmath>
#include <cstring>

namespace vk::gdi {

// NULLREGION when empty, SIMPLEREGION when pixman holds the region as one rectangle, COMPLEXREGION
// otherwise. The calls below that report a region type use this.
int regionComplexity(const Region& r)
{
    if (r.empty())
        return NULLREGION;
    return pixman_region32_n_rects(const_cast<pixman_region32_t*>(r.raw())) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Moves the region into a new RegionObj and registers it, returning its handle.
HRGN newRegion(Region r)
{
    auto o = std::make_unique<RegionObj>();
    o->rgn = std::move(r);
    return addObject<HRGN>(std::move(o));
}

} // namespace vk::gdi

using namespace vk;
using namespace vk::gdi;

namespace {

// Corners given either way round: the smaller first.
void order(int& a, int& b)
{
    if (b < a)
        std::swap(a, b);
}

} // namespace

// Corners given either way round make the same region: (5,5,0,0) equals (0,0,5,5).
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
{
    order(x1, x2);
    order(y1, y2);
    return newRegion(Region(x1, y1, x2, y2));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rc)
{
    if (!rc)
        return failWith(ERROR_INVALID_PARAMETER, HRGN(nullptr));
    return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

namespace {

// The Create*Rgn shapes hold only the inside of their outline: the right and
// bottom edge of the bounding box are left out. A rounded rectangle is the
// filled shape of the whole box with its middle column and middle row taken
// out, so the right and bottom corners move in by one pixel each and keep
// their curve (as Win32 makes it: 0,0-254,128 has the box 0,0-253,127).
Region withoutFarEdges(const Region& filled, int l, int t, int r, int b)
{
    int w = r - l, h = b - t;
    // Below two pixels wide or high, nothing is left once the middle column or row goes.
    if (w < 2 || h < 2)
        return Region();
    // With l=0 and w=10, midX is 5. A row [0,10) becomes [0,9), a corner span [7,10) becomes
    // [6,9), and [0,5) stays, so the two halves meet with one column gone.
    int midX = l + (w + 1) / 2, midY = t + (h + 1) / 2;
    Region out;
    for (const RECT& rc : filled.rects()) {
        // Rows below the middle move up one, columns right of it move left one.
        RECT q = rc;
        q.left = q.left >= midX ? q.left - 1 : q.left;
        q.right = q.right > midX ? q.right - 1 : q.right;
        q.top = q.top >= midY ? q.top - 1 : q.top;
        q.bottom = q.bottom > midY ? q.bottom - 1 : q.bottom;
        if (q.right > q.left && q.bottom > q.top)
            out.unite(q);
    }
    return out;
}

// An ellipse inside the box less its right and bottom edge: the pixels whose
// centres lie inside the ellipse a fifth of a pixel narrower than that box
// (measured against Win32's regions on Wine).
Region insideEllipse(int l, int t, int r, int b)
{
    // The box less its right and bottom edge.
    int w = r - l - 1, h = b - t - 1;
    Region out;
    if (w <= 0 || h <= 0)
        return out;
    // For box 0,0-10,10: w=h=9 and a=c=4.4. Row 0 has dy=-0.909 and half=1.835, so
    // x0=ceil(2.165)=3 and x1=floor(5.835)+1=6, making the top row pixels 3 to 5.
    double a = (w - 0.2) / 2, c = (h - 0.2) / 2;
    for (int y = 0; y < h; ++y) {
        double dy = (y + 0.5 - h / 2.0) / c;
        if (dy * dy >= 1)
            continue;
        double half = a * std::sqrt(1 - dy * dy);
        int x0 = int(std::ceil(w / 2.0 - half - 0.5)), x1 = int(std::floor(w / 2.0 + half - 0.5)) + 1;
        // A centre exactly on the outline is outside.
        if (x0 < 0)
            x0 = 0;
        if (x1 > w)
            x1 = w;
        if (x1 > x0)
            out.unite(RECT{l + x0, t + y, l + x1, t + y + 1});
    }
    return out;
}

} // namespace

HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    order(x1, x2);
    order(y1, y2);
    // roundRectRegion fills the whole box; withoutFarEdges then takes out one middle column and
    // one middle row.
    return newRegion(withoutFarEdges(roundRectRegion(x1, y1, x2, y2, w, h), x1, y1, x2, y2));
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    order(x1, x2);
    order(y1, y2);
    return newRegion(insideEllipse(x1, y1, x2, y2));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rc)
{
    if (!rc)
        return failWith(ERROR_INVALID_PARAMETER, HRGN(nullptr));
    return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN WINAPI CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int mode)
{
    // Every polygon needs at least two points, and mode must be ALTERNATE or WINDING; anything
    // else fails before any region is built.
    if (!pts || !counts || polys <= 0 || (mode != ALTERNATE && mode != WINDING))
        return failWith(ERROR_INVALID_PARAMETER, HRGN(nullptr));
    for (int i = 0; i < polys; ++i)
        if (counts[i] < 2)
            return failWith(ERROR_INVALID_PARAMETER, HRGN(nullptr));
    // Sample 0 tests pixel corners rather than centres.
    return newRegion(polygonRegion(pts, counts, polys, mode, 0));
}

// The single polygon's count is passed through n's address as a one-entry counts array.
HRGN WINAPI CreatePolygonRgn(const POINT* pts, int n, int mode) { return CreatePolyPolygonRgn(pts, &n, 1, mode); }

// The result is built in a copy of src1 before dst is replaced, so dst may be the same handle as
// src1 or src2. RGN_COPY never reads src2. The return is the new region type, or ERROR for a bad
// handle or mode.
int WINAPI CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode)
{
    RegionObj* d = getRegion(dst);
    RegionObj* a = getRegion(src1);
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY)
        return failWith(ERROR_INVALID_HANDLE, ERROR);
    if (mode == RGN_COPY) {
        d->rgn = a->rgn;
        return regionComplexity(d->rgn);
    }
    RegionObj* b = getRegion(src2);
    if (!b)
        return failWith(ERROR_INVALID_HANDLE, ERROR);
    Region r = a->rgn;
    switch (mode) {
    case RGN_AND: r.intersect(b->rgn); break;
    case RGN_OR: r.unite(b->rgn); break;
    case RGN_XOR: r.xorWith(b->rgn); break;
    case RGN_DIFF: r.subtract(b->rgn); break;
    }
    d->rgn = std::move(r);
    return regionComplexity(d->rgn);
}

BOOL WINAPI SetRectRgn(HRGN h, int l, int t, int r, int b)
{
    RegionObj* o = getRegion(h);
    if (!o)
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    o->rgn.setRect(l, t, r, b);
    return TRUE;
}

int WINAPI OffsetRgn(HRGN h, int x, int y)
{
    RegionObj* o = getRegion(h);
    if (!o)
        return failWith(ERROR_INVALID_HANDLE, ERROR);
    o->rgn.translate(x, y);
    return regionComplexity(o->rgn);
}

BOOL WINAPI EqualRgn(HRGN h1, HRGN h2)
{
    RegionObj* a = getRegion(h1);
    RegionObj* b = getRegion(h2);
    if (!a || !b)
        return failWith(ERROR_INVALID_HANDLE, BOOL(ERROR));
    // A bad handle gives ERROR cast to BOOL rather than FALSE.
    return a->rgn == b->rgn;
}

BOOL WINAPI PtInRegion(HRGN h, int x, int y)
{
    RegionObj* o = getRegion(h);
    if (!o)
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    return o->rgn.contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN h, const RECT* rc)
{
    RegionObj* o = getRegion(h);
    if (!o || !rc)
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    // Normalising the rect lets an inverted rect test the same area.
    RECT r = *rc;
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    return o->rgn.intersectsRect(r);
}

int WINAPI GetRgnBox(HRGN h, LPRECT rc)
{
    RegionObj* o = getRegion(h);
    if (!o || !rc)
        return failWith(ERROR_INVALID_HANDLE, ERROR);
    *rc = o->rgn.bounds();
    return regionComplexity(o->rgn);
}

// With null data, returns the size needed: the header plus one RECT per rectangle of the region.
// The rectangles go straight after the header, where ExtCreateRegion reads them.
DWORD WINAPI GetRegionData(HRGN h, DWORD nCount, LPRGNDATA data)
{
    RegionObj* o = getRegion(h);
    if (!o)
        return failWith(ERROR_INVALID_HANDLE, DWORD(0));
    std::vector<RECT> rects = o->rgn.rects();
    DWORD size = DWORD(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!data)
        return size;
    if (nCount < size)
        return failWith(ERROR_MORE_DATA, DWORD(0));
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = DWORD(rects.size());
    data->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    data->rdh.rcBound = o->rgn.bounds();
    if (!rects.empty())
        std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return nCount;
}

HRGN WINAPI ExtCreateRegion(const XFORM* xf, DWORD nCount, const RGNDATA* data)
{
    if (!data || nCount < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
        data->rdh.iType != RDH_RECTANGLES || nCount < data->rdh.dwSize + data->rdh.nCount * sizeof(RECT))
        return failWith(ERROR_INVALID_PARAMETER, HRGN(nullptr));
    // The rectangles start dwSize bytes in, so a header larger than RGNDATAHEADER is skipped.
    const RECT* rects = reinterpret_cast<const RECT*>(reinterpret_cast<const uint8_t*>(data) + data->rdh.dwSize);
    Region r;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT rc = rects[i];
        // Each edge is scaled by eM11 or eM22, offset, then truncated to LONG; a negative scale
        // swaps the edges back into order.
        if (xf) {
            // Scale and offset only; rotation needs paths this layer does not keep.
            rc = RECT{LONG(rc.left * xf->eM11 + xf->eDx), LONG(rc.top * xf->eM22 + xf->eDy),
                      LONG(rc.right * xf->eM11 + xf->eDx), LONG(rc.bottom * xf->eM22 + xf->eDy)};
            if (rc.right < rc.left)
                std::swap(rc.left, rc.right);
            if (rc.bottom < rc.top)
                std::swap(rc.top, rc.bottom);
        }
        r.unite(rc);
    }
    return newRegion(std::move(r));
}

// The region is in logical units and is moved by t.org into surface pixels; frame swaps it for its
// border fw by fh wide. With no brush, the paint is solid 0, which only counts for raster ops that
// read the pen.
static BOOL paintRgnWith(HDC hdc, HRGN hrgn, HBRUSH brush, int rop2, bool frame, int fw, int fh)
{
    Target t;
    if (!acquire(hdc, t))
        return FALSE;
    RegionObj* o = getRegion(hrgn);
    if (!o)
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (brush && !getBrush(brush))
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    Region r = frame ? frameOf(o->rgn, fw, fh) : o->rgn;
    r.translate(t.org.x, t.org.y);
    Paint p = brush ? brushPaint(t, brush) : solidPaint(0);
    paintRegion(t, r, p, rop2);
    return TRUE;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    if (!hbr)
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    return paintRgnWith(hdc, hrgn, hbr, R2_COPYPEN, false, 0, 0);
}

BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h)
{
    if (!hbr)
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    return paintRgnWith(hdc, hrgn, hbr, R2_COPYPEN, true, w, h);
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn)
{
    DcObj* dc = getDc(hdc);
    if (!dc)
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    // Uses the DC's selected brush and its current mix mode.
    return paintRgnWith(hdc, hrgn, dc->st.brush, dc->st.rop2, false, 0, 0);
}

// R2_NOT inverts the destination, whatever the paint colour.
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) { return paintRgnWith(hdc, hrgn, nullptr, R2_NOT, false, 0, 0); }
