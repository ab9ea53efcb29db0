// Shape coverage (see shape_geometry.h).
#include "gdi/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk::gdi {

namespace {

// Span [x0, x1) of row ey inside the ellipse that fills (0, 0, w, h).
bool ellipseRow(int w, int h, int ey, int& x0, int& x1)
{
    // Tests the pixel centre ey+0.5 against the ellipse with radii w/2, h/2, centred at (w/2,
    // h/2). For w=h=4 and ey=0: dy=-0.75 and hw=1.323, so x0=ceil(0.177)=1 and
    // x1=floor(2.823)+1=3, giving [1,3).
    double rx = w / 2.0, ry = h / 2.0;
    double dy = (ey + 0.5 - ry) / ry;
    if (dy <= -1 || dy >= 1)
        return false;
    double hw = rx * std::sqrt(1 - dy * dy);
    x0 = int(std::ceil(rx - hw - 0.5));
    x1 = int(std::floor(rx + hw - 0.5)) + 1;
    if (x0 < 0)
        x0 = 0;
    if (x1 > w)
        x1 = w;
    return x1 > x0;
}

// pixman_region32_init_rects replaces the region Region already holds, so fini releases that
// first; an empty list returns the empty region.
Region fromBoxes(std::vector<pixman_box32_t>& boxes)
{
    Region r;
    if (boxes.empty())
        return r;
    pixman_region32_fini(r.raw());
    pixman_region32_init_rects(r.raw(), boxes.data(), int(boxes.size()));
    return r;
}

} // namespace

Region ellipseRegion(int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    int w = r - l, h = b - t;
    std::vector<pixman_box32_t> boxes;
    for (int y = 0; y < h; ++y) {
        int x0, x1;
        if (ellipseRow(w, h, y, x0, x1))
            boxes.push_back(pixman_box32_t{l + x0, t + y, l + x1, t + y + 1});
    }
    return fromBoxes(boxes);
}

Region roundRectRegion(int l, int t, int r, int b, int ew, int eh)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    int w = r - l, h = b - t;
    ew = std::min(std::abs(ew), w);
    eh = std::min(std::abs(eh), h);
    if (ew < 2 || eh < 2)
        return Region(l, t, r, b);
    std::vector<pixman_box32_t> boxes;
    // With h=20 and eh=6, half is 3. Rows 0-2 use ellipse rows 0-2, rows 17-19 use ellipse rows
    // 3-5, and rows 3-16 form one box.
    int half = eh / 2;
    for (int y = 0; y < h; ++y) {
        int ey = -1;
        if (y < half) {
            ey = y;
        } else if (y >= h - (eh - half)) {
            ey = eh - (h - y);
        } else {
            // The rows between the corners are one box.
            int end = h - (eh - half);
            boxes.push_back(pixman_box32_t{l, t + y, l + w, t + end});
            y = end - 1;
            continue;
        }
        int x0 = 0, x1 = w;
        if (ey >= 0) {
            int e0, e1;
            if (!ellipseRow(ew, eh, ey, e0, e1))
                continue;
            x0 = e0;
            // The span's right end moves to the box's right edge: w - x1 keeps the same gap as ew
            // - e1.
            x1 = w - (ew - e1);
        }
        if (x1 > x0)
            boxes.push_back(pixman_box32_t{l + x0, t + y, l + x1, t + y + 1});
    }
    return fromBoxes(boxes);
}

Region polygonRegion(const POINT* pts, const int* counts, int polys, int mode, double sample)
{
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    // Only vertex y values set the scan range; horizontal edges add no crossings.
    int ymin = INT32_MAX, ymax = INT32_MIN;
    const POINT* p = pts;
    for (int k = 0; k < polys; ++k) {
        int n = counts[k];
        for (int i = 0; i < n; ++i) {
            POINT a = p[i], b = p[(i + 1) % n];
            ymin = std::min(ymin, int(a.y));
            ymax = std::max(ymax, int(a.y));
            if (a.y == b.y)
                continue;
            // Edges are stored top to bottom, with dir +1 when the polygon runs downward. The
            // half-open [y0,y1) test counts a vertex shared by two edges once.
            if (a.y < b.y)
                edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else
                edges.push_back(Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
        p += n;
    }
    std::vector<pixman_box32_t> boxes;
    if (edges.empty())
        return Region();
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = ymin; y < ymax; ++y) {
        double sy = y + sample;
        xs.clear();
        for (const Edge& e : edges)
            if (sy >= e.y0 && sy < e.y1)
                xs.push_back(Cross{e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
        std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += xs[i].dir;
            // For mode 2 (WINDING), a gap is inside while the running winding is nonzero;
            // otherwise crossings pair up alternately.
            bool inside = mode == 2 /* WINDING */ ? wind != 0 : ((i & 1) == 0);
            if (!inside)
                continue;
            // With sample 0.5, crossings 2.3 and 7.5 give ceil(1.8)=2 and ceil(7.0)=7: pixels 2-6,
            // whose centres 2.5-6.5 lie between the crossings.
            int x0 = int(std::ceil(xs[i].x - sample)), x1 = int(std::ceil(xs[i + 1].x - sample));
            if (x1 > x0)
                boxes.push_back(pixman_box32_t{x0, y, x1, y + 1});
        }
    }
    return fromBoxes(boxes);
}

Region frameOf(const Region& rgn, int w, int h)
{
    // inner keeps the pixels that stay in rgn when shifted by w either way across and by h either
    // way down; rgn less inner is the border. For a rect with columns 0-9 and w=1, inner has
    // columns 1-8, so the frame is columns 0 and 9.
    Region inner(rgn);
    for (int dx : {-w, w}) {
        Region s(rgn);
        s.translate(dx, 0);
        inner.intersect(s);
    }
    for (int dy : {-h, h}) {
        Region s(rgn);
        s.translate(0, dy);
        inner.intersect(s);
    }
    Region f(rgn);
    f.subtract(inner);
    return f;
}

} // namespace vk::gdi
