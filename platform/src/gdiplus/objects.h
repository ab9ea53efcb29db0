// The objects behind the opaque pointers of the flat interface.
#pragma once

#include <gdiplus.h>

#include "gdiplus/cairo_owner.h"
#include "gdiplus/live_objects.h"

#include "core/region.h"

#include <cassert>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vk::gdiplus {

namespace gp = Gdiplus;

inline bool sameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

inline void setSourceArgb(cairo_t* cr, gp::ARGB c)
{
    cairo_set_source_rgba(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0, (c >> 24) / 255.0);
}

// --- Paths -----------------------------------------------------------------

struct PathData {
    std::vector<gp::PointF> points;
    std::vector<uint8_t> types;
    gp::FillMode fillMode = gp::FillModeAlternate;
    bool figureOpen = false; // the next point continues the last figure

    // Adds the first point of a piece of outline: it starts a figure, or is
    // joined to the open figure by a straight edge.
    void moveOrLineTo(gp::PointF p);
    void lineTo(gp::PointF p);
    void bezierTo(gp::PointF c1, gp::PointF c2, gp::PointF end);
    void closeFigure();
    void startFigure() { figureOpen = false; }
    void addArc(float x, float y, float w, float h, float startDeg, float sweepDeg);
    void addRectangle(float x, float y, float w, float h);
    void addEllipse(float x, float y, float w, float h);
    void transform(const cairo_matrix_t& m);
    bool empty() const { return points.empty(); }
};

// Sends the path's figures to a Cairo context (the current transform applies).
void appendPath(cairo_t* cr, const PathData& path);
// The area centroid of the path's figures (their mean point when flat).
gp::PointF polygonCentroid(const PathData& path);
// The longest miter of the path's corners in half pen widths, counting only
// corners whose miter stays within the limit (longer ones are bevelled);
// at least 1.
double longestMiter(const PathData& path, double limit);
// A box in the path's own coordinates.
struct Bounds {
    double x0, y0, x1, y1;
};
// The bounds of each piece of outline a stroke follows, in path order: a
// line's two ends, a curve's four control points (the curve stays inside
// them), a figure's closing line; a figure of one point is a piece too.
std::vector<Bounds> outlinePieces(const PathData& path);
// Figures as polygons (curves flattened), for path gradients.
std::vector<std::vector<gp::PointF>> flattenPath(const PathData& path);

struct Path : Object {
    static constexpr Kind kKind = Kind::Path;
    Path() : Object(kKind) {}
    PathData data;
};

// --- Regions ---------------------------------------------------------------

struct RegionData;

struct RegionPart {
    enum class Shape { Infinite, Empty, Rect, Path, Nested };
    gp::CombineMode mode = gp::CombineModeReplace;
    Shape shape = Shape::Infinite;
    gp::RectF rect;
    PathData path;
    std::shared_ptr<RegionData> nested; // another region combined as a whole
};

// A region as the sequence of combinations that built it; it is rasterised
// into a mask only where pixels are needed.
struct RegionData {
    std::vector<RegionPart> parts{RegionPart{}};

    void setInfinite() { parts.assign(1, RegionPart{}); }
    void setEmpty();
    void combine(RegionPart part);
    void combine(const RegionData& other, gp::CombineMode mode);
    void transform(const cairo_matrix_t& m);
    bool isInfinite() const;
    bool isEmpty() const;
    bool contains(double x, double y) const;
    // Bounds of what may be inside (exact for rectangles).
    gp::RectF bounds() const;
    // True when the region is one axis-aligned rectangle (or infinite); fills r.
    bool asRect(gp::RectF& r, bool& infinite) const;
    // An A8 mask of the pixels whose centres lie inside, pixel centres at
    // (x + 0.5 - offset - originX, y + 0.5 - offset - originY) in region
    // coordinates: for a surface whose device offset is the origin, the
    // mask's pixels are the surface's.
    SurfacePtr rasterize(int width, int height, double offset, double originX = 0, double originY = 0) const;
    void rasterizeInto(cairo_surface_t* acc, double offset, double originX = 0, double originY = 0) const;
    // The same pixels as rasterize, as rectangles, when the region is made
    // of rectangles only; false when it has paths.
    bool pixelRects(int width, int height, double offset, vk::Region& out, int originX = 0, int originY = 0) const;
};

struct Region : Object {
    static constexpr Kind kKind = Kind::Region;
    Region() : Object(kKind) {}
    RegionData data;
};

// --- Images ----------------------------------------------------------------

// One piece of a picture's metadata as GDI+ hands it out: its value in the
// machine's byte order.
struct PropertyRecord {
    PROPID id = 0;
    WORD type = 0;
    std::vector<uint8_t> value;
};

class DeferredPicture;

// Pixel memory of bitmaps, counted so that a test can see what a picture
// cost at most.
struct PixelMemory {
    void operator()(uint8_t* p) const;
    size_t bytes = 0;
};
using PixelBuffer = std::unique_ptr<uint8_t[], PixelMemory>;
// A zeroed buffer of that many bytes, or null.
PixelBuffer allocatePixels(size_t bytes);
struct PixelMemoryUse {
    size_t live = 0;
    size_t peak = 0;
};
PixelMemoryUse pixelMemoryUse();
// Starts the peak again from what is live now.
void resetPixelMemoryPeak();

struct Bitmap : Object {
    static constexpr Kind kKind = Kind::Image;
    Bitmap() : Object(kKind) {}

    int width = 0;
    int height = 0;
    gp::PixelFormat format = PixelFormat32bppARGB;
    int stride = 0;
    uint8_t* scan0 = nullptr;
    PixelBuffer owned;
    bool userMemory = false;
    GUID rawFormat = gp::ImageFormatMemoryBMP;
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    std::vector<PropertyRecord> properties;
    // A picture whose pixels are decoded when first needed (see
    // deferred_picture.h); while it is set, scan0 is null.
    std::shared_ptr<DeferredPicture> deferred;
    // Bumped on every change made through GDI+, so drawing caches know when to refresh.
    uint64_t version = 1;
    // The pixels premultiplied, as Cairo draws on them and samples them: for
    // 32bppPARGB a surface over the rows themselves, for other formats a copy
    // that drawing on the bitmap works on and that is valid while
    // premulVersion equals version. Drawing leaves its result there; the
    // rows catch up (staleRows) only when a caller looks at them, so a
    // picture drawn many times is converted to straight alpha once, if ever.
    mutable SurfacePtr premul;
    mutable uint64_t premulVersion = 0;
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        void unite(int l, int t, int r, int b);
    } staleRows;

    struct Lock {
        bool active = false;
        gp::Rect rect;
        UINT flags = 0;
        gp::PixelFormat format = 0;
        std::unique_ptr<uint8_t[]> buffer; // null when the caller works on our rows directly
        void* scan0 = nullptr;
        int stride = 0;
    } lock;

    uint8_t* row(int y) const
    {
        assert(scan0);
        return scan0 + ptrdiff_t(y) * stride;
    }
    uint8_t* at(int x, int y) const;
    uint32_t getArgb(int x, int y) const;
    void setArgb(int x, int y, uint32_t argb);
};

// Largest picture we allocate: beyond it calls answer OutOfMemory before allocating.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

// Gives a bitmap whose pixels are still in its file its full-size pixels,
// and brings rows that drawing left behind up to date; every access to
// scan0 comes after it.
gp::Status ensurePixels(Bitmap& bitmap);
// Writes what drawing left in the premultiplied copy back to the rows.
void syncRows(Bitmap& bitmap);
// Forgets the premultiplied copy; for changes that move or replace the rows.
void dropPremultiplied(Bitmap& bitmap);

// A new bitmap with its own zeroed memory; null with status set when refused.
std::unique_ptr<Bitmap> newBitmap(int width, int height, gp::PixelFormat format, gp::Status& status);
std::unique_ptr<Bitmap> cloneBitmap(const Bitmap& src, gp::Status& status);
// A premultiplied ARGB32 Cairo surface holding a copy of the bitmap's pixels.
SurfacePtr bitmapToSurface(const Bitmap& bitmap);
// The bitmap's premultiplied surface (see Bitmap::premul), for drawing the
// bitmap elsewhere or on it; caller memory is always read afresh. Null when
// there is no memory for it.
cairo_surface_t* cachedSurface(const Bitmap& bitmap);

// --- Brushes and pens ----------------------------------------------------

struct Brush : Object {
    static constexpr Kind kKind = Kind::Brush;
    explicit Brush(gp::BrushType t) : Object(kKind), type(t) {}
    gp::BrushType type;
    virtual std::unique_ptr<Brush> clone() const = 0;
    // The Cairo source for this brush, in world coordinates.
    virtual PatternPtr pattern() const = 0;
};

struct SolidBrush : Brush {
    SolidBrush() : Brush(gp::BrushTypeSolidColor) {}
    gp::ARGB color = 0;
    std::unique_ptr<Brush> clone() const override { return std::make_unique<SolidBrush>(*this); }
    PatternPtr pattern() const override;
};

struct LineBrush : Brush {
    LineBrush() : Brush(gp::BrushTypeLinearGradient) {}
    gp::PointF start, end;       // in pattern space
    cairo_matrix_t toPattern{1, 0, 0, 1, 0, 0}; // world to pattern space
    gp::ARGB colors[2] = {0, 0};
    gp::WrapMode wrap = gp::WrapModeTile;
    gp::RectF rect;
    std::vector<gp::ARGB> presetColors; // interpolation colours, when set
    std::vector<float> presetPositions;
    std::vector<float> blendFactors; // blend between the two colours, when set
    std::vector<float> blendPositions;
    std::unique_ptr<Brush> clone() const override { return std::make_unique<LineBrush>(*this); }
    PatternPtr pattern() const override;
};

struct PathGradientBrush : Brush {
    PathGradientBrush() : Brush(gp::BrushTypePathGradient) {}
    PathData boundary;
    gp::ARGB centerColor = 0xffffffff;
    gp::PointF center;
    std::vector<gp::ARGB> surround{0xffffffff};
    float focusX = 0.0f;
    float focusY = 0.0f;
    gp::WrapMode wrap = gp::WrapModeClamp;
    std::unique_ptr<Brush> clone() const override { return std::make_unique<PathGradientBrush>(*this); }
    PatternPtr pattern() const override;
};

struct TextureBrush : Brush {
    TextureBrush() : Brush(gp::BrushTypeTextureFill) {}
    TextureBrush(const TextureBrush& o);
    std::unique_ptr<Bitmap> image;
    gp::WrapMode wrap = gp::WrapModeTile;
    cairo_matrix_t transform{1, 0, 0, 1, 0, 0};
    std::unique_ptr<Brush> clone() const override { return std::make_unique<TextureBrush>(*this); }
    PatternPtr pattern() const override;
};

struct Pen : Object {
    static constexpr Kind kKind = Kind::Pen;
    Pen() : Object(kKind) {}
    Pen(const Pen& o);
    float width = 1.0f;
    gp::Unit unit = gp::UnitWorld;
    std::unique_ptr<Brush> brush;
    gp::LineJoin join = gp::LineJoinMiter;
    gp::LineCap startCap = gp::LineCapFlat;
    gp::LineCap endCap = gp::LineCapFlat;
    gp::DashStyle dash = gp::DashStyleSolid;
};

// --- Text ------------------------------------------------------------------

struct FontFamily : Object {
    static constexpr Kind kKind = Kind::FontFamily;
    FontFamily() : Object(kKind) {}
    std::u16string name;  // as the caller named it
    std::string fcFamily; // the family fontconfig and Pango know
};

struct Font : Object {
    static constexpr Kind kKind = Kind::Font;
    Font() : Object(kKind) {}
    std::u16string familyName;
    std::string fcFamily;
    float size = 0.0f;
    int style = 0;
    gp::Unit unit = gp::UnitPoint;
};

struct StringFormat : Object {
    static constexpr Kind kKind = Kind::StringFormat;
    StringFormat() : Object(kKind) {}
    int flags = 0;
    LANGID language = 0;
    gp::StringAlignment align = gp::StringAlignmentNear;
    gp::StringAlignment lineAlign = gp::StringAlignmentNear;
    gp::StringTrimming trimming = gp::StringTrimmingCharacter;
    int hotkeyPrefix = gp::HotkeyPrefixNone;
    bool typographic = false; // no side padding
};

// --- Graphics --------------------------------------------------------------

struct Graphics : Object {
    static constexpr Kind kKind = Kind::Graphics;
    Graphics() : Object(kKind) {}

    const void* image = nullptr; // the GpImage drawn on, or null
    HDC dc = nullptr;            // the DC drawn on, or null

    gp::CompositingMode compositingMode = gp::CompositingModeSourceOver;
    gp::CompositingQuality compositingQuality = gp::CompositingQualityDefault;
    gp::SmoothingMode smoothing = gp::SmoothingModeNone;
    gp::InterpolationMode interpolation = gp::InterpolationModeBilinear;
    gp::PixelOffsetMode pixelOffset = gp::PixelOffsetModeDefault;
    gp::TextRenderingHint textHint = gp::TextRenderingHintSystemDefault;
    cairo_matrix_t world{1, 0, 0, 1, 0, 0};
    RegionData clip; // device coordinates

    SurfacePtr clipMask;
    bool clipMaskValid = false;
    double clipMaskOriginX = 0, clipMaskOriginY = 0; // the device offset it was made for
};

// Text helpers shared by fonts and drawing.
std::string toUtf8(const WCHAR* s, int length);
std::u16string toU16(const WCHAR* s);
float fontPixelSize(const Font& font, float dpi);
// Forgets the string layouts kept for drawing the same strings again.
void dropKeptLayouts();

} // namespace vk::gdiplus

namespace vk::gdiplus {
RegionPart pathRegionPart(const PathData& path, gp::CombineMode mode);
RegionPart rectRegionPart(const gp::RectF& r, gp::CombineMode mode);
} // namespace vk::gdiplus
