// Regions as sequences of combinations, their bounds, point tests and masks.
#include "gdiplus/objects.h"

#include <algorithm>
#include <cmath>

namespace vk::gdiplus {

namespace {

// GDI+ describes an infinite region by this rectangle.
constexpr float kInfiniteOrigin = -4194304.0f;
// The infinite rectangle runs from -4194304 to +4194304 on both axes.
constexpr float kInfiniteSize = 8388608.0f;

gp::RectF infiniteRect()
{
    return {kInfiniteOrigin, kInfiniteOrigin, kInfiniteSize, kInfiniteSize};
}

// Rectangles that only touch, or do not meet, give an empty rectangle.
gp::RectF intersectRects(const gp::RectF& a, const gp::RectF& b)
{
    float l = std::max(a.X, b.X), t = std::max(a.Y, b.Y);
    float r = std::min(a.X + a.Width, b.X + b.Width), btm = std::min(a.Y + a.Height, b.Y + b.Height);
    if (r <= l || btm <= t)
        return {};
    return {l, t, r - l, btm - t};
}

// An empty operand is ignored, so the union is the other rectangle.
gp::RectF uniteRects(const gp::RectF& a, const gp::RectF& b)
{
    if (a.Width <= 0 || a.Height <= 0)
        return b;
    if (b.Width <= 0 || b.Height <= 0)
        return a;
    float l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
    float r = std::max(a.X + a.Width, b.X + b.Width), btm = std::max(a.Y + a.Height, b.Y + b.Height);
    return {l, t, r - l, btm - t};
}

// A path's box is that of all its points, which also holds its curves, since a Bézier stays inside
// its control points.
gp::RectF partBounds(const RegionPart& p)
{
    switch (p.shape) {
    case RegionPart::Shape::Infinite:
        return infiniteRect();
    case RegionPart::Shape::Empty:
        return {};
    case RegionPart::Shape::Rect:
        return p.rect;
    case RegionPart::Shape::Path: {
        if (p.path.points.empty())
            return {};
        float l = p.path.points[0].X, r = l, t = p.path.points[0].Y, b = t;
        for (const gp::PointF& q : p.path.points) {
            l = std::min(l, q.X);
            r = std::max(r, q.X);
            t = std::min(t, q.Y);
            b = std::max(b, q.Y);
        }
        return {l, t, r - l, b - t};
    }
    case RegionPart::Shape::Nested:
        // A nested region's box is worked out again on each call.
        return p.nested->bounds();
    }
    return {};
}

bool partContains(const RegionPart& p, double x, double y)
{
    switch (p.shape) {
    case RegionPart::Shape::Infinite:
        return true;
    case RegionPart::Shape::Empty:
        return false;
    case RegionPart::Shape::Rect:
        // Half-open: the left and top edges are inside, the right and bottom are not.
        return x >= p.rect.X && x < p.rect.X + p.rect.Width && y >= p.rect.Y && y < p.rect.Y + p.rect.Height;
    case RegionPart::Shape::Path: {
        // A 1×1 surface only provides a context; cairo_in_fill tests the path's geometry, not
        // pixels, so the surface size does not matter.
        SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
        ContextPtr cr(cairo_create(s.get()));
        appendPath(cr.get(), p.path);
        cairo_set_fill_rule(cr.get(), p.path.fillMode == gp::FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        return cairo_in_fill(cr.get(), x, y);
    }
    case RegionPart::Shape::Nested:
        return p.nested->contains(x, y);
    }
    return false;
}

// The pointwise meaning of each mode, with acc the region so far and in the new part; Complement
// keeps what is in the new part but not in acc.
bool combineBool(gp::CombineMode mode, bool acc, bool in)
{
    switch (mode) {
    case gp::CombineModeReplace:
        return in;
    case gp::CombineModeIntersect:
        return acc && in;
    case gp::CombineModeUnion:
        return acc || in;
    case gp::CombineModeXor:
        return acc != in;
    case gp::CombineModeExclude:
        return acc && !in;
    case gp::CombineModeComplement:
        return in && !acc;
    }
    return acc;
}

// With the new part's mask as source and the region so far as destination, these operators give
// the same results for masks as combineBool does for single points.
cairo_operator_t combineOperator(gp::CombineMode mode)
{
    switch (mode) {
    case gp::CombineModeReplace:
        return CAIRO_OPERATOR_SOURCE;
    case gp::CombineModeIntersect:
        return CAIRO_OPERATOR_IN;
    case gp::CombineModeUnion:
        return CAIRO_OPERATOR_OVER;
    case gp::CombineModeXor:
        return CAIRO_OPERATOR_XOR;
    case gp::CombineModeExclude:
        return CAIRO_OPERATOR_DEST_OUT;
    case gp::CombineModeComplement:
        return CAIRO_OPERATOR_OUT;
    }
    return CAIRO_OPERATOR_SOURCE;
}

} // namespace

// An empty region is a single Empty part, so bounds, contains and the rasterisers all see nothing.
void RegionData::setEmpty()
{
    RegionPart p;
    p.shape = RegionPart::Shape::Empty;
    parts.assign(1, std::move(p));
}

// Parts are kept in order and applied one after another, starting from an empty region.
void RegionData::combine(RegionPart part)
{
    // Replace discards the earlier parts, since the result no longer depends on them.
    if (part.mode == gp::CombineModeReplace) {
        parts.assign(1, std::move(part));
        return;
    }
    // Intersecting with the infinite region or uniting with the empty one changes nothing.
    if ((part.mode == gp::CombineModeIntersect && part.shape == RegionPart::Shape::Infinite) ||
        ((part.mode == gp::CombineModeUnion || part.mode == gp::CombineModeXor || part.mode == gp::CombineModeExclude) &&
         part.shape == RegionPart::Shape::Empty))
        return;
    // A list holding only the infinite region, intersected with a part, is that part alone, so the
    // list is replaced and asRect keeps its simple case.
    if (parts.size() == 1 && parts[0].shape == RegionPart::Shape::Infinite && part.mode == gp::CombineModeIntersect) {
        part.mode = gp::CombineModeReplace;
        parts.assign(1, std::move(part));
        return;
    }
    parts.push_back(std::move(part));
}

void RegionData::combine(const RegionData& other, gp::CombineMode mode)
{
    // A one-part region is folded in as that part, with the new mode in place of its own.
    if (other.parts.size() == 1) {
        RegionPart p = other.parts[0];
        p.mode = mode;
        combine(std::move(p));
        return;
    }
    // In these cases the result is simply the other region, so its parts are copied over; nested
    // parts then share their regions.
    if (mode == gp::CombineModeReplace || (mode == gp::CombineModeIntersect && isInfinite())) {
        parts = other.parts;
        return;
    }
    RegionPart p;
    p.mode = mode;
    p.shape = RegionPart::Shape::Nested;
    // A copy, so later changes to other do not reach this region.
    p.nested = std::make_shared<RegionData>(other);
    parts.push_back(std::move(p));
}

void RegionData::transform(const cairo_matrix_t& m)
{
    bool axisAligned = m.xy == 0 && m.yx == 0;
    for (RegionPart& p : parts) {
        if (p.shape == RegionPart::Shape::Rect) {
            if (axisAligned) {
                // A transform with no shear or rotation maps a rectangle to a rectangle; min and
                // fabs cover negative scales. Example: x scale -1 turns X 10, width 5 into corners
                // -10 and -15, giving X -15, width 5.
                double x0 = p.rect.X, y0 = p.rect.Y, x1 = p.rect.X + p.rect.Width, y1 = p.rect.Y + p.rect.Height;
                cairo_matrix_transform_point(&m, &x0, &y0);
                cairo_matrix_transform_point(&m, &x1, &y1);
                p.rect = gp::RectF(float(std::min(x0, x1)), float(std::min(y0, y1)), float(std::fabs(x1 - x0)),
                                   float(std::fabs(y1 - y0)));
            } else {
                // Otherwise the rectangle becomes a four-corner path, which is then transformed.
                p.path = PathData{};
                p.path.addRectangle(p.rect.X, p.rect.Y, p.rect.Width, p.rect.Height);
                p.path.transform(m);
                p.shape = RegionPart::Shape::Path;
            }
        } else if (p.shape == RegionPart::Shape::Path) {
            p.path.transform(m);
        } else if (p.shape == RegionPart::Shape::Nested) {
            // Nested regions can be shared with other regions' parts, so the transform goes into a
            // fresh copy.
            auto copy = std::make_shared<RegionData>(*p.nested);
            copy->transform(m);
            p.nested = std::move(copy);
        }
    }
}

bool RegionData::isInfinite() const
{
    // Infinite only when the parts reduce to a rectangle that no part narrowed.
    gp::RectF r;
    bool infinite = false;
    return asRect(r, infinite) && infinite;
}

bool RegionData::isEmpty() const
{
    // Empty when the bounding box has no area.
    gp::RectF b = bounds();
    return b.Width <= 0 || b.Height <= 0;
}

bool RegionData::contains(double x, double y) const
{
    // Starts from an empty region and applies each part's mode in order.
    bool acc = false;
    for (const RegionPart& p : parts)
        acc = combineBool(p.mode, acc, partContains(p, x, y));
    return acc;
}

gp::RectF RegionData::bounds() const
{
    // A box holding the region: Exclude can only remove, so it leaves the box as it was; Xor takes
    // the union's box, and Complement takes the new part's box.
    gp::RectF acc;
    for (const RegionPart& p : parts) {
        gp::RectF b = partBounds(p);
        switch (p.mode) {
        case gp::CombineModeReplace:
        case gp::CombineModeComplement:
            acc = b;
            break;
        case gp::CombineModeIntersect:
            acc = intersectRects(acc, b);
            break;
        case gp::CombineModeUnion:
        case gp::CombineModeXor:
            acc = uniteRects(acc, b);
            break;
        case gp::CombineModeExclude:
            break;
        }
    }
    return acc;
}

bool RegionData::asRect(gp::RectF& r, bool& infinite) const
{
    infinite = false;
    gp::RectF acc = infiniteRect();
    bool inf = true;
    for (const RegionPart& p : parts) {
        // Only Replace and Intersect of rectangles, empty or infinite parts reduce to one
        // rectangle; anything else returns false and leaves r untouched.
        if (p.mode != gp::CombineModeReplace && p.mode != gp::CombineModeIntersect)
            return false;
        if (p.shape == RegionPart::Shape::Path || p.shape == RegionPart::Shape::Nested)
            return false;
        gp::RectF b = partBounds(p);
        if (p.shape == RegionPart::Shape::Infinite) {
            if (p.mode == gp::CombineModeReplace)
                acc = b, inf = true;
            continue;
        }
        // While still infinite, intersecting b with itself gives b. Example: Replace infinite,
        // then Intersect (0,0,10,10), gives that rectangle, not infinite.
        acc = p.mode == gp::CombineModeReplace ? b : intersectRects(inf ? b : acc, b);
        inf = false;
    }
    infinite = inf;
    r = acc;
    return true;
}

SurfacePtr RegionData::rasterize(int width, int height, double offset, double originX, double originY) const
{
    // A new A8 mask, width by height, whose pixels start at zero, then painted part by part.
    SurfacePtr acc(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    rasterizeInto(acc.get(), offset, originX, originY);
    return acc;
}

void RegionData::rasterizeInto(cairo_surface_t* acc, double offset, double originX, double originY) const
{
    int width = cairo_image_surface_get_width(acc), height = cairo_image_surface_get_height(acc);
    // Each part is drawn alone into shape, then composited onto acc with its mode's operator.
    SurfacePtr shape(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    ContextPtr accCr(cairo_create(acc));
    ContextPtr shapeCr(cairo_create(shape.get()));
    // No antialiasing, so the mask's pixels are fully in or out.
    cairo_set_antialias(shapeCr.get(), CAIRO_ANTIALIAS_NONE);
    // Maps region coordinates to pixels: offset plus the origin on each axis.
    cairo_translate(shapeCr.get(), offset + originX, offset + originY);
    for (const RegionPart& p : parts) {
        // Clears shape before each part, so only that part reaches acc.
        cairo_save(shapeCr.get());
        cairo_set_operator(shapeCr.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(shapeCr.get());
        cairo_restore(shapeCr.get());
        switch (p.shape) {
        case RegionPart::Shape::Infinite:
            // The infinite region covers every pixel of the surface.
            cairo_paint(shapeCr.get());
            break;
        case RegionPart::Shape::Empty:
            break;
        case RegionPart::Shape::Rect:
            cairo_rectangle(shapeCr.get(), p.rect.X, p.rect.Y, p.rect.Width, p.rect.Height);
            cairo_fill(shapeCr.get());
            break;
        case RegionPart::Shape::Path:
            appendPath(shapeCr.get(), p.path);
            cairo_set_fill_rule(shapeCr.get(),
                                p.path.fillMode == gp::FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(shapeCr.get());
            break;
        case RegionPart::Shape::Nested:
            // Pending drawing is flushed before the nested region composites its own parts into
            // shape from its own contexts, with the same offset and origin.
            cairo_surface_flush(shape.get());
            p.nested->rasterizeInto(shape.get(), offset, originX, originY);
            break;
        }
        // Flushed so the finished pixels are read when shape becomes the source.
        cairo_surface_flush(shape.get());
        cairo_set_operator(accCr.get(), combineOperator(p.mode));
        cairo_set_source_surface(accCr.get(), shape.get(), 0, 0);
        cairo_paint(accCr.get());
    }
    cairo_surface_flush(acc);
}

bool RegionData::pixelRects(int width, int height, double offset, vk::Region& out, int originX, int originY) const
{
    vk::Region acc;
    for (const RegionPart& p : parts) {
        vk::Region part;
        switch (p.shape) {
        case RegionPart::Shape::Infinite:
            // The infinite region covers the whole width by height area.
            part.setRect(0, 0, width, height);
            break;
        case RegionPart::Shape::Empty:
            break;
        case RegionPart::Shape::Rect: {
            // The pixels whose centres lie inside, as the rasteriser takes them.
            auto edge = [&](double v, int origin, int limit) {
                // The first pixel whose centre lies at or past v, clamped to the surface. Example:
                // offset and origin 0, X 2.3 and right edge 5.6 give 2 and 6, so pixels 2 to 5,
                // whose centres 2.5 to 5.5 lie inside.
                return int(std::clamp(std::ceil(v - 0.5 + offset) + origin, 0.0, double(limit)));
            };
            int l = edge(p.rect.X, originX, width), t = edge(p.rect.Y, originY, height);
            int r = edge(double(p.rect.X) + p.rect.Width, originX, width);
            int b = edge(double(p.rect.Y) + p.rect.Height, originY, height);
            // A rectangle covering no pixel centre stays empty.
            if (r > l && b > t)
                part.setRect(l, t, r, b);
            break;
        }
        case RegionPart::Shape::Path:
        case RegionPart::Shape::Nested:
            return false;
        }
        switch (p.mode) {
        case gp::CombineModeReplace:
            acc = std::move(part);
            break;
        case gp::CombineModeIntersect:
            acc.intersect(part);
            break;
        case gp::CombineModeUnion:
            acc.unite(part);
            break;
        case gp::CombineModeXor:
            acc.xorWith(part);
            break;
        case gp::CombineModeExclude:
            acc.subtract(part);
            break;
        // Complement keeps the new part minus the region so far.
        case gp::CombineModeComplement:
            part.subtract(acc);
            acc = std::move(part);
            break;
        }
    }
    out = std::move(acc);
    return true;
}

} // namespace vk::gdiplus
