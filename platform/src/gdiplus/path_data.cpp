// Path geometry: figures of lines and Bézier curves, arcs and ellipses as
// curves, and the conversion to Cairo paths and flattened polygons.
#include "gdiplus/objects.h"

#include <algorithm>
#include <cmath>

namespace vk::gdiplus {

namespace {

// PathData keeps two parallel arrays, one type byte per point: a Bezier is three consecutive
// points following the current point, and a close flag is OR'd onto a figure's last point. The
// builders append to these arrays, with figureOpen deciding whether moveOrLineTo starts a new
// figure or joins the open one. appendPath, outlinePieces, longestMiter and flattenPath all read
// them by the same rules. Start begins a figure, a Bezier point with two more points after it
// takes all three, and anything else, including a Bezier point without its two partners, is read
// as a line.
constexpr double kPi = 3.14159265358979323846;
// Masks off the flag bits so a type byte compares equal to Start, Line or Bezier.
constexpr uint8_t kTypeMask = gp::PathPointTypePathTypeMask;

bool samePoint(gp::PointF a, gp::PointF b)
{
    return a.X == b.X && a.Y == b.Y;
}

} // namespace

void PathData::moveOrLineTo(gp::PointF p)
{
    if (!figureOpen || points.empty()) {
        points.push_back(p);
        types.push_back(gp::PathPointTypeStart);
        figureOpen = true;
        return;
    }
    // A point equal to the current one adds nothing, so an arc that begins where the last edge
    // ended joins without a zero-length edge.
    if (!samePoint(points.back(), p))
        lineTo(p);
}

void PathData::lineTo(gp::PointF p)
{
    points.push_back(p);
    types.push_back(gp::PathPointTypeLine);
}

void PathData::bezierTo(gp::PointF c1, gp::PointF c2, gp::PointF end)
{
    for (gp::PointF p : {c1, c2, end}) {
        points.push_back(p);
        types.push_back(gp::PathPointTypeBezier);
    }
}

void PathData::closeFigure()
{
    // On an empty path there is no point to mark, but figureOpen is still cleared so the next
    // point starts a figure.
    if (!types.empty() && figureOpen)
        types.back() |= gp::PathPointTypeCloseSubpath;
    figureOpen = false;
}

void PathData::addArc(float x, float y, float w, float h, float startDeg, float sweepDeg)
{
    double a = w / 2.0, b = h / 2.0, cx = x + a, cy = y + b;
    // Clamping to ±360 keeps the arc within one turn, so it needs at most four pieces.
    double sweep = std::fmax(-360.0, std::fmin(360.0, double(sweepDeg)));
    // GDI+ angles are geometric angles on the ellipse; Bezier arcs need the
    // parametric angle of the same point.
    auto param = [&](double deg) {
        double r = deg * kPi / 180.0;
        // For a circle this returns the angle unchanged. With a = 2, b = 1 and 45°, it gives
        // atan2(1.414, 0.707), about 63.4°.
        return std::atan2(a * std::sin(r), b * std::cos(r));
    };
    auto pointAt = [&](double t) { return gp::PointF(float(cx + a * std::cos(t)), float(cy + b * std::sin(t))); };
    // One piece per started quarter turn; the 1e-9 keeps an exact 90° at one piece. A sweep of
    // 100° gives 2 pieces of 50°, and 360° gives 4.
    int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
    double t0 = param(startDeg);
    moveOrLineTo(pointAt(t0));
    for (int i = 0; i < pieces; ++i) {
        double t1 = param(startDeg + sweep * (i + 1) / pieces);
        // Each piece turns by less than half a turn: unwrap next to t0.
        while (t1 - t0 > kPi)
            t1 -= 2 * kPi;
        while (t0 - t1 > kPi)
            t1 += 2 * kPi;
        // Unwrapping can still leave t1 on the wrong side of t0; these steps force it onto the
        // side the sweep goes.
        if (sweep > 0 && t1 < t0)
            t1 += 2 * kPi;
        if (sweep < 0 && t1 > t0)
            t1 -= 2 * kPi;
        // Handle length of the cubic arc approximation: for a 90° piece, k = 4/3·tan(π/8) ≈
        // 0.5523.
        double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4.0);
        gp::PointF p0 = pointAt(t0), p3 = pointAt(t1);
        // Each control point lies along the ellipse tangent (−a sin t, b cos t) at its end, scaled
        // by k.
        gp::PointF c1(float(p0.X - k * a * std::sin(t0)), float(p0.Y + k * b * std::cos(t0)));
        gp::PointF c2(float(p3.X + k * a * std::sin(t1)), float(p3.Y - k * b * std::cos(t1)));
        bezierTo(c1, c2, p3);
        t0 = t1;
    }
}

void PathData::addRectangle(float x, float y, float w, float h)
{
    // Starting a figure first keeps the rectangle from joining a figure left open before it.
    startFigure();
    moveOrLineTo({x, y});
    lineTo({x + w, y});
    lineTo({x + w, y + h});
    lineTo({x, y + h});
    closeFigure();
}

void PathData::addEllipse(float x, float y, float w, float h)
{
    startFigure();
    // The ellipse starts at parametric angle 0, the point (x + w, y + h/2), and runs clockwise in
    // y-down coordinates.
    addArc(x, y, w, h, 0.0f, 360.0f);
    closeFigure();
}

void PathData::transform(const cairo_matrix_t& m)
{
    for (gp::PointF& p : points) {
        double px = p.X, py = p.Y;
        cairo_matrix_transform_point(&m, &px, &py);
        p = gp::PointF(float(px), float(py));
    }
}

void appendPath(cairo_t* cr, const PathData& path)
{
    const size_t n = path.points.size();
    for (size_t i = 0; i < n; ++i) {
        const gp::PointF& p = path.points[i];
        uint8_t t = path.types[i] & kTypeMask;
        if (t == gp::PathPointTypeStart) {
            cairo_move_to(cr, p.X, p.Y);
        } else if (t == gp::PathPointTypeBezier && i + 2 < n) {
            const gp::PointF& c2 = path.points[i + 1];
            const gp::PointF& e = path.points[i + 2];
            cairo_curve_to(cr, p.X, p.Y, c2.X, c2.Y, e.X, e.Y);
            i += 2;
        } else {
            cairo_line_to(cr, p.X, p.Y);
        }
        // After a curve, i sits on the curve's end point, so the close flag tested is the one on
        // its last point.
        if (path.types[i] & gp::PathPointTypeCloseSubpath)
            cairo_close_path(cr);
    }
}

std::vector<Bounds> outlinePieces(const PathData& path)
{
    std::vector<Bounds> pieces;
    auto boundsOf = [](std::initializer_list<gp::PointF> points) {
        // Sentinel extremes that the first point always replaces.
        Bounds b{1e300, 1e300, -1e300, -1e300};
        for (const gp::PointF& p : points)
            b = {std::min<double>(b.x0, p.X), std::min<double>(b.y0, p.Y), std::max<double>(b.x1, p.X),
                 std::max<double>(b.y1, p.Y)};
        return b;
    };
    // Followed as appendPath hands the figures to Cairo: a piece starts at
    // the current point, and closing a figure goes back to its start.
    const size_t n = path.points.size();
    gp::PointF current{}, figureStart{};
    // alone is set while a figure's start point has no piece yet; such a point becomes a one-point
    // piece when the next figure starts or the path ends.
    bool hasCurrent = false, alone = false;
    for (size_t i = 0; i < n; ++i) {
        const gp::PointF& p = path.points[i];
        uint8_t t = path.types[i] & kTypeMask;
        // A first point that is not typed Start still begins a figure, as Cairo would start one
        // there.
        if (t == gp::PathPointTypeStart || !hasCurrent) {
            if (alone)
                pieces.push_back(boundsOf({current}));
            current = figureStart = p;
            hasCurrent = alone = true;
        } else if (t == gp::PathPointTypeBezier && i + 2 < n) {
            const gp::PointF& c2 = path.points[i + 1];
            const gp::PointF& e = path.points[i + 2];
            pieces.push_back(boundsOf({current, p, c2, e}));
            current = e;
            alone = false;
            i += 2;
        } else {
            pieces.push_back(boundsOf({current, p}));
            current = p;
            alone = false;
        }
        if (path.types[i] & gp::PathPointTypeCloseSubpath) {
            // The closing line is a piece even when the figure already ends at its start, giving a
            // zero-size box.
            pieces.push_back(boundsOf({current, figureStart}));
            current = figureStart;
            alone = false;
        }
    }
    if (alone)
        pieces.push_back(boundsOf({current}));
    return pieces;
}

double longestMiter(const PathData& path, double limit)
{
    // Starting at 1 makes 1 the result for paths without counted corners.
    double longest = 1;
    // The corners of one figure's outline with its control points (a curve
    // leaves and meets its ends along them; its inside has no corners).
    thread_local std::vector<gp::PointF> outline; // kept between calls: no allocation per stroke
    auto cornersOf = [&](size_t first, size_t last, bool closed) {
        outline.clear();
        // Repeated points are dropped so no segment has zero length, which would make cosTurn 0/0.
        for (size_t i = first; i <= last; ++i)
            if (outline.empty() || outline.back().X != path.points[i].X || outline.back().Y != path.points[i].Y)
                outline.push_back(path.points[i]);
        // A closed figure that returns to its start point loses the duplicate, so that corner is
        // measured once, with its neighbours wrapping round.
        if (closed && outline.size() > 1 && outline.front().X == outline.back().X &&
            outline.front().Y == outline.back().Y)
            outline.pop_back();
        size_t n = outline.size();
        if (n < 3)
            return;
        // Open figures skip their first and last points, which get caps rather than joins.
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            const gp::PointF& a = outline[(i + n - 1) % n];
            const gp::PointF& b = outline[i];
            const gp::PointF& c = outline[(i + 1) % n];
            double ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - b.X, vy = c.Y - b.Y;
            double cosTurn = (ux * vx + uy * vy) / std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
            // A miter reaches half the width over the cosine of half the turn.
            double cosHalf = std::sqrt(std::max(0.0, (1 + cosTurn) / 2));
            double ratio = cosHalf > 0 ? 1 / cosHalf : limit + 1;
            if (ratio <= limit)
                longest = std::max(longest, ratio);
        }
    };
    const size_t n = path.points.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        // A figure ends at the path's last point, before a Start point, or at a point carrying the
        // close flag.
        bool ends = i + 1 == n || (path.types[i + 1] & kTypeMask) == gp::PathPointTypeStart ||
                    (path.types[i] & gp::PathPointTypeCloseSubpath);
        if (!ends)
            continue;
        cornersOf(start, i, (path.types[i] & gp::PathPointTypeCloseSubpath) != 0);
        start = i + 1;
    }
    return longest;
}

std::vector<std::vector<gp::PointF>> flattenPath(const PathData& path)
{
    std::vector<std::vector<gp::PointF>> figures;
    const size_t n = path.points.size();
    // Each curve becomes 16 segments, sampled at u = 1/16 … 1; the last sample lands on the end
    // point.
    constexpr int kSteps = 16;
    for (size_t i = 0; i < n; ++i) {
        const gp::PointF& p = path.points[i];
        uint8_t t = path.types[i] & kTypeMask;
        if (t == gp::PathPointTypeStart || figures.empty()) {
            figures.emplace_back();
            figures.back().push_back(p);
        } else if (t == gp::PathPointTypeBezier && i + 2 < n) {
            // The curve starts at the polygon's last point so far, the current point.
            gp::PointF p0 = figures.back().back();
            const gp::PointF &c1 = p, &c2 = path.points[i + 1], &e = path.points[i + 2];
            for (int s = 1; s <= kSteps; ++s) {
                float u = float(s) / kSteps, v = 1 - u;
                float x = v * v * v * p0.X + 3 * v * v * u * c1.X + 3 * v * u * u * c2.X + u * u * u * e.X;
                float y = v * v * v * p0.Y + 3 * v * v * u * c1.Y + 3 * v * u * u * c2.Y + u * u * u * e.Y;
                figures.back().push_back({x, y});
            }
            i += 2;
        } else {
            figures.back().push_back(p);
        }
    }
    // A polygon closes on its own, so a last point repeating the first is dropped.
    for (auto& f : figures)
        if (f.size() > 1 && samePoint(f.front(), f.back()))
            f.pop_back();
    return figures;
}

} // namespace vk::gdiplus
