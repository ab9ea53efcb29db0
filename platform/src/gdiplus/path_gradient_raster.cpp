// See path_gradient_raster.h.
#include "gdiplus/path_gradient_raster.h"
#include "gdiplus/kept.h"

#include <algorithm>
#include <cmath>

namespace vk::gdiplus {

namespace {

// Everything the mesh's pixels depend on; the raster is reused only for an
// exact match.
struct RasterKey {
    cairo_matrix_t ctm{};
    std::vector<gp::PointF> points;
    std::vector<uint8_t> types;
    std::vector<gp::ARGB> surround;
    gp::ARGB centerColor = 0;
    gp::PointF center;
    float focusX = 0, focusY = 0;

    bool operator==(const RasterKey& o) const
    {
        return sameMatrix(ctm, o.ctm) && centerColor == o.centerColor && center.X == o.center.X &&
               center.Y == o.center.Y && focusX == o.focusX && focusY == o.focusY && types == o.types &&
               surround == o.surround && samePoints(points, o.points);
    }
};

struct Raster {
    RasterKey key;
    SurfacePtr pixels;
    int left = 0, top = 0; // device position of the raster's first pixel
    size_t cost = 0; // bytes
};

// Small: the hover paints of a window's controls fit many times over, and
// the batch run's memory stays flat.
constexpr size_t kMaxRasterBytes = 512 * 1024;
constexpr size_t kMaxKeptBytes = 2 * 1024 * 1024;

KeptList<Raster>& kept()
{
    static auto* rasters = new KeptList<Raster>(kMaxKeptBytes); // outlives every static that draws at exit
    return *rasters;
}

RasterKey keyOf(cairo_t* cr, const PathGradientBrush& b)
{
    RasterKey k;
    cairo_get_matrix(cr, &k.ctm);
    k.points = b.boundary.points;
    k.types = b.boundary.types;
    k.surround = b.surround;
    k.centerColor = b.centerColor;
    k.center = b.center;
    k.focusX = b.focusX;
    k.focusY = b.focusY;
    return k;
}

// The raster of the brush's mesh over the device pixels its boundary spans.
bool rasterize(const PathGradientBrush& b, const cairo_matrix_t& ctm, Raster& out)
{
    if (b.boundary.points.empty())
        return false;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const gp::PointF& p : b.boundary.points) {
        double x = p.X, y = p.Y;
        cairo_matrix_transform_point(&ctm, &x, &y);
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // Curves stay inside their control points' box, as the mesh does.
    if (x0 < -1e6 || y0 < -1e6 || x1 > 1e6 || y1 > 1e6)
        return false;
    auto [left, top, right, bottom] = pixelsAround(x0, y0, x1, y1);
    size_t bytes = size_t(right - left) * size_t(bottom - top) * 4;
    if (bytes > kMaxRasterBytes)
        return false;
    PatternPtr mesh = b.pattern();
    SurfacePtr s = paintedPixels(mesh.get(), ctm, left, top, right - left, bottom - top);
    if (!s)
        return false;
    out.pixels = std::move(s);
    out.left = left;
    out.top = top;
    out.cost = bytes;
    return true;
}

} // namespace

PatternPtr pathGradientSource(cairo_t* cr, const PathGradientBrush& brush)
{
    RasterKey key = keyOf(cr, brush);
    const Raster* r = kept().find([&](const Raster& entry) { return entry.key == key; });
    if (!r) {
        Raster made;
        if (!rasterize(brush, key.ctm, made))
            return nullptr;
        made.key = std::move(key);
        r = &kept().add(std::move(made));
    }
    return patternAt(r->pixels.get(), r->key.ctm, r->left, r->top);
}

void dropPathGradientRasters() { kept().clear(); }

} // namespace vk::gdiplus
