// See linear_gradient_raster.h.
#include "gdiplus/linear_gradient_raster.h"
#include "gdiplus/kept.h"

namespace vk::gdiplus {

namespace {

// Everything of a brush its gradient depends on.
bool sameGradient(const LineBrush& a, const LineBrush& b)
{
    return a.start.X == b.start.X && a.start.Y == b.start.Y && a.end.X == b.end.X && a.end.Y == b.end.Y &&
           sameMatrix(a.toPattern, b.toPattern) && a.colors[0] == b.colors[0] && a.colors[1] == b.colors[1] &&
           a.wrap == b.wrap && a.presetColors == b.presetColors && a.presetPositions == b.presetPositions &&
           a.blendFactors == b.blendFactors && a.blendPositions == b.blendPositions;
}

// The gradient under a transform over a box of device pixels; reused only
// for an exact match of all three.
struct Raster {
    LineBrush brush;
    cairo_matrix_t ctm{};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SurfacePtr pixels;
    size_t cost = 0; // bytes
};

constexpr size_t kMaxRasterBytes = 256 * 1024;
constexpr size_t kMaxKeptBytes = 1024 * 1024;

KeptList<Raster>& kept()
{
    static auto* rasters = new KeptList<Raster>(kMaxKeptBytes); // outlives every static that draws at exit
    return *rasters;
}

} // namespace

PatternPtr linearGradientSource(cairo_t* cr, const LineBrush& brush, int x0, int y0, int x1, int y1)
{
    if (x1 <= x0 || y1 <= y0 || size_t(x1 - x0) * size_t(y1 - y0) * 4 > kMaxRasterBytes)
        return nullptr;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const Raster* r = kept().find([&](const Raster& e) {
        return e.x0 == x0 && e.y0 == y0 && e.x1 == x1 && e.y1 == y1 && sameMatrix(e.ctm, ctm) &&
               sameGradient(e.brush, brush);
    });
    if (!r) {
        PatternPtr gradient = brush.pattern();
        SurfacePtr pixels = paintedPixels(gradient.get(), ctm, x0, y0, x1 - x0, y1 - y0);
        if (!pixels)
            return nullptr;
        size_t bytes = size_t(x1 - x0) * size_t(y1 - y0) * 4;
        r = &kept().add(Raster{brush, ctm, x0, y0, x1, y1, std::move(pixels), bytes});
    }
    return patternAt(r->pixels.get(), r->ctm, x0, y0);
}

void dropLinearGradientRasters() { kept().clear(); }

} // namespace vk::gdiplus
