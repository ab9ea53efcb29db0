// GdipDrawString and GdipMeasureString: GDI+ string layout in a rectangle
// through Pango. Drawing and measuring build the same layout, so what is
// measured is what is drawn.
#include "gdiplus/canvas.h"
#include "gdiplus/kept.h"
#include "gdiplus/objects.h"
#include "gdiplus/status.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace vk::gdiplus {
// Both entry points call this before converting or laying out any text.
void ensureFonts();
}

using namespace Gdiplus;
using namespace vk::gdiplus;

namespace {

// Deleter that drops one GObject reference, so each LayoutPtr owns exactly one reference to its
// layout.
struct LayoutRelease {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutRelease>;

// Result of buildLayout, shared by drawing and measuring and kept in the layout cache.
struct PlacedText {
    LayoutPtr layout;
    double x = 0, y = 0;      // top-left of the layout box in world coordinates
    double width = 0, height = 0; // of the text as laid out, padding included
    double padding = 0;
    int lines = 0;
    // Counted in UTF-16 units because callers pass WCHAR strings, while Pango indexes UTF-8 bytes.
    int fitted = 0; // UTF-16 units shown
};

void setFontOptions(PangoContext* ctx, TextRenderingHint hint)
{
    // The system default is the system's font smoothing, which GDI text
    // follows too: with smoothing off, glyph bitmaps with hinting.
    if (hint == TextRenderingHintSystemDefault) {
        BOOL smoothing = FALSE;
        SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
        // Smoothing on selects grey antialiasing with slight hinting. Smoothing off selects 1-bit
        // glyphs with full hinting.
        hint = smoothing ? TextRenderingHintAntiAliasGridFit : TextRenderingHintSingleBitPerPixelGridFit;
    }
    cairo_font_options_t* opts = cairo_font_options_create();
    // Both single-bit hints turn antialiasing off. The other hints use grey antialiasing.
    bool aliased = hint == TextRenderingHintSingleBitPerPixelGridFit || hint == TextRenderingHintSingleBitPerPixel;
    cairo_font_options_set_antialias(opts, aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, hint == TextRenderingHintSingleBitPerPixelGridFit ? CAIRO_HINT_STYLE_FULL
                                            : hint == TextRenderingHintAntiAliasGridFit       ? CAIRO_HINT_STYLE_SLIGHT
                                                                                              : CAIRO_HINT_STYLE_NONE);
    // Unhinted metrics keep measured and drawn widths equal under any transform.
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    // Pango keeps its own copy of the options, so they are destroyed right after.
    pango_cairo_context_set_font_options(ctx, opts);
    cairo_font_options_destroy(opts);
}

// UTF-8 byte offset -> UTF-16 units before it.
int utf16Units(const std::string& utf8, int byteOffset)
{
    // Counts lead bytes and skips continuation bytes (10xxxxxx). A lead byte of 0xF0 or above
    // starts a 4-byte sequence, which is a surrogate pair in UTF-16. Example: "a" (61), "é" (C3
    // A9) and a 4-byte emoji give 1 + 1 + 2 = 4 units. An offset past the end stops at the
    // string's end.
    int units = 0;
    for (int i = 0; i < byteOffset && i < int(utf8.size()); ++i) {
        uint8_t b = uint8_t(utf8[i]);
        if ((b & 0xc0) == 0x80)
            continue;
        units += (b >= 0xf0) ? 2 : 1;
    }
    return units;
}

// Builds a fresh Pango layout for the text in the rectangle. It also computes the layout's
// top-left position, its size with padding, the lines shown and the UTF-16 units that fit.
PlacedText buildLayout(cairo_t* cr, const Graphics* g, const std::string& text, const Font& font,
                       const StringFormat* fmt, const RectF& rect)
{
    PlacedText out;
    out.layout.reset(pango_cairo_create_layout(cr));
    PangoLayout* layout = out.layout.get();
    setFontOptions(pango_layout_get_context(layout), g ? g->textHint : TextRenderingHintSystemDefault);
    // The font options were changed on the layout's context after the layout was made, so the
    // layout must be told to refresh its cached metrics.
    pango_layout_context_changed(layout);

    // The font size is converted to pixels at 96 DPI, and the layout key uses the same value.
    double px = fontPixelSize(font, 96.0f);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.fcFamily.c_str());
    pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
    pango_font_description_set_weight(desc, (font.style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, (font.style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* attrs = pango_attr_list_new();
    if (font.style & FontStyleUnderline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.style & FontStyleStrikeout)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(layout, text.c_str(), int(text.size()));

    // Without a format: no flags, near alignment on both axes, and character trimming.
    int flags = fmt ? fmt->flags : 0;
    StringAlignment align = fmt ? fmt->align : StringAlignmentNear;
    StringAlignment lineAlign = fmt ? fmt->lineAlign : StringAlignmentNear;
    StringTrimming trimming = fmt ? fmt->trimming : StringTrimmingCharacter;
    bool noWrap = flags & StringFormatFlagsNoWrap;
    // The generic default format pads each side by a sixth of the em.
    out.padding = (fmt && fmt->typographic) ? 0.0 : px / 6.0;
    // A zero or negative width or height means that side is unbounded, and the rectangle's corner
    // acts as a point anchor.
    bool boundedW = rect.Width > 0, boundedH = rect.Height > 0;
    double boxWidth = std::max(0.0, rect.Width - 2 * out.padding);

    bool ellipsis = trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord ||
                    trimming == StringTrimmingEllipsisPath;
    // A wrap width is set only when lines may wrap or must be ellipsized. With NoWrap and no
    // ellipsis, a line runs as long as its text.
    if (boundedW && (!noWrap || ellipsis))
        pango_layout_set_width(layout, int(boxWidth * PANGO_SCALE));
    // Breaks at word boundaries, and inside a word only when the word alone does not fit.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis && boundedW) {
        pango_layout_set_ellipsize(layout, trimming == StringTrimmingEllipsisPath ? PANGO_ELLIPSIZE_MIDDLE
                                                                                  : PANGO_ELLIPSIZE_END);
        // In Pango a height of -1 limits the layout to one line, so NoWrap text ellipsizes on a
        // single line. Otherwise a bounded height ellipsizes the last line that fits.
        if (noWrap)
            pango_layout_set_height(layout, -1);
        else if (boundedH)
            pango_layout_set_height(layout, int(rect.Height * PANGO_SCALE));
    }
    // Pango aligns lines only within a set width. In the other cases the position is computed
    // below.
    if (boundedW && (!noWrap || ellipsis))
        pango_layout_set_alignment(layout, align == StringAlignmentCenter ? PANGO_ALIGN_CENTER
                                           : align == StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                          : PANGO_ALIGN_LEFT);

    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double textW = logical.width / double(PANGO_SCALE);
    double textH = logical.height / double(PANGO_SCALE);
    // Before the fitting check below, this is the count of every line Pango produced.
    out.lines = pango_layout_get_line_count(layout);

    // Lines that fit: with LineLimit only whole lines show.
    if (boundedH) {
        int shown = 0;
        double bottom = 0;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoRectangle lr;
            pango_layout_iter_get_line_extents(it, nullptr, &lr);
            double lineBottom = (lr.y + lr.height) / double(PANGO_SCALE);
            double lineTop = lr.y / double(PANGO_SCALE);
            bool whole = lineBottom <= rect.Height + 0.01;
            bool partly = lineTop < rect.Height;
            if ((flags & StringFormatFlagsLineLimit) ? whole : partly) {
                ++shown;
                bottom = lineBottom;
            }
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        // When lines are cut, the text height becomes the bottom of the last shown line.
        if (shown < out.lines) {
            out.lines = shown;
            textH = bottom;
        }
    }
    // By default the whole text counts as fitted.
    out.fitted = utf16Units(text, int(text.size()));
    if (out.lines < pango_layout_get_line_count(layout)) {
        // The end of the last shown line, as a byte offset, converted to UTF-16 units. When no
        // line fits, the count is 0.
        PangoLayoutLine* last = out.lines > 0 ? pango_layout_get_line_readonly(layout, out.lines - 1) : nullptr;
        out.fitted = last ? utf16Units(text, last->start_index + last->length) : 0;
    }

    double fullW = textW + 2 * out.padding;
    // The reported size never exceeds a bounded rectangle.
    out.width = boundedW ? std::min(fullW, double(rect.Width)) : fullW;
    out.height = boundedH ? std::min(textH, double(rect.Height)) : textH;

    // Where the layout's left edge goes. Within a bounded width Pango aligns
    // lines itself; a point (no width) is the anchor of the alignment.
    if (boundedW && (!noWrap || ellipsis)) {
        out.x = rect.X + out.padding - logical.x / double(PANGO_SCALE) * 0;
    } else {
        double avail = boundedW ? rect.Width : 0.0;
        // Without a bounding width, alignment works around the anchor point. Example: fullW 50
        // with centre alignment gives left = −25, so the text is centred on rect.X.
        double left = align == StringAlignmentCenter ? (avail - fullW) / 2 : align == StringAlignmentFar ? avail - fullW : 0;
        out.x = rect.X + left + out.padding;
    }
    double availH = boundedH ? rect.Height : 0.0;
    // Vertical alignment works the same way: with no height, centre places the text's middle on
    // rect.Y.
    double top = lineAlign == StringAlignmentCenter ? (availH - textH) / 2 : lineAlign == StringAlignmentFar ? availH - textH : 0;
    out.y = rect.Y + top;
    return out;
}

// Everything a layout depends on. Pango takes the transform's scale and
// turn from the context the layout is made for, so the whole world
// transform is part of it.
struct LayoutKey {
    // Every input that changes the result of buildLayout, compared exactly: any difference, even a
    // fractional shift of the rect, builds a new layout.
    std::string text;
    std::string family;
    double px = 0;
    int style = 0;
    bool hasFormat = false;
    int flags = 0, align = 0, lineAlign = 0, trimming = 0, hotkeyPrefix = 0;
    bool typographic = false;
    float x = 0, y = 0, w = 0, h = 0;
    int hint = 0;
    // The cairo matrix in the order xx, yx, xy, yy, x0, y0.
    double world[6] = {};

    bool operator==(const LayoutKey& o) const
    {
        return text == o.text && family == o.family && px == o.px && style == o.style && hasFormat == o.hasFormat &&
               flags == o.flags && align == o.align && lineAlign == o.lineAlign && trimming == o.trimming &&
               hotkeyPrefix == o.hotkeyPrefix && typographic == o.typographic && x == o.x && y == o.y && w == o.w &&
               h == o.h && hint == o.hint && std::equal(world, world + 6, o.world);
    }
};

struct KeptLayout {
    LayoutKey key;
    PlacedText placed;
    size_t cost = 1;
};

// Layouts of the strings drawn or measured lately, most recent first: a
// paint draws the same captions and items again and again, and laying a
// string out costs far more than drawing its glyphs.
constexpr size_t kKeptLayouts = 128;

// The cache is shared by drawing and measuring, and dropKeptLayouts empties it.
KeptList<KeptLayout>& keptLayouts()
{
    static auto* kept = new KeptList<KeptLayout>(kKeptLayouts); // outlives every static that draws at exit
    return *kept;
}

// Takes a second reference to the same PangoLayout rather than copying it, so the cached entry and
// the returned value share one layout, and each owns its own reference.
PlacedText copyOf(const PlacedText& p)
{
    PlacedText out;
    out.layout.reset(PANGO_LAYOUT(g_object_ref(p.layout.get())));
    out.x = p.x;
    out.y = p.y;
    out.width = p.width;
    out.height = p.height;
    out.padding = p.padding;
    out.lines = p.lines;
    out.fitted = p.fitted;
    return out;
}

// Returns the kept layout for an equal key, or builds one and keeps a shared copy.
PlacedText layoutString(cairo_t* cr, const Graphics* g, const std::string& text, const Font& font,
                        const StringFormat* fmt, const RectF& rect)
{
    LayoutKey key;
    key.text = text;
    key.family = font.fcFamily;
    key.px = fontPixelSize(font, 96.0f);
    key.style = font.style;
    if (fmt) {
        key.hasFormat = true;
        key.flags = fmt->flags;
        key.align = int(fmt->align);
        key.lineAlign = int(fmt->lineAlign);
        key.trimming = int(fmt->trimming);
        key.hotkeyPrefix = fmt->hotkeyPrefix;
        key.typographic = fmt->typographic;
    }
    key.x = rect.X;
    key.y = rect.Y;
    key.w = rect.Width;
    key.h = rect.Height;
    key.hint = int(g ? g->textHint : TextRenderingHintSystemDefault);
    cairo_matrix_t m;
    // The layout key reads the matrix from the context, so callers must set the world transform on
    // the context first.
    cairo_get_matrix(cr, &m);
    const double world[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    std::copy(world, world + 6, key.world);

    // A cache hit returns the shared layout with its stored position and size.
    if (const KeptLayout* kept = keptLayouts().find([&](const KeptLayout& entry) { return entry.key == key; }))
        return copyOf(kept->placed);
    PlacedText placed = buildLayout(cr, g, text, font, fmt, rect);
    keptLayouts().add(KeptLayout{std::move(key), copyOf(placed)});
    return placed;
}

} // namespace

// GdiplusShutdown calls this once the last token is released.
void vk::gdiplus::dropKeptLayouts()
{
    keptLayouts().clear();
}

namespace {

// Rejects a null or non-finite rectangle. Negative sizes pass and are treated as unbounded by
// buildLayout.
bool validRect(const RectF* r)
{
    return r && std::isfinite(r->X) && std::isfinite(r->Y) && std::isfinite(r->Width) && std::isfinite(r->Height);
}

} // namespace

extern "C" {

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawString(GpGraphics* graphics, GDIPCONST WCHAR* string, INT length,
                                                        GDIPCONST GpFont* font, GDIPCONST RectF* layoutRect,
                                                        GDIPCONST GpStringFormat* stringFormat, GDIPCONST GpBrush* brush)
{
    VK_GDIP_LOCK();
    Graphics* g = lookupAs<Graphics>(graphics);
    Font* f = lookupAs<Font>(font);
    Brush* b = lookupAs<Brush>(brush);
    StringFormat* fmt = stringFormat ? lookupAs<StringFormat>(stringFormat) : nullptr;
    // A missing graphics, string, font, brush or valid rect is refused. So is a format handle that
    // names no format, or a length below -1.
    if (!g || !string || !f || !b || !validRect(layoutRect) || (stringFormat && !fmt) || length < -1)
        return refuse(InvalidParameter);
    ensureFonts();
    std::string text = toUtf8(string, length);
    // Empty text succeeds without touching the surface.
    if (text.empty())
        return Ok;
    const RectF rect = *layoutRect;
    Status st = paintOn(*g, [&](cairo_t* cr, TouchedBox& box) {
        // Glyphs go where the layout puts them, not half a pixel off.

        cairo_identity_matrix(cr);
        // Must come before layoutString, whose cache key includes this matrix.
        cairo_transform(cr, &g->world);
        PlacedText placed = layoutString(cr, g, text, *f, fmt, rect);
        bool noClip = fmt && (fmt->flags & StringFormatFlagsNoClip);
        // An unbounded side gets a span of 1e7 centred on the anchor, so only the bounded side
        // clips. Example: width 0 and height 20 clip vertically only.
        if (!noClip && (rect.Width > 0 || rect.Height > 0)) {
            double w = rect.Width > 0 ? rect.Width : 1e7, h = rect.Height > 0 ? rect.Height : 1e7;
            double x = rect.Width > 0 ? rect.X : rect.X - 5e6, y = rect.Height > 0 ? rect.Y : rect.Y - 5e6;
            cairo_rectangle(cr, x, y, w, h);
            cairo_clip(cr);
        }
        setBrushSource(cr, *g, *b);
        cairo_move_to(cr, placed.x, placed.y);
        PangoRectangle ink;
        pango_layout_get_pixel_extents(placed.layout.get(), &ink, nullptr);
        // The ink box is widened by 2 px on every side before it is recorded as touched.
        box.addUser(cr, placed.x + ink.x - 2, placed.y + ink.y - 2, placed.x + ink.x + ink.width + 2,
                    placed.y + ink.y + ink.height + 2);
        pango_cairo_show_layout(cr, placed.layout.get());
    });
    // A failure from the paint is passed through refuse, so the Win32 error is set too.
    return st == Ok ? Ok : refuse(st);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipMeasureString(GpGraphics* graphics, GDIPCONST WCHAR* string, INT length,
                                                           GDIPCONST GpFont* font, GDIPCONST RectF* layoutRect,
                                                           GDIPCONST GpStringFormat* stringFormat, RectF* boundingBox,
                                                           INT* codepointsFitted, INT* linesFilled)
{
    VK_GDIP_LOCK();
    Graphics* g = lookupAs<Graphics>(graphics);
    Font* f = lookupAs<Font>(font);
    StringFormat* fmt = stringFormat ? lookupAs<StringFormat>(stringFormat) : nullptr;
    if (!g || !string || !f || !validRect(layoutRect) || !boundingBox || (stringFormat && !fmt) || length < -1)
        return refuse(InvalidParameter);
    ensureFonts();
    std::string text = toUtf8(string, length);
    // A 1×1 alpha surface only supplies a context with the graphics' world transform. The key and
    // metrics then match what GdipDrawString would lay out.
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    ContextPtr cr(cairo_create(s.get()));
    cairo_transform(cr.get(), &g->world);
    // Empty text measures as a zero-size box at the rect origin, with nothing fitted.
    if (text.empty()) {
        *boundingBox = RectF(layoutRect->X, layoutRect->Y, 0, 0);
        if (codepointsFitted)
            *codepointsFitted = 0;
        if (linesFilled)
            *linesFilled = 0;
        return Ok;
    }
    PlacedText placed = layoutString(cr.get(), g, text, *f, fmt, *layoutRect);
    // The box's left edge includes the padding placed before the text.
    double x = placed.x - placed.padding;
    // When Pango wrapped and aligned the lines, the box starts at the logical extents' left edge
    // inside the layout.
    bool wrappedByPango = layoutRect->Width > 0 && pango_layout_get_width(placed.layout.get()) > 0;
    if (wrappedByPango) {
        // Pango aligned the lines inside the box: the box of the text follows them.
        PangoRectangle logical;
        pango_layout_get_pixel_extents(placed.layout.get(), nullptr, &logical);
        x = placed.x + logical.x - placed.padding;
    }
    *boundingBox = RectF(REAL(x), REAL(placed.y), REAL(placed.width), REAL(placed.height));
    // Both outputs are optional.
    if (codepointsFitted)
        *codepointsFitted = placed.fitted;
    if (linesFilled)
        *linesFilled = placed.lines;
    return Ok;
}

} // extern "C"
