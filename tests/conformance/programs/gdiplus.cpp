// GDI+ through its flat interface: status codes, pixel formats and pixels,
// compositing (quality and mode), text rendering hints, paths, pens,
// brushes, images and encoders.
#include "gdiplus_api.h"
#include "observe.h"

#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// Formats a colour as eight lowercase hex digits, alpha first, with leading zeros kept. For
// example, 0x00123456 prints as "00123456".
std::string argb(ARGB c) { return obs::format("%08lx", (unsigned long)c); }

// Stride 0 and a null scan0 make GDI+ allocate the pixel memory itself. The status is ignored, so
// if creation fails b stays null and the caller receives nullptr.
GpBitmap* bitmap(int w, int h, PixelFormat format)
{
    GpBitmap* b = nullptr;
    GP(GdipCreateBitmapFromScan0)(w, h, 0, format, nullptr, &b);
    return b;
}

// c starts at 0, so a read that fails (a null bitmap or a point outside it) comes back as 00000000
// rather than an indeterminate value.
ARGB pixel(GpBitmap* b, int x, int y)
{
    ARGB c = 0;
    GP(GdipBitmapGetPixel)(b, x, y, &c);
    return c;
}

// The returned graphics draws into b. Callers delete the graphics before they dispose of b.
GpGraphics* graphicsOf(GpBitmap* b)
{
    GpGraphics* g = nullptr;
    GP(GdipGetImageGraphicsContext)(b, &g);
    return g;
}

// Creates and deletes a brush on each call. Only the graphics' own settings, such as compositing
// quality or mode, carry over from one fill to the next.
void fill(GpGraphics* g, ARGB colour, float x, float y, float w, float h)
{
    GpSolidFill* brush = nullptr;
    GP(GdipCreateSolidFill)(colour, &brush);
    GP(GdipFillRectangle)(g, brush, x, y, w, h);
    GP(GdipDeleteBrush)(brush);
}

// Prints the usual 8-4-4-4-12 layout. The first two bytes of Data4 form the fourth group and the
// remaining six form the last group.
std::string guid(const GUID& g)
{
    return obs::format("%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", (unsigned long)g.Data1, g.Data2, g.Data3,
                       g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

// Records the raw Status of calls given deliberately bad arguments. Nothing later depends on any
// of these calls succeeding.
void statusCodes()
{
    obs::value("GdipCreatePath.null_out", GP(GdipCreatePath)(FillModeAlternate, nullptr));
    // Both the width and the out pointer are bad here, so the recorded status is for the combined
    // case.
    obs::value("GdipCreateBitmapFromScan0.zero_width", GP(GdipCreateBitmapFromScan0)(0, 4, 0, PixelFormat32bppARGB, nullptr, nullptr));
    GpBitmap* b = nullptr;
    // A valid out pointer is passed this time, so the zero width and height are the only wrong
    // arguments.
    obs::value("GdipCreateBitmapFromScan0.zero_size", GP(GdipCreateBitmapFromScan0)(0, 0, 0, PixelFormat32bppARGB, nullptr, &b));
    // The size and the out pointer are valid, so the format value is the only argument not taken
    // from the PixelFormat constants.
    obs::value("GdipCreateBitmapFromScan0.bad_format", GP(GdipCreateBitmapFromScan0)(4, 4, 0, 0x12345, nullptr, &b));
    obs::value("GdipDisposeImage.null", GP(GdipDisposeImage)(nullptr));
    obs::value("GdipDeleteBrush.null", GP(GdipDeleteBrush)(nullptr));
    obs::value("GdipDeleteGraphics.null", GP(GdipDeleteGraphics)(nullptr));
    GpBitmap* small = bitmap(2, 2, PixelFormat32bppARGB);
    ARGB c = 0;
    // x = 2 is one past the last column of the 2 x 2 bitmap. The SetPixel call that follows tests
    // the low side with x = -1.
    obs::value("GdipBitmapGetPixel.outside", GP(GdipBitmapGetPixel)(small, 2, 0, &c));
    obs::value("GdipBitmapSetPixel.outside", GP(GdipBitmapSetPixel)(small, -1, 0, 0));
    GpFontFamily* family = nullptr;
    // A face name that does not exist. If the lookup fails, family stays null and there is nothing
    // to delete.
    obs::value("GdipCreateFontFamilyFromName.missing",
               GP(GdipCreateFontFamilyFromName)(obs::u16("Velkaro No Such Face").data(), nullptr, &family));
    GP(GdipDisposeImage)(small);
}

// For each format, records the reported format id, the first pixel of a fresh bitmap, and how
// three colours survive a write followed by a read: one opaque, one half-alpha and one with zero
// alpha.
void pixelFormats()
{
    const struct { PixelFormat format; const char* name; } formats[] = {
        {PixelFormat24bppRGB, "24bppRGB"},   {PixelFormat32bppRGB, "32bppRGB"},
        {PixelFormat32bppARGB, "32bppARGB"}, {PixelFormat32bppPARGB, "32bppPARGB"},
    };
    for (auto& f : formats) {
        GpBitmap* b = bitmap(3, 2, f.format);
        PixelFormat got = 0;
        GP(GdipGetImagePixelFormat)(b, &got);
        obs::hex(obs::format("GdipGetImagePixelFormat.%s", f.name), got);
        // Read before any write, so this shows what a newly created bitmap of this format holds.
        obs::line(obs::format("GdipBitmapGetPixel.%s.new", f.name), argb(pixel(b, 0, 0)));
        // Each colour overwrites the same pixel (1,1), so each read reflects only the write just
        // before it.
        for (ARGB c : {ARGB(0xff102030), ARGB(0x80ff0000), ARGB(0x00123456)}) {
            GP(GdipBitmapSetPixel)(b, 1, 1, c);
            obs::line(obs::format("GdipBitmapSetPixel.%s.%08lx", f.name, (unsigned long)c), argb(pixel(b, 1, 1)));
        }
        UINT w = 0, h = 0;
        GP(GdipGetImageWidth)(b, &w);
        GP(GdipGetImageHeight)(b, &h);
        // Recorded as "width,height", for example "3,2" for the bitmap created above.
        obs::line(obs::format("GdipGetImageSize.%s", f.name), obs::format("%u,%u", w, h));
        GP(GdipDisposeImage)(b);
    }
}

// Half-transparent colour over white and black, with each compositing
// quality and mode: the documentation has gamma correction change the blend.
void compositing()
{
    const struct { CompositingQuality q; const char* name; } qualities[] = {
        {CompositingQualityDefault, "default"},         {CompositingQualityHighSpeed, "highspeed"},
        {CompositingQualityHighQuality, "highquality"}, {CompositingQualityGammaCorrected, "gamma"},
        {CompositingQualityAssumeLinear, "linear"},
    };
    // Each quality gets its own bitmap and graphics, so no setting or drawing leaks from one
    // quality to the next.
    for (auto& q : qualities) {
        GpBitmap* b = bitmap(4, 2, PixelFormat32bppARGB);
        GpGraphics* g = graphicsOf(b);
        // The top row is made opaque white and the bottom row opaque black. Both are drawn before
        // the quality is set, so every quality starts from the same background.
        fill(g, 0xffffffff, 0, 0, 4, 1);
        fill(g, 0xff000000, 0, 1, 4, 1);
        obs::value(obs::format("GdipSetCompositingQuality.%s", q.name), GP(GdipSetCompositingQuality)(g, q.q));
        // -2 lies outside the enumeration's values, so it shows in the log if the getter never
        // writes.
        CompositingQuality back = CompositingQuality(-2);
        GP(GdipGetCompositingQuality)(g, &back);
        obs::value(obs::format("GdipGetCompositingQuality.%s", q.name), back);
        // Half-alpha red covers the whole bitmap. Quarter-alpha dark blue then covers columns 2
        // and 3, so those pixels are blended twice.
        fill(g, 0x80ff0000, 0, 0, 4, 2);
        fill(g, 0x40000080, 2, 0, 2, 2);
        // (0,0) is red over white and (0,1) is red over black. (2,0) is white, then red, then the
        // blue on top.
        obs::line(obs::format("compositing.%s.red_over_white", q.name), argb(pixel(b, 0, 0)));
        obs::line(obs::format("compositing.%s.red_over_black", q.name), argb(pixel(b, 0, 1)));
        obs::line(obs::format("compositing.%s.twice_over_white", q.name), argb(pixel(b, 2, 0)));
        GP(GdipDeleteGraphics)(g);
        GP(GdipDisposeImage)(b);
    }
    // A separate fresh graphics is used, so the mode read next is the default and not one left
    // behind by the quality loop.
    GpBitmap* b = bitmap(2, 1, PixelFormat32bppARGB);
    GpGraphics* g = graphicsOf(b);
    CompositingMode mode = CompositingModeSourceCopy;
    GP(GdipGetCompositingMode)(g, &mode);
    obs::value("GdipGetCompositingMode.default", mode);
    fill(g, 0xffffffff, 0, 0, 2, 1);
    // Under SourceCopy the half-alpha red replaces the white pixel instead of blending with it, so
    // (0,0) records the stored source value.
    obs::value("GdipSetCompositingMode.copy", GP(GdipSetCompositingMode)(g, CompositingModeSourceCopy));
    fill(g, 0x80ff0000, 0, 0, 1, 1);
    obs::line("compositing.sourcecopy", argb(pixel(b, 0, 0)));
    GP(GdipDeleteGraphics)(g);
    GP(GdipDisposeImage)(b);
}

void renderingDefaults()
{
    GpBitmap* b = bitmap(2, 2, PixelFormat32bppARGB);
    GpGraphics* g = graphicsOf(b);
    // Each out variable is preset before the getter below it runs.
    TextRenderingHint hint = TextRenderingHintClearTypeGridFit;
    GP(GdipGetTextRenderingHint)(g, &hint);
    obs::value("GdipGetTextRenderingHint.default", hint);
    SmoothingMode smoothing = SmoothingModeInvalid;
    GP(GdipGetSmoothingMode)(g, &smoothing);
    obs::value("GdipGetSmoothingMode.default", smoothing);
    InterpolationMode interpolation = InterpolationModeInvalid;
    GP(GdipGetInterpolationMode)(g, &interpolation);
    obs::value("GdipGetInterpolationMode.default", interpolation);
    PixelOffsetMode offset = PixelOffsetModeInvalid;
    GP(GdipGetPixelOffsetMode)(g, &offset);
    obs::value("GdipGetPixelOffsetMode.default", offset);
    // 99 is not one of the TextRenderingHint values. Only the returned status is recorded.
    obs::value("GdipSetTextRenderingHint.bad", GP(GdipSetTextRenderingHint)(g, TextRenderingHint(99)));
    GP(GdipDeleteGraphics)(g);
    GP(GdipDisposeImage)(b);

    // Text as each hint draws it: the system default follows the system's
    // font smoothing, which GDI text follows too.
    BOOL fontSmoothing = FALSE;
    // fontSmoothing stays FALSE if the query fails. It is compared further down against whether
    // system-default text came out with grey levels.
    SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &fontSmoothing, 0);
    // A face name given as UTF-16 code units, ending in zero.
    const WCHAR song[] = {0x5b8b, 0x4f53, 0};
    GpFontFamily* family = nullptr;
    GP(GdipCreateFontFamilyFromName)(song, nullptr, &family);
    GpFont* font = nullptr;
    // Size 12 in UnitPixel, so glyph size does not depend on the graphics' resolution. The same
    // font is shared by every hint below.
    GP(GdipCreateFont)(family, 12, FontStyleRegular, UnitPixel, &font);
    const struct { TextRenderingHint hint; const char* name; } hints[] = {
        {TextRenderingHintSystemDefault, "systemdefault"},
        {TextRenderingHintSingleBitPerPixelGridFit, "singlebitgridfit"},
        {TextRenderingHintAntiAlias, "antialias"},
    };
    // Each hint draws on a fresh 60 x 20 bitmap cleared to opaque white.
    for (auto& h : hints) {
        GpBitmap* t = bitmap(60, 20, PixelFormat32bppARGB);
        GpGraphics* tg = graphicsOf(t);
        GP(GdipGraphicsClear)(tg, 0xffffffff);
        GP(GdipSetTextRenderingHint)(tg, h.hint);
        GpSolidFill* black = nullptr;
        GP(GdipCreateSolidFill)(0xff000000, &black);
        RectF where{0, 0, 60, 20};
        // Three Latin letters and one further code unit, ending in zero. The length -1 passed
        // below tells GDI+ the string is zero-terminated.
        const WCHAR text[] = {'H', 'W', 'M', 0x6846, 0};
        // A null string format gives the default layout, clipped to the 60 x 20 rectangle.
        GP(GdipDrawString)(tg, text, -1, font, &where, nullptr, black);
        int darkest = 255, grey = 0, inked = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                // Only the low byte, the blue channel, is examined. It is 255 where the white is
                // untouched and lower wherever ink fell.
                int v = int(pixel(t, x, y) & 0xff);
                // darkest keeps the minimum, grey counts levels strictly between 0 and 255, and
                // inked counts any level below 255. For example, levels 255, 128 and 0 give
                // darkest 0, grey 1 and inked 2.
                darkest = v < darkest ? v : darkest;
                grey += v > 0 && v < 255;
                inked += v < 255;
            }
        // Rasterizers differ in how dark smoothed glyphs come out: the
        // darkest level is compared only where glyph bitmaps are asked for.
        // The system default depends on the system's setting: whether it
        // follows that setting is what is compared.
        if (h.hint == TextRenderingHintSystemDefault)
            ;
        else if (h.hint == TextRenderingHintSingleBitPerPixelGridFit)
            obs::line(obs::format("GdipDrawString.%s", h.name),
                      obs::format("inked %s, darkest %d, grey %s", inked ? "yes" : "no", darkest, grey ? "yes" : "no"));
        else
            obs::line(obs::format("GdipDrawString.%s", h.name),
                      obs::format("inked %s, grey %s", inked ? "yes" : "no", grey ? "yes" : "no"));
        // True when system-default text shows grey levels exactly when font smoothing is on, and
        // none when it is off.
        if (h.hint == TextRenderingHintSystemDefault)
            obs::flag("GdipDrawString.systemdefault.follows_font_smoothing", (grey != 0) == (fontSmoothing != FALSE));
        GP(GdipDeleteBrush)(black);
        GP(GdipDeleteGraphics)(tg);
        GP(GdipDisposeImage)(t);
    }
    GP(GdipDeleteFont)(font);
    GP(GdipDeleteFontFamily)(family);
}

void paths()
{
    GpPath* p = nullptr;
    GP(GdipCreatePath)(FillModeAlternate, &p);
    // The corners span x from 2 to 12 and y from 3 to 8, so the bounds printed below are
    // "2,3,10,5".
    GP(GdipAddPathRectangle)(p, 2, 3, 10, 5);
    INT n = 0;
    GP(GdipGetPointCount)(p, &n);
    obs::value("GdipAddPathRectangle.points", n);
    GpRectF box{};
    // With a null matrix and a null pen, the bounds cover the path's points only, with no
    // widening.
    GP(GdipGetPathWorldBounds)(p, &box, nullptr, nullptr);
    obs::line("GdipGetPathWorldBounds.rectangle", obs::format("%g,%g,%g,%g", box.X, box.Y, box.Width, box.Height));
    // Reset empties the path, and the point count read next records what an empty path reports.
    GP(GdipResetPath)(p);
    GP(GdipGetPointCount)(p, &n);
    obs::value("GdipResetPath.points", n);
    // The second line starts where the first one ends. The recorded count shows whether joined
    // lines share that point.
    GP(GdipAddPathLine)(p, 0, 0, 10, 0);
    GP(GdipAddPathLine)(p, 10, 0, 10, 10);
    GP(GdipClosePathFigure)(p);
    GP(GdipGetPointCount)(p, &n);
    obs::value("GdipAddPathLine.joined.points", n);
    GP(GdipResetPath)(p);
    // Inside a 20 x 20 box, the arc starts at 180 degrees and sweeps a quarter turn. Its bounds
    // are printed to two decimals because Bézier control points can be fractional.
    GP(GdipAddPathArc)(p, 0, 0, 20, 20, 180, 90);
    GP(GdipGetPointCount)(p, &n);
    obs::value("GdipAddPathArc.quarter.points", n);
    GP(GdipGetPathWorldBounds)(p, &box, nullptr, nullptr);
    obs::line("GdipGetPathWorldBounds.arc", obs::format("%.2f,%.2f,%.2f,%.2f", box.X, box.Y, box.Width, box.Height));
    GP(GdipResetPath)(p);
    GP(GdipAddPathEllipse)(p, 0, 0, 8, 6);
    GP(GdipGetPointCount)(p, &n);
    obs::value("GdipAddPathEllipse.points", n);

    // A filled path covers its inside solidly, without smoothing.
    GpBitmap* b = bitmap(12, 12, PixelFormat32bppARGB);
    GpGraphics* g = graphicsOf(b);
    GP(GdipGraphicsClear)(g, 0xffffffff);
    GP(GdipResetPath)(p);
    // The rectangle runs from 2 to 8 on each axis. (2,2) and (7,7) are the first and last pixels
    // inside it, and (8,4) sits on the right edge at x = 8.
    GP(GdipAddPathRectangle)(p, 2, 2, 6, 6);
    GpSolidFill* brush = nullptr;
    GP(GdipCreateSolidFill)(0xff0000ff, &brush);
    GP(GdipFillPath)(g, brush, p);
    obs::line("GdipFillPath.inside", argb(pixel(b, 4, 4)));
    obs::line("GdipFillPath.first", argb(pixel(b, 2, 2)));
    obs::line("GdipFillPath.last", argb(pixel(b, 7, 7)));
    obs::line("GdipFillPath.right_edge", argb(pixel(b, 8, 4)));
    GpPen* pen = nullptr;
    GP(GdipCreatePen1)(0xffff0000, 1, UnitPixel, &pen);
    REAL width = 0;
    GP(GdipGetPenWidth)(pen, &width);
    obs::line("GdipGetPenWidth", obs::format("%g", width));
    // Setting the width to 3 and reading it back checks that the getter follows the setter.
    GP(GdipSetPenWidth)(pen, 3);
    GP(GdipGetPenWidth)(pen, &width);
    obs::line("GdipSetPenWidth", obs::format("%g", width));
    // Pixel centres lie on whole coordinates by default: a one-pixel line
    // along y = 10 covers row 10 only.
    GP(GdipSetPenWidth)(pen, 1);
    GP(GdipDrawLine)(g, pen, 0, 10, 12, 10);
    // Rows 9, 10 and 11 are sampled at x = 5, around the line drawn along y = 10.
    obs::line("GdipDrawLine.rows", argb(pixel(b, 5, 9)) + " " + argb(pixel(b, 5, 10)) + " " + argb(pixel(b, 5, 11)));
    GP(GdipGraphicsClear)(g, 0xffffffff);
    // The outline's corners are at (1,1) and (9,7). (0,0) lies outside the rectangle, and (5,4) is
    // its interior, which stays white after the clear.
    GP(GdipDrawRectangle)(g, pen, 1, 1, 8, 6);
    obs::line("GdipDrawRectangle.corners", argb(pixel(b, 1, 1)) + " " + argb(pixel(b, 9, 7)) + " " + argb(pixel(b, 0, 0)) +
                                               " " + argb(pixel(b, 5, 4)));
    // The graphics is deleted before the bitmap it draws into, and the path, which is used only
    // for filling, is deleted last.
    GP(GdipDeletePen)(pen);
    GP(GdipDeleteBrush)(brush);
    GP(GdipDeleteGraphics)(g);
    GP(GdipDisposeImage)(b);
    GP(GdipDeletePath)(p);
}

void brushes()
{
    GpSolidFill* solid = nullptr;
    GP(GdipCreateSolidFill)(0xff00ff00, &solid);
    // The out value is preset to HatchFill, so a solid result shows up as a change.
    GpBrushType type = BrushTypeHatchFill;
    GP(GdipGetBrushType)(solid, &type);
    obs::value("GdipGetBrushType.solid", type);
    GpBrush* clone = nullptr;
    // Both the clone's status and its type are recorded, so the clone can be compared with its
    // source.
    obs::value("GdipCloneBrush", GP(GdipCloneBrush)(solid, &clone));
    GP(GdipGetBrushType)(clone, &type);
    obs::value("GdipGetBrushType.clone", type);
    GpPointF a{0, 0}, b{10, 0};
    GpLineGradient* line = nullptr;
    // The gradient runs from black at x = 0 to white at x = 10 and tiles beyond those ends.
    GP(GdipCreateLineBrush)(&a, &b, 0xff000000, 0xffffffff, WrapModeTile, &line);
    GP(GdipGetBrushType)(line, &type);
    obs::value("GdipGetBrushType.linear", type);

    // A horizontal gradient across a 10-pixel bitmap: the first pixel has the
    // first colour's side, the blend is linear in between.
    GpBitmap* bm = bitmap(10, 1, PixelFormat32bppARGB);
    GpGraphics* g = graphicsOf(bm);
    GP(GdipFillRectangle)(g, line, 0, 0, 10, 1);
    // Every other pixel: the ones between fall on half levels that round either way.
    std::string row;
    // Reads the blue byte of pixels 0, 2, 4, 6 and 8, giving five two-digit hex values separated
    // by single spaces.
    for (int x = 0; x < 10; x += 2)
        row += obs::format("%s%02lx", x ? " " : "", (unsigned long)(pixel(bm, x, 0) & 0xff));
    obs::line("GdipCreateLineBrush.row", row);
    GP(GdipDeleteGraphics)(g);
    GP(GdipDisposeImage)(bm);

    GpPath* path = nullptr;
    GP(GdipCreatePath)(FillModeAlternate, &path);
    GP(GdipAddPathEllipse)(path, 0, 0, 10, 10);
    GpPathGradient* radial = nullptr;
    obs::value("GdipCreatePathGradientFromPath", GP(GdipCreatePathGradientFromPath)(path, &radial));
    GP(GdipGetBrushType)(radial, &type);
    obs::value("GdipGetBrushType.pathgradient", type);
    // A 2 x 2 tile whose pixels are never set. It serves only to create a texture brush and read
    // its type.
    GpBitmap* tile = bitmap(2, 2, PixelFormat32bppARGB);
    GpTexture* texture = nullptr;
    obs::value("GdipCreateTexture", GP(GdipCreateTexture)(tile, WrapModeTile, &texture));
    GP(GdipGetBrushType)(texture, &type);
    obs::value("GdipGetBrushType.texture", type);
    // All five brushes are deleted through the base GpBrush pointer. The tile image is disposed
    // only after the texture brush that uses it is gone.
    for (GpBrush* br : {(GpBrush*)solid, clone, (GpBrush*)line, (GpBrush*)radial, (GpBrush*)texture})
        GP(GdipDeleteBrush)(br);
    GP(GdipDisposeImage)(tile);
    GP(GdipDeletePath)(path);
}

void encoders()
{
    UINT count = 0, size = 0;
    // Gets the number of encoders and the total byte size. That size covers the ImageCodecInfo
    // array plus the strings its pointers refer to.
    obs::value("GdipGetImageEncodersSize", GP(GdipGetImageEncodersSize)(&count, &size));
    // The buffer is sized in bytes, not in entries, so the strings that MimeType and the other
    // pointers reference fit after the array.
    std::vector<char> buf(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
    obs::value("GdipGetImageEncoders", GP(GdipGetImageEncoders)(count, size, codecs));
    // The encoders the program saves with.
    for (const char* wanted : {"image/bmp", "image/jpeg", "image/png"}) {
        const ImageCodecInfo* found = nullptr;
        // A linear search that stops at the first match, so if two encoders share a MIME type the
        // earlier one is reported.
        for (UINT i = 0; i < count && !found; ++i) {
            std::string mime;
            // Narrows the MIME type by keeping each UTF-16 unit's low byte. This is enough for
            // comparing against ASCII names. A null MimeType yields an empty string.
            for (const WCHAR* m = codecs[i].MimeType; m && *m; ++m)
                mime += char(*m);
            if (mime == wanted)
                found = &codecs[i];
        }
        std::string key = std::string("GdipGetImageEncoders.") + wanted;
        // Records the encoder's CLSID followed by its format GUID, or the word "missing".
        obs::line(key, found ? guid(found->Clsid) + " " + guid(found->FormatID) : "missing");
    }
}

} // namespace

int main()
{
    GdiplusStartupInput input;
    // Every field is set explicitly, requesting version 1 with no debug callback, a background
    // thread, and external codecs allowed.
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    ULONG_PTR token = 0;
    // Startup goes through the resolved export, and its status is recorded. The sections then run
    // in a fixed order, and shutdown comes before the final obs::end.
    obs::value("GdiplusStartup", GP_START(GdiplusStartup)(&token, &input, nullptr));
    statusCodes();
    pixelFormats();
    compositing();
    renderingDefaults();
    paths();
    brushes();
    encoders();
    GP_START(GdiplusShutdown)(token);
    obs::end();
    return 0;
}
