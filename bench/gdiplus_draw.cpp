// GDI+ drawing costs next to the same work done directly in Cairo or libpng,
// so the overhead of the flat interface shows as a ratio.
#include <windows.h>
#include <gdiplus.h>

#include "table_rows.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Side of the square bitmaps and surfaces used by the image, gradient and PNG runs; the gradient
// runs keep this width but use 307 rows.
constexpr int kSize = 1024;
// Encoder CLSIDs handed to GdipSaveImageToFile: kJpeg writes the photo file once in Session, and
// kPng is used on every GdipEncodePng iteration.
const CLSID kJpeg = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const CLSID kPng = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// Widens each byte to one char16_t without decoding, so a path survives only if it is ASCII, as
// TMPDIR plus the fixed file names are expected to be.
std::u16string u16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// Process-wide GDI+ state: the startup token, the generated pattern and the same pattern after a
// JPEG round trip. Any GDI+ call must come after the constructor has run GdiplusStartup, which is
// why each GDI+ benchmark first calls session().
struct Session {
    ULONG_PTR token = 0;
    GpBitmap* photo = nullptr; // decoded from a JPEG
    GpBitmap* pattern = nullptr;
    std::string dir;
    Session()
    {
        GdiplusStartupInput in;
        GdiplusStartup(&token, &in, nullptr);
        const char* tmp = std::getenv("TMPDIR");
        // Falls back to /tmp when TMPDIR is unset; both temporary files below go into this
        // directory.
        dir = tmp ? tmp : "/tmp";
        GdipCreateBitmapFromScan0(kSize, kSize, 0, PixelFormat32bppARGB, nullptr, &pattern);
        BitmapData d;
        Rect r(0, 0, kSize, kSize);
        GdipBitmapLockBits(pattern, &r, ImageLockModeWrite, PixelFormat32bppARGB, &d);
        // Writes through d.Stride / 4 because Stride counts bytes and each pixel is 4 bytes. For x
        // = 512 and y = 256 the red byte is 512 * 255 / 1024 = 127, green is 63 and blue is (512 ^
        // 256) & 0xff = 0, with alpha fixed at 0xff.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                static_cast<uint32_t*>(d.Scan0)[y * d.Stride / 4 + x] =
                    0xff000000u | ((x * 255 / kSize) << 16) | ((y * 255 / kSize) << 8) | ((x ^ y) & 0xff);
        GdipBitmapUnlockBits(pattern, &d);
        std::u16string jpg = u16(dir + "/velkaro_bench_photo.jpg");
        // Saves the pattern as JPEG and decodes that file again, so photo holds lossy JPEG pixels
        // rather than a copy of the pattern.
        GdipSaveImageToFile(pattern, reinterpret_cast<const WCHAR*>(jpg.c_str()), &kJpeg, nullptr);
        GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(jpg.c_str()), &photo);
    }
    ~Session()
    {
        // Both images are disposed before GdiplusShutdown, because GDI+ objects must not outlive
        // the shutdown.
        GdipDisposeImage(photo);
        GdipDisposeImage(pattern);
        GdiplusShutdown(token);
    }
};

Session& session()
{
    // Built on the first call only and destroyed at process exit, so GDI+ stays up across every
    // benchmark.
    static Session s;
    return s;
}

cairo_surface_t* photoSurface()
{
    // The decoded photo as a Cairo surface, for the direct Cairo runs.
    static cairo_surface_t* s = [] {
        // Reads the photo one pixel at a time with GdipBitmapGetPixel. This is slow, but it runs
        // only once because the lambda result is cached in a static. The ARGB value is stored
        // unchanged, and RGB24 ignores its top byte.
        cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
        uint8_t* data = cairo_image_surface_get_data(surf);
        int stride = cairo_image_surface_get_stride(surf);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                ARGB c = 0;
                GdipBitmapGetPixel(session().photo, x, y, &c);
                reinterpret_cast<uint32_t*>(data + y * stride)[x] = c;
            }
        // Needed after writing to the surface data directly, so Cairo drops any cached copy of the
        // old contents.
        cairo_surface_mark_dirty(surf);
        return surf;
    }();
    return s;
}

void GdipDrawJpegImage(benchmark::State& state)
{
    session(); // GDI+ started before the first object is made
    GpBitmap* target = nullptr;
    // The target and its Graphics are made outside the loop, so the timing covers only
    // GdipDrawImageI.
    GdipCreateBitmapFromScan0(kSize, kSize, 0, PixelFormat32bppARGB, nullptr, &target);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(target, &g);
    for (auto _ : state)
        GdipDrawImageI(g, session().photo, 0, 0);
    GdipDeleteGraphics(g);
    GdipDisposeImage(target);
}

void CairoDrawImage(benchmark::State& state)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(target);
    cairo_surface_t* src = photoSurface();
    for (auto _ : state) {
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_paint(cr);
        // Flushes each iteration so that pending Cairo work is finished inside the timed region.
        cairo_surface_flush(target);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

void GdipFillLinearGradient(benchmark::State& state)
{
    session(); // GDI+ started before the first object is made
    GpBitmap* target = nullptr;
    GdipCreateBitmapFromScan0(kSize, 307, 0, PixelFormat32bppARGB, nullptr, &target);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(target, &g);
    GpLineGradient* brush = nullptr;
    RectF r(0, 0, kSize, 307);
    // Top is 0xffff8000 and bottom is 0xff0040ff. The Cairo stops (1, 0.5, 0) and (0, 0.25, 1)
    // match these, since 0x80 / 255 ≈ 0.5 and 0x40 / 255 ≈ 0.25.
    GdipCreateLineBrushFromRect(&r, 0xffff8000, 0xff0040ff, LinearGradientModeVertical, WrapModeTile, &brush);
    for (auto _ : state)
        GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(brush), 0, 0, kSize, 307);
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
    GdipDeleteGraphics(g);
    GdipDisposeImage(target);
}

void CairoFillLinearGradient(benchmark::State& state)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, 307);
    cairo_t* cr = cairo_create(target);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 307);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.5, 0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0, 0.25, 1);
    // Repeat extend plays the part of WrapModeTile, although the filled rectangle is exactly one
    // gradient period tall.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    for (auto _ : state) {
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 0, 0, kSize, 307);
        cairo_fill(cr);
        cairo_surface_flush(target);
    }
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

void GdipDrawTwentyStrings(benchmark::State& state)
{
    session(); // GDI+ started before the first object is made
    GpBitmap* target = nullptr;
    GdipCreateBitmapFromScan0(400, 400, 0, PixelFormat32bppARGB, nullptr, &target);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(target, &g);
    GpFontFamily* fam = nullptr;
    GdipCreateFontFamilyFromName(u"DejaVu Sans", nullptr, &fam);
    GpFont* font = nullptr;
    GdipCreateFont(fam, 12, FontStyleRegular, UnitPixel, &font);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xff000000, &brush);
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) {
            // Rows sit 19 px apart. The last rectangle, i = 19, starts at 4 + 361 = 365 and ends
            // at 383, still inside the 400-pixel target.
            RectF r(4, REAL(4 + i * 19), 390, 18);
            // A length of -1 means the string is null-terminated. A null string format uses the
            // default layout.
            GdipDrawString(g, u"Short label text", -1, font, &r, nullptr, reinterpret_cast<GpBrush*>(brush));
        }
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
    GdipDeleteFont(font);
    GdipDeleteFontFamily(fam);
    GdipDeleteGraphics(g);
    GdipDisposeImage(target);
}

void CairoDrawTwentyStrings(benchmark::State& state)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
    cairo_t* cr = cairo_create(target);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            // Cairo places text by its baseline rather than a layout box. 16 + i * 19 keeps the
            // same 19 px pitch as the GDI+ rectangles.
            cairo_move_to(cr, 6, 16 + i * 19);
            cairo_show_text(cr, "Short label text");
        }
        cairo_surface_flush(target);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

void GdipEncodePng(benchmark::State& state)
{
    std::u16string path = u16(session().dir + "/velkaro_bench_out.png");
    for (auto _ : state)
        GdipSaveImageToFile(session().pattern, reinterpret_cast<const WCHAR*>(path.c_str()), &kPng, nullptr);
}

void LibpngEncodePng(benchmark::State& state)
{
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    BitmapData d;
    Rect r(0, 0, kSize, kSize);
    GdipBitmapLockBits(session().pattern, &r, ImageLockModeRead, PixelFormat32bppARGB, &d);
    // One memcpy assumes the locked rows are contiguous, each kSize * 4 = 4096 bytes. It is done
    // once, outside the timed loop.
    std::memcpy(rgba.data(), d.Scan0, rgba.size());
    GdipBitmapUnlockBits(session().pattern, &d);
    std::vector<png_bytep> rows(kSize);
    for (int y = 0; y < kSize; ++y)
        rows[y] = rgba.data() + size_t(y) * kSize * 4;
    std::string path = session().dir + "/velkaro_bench_libpng.png";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        // Level 3 trades compression for speed. Without it libpng would use its default level.
        png_set_compression_level(png, 3);
        png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // GDI+ ARGB pixels sit in memory as B, G, R, A bytes, so libpng must swap the first and
        // third bytes to write RGBA.
        png_set_bgr(png);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
}

} // namespace

// What every drawing on a DC pays whatever it draws: one pixel filled, and
// a small rounded outline stroked, on a memory DC of a button's size; and
// the outline stroked inside itself as a clip (a focused button's glow).
void GdipSmallDrawOnDc(benchmark::State& state)
{
    session();
    BITMAPINFO info{};
    // An 80 × 32 DIB at 32 bits per pixel. The positive height makes it bottom-up.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 80, 32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    GpGraphics* g = nullptr;
    GdipCreateFromHDC(dc, &g);
    GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0x80336699u, &brush);
    GpPen* pen = nullptr;
    GdipCreatePen1(0xff000000u, 1.0f, UnitWorld, &pen);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    // Four 8 × 8 corner arcs make a rounded rectangle from (0, 0) to (79, 31), since 71 + 8 = 79
    // and 23 + 8 = 31, which fits the 80 × 32 DIB.
    GdipAddPathArc(path, 0, 0, 8, 8, 180, 90);
    GdipAddPathArc(path, 71, 0, 8, 8, 270, 90);
    GdipAddPathArc(path, 71, 23, 8, 8, 0, 90);
    GdipAddPathArc(path, 0, 23, 8, 8, 90, 90);
    GdipClosePathFigure(path);
    // Argument 2 sets the clip once before timing, so each stroke is then clipped to the inside of
    // its own outline.
    if (state.range(0) == 2)
        GdipSetClipPath(g, path, CombineModeReplace);
    for (auto _ : state) {
        if (state.range(0) == 0)
            GdipFillRectangle(g, brush, 10, 10, 1, 1);
        else
            GdipDrawPath(g, pen, path);
    }
    GdipDeletePath(path);
    GdipDeletePen(pen);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(g);
    // The original bitmap is selected back into the DC before the DIB is deleted, because a
    // selected bitmap cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

BENCHMARK(GdipDrawJpegImage)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoDrawImage)->Unit(benchmark::kMillisecond);
BENCHMARK(GdipFillLinearGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoFillLinearGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(GdipDrawTwentyStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoDrawTwentyStrings)->Unit(benchmark::kMillisecond);
// Arguments 0, 1 and 2 select the 1-pixel fill, the stroke and the clipped stroke. They are
// reported in microseconds because each operation is small.
BENCHMARK(GdipSmallDrawOnDc)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(GdipEncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngEncodePng)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Each row lists the GDI+ run over its Cairo baseline, and the number is the largest ratio
    // that counts as met. The DC and PNG runs appear only in Google Benchmark's own lines.
    velkaro::bench::runWithTable(
        argc, argv,
        {{"GdipDrawImage of a JPEG / Cairo drawing the same image", {"GdipDrawJpegImage"}, "CairoDrawImage", 2},
         {"linear gradient fill / Cairo", {"GdipFillLinearGradient"}, "CairoFillLinearGradient", 1.5},
         {"20 strings / Cairo", {"GdipDrawTwentyStrings"}, "CairoDrawTwentyStrings", 3}});
    return 0;
}
