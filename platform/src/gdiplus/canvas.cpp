// See canvas.h.
#include "gdiplus/canvas.h"
#include "gdiplus/kept.h"
#include "gdiplus/linear_gradient_raster.h"
#include "gdiplus/path_gradient_raster.h"
#include "gdiplus/pixels.h"

#include "gdi/dc_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace vk::gdiplus {

namespace {

TouchedBox::Part deviceBox(cairo_t* cr, double ux0, double uy0, double ux1, double uy1)
{
    TouchedBox::Part box{1e30, 1e30, -1e30, -1e30};
    double xs[4] = {ux0, ux1, ux0, ux1}, ys[4] = {uy0, uy0, uy1, uy1};
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        cairo_user_to_device(cr, &x, &y);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    }
    return box;
}

} // namespace

void TouchedBox::grow(const Part& box)
{
    x0 = std::min(x0, box.x0);
    y0 = std::min(y0, box.y0);
    x1 = std::max(x1, box.x1);
    y1 = std::max(y1, box.y1);
}

void TouchedBox::addUser(cairo_t* cr, double ux0, double uy0, double ux1, double uy1)
{
    grow(deviceBox(cr, ux0, uy0, ux1, uy1));
    partCount = -1;
}

void TouchedBox::addUserPart(cairo_t* cr, double ux0, double uy0, double ux1, double uy1)
{
    Part part = deviceBox(cr, ux0, uy0, ux1, uy1);
    grow(part);
    if (partCount >= 0 && partCount < kMaxParts)
        parts[partCount++] = part;
    else
        partCount = -1;
}

double pixelCentreShift(const Graphics& g)
{
    // By default GDI+ puts pixel centres on integer coordinates; Half and
    // HighQuality put them on half-integers, which is Cairo's own convention.
    return (g.pixelOffset == gp::PixelOffsetModeHalf || g.pixelOffset == gp::PixelOffsetModeHighQuality) ? 0.0 : 0.5;
}

void setBrushSource(cairo_t* cr, const Graphics& g, const Brush& brush, const RECT* covered)
{
    if (brush.type == gp::BrushTypePathGradient) {
        if (PatternPtr kept = pathGradientSource(cr, static_cast<const PathGradientBrush&>(brush))) {
            cairo_set_source(cr, kept.get());
            return;
        }
    }
    if (brush.type == gp::BrushTypeLinearGradient && covered) {
        if (PatternPtr kept = linearGradientSource(cr, static_cast<const LineBrush&>(brush), covered->left,
                                                   covered->top, covered->right, covered->bottom)) {
            cairo_set_source(cr, kept.get());
            return;
        }
    }
    PatternPtr p = brush.pattern();
    if (brush.type == gp::BrushTypeTextureFill) {
        // Texels sit on pixel centres, and are picked, not blended, when the
        // texture is not scaled.
        cairo_matrix_t m;
        cairo_pattern_get_matrix(p.get(), &m);
        double shift = pixelCentreShift(g);
        cairo_matrix_t t;
        cairo_matrix_init_translate(&t, shift, shift);
        cairo_matrix_multiply(&m, &m, &t);
        cairo_pattern_set_matrix(p.get(), &m);
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        bool unscaled = ctm.xx == 1 && ctm.yy == 1 && ctm.xy == 0 && ctm.yx == 0 && m.xx == 1 && m.yy == 1 &&
                        m.xy == 0 && m.yx == 0;
        cairo_pattern_set_filter(p.get(), unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    }
    cairo_set_source(cr, p.get());
}

namespace {

struct Target {
    Bitmap* bitmap = nullptr;
    vk::gdi::DcSurfaceView view; // for a DC target
    bool onDc = false;
    cairo_surface_t* surface = nullptr;
    SurfacePtr direct; // a surface over the DC's pixels, or a copy of caller memory
    bool writeBack = false; // caller memory: written back after every drawing
};

gp::Status openTarget(Graphics& g, Target& t)
{
    if (g.dc) {
        // The DC's own pixels, drawn on in place; its origin becomes the
        // surface's device offset.
        if (!vk::gdi::dcSurfaceView(g.dc, t.view) || !t.view.surface.valid())
            return gp::InvalidParameter;
        t.onDc = true;
        const vk::Surface& s = t.view.surface;
        t.direct.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.bits), CAIRO_FORMAT_RGB24,
                                                           s.width, s.height, s.stride));
        if (cairo_surface_status(t.direct.get()) != CAIRO_STATUS_SUCCESS)
            return gp::OutOfMemory;
        cairo_surface_set_device_offset(t.direct.get(), t.view.origin.x, t.view.origin.y);
        t.surface = t.direct.get();
        return gp::Ok;
    }
    Bitmap* b = lookupAs<Bitmap>(g.image);
    if (!b)
        return gp::InvalidParameter;
    if (b->lock.active)
        return gp::WrongState;
    if (b->deferred)
        if (gp::Status st = ensurePixels(*b); st != gp::Ok)
            return st;
    t.bitmap = b;
    if (b->userMemory) {
        // Caller-owned memory may change behind our back, and the caller may
        // read it at any time: a fresh copy is drawn on and written back.
        t.direct = bitmapToSurface(*b);
        if (!t.direct)
            return gp::OutOfMemory;
        t.surface = t.direct.get();
        t.writeBack = true;
        return gp::Ok;
    }
    t.surface = cachedSurface(*b);
    return t.surface ? gp::Ok : gp::OutOfMemory;
}

void closeDc(Target& t, const TouchedBox& box)
{
    const vk::Surface& s = t.view.surface;
    // A box's pixels and one round them, in the surface.
    auto pixelsOf = [&](double bx0, double by0, double bx1, double by1) {
        RECT r = pixelsAround(bx0, by0, bx1, by1);
        return RECT{std::max(0, r.left + t.view.origin.x), std::max(0, r.top + t.view.origin.y),
                    std::min(s.width, r.right + t.view.origin.x), std::min(s.height, r.bottom + t.view.origin.y)};
    };
    RECT all = box.everything ? RECT{0, 0, s.width, s.height} : pixelsOf(box.x0, box.y0, box.x1, box.y1);
    cairo_surface_flush(t.surface);
    if (all.right <= all.left || all.bottom <= all.top)
        return;
    // A DC is an opaque RGB target: what was drawn is written opaque, and
    // only inside the DC's clip.
    auto writeOpaque = [&](const RECT& area, const RECT& clip) {
        int l = std::max<int>(area.left, clip.left), tp = std::max<int>(area.top, clip.top);
        int r = std::min<int>(area.right, clip.right), b = std::min<int>(area.bottom, clip.bottom);
        for (int y = tp; y < b; ++y) {
            uint32_t* row = s.row(y);
            for (int x = l; x < r; ++x)
                row[x] |= 0xff000000u;
        }
    };
    bool inParts = !box.everything && box.partCount > 0;
    for (const pixman_box32_t& b : t.view.clip.boxes()) {
        RECT rc{b.x1, b.y1, b.x2, b.y2};
        if (std::max(all.left, rc.left) >= std::min(all.right, rc.right) ||
            std::max(all.top, rc.top) >= std::min(all.bottom, rc.bottom))
            continue;
        if (inParts) {
            for (int i = 0; i < box.partCount; ++i) {
                const TouchedBox::Part& p = box.parts[i];
                writeOpaque(pixelsOf(p.x0, p.y0, p.x1, p.y1), rc);
            }
        } else {
            writeOpaque(all, rc);
        }
        if (t.view.damage)
            t.view.damage->unite(RECT{std::max(all.left, rc.left), std::max(all.top, rc.top),
                                      std::min(all.right, rc.right), std::min(all.bottom, rc.bottom)});
    }
}

void closeTarget(Target& t, const TouchedBox& box)
{
    if (t.onDc) {
        closeDc(t, box);
        return;
    }
    Bitmap* b = t.bitmap;
    int x0 = 0, y0 = 0, x1 = b->width, y1 = b->height;
    if (!box.everything) {
        RECT r = pixelsAround(box.x0, box.y0, box.x1, box.y1);
        x0 = std::max(0, r.left);
        y0 = std::max(0, r.top);
        x1 = std::min(b->width, r.right);
        y1 = std::min(b->height, r.bottom);
    }
    cairo_surface_flush(t.surface);
    if (t.writeBack) {
        if (x1 > x0 && y1 > y0) {
            uint8_t* data = cairo_image_surface_get_data(t.surface);
            int stride = cairo_image_surface_get_stride(t.surface);
            int bpp = bytesPerPixel(b->format);
            for (int y = y0; y < y1; ++y)
                rowFromPremultiplied(b->format, reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride) + x0,
                                     b->row(y) + ptrdiff_t(x0) * bpp, x1 - x0);
        }
        ++b->version;
        return;
    }
    // The drawing stays in the premultiplied pixels; rows of other formats
    // catch up when someone reads them.
    if (b->format != gp::PixelFormat(PixelFormat32bppPARGB))
        b->staleRows.unite(x0, y0, x1, y1);
    ++b->version;
    b->premulVersion = b->version;
}

// Gamma-corrected compositing (HighQuality and GammaCorrected quality): the
// colours are taken as sRGB with a gamma of 2.2, turned linear, blended and
// turned back. The drawing is made on a clear layer first and blended here.
bool gammaCorrected(const Graphics& g)
{
    return g.compositingMode == gp::CompositingModeSourceOver &&
           (g.compositingQuality == gp::CompositingQualityHighQuality ||
            g.compositingQuality == gp::CompositingQualityGammaCorrected);
}

// std::lround for a float that is not negative, inline: in double, adding
// the half and truncating is exact, so the result is the same.
inline long roundNonNegative(float v) { return long(double(v) + 0.5); }

struct LinearLight {
    std::vector<float> toLinear = std::vector<float>(256);
    static constexpr int kSteps = 65535;
    std::vector<uint8_t> fromLinear = std::vector<uint8_t>(kSteps + 1);
    // A premultiplied channel c of alpha a back to its colour, rounded:
    // unpremultiplied[a * 256 + c], so that no pixel divides.
    std::vector<uint8_t> unpremultiplied = std::vector<uint8_t>(256 * 256);

    LinearLight()
    {
        for (int i = 0; i < 256; ++i)
            toLinear[size_t(i)] = float(std::pow(i / 255.0, 2.2));
        // fromLinear[i] is the rounded colour of linear level i; it only
        // rises, so each colour's first level is found from the inverse and
        // settled with the same expression, and the levels are filled in runs.
        auto colourOf = [](int i) { return std::lround(std::pow(i / double(kSteps), 1 / 2.2) * 255); };
        int from = 0;
        for (int colour = 1; colour <= 256; ++colour) {
            int first = kSteps + 1;
            if (colour < 256) {
                first = std::clamp(int(std::ceil(std::pow((colour - 0.5) / 255, 2.2) * kSteps)), 0, kSteps);
                while (first > 0 && colourOf(first - 1) >= colour)
                    --first;
                while (first <= kSteps && colourOf(first) < colour)
                    ++first;
            }
            std::fill(fromLinear.begin() + from, fromLinear.begin() + std::max(from, first), uint8_t(colour - 1));
            from = std::max(from, first);
        }
        for (unsigned a = 1; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                unpremultiplied[a * 256 + c] = uint8_t(std::min(255u, (c * 255 + a / 2) / a));
    }

    // One channel of a source pixel of alpha sa over a destination pixel of
    // alpha da (both premultiplied, neither alpha 0), blended in linear
    // light: the colour before it is premultiplied by the result's alpha.
    unsigned blend(unsigned sa, unsigned sc, unsigned da, unsigned dc) const
    {
        float a = sa / 255.0f, b = da / 255.0f * (1 - a), out = a + b;
        // Premultiplied channels back to colours before they turn linear.
        float linear = (toLinear[unpremultiplied[sa * 256 + sc]] * a + toLinear[unpremultiplied[da * 256 + dc]] * b) / out;
        return fromLinear[size_t(roundNonNegative(std::clamp(linear, 0.0f, 1.0f) * kSteps))];
    }
};

const LinearLight& linearLight()
{
    static const LinearLight tables;
    return tables;
}

// Over an opaque destination a result channel depends on the source's alpha
// and channel and the destination's channel only, and its alpha is opaque.
// The skins blend a few source colours at many alphas (fades, anti-aliased
// edges) over many destinations, so the 256 results of each (alpha, channel)
// pair met are worked out once and kept, up to a bound.
class OpaqueBlendRows {
public:
    // The results for every destination channel, or null when the bound is
    // reached (the caller blends the pixel itself).
    const uint8_t* row(unsigned sa, unsigned sc)
    {
        uint16_t& slot = m_slotOf[sa * 256 + sc];
        if (slot == kNone) {
            if (m_used == kMaxRows)
                return nullptr;
            // Whole at once, so that rows handed out stay where they are;
            // pages never written are never touched.
            if (!m_rows)
                m_rows = std::make_unique_for_overwrite<uint8_t[]>(kMaxRows * 256);
            slot = m_used++;
            const LinearLight& ll = linearLight();
            uint8_t* row = m_rows.get() + size_t(slot) * 256;
            for (unsigned dc = 0; dc < 256; ++dc)
                row[dc] = uint8_t(ll.blend(sa, sc, 255, dc));
        }
        return m_rows.get() + size_t(slot) * 256;
    }

private:
    static constexpr uint16_t kNone = 0xffff;
    static constexpr uint16_t kMaxRows = 4096; // 1 MB of results
    std::vector<uint16_t> m_slotOf = std::vector<uint16_t>(256 * 256, kNone);
    std::unique_ptr<uint8_t[]> m_rows;
    uint16_t m_used = 0;
};

// The pixels of the target a drawing may have touched (its box and a pixel
// round it, inside the target), in surface pixels.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelRect touchedPixels(cairo_surface_t* surface, const TouchedBox& box)
{
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (box.everything)
        return {0, 0, width, height};
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(surface, &ox, &oy);
    if (!(box.x1 >= box.x0 && box.y1 >= box.y0))
        return {};
    RECT r = pixelsAround(box.x0 + ox, box.y0 + oy, box.x1 + ox, box.y1 + oy);
    return {std::clamp<int>(r.left, 0, width), std::clamp<int>(r.top, 0, height), std::clamp<int>(r.right, 0, width),
            std::clamp<int>(r.bottom, 0, height)};
}

// Blends a layer holding the pixels `area` of the target onto the target.
void blendInLinearLight(cairo_surface_t* layer, const Target& t, const PixelRect& area)
{
    const LinearLight& ll = linearLight();
    thread_local OpaqueBlendRows opaqueRowsOfThread;
    OpaqueBlendRows& opaqueRows = opaqueRowsOfThread;
    cairo_surface_flush(layer);
    cairo_surface_flush(t.surface);
    bool opaqueTarget = cairo_image_surface_get_format(t.surface) == CAIRO_FORMAT_RGB24;
    uint8_t* src = cairo_image_surface_get_data(layer);
    uint8_t* dst = cairo_image_surface_get_data(t.surface);
    int srcStride = cairo_image_surface_get_stride(layer), dstStride = cairo_image_surface_get_stride(t.surface);
    // The result rows of the last source pixel blended over an opaque one.
    uint32_t rowsOf = 0;
    const uint8_t *r = nullptr, *g = nullptr, *b = nullptr;
    for (int y = area.y0; y < area.y1; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src + ptrdiff_t(y - area.y0) * srcStride);
        uint32_t* d = reinterpret_cast<uint32_t*>(dst + ptrdiff_t(y) * dstStride);
        for (int x = area.x0; x < area.x1; ++x) {
            uint32_t sp = s[x - area.x0];
            unsigned sa = sp >> 24;
            if (sa == 0)
                continue;
            uint32_t dp = d[x];
            unsigned da = opaqueTarget ? 255 : dp >> 24;
            if (sa == 255 || da == 0) {
                d[x] = opaqueTarget ? (sp | 0xff000000u) : sp;
                continue;
            }
            if (da == 255) {
                if (sp != rowsOf) {
                    r = opaqueRows.row(sa, (sp >> 16) & 0xff);
                    g = opaqueRows.row(sa, (sp >> 8) & 0xff);
                    b = opaqueRows.row(sa, sp & 0xff);
                    rowsOf = sp;
                }
                if (r && g && b) {
                    d[x] = 0xff000000u | uint32_t(r[(dp >> 16) & 0xff]) << 16 | uint32_t(g[(dp >> 8) & 0xff]) << 8 |
                           b[dp & 0xff];
                    continue;
                }
            }
            float out = sa / 255.0f + da / 255.0f * (1 - sa / 255.0f);
            uint32_t result = opaqueTarget ? 0xff000000u : uint32_t(roundNonNegative(out * 255)) << 24;
            for (int shiftBits = 0; shiftBits < 24; shiftBits += 8) {
                unsigned colour = ll.blend(sa, (sp >> shiftBits) & 0xff, da, (dp >> shiftBits) & 0xff);
                unsigned premultiplied = opaqueTarget ? colour : unsigned(roundNonNegative(float(colour) * out));
                result |= uint32_t(premultiplied) << shiftBits;
            }
            d[x] = result;
        }
    }
    cairo_surface_mark_dirty(t.surface);
}

// Runs the drawing on `surface` (the target or a layer over part of it) with
// the Graphics' clip, pixel-centre convention, transform and settings.
void drawOn(Graphics& g, const Target& t, cairo_surface_t* surface,
            DrawFunction draw, TouchedBox& box)
{
    int width = cairo_image_surface_get_width(t.surface), height = cairo_image_surface_get_height(t.surface);
    double ox = 0, oy = 0; // the device origin's place on the target
    cairo_surface_get_device_offset(t.surface, &ox, &oy);
    double shift = pixelCentreShift(g);
    ContextPtr cr(cairo_create(surface));
    RECT clipBounds = t.onDc ? t.view.clip.bounds() : RECT{};
    bool wholeSurface = t.onDc && t.view.clip.rectCount() == 1 && clipBounds.left <= 0 && clipBounds.top <= 0 &&
                        clipBounds.right >= width && clipBounds.bottom >= height;
    if (t.onDc && !wholeSurface) {
        // The DC's clip is in surface coordinates.
        for (const pixman_box32_t& b : t.view.clip.boxes())
            cairo_rectangle(cr.get(), b.x1 - t.view.origin.x, b.y1 - t.view.origin.y, b.x2 - b.x1, b.y2 - b.y1);
        cairo_clip(cr.get());
    }
    bool masked = false;
    if (g.clip.isInfinite()) {
        // Nothing to clip.
    } else if (vk::Region pixels; g.clip.pixelRects(width, height, shift, pixels, int(ox), int(oy))) {
        // Rectangles only: a clip of the whole pixels whose centres lie
        // inside, without a mask.
        for (const pixman_box32_t& b : pixels.boxes())
            cairo_rectangle(cr.get(), b.x1 - ox, b.y1 - oy, b.x2 - b.x1, b.y2 - b.y1);
        cairo_clip(cr.get());
    } else {
        // The mask covers the target's pixels, wherever its device origin is.
        if (!g.clipMaskValid || !g.clipMask || cairo_image_surface_get_width(g.clipMask.get()) != width ||
            cairo_image_surface_get_height(g.clipMask.get()) != height || g.clipMaskOriginX != ox ||
            g.clipMaskOriginY != oy) {
            g.clipMask = g.clip.rasterize(width, height, shift, ox, oy);
            g.clipMaskValid = true;
            g.clipMaskOriginX = ox;
            g.clipMaskOriginY = oy;
        }
        cairo_push_group(cr.get());
        masked = true;
    }
    cairo_translate(cr.get(), shift, shift);
    cairo_transform(cr.get(), &g.world);
    bool smooth = g.smoothing == gp::SmoothingModeAntiAlias || g.smoothing == gp::SmoothingModeAntiAlias8x8 ||
                  g.smoothing == gp::SmoothingModeHighQuality;
    cairo_set_antialias(cr.get(), smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr.get(), g.compositingMode == gp::CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                                       : CAIRO_OPERATOR_OVER);
    draw(cr.get(), box);
    if (masked) {
        // The drawing goes through the clip's mask as it was made: a clear,
        // which replaces whatever the compositing mode, replaces there too.
        cairo_operator_t drawnWith = cairo_get_operator(cr.get());
        cairo_pop_group_to_source(cr.get());
        cairo_set_operator(cr.get(), drawnWith);
        cairo_identity_matrix(cr.get());
        if (drawnWith == CAIRO_OPERATOR_OVER && !box.everything) {
            // Nothing changes where the drawing left the group clear.
            RECT r = pixelsAround(box.x0, box.y0, box.x1, box.y1);
            cairo_rectangle(cr.get(), r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
            cairo_clip(cr.get());
        }
        cairo_mask_surface(cr.get(), g.clipMask.get(), -ox, -oy);
    }
}

// Copies a run of pixels for as long as they are opaque, sixteen at a time
// and each group looked at before it is stored; how many were copied (count
// when all of them were).
int copyWhileOpaque(const uint32_t* from, uint32_t* to, int count)
{
    using Four = uint32_t __attribute__((vector_size(16)));
    auto opaque = [](Four v) { return (v[0] & v[1] & v[2] & v[3]) >> 24 == 0xff; };
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        Four a, b, c, d;
        std::memcpy(&a, from + i, sizeof a);
        std::memcpy(&b, from + i + 4, sizeof b);
        std::memcpy(&c, from + i + 8, sizeof c);
        std::memcpy(&d, from + i + 12, sizeof d);
        if (!opaque(a & b & c & d))
            return i;
        std::memcpy(to + i, &a, sizeof a);
        std::memcpy(to + i + 4, &b, sizeof b);
        std::memcpy(to + i + 8, &c, sizeof c);
        std::memcpy(to + i + 12, &d, sizeof d);
    }
    for (; i < count; ++i) {
        if (from[i] >> 24 != 0xff)
            return i;
        to[i] = from[i];
    }
    return count;
}

// The pixels a Graphics on a DC may draw on, in surface coordinates, when
// its clip is made of rectangles (or is none): the pixels the clip takes, as
// drawing takes them, inside the DC's clip.
bool dcDrawablePixels(const Graphics& g, const vk::gdi::DcSurfaceView& view, vk::Region& out)
{
    const vk::Surface& s = view.surface;
    if (!g.clip.pixelRects(s.width, s.height, pixelCentreShift(g), out, view.origin.x, view.origin.y))
        return false;
    out.intersect(view.clip);
    return true;
}

} // namespace

bool clearDcOpaque(Graphics& g, gp::ARGB colour)
{
    vk::gdi::DcSurfaceView view;
    vk::Region pixels;
    if (!g.dc || colour >> 24 != 0xff || !vk::gdi::dcSurfaceView(g.dc, view) || !view.surface.valid() ||
        !dcDrawablePixels(g, view, pixels))
        return false; // drawn, or refused, the usual way
    const vk::Surface& s = view.surface;
    for (const pixman_box32_t& b : pixels.boxes())
        for (int y = b.y1; y < b.y2; ++y)
            std::fill(s.row(y) + b.x1, s.row(y) + b.x2, colour);
    if (view.damage)
        view.damage->unite(pixels);
    return true;
}

bool copyOpaqueToDc(Graphics& g, Bitmap& b, int dx, int dy, int sx, int sy, int w, int h)
{
    vk::gdi::DcSurfaceView view;
    vk::Region pixels;
    const cairo_matrix_t& m = g.world;
    if (!g.dc || b.lock.active || b.deferred || w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx > b.width - w ||
        sy > b.height - h || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) ||
        m.y0 != std::floor(m.y0) || std::fabs(m.x0) > 1e9 || std::fabs(m.y0) > 1e9 ||
        !vk::gdi::dcSurfaceView(g.dc, view) || !view.surface.valid() || !dcDrawablePixels(g, view, pixels))
        return false;
    cairo_surface_t* src = cachedSurface(b);
    if (!src || cairo_image_surface_get_format(src) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(src);
    const uint8_t* data = cairo_image_surface_get_data(src);
    int stride = cairo_image_surface_get_stride(src);
    // Where the picture lands, in surface coordinates.
    auto bounded = [](long long v) { return LONG(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
    long long left = dx + (long long)m.x0 + view.origin.x, top = dy + (long long)m.y0 + view.origin.y;
    pixels.intersect(RECT{bounded(left), bounded(top), bounded(left + w), bounded(top + h)});
    // Opaque pixels are copied as they are, whatever the destination held:
    // at the first that is not, the picture is drawn over what was copied,
    // which is what drawing would have made of it anyway.
    const vk::Surface& s = view.surface;
    bool opaque = true;
    for (const pixman_box32_t& box : pixels.boxes())
        for (int y = box.y1; opaque && y < box.y2; ++y) {
            const uint32_t* from =
                reinterpret_cast<const uint32_t*>(data + ptrdiff_t(sy + y - top) * stride) + (sx + box.x1 - left);
            int width = box.x2 - box.x1;
            opaque = copyWhileOpaque(from, s.row(y) + box.x1, width) == width;
        }
    if (view.damage)
        view.damage->unite(pixels);
    return opaque;
}

gp::Status paintOn(Graphics& g, DrawFunction draw)
{
    Target t;
    gp::Status st = openTarget(g, t);
    if (st != gp::Ok)
        return st;
    TouchedBox box;
    if (!gammaCorrected(g)) {
        drawOn(g, t, t.surface, draw, box);
        closeTarget(t, box);
        return gp::Ok;
    }
    // A gamma-corrected drawing is made on a clear layer and blended. The
    // layer covers only what the drawing touches, found first by running it
    // on a surface without pixels, where drawing costs next to nothing.
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(t.surface, &ox, &oy);
    SurfacePtr probe(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    cairo_surface_set_device_offset(probe.get(), ox, oy);
    drawOn(g, t, probe.get(), draw, box);
    PixelRect area = touchedPixels(t.surface, box);
    if (!area.empty()) {
        SurfacePtr layer(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.x1 - area.x0, area.y1 - area.y0));
        if (cairo_surface_status(layer.get()) != CAIRO_STATUS_SUCCESS)
            return gp::OutOfMemory;
        cairo_surface_set_device_offset(layer.get(), ox - area.x0, oy - area.y0);
        TouchedBox drawn;
        drawOn(g, t, layer.get(), draw, drawn);
        blendInLinearLight(layer.get(), t, area);
    }
    closeTarget(t, box);
    return gp::Ok;
}

} // namespace vk::gdiplus
