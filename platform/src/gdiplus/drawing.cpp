// Lines, shapes, fills, clearing and pictures drawn on a Graphics.
#include "gdiplus/canvas.h"
#include "gdiplus/coverage_masks.h"
#include "gdiplus/deferred_picture.h"
#include "gdiplus/kept.h"
#include "gdiplus/objects.h"
#include "gdiplus/status.h"

#include <cmath>
#include <cstring>

using namespace Gdiplus;
using namespace vk::gdiplus;

namespace {

// Pixels per pen unit at a fixed 96 DPI, used by setupPen for pens in physical units. For example,
// a 3-point pen is 3 × 96/72 = 4 pixels wide; world, pixel and any other unit give a factor of 1.
double unitToPixels(Unit unit)
{
    switch (unit) {
    case UnitPoint:
        return 96.0 / 72.0;
    case UnitInch:
        return 96.0;
    case UnitDocument:
        return 96.0 / 300.0;
    case UnitMillimeter:
        return 96.0 / 25.4;
    default:
        return 1.0;
    }
}

// Loads width, join, cap, dash and source from a Pen onto cr. It reads cr's current matrix to size
// one device pixel, so it must run after the Graphics transform is applied, as it does inside
// paintOn's callback in strokePath.
void setupPen(cairo_t* cr, const Graphics& g, const Pen& pen)
{
    double width = pen.width * unitToPixels(pen.unit);
    // Thin pens still draw one device pixel, as GDI+ does.
    double dx = 1, dy = 0;
    // Turns a one-pixel device step into user units. Under a world scale of 2, dx becomes 0.5, so
    // onePixel is 0.5 and the thinnest line is still one device pixel wide.
    cairo_device_to_user_distance(cr, &dx, &dy);
    double onePixel = std::hypot(dx, dy);
    // The width so far is in device pixels; multiplying by onePixel brings it into user space so
    // Cairo's world scale cancels out. For example, a 2-point pen is about 2.667 pixels, which at
    // world scale 2 becomes 1.333 user units and is drawn 2.667 device pixels wide.
    if (pen.unit != UnitWorld && pen.unit != UnitPixel) {
        // Units other than world ignore the world scale.
        width *= onePixel;
    }
    cairo_set_line_width(cr, std::fmax(width, onePixel));
    switch (pen.join) {
    case LineJoinBevel:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        break;
    case LineJoinRound:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        break;
    default:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // In Cairo, miters longer than ten line widths become bevels; strokePath reads this limit
        // back to size its touched box.
        cairo_set_miter_limit(cr, 10.0);
        break;
    }
    // Both ends of every segment and dash take the pen's start cap; any cap other than round or
    // square becomes butt.
    cairo_set_line_cap(cr, pen.startCap == LineCapRound ? CAIRO_LINE_CAP_ROUND
                           : pen.startCap == LineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
    // Dash lengths are multiples of the drawn width w. A pen drawn 2 units wide dashes as 6 on and
    // 2 off, and dots as 2 on and 2 off; each pattern starts at offset 0.
    double w = std::fmax(width, onePixel);
    switch (pen.dash) {
    case DashStyleDash: {
        double d[] = {3 * w, w};
        cairo_set_dash(cr, d, 2, 0);
        break;
    }
    case DashStyleDot: {
        double d[] = {w, w};
        cairo_set_dash(cr, d, 2, 0);
        break;
    }
    case DashStyleDashDot: {
        double d[] = {3 * w, w, w, w};
        cairo_set_dash(cr, d, 4, 0);
        break;
    }
    case DashStyleDashDotDot: {
        double d[] = {3 * w, w, w, w, w, w};
        cairo_set_dash(cr, d, 6, 0);
        break;
    }
    // Solid and any other dash style set no dash pattern here.
    default:
        break;
    }
    // With no brush, the source on cr is left as it was.
    if (pen.brush)
        setBrushSource(cr, g, *pen.brush);
}

// Strokes a path with a pen. Once the handles are checked, it runs inside paintOn: it sets up the
// pen and reports a touched box made of up to TouchedBox::kMaxParts grown pieces. It then either
// masks with kept coverage or strokes the path. A failing paint status goes back through refuse.
Status strokePath(GpGraphics* graphics, GpPen* pen, const PathData& path)
{
    Graphics* g = lookupAs<Graphics>(graphics);
    Pen* p = lookupAs<Pen>(pen);
    if (!g || !p)
        return refuse(InvalidParameter);
    Status st = paintOn(*g, [&](cairo_t* cr, TouchedBox& box) {
        setupPen(cr, *g, *p);
        // Each piece of the outline and as far as the pen reaches from it: a
        // square cap's corner, or the longest miter (cheaper than Cairo's
        // exact stroke extents, which build the whole stroke a second time).
        // Neighbouring pieces are taken together when there are many.
        double reach = std::max(M_SQRT2, cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER
                                             ? longestMiter(path, cairo_get_miter_limit(cr))
                                             : 1.0) *
                       cairo_get_line_width(cr) / 2;
        std::vector<Bounds> pieces = outlinePieces(path);
        // Ceiling division keeps the groups within kMaxParts. With 10 pieces and 4 parts, perPart
        // is 3 and the groups are pieces 0–2, 3–5, 6–8 and 9. With no pieces, perPart is 0 and the
        // loop never runs.
        size_t perPart = (pieces.size() + TouchedBox::kMaxParts - 1) / TouchedBox::kMaxParts;
        for (size_t i = 0; i < pieces.size(); i += perPart) {
            Bounds b = pieces[i];
            // Unions the bounds of every piece in this group into b.
            for (size_t j = i + 1; j < std::min(pieces.size(), i + perPart); ++j)
                b = {std::min(b.x0, pieces[j].x0), std::min(b.y0, pieces[j].y0), std::max(b.x1, pieces[j].x1),
                     std::max(b.y1, pieces[j].y1)};
            // Each group's union is grown on every side by reach, in user units, before it is
            // added.
            box.addUserPart(cr, b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach);
        }
        // The path goes to Cairo only when it is stroked, not for kept coverage.
        if (PatternPtr coverage = coverageMask(cr, path, true)) {
            // Clears the current path; cairo_mask paints the pen's source through the coverage
            // pattern and uses no path.
            cairo_new_path(cr);
            cairo_mask(cr, coverage.get());
        } else {
            cairo_new_path(cr);
            // Only here is the outline built in Cairo, and cairo_stroke consumes it.
            appendPath(cr, path);
            cairo_stroke(cr);
        }
    });
    return st == Ok ? Ok : refuse(st);
}

// Fills a path with a brush inside paintOn. The path is appended first so its user-space extents
// can be measured, and the touched box grows by them. The pixel rectangle around that box then
// goes to setBrushSource as the covered area, before the fill or coverage mask is painted.
Status fillPath(GpGraphics* graphics, GpBrush* brush, const PathData& path)
{
    Graphics* g = lookupAs<Graphics>(graphics);
    Brush* b = lookupAs<Brush>(brush);
    if (!g || !b)
        return refuse(InvalidParameter);
    Status st = paintOn(*g, [&](cairo_t* cr, TouchedBox& box) {
        appendPath(cr, path);
        // Winding mode maps to Cairo's nonzero rule; every other mode uses even-odd.
        cairo_set_fill_rule(cr, path.fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        // A fill stays inside its outline's bounds.
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        box.addUser(cr, x0, y0, x1, y1);
        // covered is taken after addUser, so the brush source sees a box that already includes
        // this path.
        RECT covered = pixelsAround(box.x0, box.y0, box.x1, box.y1);
        setBrushSource(cr, *g, *b, &covered);
        if (PatternPtr coverage = coverageMask(cr, path, false)) {
            // The mask replaces the fill, so the appended path is dropped instead of being left on
            // cr.
            cairo_new_path(cr);
            cairo_mask(cr, coverage.get());
        } else {
            cairo_fill(cr);
        }
    });
    return st == Ok ? Ok : refuse(st);
}

// Returns false on the first NaN or infinity; an empty list gives true.
bool finite(std::initializer_list<REAL> values)
{
    for (REAL v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// A single open two-point figure from (x1, y1) to (x2, y2).
PathData linePath(REAL x1, REAL y1, REAL x2, REAL y2)
{
    PathData d;
    d.points.reserve(2);
    d.types.reserve(2);
    d.moveOrLineTo({x1, y1});
    d.lineTo({x2, y2});
    return d;
}

PathData rectPath(REAL x, REAL y, REAL w, REAL h)
{
    PathData d;
    d.points.reserve(4);
    d.types.reserve(4);
    d.addRectangle(x, y, w, h);
    return d;
}

PathData ellipsePath(REAL x, REAL y, REAL w, REAL h)
{
    PathData d;
    d.points.reserve(13);
    d.types.reserve(13);
    // The reserve only avoids regrowth; addEllipse decides how many points are stored.
    d.addEllipse(x, y, w, h);
    return d;
}

// Returns a separate ARGB32 image holding the same pixels, or null when the new surface cannot be
// made. Rows are copied one at a time, w × 4 bytes each, because the two strides may differ.
SurfacePtr copyOfSurface(cairo_surface_t* s)
{
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Flushing makes any pending drawing on either surface land in memory before its bytes are
    // read or written.
    cairo_surface_flush(s);
    cairo_surface_flush(copy.get());
    const uint8_t* from = cairo_image_surface_get_data(s);
    uint8_t* to = cairo_image_surface_get_data(copy.get());
    int fromStride = cairo_image_surface_get_stride(s), toStride = cairo_image_surface_get_stride(copy.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(to + ptrdiff_t(y) * toStride, from + ptrdiff_t(y) * fromStride, size_t(w) * 4);
    // Tells Cairo that the copy's pixels were changed outside its own drawing calls.
    cairo_surface_mark_dirty(copy.get());
    return copy;
}

// Nearest neighbour stays nearest. The high-quality and bicubic modes map to CAIRO_FILTER_GOOD,
// and everything else, including default and low quality, uses bilinear.
cairo_filter_t filterFor(InterpolationMode mode)
{
    switch (mode) {
    case InterpolationModeNearestNeighbor:
        return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
    case InterpolationModeHighQualityBilinear:
    case InterpolationModeBicubic:
        return CAIRO_FILTER_GOOD;
    default:
        return CAIRO_FILTER_BILINEAR;
    }
}

// Draws the source rectangle (sx, sy, sw, sh) of a bitmap into the destination (dx, dy, dw, dh) in
// world units. Checks run in order: handles, finite values, zero size (success with nothing
// drawn), an active lock (WrongState), then a direct DC copy. Only after those does it paint
// through Cairo.
Status drawImage(GpGraphics* graphics, GpImage* image, double dx, double dy, double dw, double dh, double sx, double sy,
                 double sw, double sh)
{
    Graphics* g = lookupAs<Graphics>(graphics);
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!g || !b)
        return refuse(InvalidParameter);
    if (!(std::isfinite(dx) && std::isfinite(dy) && std::isfinite(dw) && std::isfinite(dh) && std::isfinite(sx) &&
          std::isfinite(sy) && std::isfinite(sw) && std::isfinite(sh)))
        return refuse(InvalidParameter);
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return Ok;
    if (b->lock.active)
        return refuse(WrongState);
    // An opaque picture put down unscaled on whole pixels of a DC is a copy.
    auto whole = [](double v) { return v == std::floor(v) && std::fabs(v) < 1e9; };
    // copyOpaqueToDc may decline by returning false, in which case the general Cairo path below
    // runs.
    if (whole(dx) && whole(dy) && whole(sx) && whole(sy) && whole(dw) && whole(dh) && sw == dw && sh == dh &&
        copyOpaqueToDc(*g, *b, int(dx), int(dy), int(sx), int(sy), int(dw), int(dh)))
        return Ok;
    // The paint callback returns nothing, so failures on the pixel side travel out through this
    // variable.
    Status pixelStatus = Ok;
    Status st = paintOn(*g, [&](cairo_t* cr, TouchedBox& box) {
        // The device pixels the picture covers along each of its axes decide
        // which pixels are sampled: a picture still in its file is decoded
        // only as finely as that needs.
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        // Device pixels per source pixel along each axis: the length of the matrix column times
        // the destination-to-source ratio. At world scale 2 with dw 50 and sw 100, alongX is 2 ×
        // 0.5 = 1, so b->width × 1 pixels are asked for.
        double alongX = std::hypot(ctm.xx, ctm.yx) * std::fabs(dw / sw);
        double alongY = std::hypot(ctm.xy, ctm.yy) * std::fabs(dh / sh);
        double scaleX = 1, scaleY = 1;
        // pixelsForDrawing may hand back a different bitmap than b, setting scaleX and scaleY to
        // map b's pixel coordinates onto it, and may record a failure in pixelStatus.
        const Bitmap* pixels =
            pixelsForDrawing(*b, b->width * alongX, b->height * alongY, scaleX, scaleY, pixelStatus);
        cairo_surface_t* src = pixels ? cachedSurface(*pixels) : nullptr;
        // A bitmap drawn on itself is read from a copy taken before the drawing.
        SurfacePtr own;
        // This is true when the Graphics paints into the very bitmap being drawn; the copy keeps
        // reads from seeing pixels this fill writes.
        if (src && g->image == image) {
            own = copyOfSurface(src);
            src = own.get();
        }
        // Without a surface, nothing is drawn and no box is added; OutOfMemory is reported unless
        // pixelsForDrawing already set a status.
        if (!src) {
            if (pixelStatus == Ok)
                pixelStatus = OutOfMemory;
            return;
        }
        // A picture covers whole pixels from its corner: undo the pixel-centre
        // shift so that an unscaled picture lands exactly on the pixel grid.
        double shift = pixelCentreShift(*g);
        double x = dx - shift, y = dy - shift;
        PatternPtr p(cairo_pattern_create_for_surface(src));
        // Cairo's pattern matrix maps user space to pattern space, and each call applies its step
        // before the existing ones. So a user point is moved by −x, scaled by sw/dw, moved by sx
        // and scaled by scaleX. For example, with x 10, dw 200, sw 100, sx 0 and scale 1, user x
        // 110 lands on source pixel 50.
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, scaleX, scaleY);
        cairo_matrix_translate(&m, sx, sy);
        cairo_matrix_scale(&m, sw / dw, sh / dh);
        cairo_matrix_translate(&m, -x, -y);
        cairo_pattern_set_matrix(p.get(), &m);
        // Padding keeps the outer pixels of a scaled picture from fading out.
        cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_PAD);
        // Nearest filtering is kept only when the bitmap itself is drawn at its own size under an
        // identity matrix, where each destination pixel takes exactly one source pixel.
        bool unscaled = pixels == b && std::fabs(sw - dw) < 1e-6 && std::fabs(sh - dh) < 1e-6 && ctm.xx == 1 &&
                        ctm.yy == 1 && ctm.xy == 0 && ctm.yx == 0;
        cairo_pattern_set_filter(p.get(), unscaled ? CAIRO_FILTER_NEAREST : filterFor(g->interpolation));
        cairo_set_source(cr, p.get());
        cairo_rectangle(cr, x, y, dw, dh);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        // The touched box is the destination rectangle in user space.
        box.addUser(cr, x, y, x + dw, y + dh);
        cairo_fill(cr);
    });
    // A paint failure takes precedence; pixelStatus is reported only when painting itself
    // succeeded.
    if (st == Ok && pixelStatus != Ok)
        st = pixelStatus;
    return st == Ok ? Ok : refuse(st);
}

} // namespace

extern "C" {

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGraphicsClear(GpGraphics* graphics, ARGB color)
{
    VK_GDIP_LOCK();
    Graphics* g = lookupAs<Graphics>(graphics);
    if (!g)
        return refuse(InvalidParameter);
    // Tries the opaque fast path on a DC first. Otherwise it paints the colour over all the clip
    // allows and marks the whole target touched, since cairo_paint has no bounds.
    if (clearDcOpaque(*g, color))
        return Ok;
    Status st = paintOn(*g, [&](cairo_t* cr, TouchedBox& box) {
        // Clear replaces the pixels inside the clip, whatever the compositing mode.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        setSourceArgb(cr, color);
        cairo_paint(cr);
        box.everything = true;
    });
    return st == Ok ? Ok : refuse(st);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    VK_GDIP_LOCK();
    // Coordinates are checked before any handle lookup, so a non-finite value gives
    // InvalidParameter even with a valid graphics and pen.
    if (!finite({x1, y1, x2, y2}))
        return refuse(InvalidParameter);
    return strokePath(graphics, pen, linePath(x1, y1, x2, y2));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2)
{
    // Integer coordinates become REAL floats, so magnitudes beyond 2^24 round to the nearest
    // representable value.
    return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawLines(GpGraphics* graphics, GpPen* pen, GDIPCONST GpPointF* points, INT count)
{
    VK_GDIP_LOCK();
    // Fewer than two points cannot form a line and are refused before anything is built.
    if (!points || count < 2)
        return refuse(InvalidParameter);
    PathData d;
    // One open polyline: the first point starts the figure and each later point adds a segment.
    d.moveOrLineTo(points[0]);
    for (INT i = 1; i < count; ++i)
        d.lineTo(points[i]);
    return strokePath(graphics, pen, d);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, GDIPCONST GpPoint* points, INT count)
{
    VK_GDIP_LOCK();
    if (!points || count < 2)
        return refuse(InvalidParameter);
    // The integer points are widened into a temporary float array and drawn through the float
    // entry point.
    std::vector<PointF> pts;
    for (INT i = 0; i < count; ++i)
        pts.emplace_back(REAL(points[i].X), REAL(points[i].Y));
    return GdipDrawLines(graphics, pen, pts.data(), count);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height)
{
    VK_GDIP_LOCK();
    if (!finite({x, y, width, height}))
        return refuse(InvalidParameter);
    return strokePath(graphics, pen, rectPath(x, y, width, height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height)
{
    return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height)
{
    VK_GDIP_LOCK();
    if (!finite({x, y, width, height}))
        return refuse(InvalidParameter);
    return strokePath(graphics, pen, ellipsePath(x, y, width, height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height)
{
    return GdipDrawEllipse(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path)
{
    VK_GDIP_LOCK();
    Path* p = lookupAs<Path>(path);
    if (!p)
        return refuse(InvalidParameter);
    // The path's own stored data is stroked; its fill mode plays no part in stroking.
    return strokePath(graphics, pen, p->data);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height)
{
    VK_GDIP_LOCK();
    if (!finite({x, y, width, height}))
        return refuse(InvalidParameter);
    // Drawn through fillPath, which measures the rectangle's extents to bound the touched box.
    return fillPath(graphics, brush, rectPath(x, y, width, height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height)
{
    VK_GDIP_LOCK();
    if (!finite({x, y, width, height}))
        return refuse(InvalidParameter);
    return fillPath(graphics, brush, ellipsePath(x, y, width, height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    return GdipFillEllipse(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path)
{
    VK_GDIP_LOCK();
    Path* p = lookupAs<Path>(path);
    if (!p)
        return refuse(InvalidParameter);
    return fillPath(graphics, brush, p->data);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region)
{
    VK_GDIP_LOCK();
    Graphics* g = lookupAs<Graphics>(graphics);
    Brush* b = lookupAs<Brush>(brush);
    Region* r = lookupAs<Region>(region);
    if (!g || !b || !r)
        return refuse(InvalidParameter);
    Status st = paintOn(*g, [&](cairo_t* cr, TouchedBox& box) {
        cairo_surface_t* target = cairo_get_group_target(cr);
        int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
        // The region is turned into a pixel mask. A copy of its data is moved into device space by
        // the world matrix and rasterized at the size of the current group target, so the stored
        // region is left unchanged.
        RegionData device = r->data;
        device.transform(g->world);
        double ox = 0, oy = 0;
        // The device offset places the group target within the whole surface; both rasterize and
        // the mask position use it so mask pixels line up with target pixels.
        cairo_surface_get_device_offset(target, &ox, &oy);
        SurfacePtr mask = device.rasterize(w, h, pixelCentreShift(*g), ox, oy);
        setBrushSource(cr, *g, *b);
        cairo_save(cr);
        // The mask is already in device pixels, so it is drawn under the identity matrix; the save
        // and restore pair puts the world transform back.
        cairo_identity_matrix(cr);
        cairo_mask_surface(cr, mask.get(), -ox, -oy);
        cairo_restore(cr);
        // No bounds are computed for the region, so the whole target counts as touched.
        box.everything = true;
    });
    return st == Ok ? Ok : refuse(st);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b)
        return refuse(InvalidParameter);
    // Natural size: the destination width and height equal the bitmap's pixel size, taken in world
    // units, with the whole bitmap as source.
    return drawImage(graphics, image, x, y, b->width, b->height, 0, 0, b->width, b->height);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y)
{
    return GdipDrawImage(graphics, image, REAL(x), REAL(y));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b)
        return refuse(InvalidParameter);
    // The whole bitmap is scaled into the given rectangle.
    return drawImage(graphics, image, x, y, width, height, 0, 0, b->width, b->height);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height)
{
    return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                                                               REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy,
                                                               REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                                                               GDIPCONST GpImageAttributes* imageAttributes,
                                                               DrawImageAbort callback, VOID* callbackData)
{
    VK_GDIP_LOCK();
    // Only pixel source units are accepted; any other unit gives NotImplemented.
    if (srcUnit != UnitPixel)
        return refuse(NotImplemented);
    // The abort callback is asked once, before drawing. A nonzero answer returns Aborted directly,
    // without going through refuse.
    if (callback && callback(callbackData))
        return Aborted;
    return drawImage(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty,
                                                                INT dstwidth, INT dstheight, INT srcx, INT srcy,
                                                                INT srcwidth, INT srcheight, GpUnit srcUnit,
                                                                GDIPCONST GpImageAttributes* imageAttributes,
                                                                DrawImageAbort callback, VOID* callbackData)
{
    return GdipDrawImageRectRect(graphics, image, REAL(dstx), REAL(dsty), REAL(dstwidth), REAL(dstheight), REAL(srcx),
                                 REAL(srcy), REAL(srcwidth), REAL(srcheight), srcUnit, imageAttributes, callback,
                                 callbackData);
}

} // extern "C"
