// See coverage_masks.h.
#include "gdiplus/coverage_masks.h"
#include "gdiplus/kept.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk::gdiplus {

namespace {

// Everything the coverage depends on; a mask is reused only for an exact
// match.
struct MaskKey {
    bool stroke = false;
    cairo_matrix_t ctm{};
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    double tolerance = 0;
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
    double lineWidth = 0, miterLimit = 0, dashOffset = 0;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    std::vector<double> dashes;
    // The path as GDI+ holds it (the same figures reach Cairo each time).
    std::vector<gp::PointF> points;
    std::vector<uint8_t> types;

    // The same drawing of `path` (the key's own path is not compared).
    bool sameSettings(const MaskKey& o) const
    {
        return stroke == o.stroke && sameMatrix(ctm, o.ctm) && antialias == o.antialias &&
               tolerance == o.tolerance && fillRule == o.fillRule && lineWidth == o.lineWidth &&
               miterLimit == o.miterLimit && dashOffset == o.dashOffset && join == o.join && cap == o.cap &&
               dashes == o.dashes;
    }
    bool samePath(const PathData& path) const { return types == path.types && samePoints(points, path.points); }
};

struct Mask {
    MaskKey key;
    SurfacePtr coverage;
    int left = 0, top = 0; // device position of the mask's first pixel
    size_t cost = 0; // bytes
};

// Small shapes only: the controls' outlines fit many times over, a window's
// frame does not go in, and the batch run's memory stays flat.
constexpr size_t kMaxMaskBytes = 64 * 1024;
constexpr size_t kMaxKeptBytes = 1024 * 1024;

KeptList<Mask>& kept()
{
    static auto* masks = new KeptList<Mask>(kMaxKeptBytes); // outlives every static that draws at exit
    return *masks;
}

// True when every edge of the path runs along an axis of the device (each
// figure taken as closed): Cairo fills and strokes such paths as boxes,
// faster than a mask is composited.
bool rectilinear(const PathData& path, const cairo_matrix_t& ctm)
{
    if (ctm.xy != 0 || ctm.yx != 0)
        return false;
    constexpr uint8_t kTypeMask = gp::PathPointTypePathTypeMask;
    size_t start = 0;
    for (size_t i = 0; i < path.points.size(); ++i) {
        uint8_t type = path.types[i] & kTypeMask;
        if (type == gp::PathPointTypeBezier)
            return false;
        if (type == gp::PathPointTypeStart)
            start = i;
        bool last = i + 1 == path.points.size() || (path.types[i + 1] & kTypeMask) == gp::PathPointTypeStart;
        const gp::PointF& from = path.points[i];
        const gp::PointF& to = last ? path.points[start] : path.points[i + 1];
        if (from.X != to.X && from.Y != to.Y)
            return false;
    }
    return true;
}

// The settings of cr the coverage depends on; false when the path is not
// worth keeping (too long, or made of edges along the axes).
bool keyOf(cairo_t* cr, const PathData& path, bool stroke, MaskKey& k)
{
    if (path.points.empty() || path.points.size() > 2048 || path.types.size() != path.points.size())
        return false;
    cairo_get_matrix(cr, &k.ctm);
    if (rectilinear(path, k.ctm))
        return false;
    k.stroke = stroke;
    k.antialias = cairo_get_antialias(cr);
    k.tolerance = cairo_get_tolerance(cr);
    if (stroke) {
        k.lineWidth = cairo_get_line_width(cr);
        k.miterLimit = cairo_get_miter_limit(cr);
        k.join = cairo_get_line_join(cr);
        k.cap = cairo_get_line_cap(cr);
        int count = cairo_get_dash_count(cr);
        k.dashes.resize(size_t(count));
        if (count > 0)
            cairo_get_dash(cr, k.dashes.data(), &k.dashOffset);
    } else {
        k.fillRule = cairo_get_fill_rule(cr);
    }
    return true;
}

// The coverage of the path over the device pixels it touches (given to cr
// when cr has no path yet).
bool rasterize(cairo_t* cr, const PathData& shape, const MaskKey& k, Mask& out)
{
    if (!cairo_has_current_point(cr))
        appendPath(cr, shape);
    double x0, y0, x1, y1;
    if (k.stroke)
        cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    else
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    if (!(x1 > x0 && y1 > y0))
        return false;
    // The user-space box's corners on the device.
    double dx0 = 1e300, dy0 = 1e300, dx1 = -1e300, dy1 = -1e300;
    for (double ux : {x0, x1})
        for (double uy : {y0, y1}) {
            double x = ux, y = uy;
            cairo_matrix_transform_point(&k.ctm, &x, &y);
            if (!std::isfinite(x) || !std::isfinite(y))
                return false;
            dx0 = std::min(dx0, x);
            dy0 = std::min(dy0, y);
            dx1 = std::max(dx1, x);
            dy1 = std::max(dy1, y);
        }
    if (dx0 < -1e6 || dy0 < -1e6 || dx1 > 1e6 || dy1 > 1e6)
        return false;
    auto [left, top, right, bottom] = pixelsAround(dx0, dy0, dx1, dy1);
    size_t bytes = size_t(right - left) * size_t(bottom - top);
    if (bytes > kMaxMaskBytes)
        return false;
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    ContextPtr mc(cairo_create(s.get()));
    cairo_translate(mc.get(), -left, -top);
    cairo_transform(mc.get(), &k.ctm);
    appendPath(mc.get(), shape);
    cairo_set_antialias(mc.get(), k.antialias);
    cairo_set_tolerance(mc.get(), k.tolerance);
    cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
    if (k.stroke) {
        cairo_set_line_width(mc.get(), k.lineWidth);
        cairo_set_miter_limit(mc.get(), k.miterLimit);
        cairo_set_line_join(mc.get(), k.join);
        cairo_set_line_cap(mc.get(), k.cap);
        cairo_set_dash(mc.get(), k.dashes.data(), int(k.dashes.size()), k.dashOffset);
        cairo_stroke(mc.get());
    } else {
        cairo_set_fill_rule(mc.get(), k.fillRule);
        cairo_fill(mc.get());
    }
    mc.reset();
    cairo_surface_flush(s.get());
    out.coverage = std::move(s);
    out.left = left;
    out.top = top;
    out.cost = bytes;
    return true;
}

} // namespace

PatternPtr coverageMask(cairo_t* cr, const PathData& path, bool stroke)
{
    MaskKey key;
    if (!keyOf(cr, path, stroke, key))
        return nullptr;
    const Mask* m =
        kept().find([&](const Mask& entry) { return entry.key.sameSettings(key) && entry.key.samePath(path); });
    if (!m) {
        Mask made;
        if (!rasterize(cr, path, key, made))
            return nullptr;
        key.points = path.points;
        key.types = path.types;
        made.key = std::move(key);
        m = &kept().add(std::move(made));
    }
    return patternAt(m->coverage.get(), m->key.ctm, m->left, m->top);
}

void dropCoverageMasks() { kept().clear(); }

} // namespace vk::gdiplus
