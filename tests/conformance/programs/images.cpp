// GDI+ images, drawing on DCs, clipping, gradients and text layout as the
// engine and the program use them: pictures saved to and read from streams
// and files, turned and flipped, drawn scaled; brushes with blends; fonts and
// measured strings (as relations that hold whatever the face's metrics).
#include "gdiplus_api.h"
#include "observe.h"

#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

std::string argb(ARGB c) { return obs::format("%08lx", (unsigned long)c); }

// Every picture in this file defaults to 32bppARGB unless a caller passes another format.
GpBitmap* bitmap(int w, int h, PixelFormat format = PixelFormat32bppARGB)
{
    GpBitmap* b = nullptr;
    GP(GdipCreateBitmapFromScan0)(w, h, 0, format, nullptr, &b);
    return b;
}

// Takes a GpImage and casts it to a bitmap. Every caller in this file passes a bitmap.
ARGB pixel(GpImage* b, int x, int y)
{
    ARGB c = 0;
    GP(GdipBitmapGetPixel)(static_cast<GpBitmap*>(b), x, y, &c);
    return c;
}

GpGraphics* graphicsOf(GpImage* b)
{
    GpGraphics* g = nullptr;
    GP(GdipGetImageGraphicsContext)(b, &g);
    return g;
}

// Only the first three fields are printed, so Data4 never appears in the log.
std::string guid(const GUID& g)
{
    return obs::format("%08lx-%04x-%04x", (unsigned long)g.Data1, g.Data2, g.Data3);
}

// Returns true and sets out to the CLSID of the first encoder whose MIME type equals mime. out is
// left untouched when nothing matches.
bool encoder(const char* mime, CLSID& out)
{
    UINT count = 0, size = 0;
    GP(GdipGetImageEncodersSize)(&count, &size);
    std::vector<char> buf(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GP(GdipGetImageEncoders)(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        std::string m;
        // Keeps the low byte of each UTF-16 unit, which is enough to compare against an ASCII MIME
        // name.
        for (const WCHAR* c = codecs[i].MimeType; c && *c; ++c)
            m += char(*c);
        if (m == mime) {
            out = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// A 3 x 2 picture with a distinct colour in each pixel.
GpBitmap* sample()
{
    GpBitmap* b = bitmap(3, 2);
    const ARGB colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff, 0xffff00ff};
    for (int i = 0; i < 6; ++i)
        GP(GdipBitmapSetPixel)(b, i % 3, i / 3, colours[i]);
    return b;
}

// Produces "WxH" followed by at most 4 x 4 pixels in row order. sample() gives "3x2" followed by
// its six colours.
std::string pixels(GpImage* b)
{
    UINT w = 0, h = 0;
    GP(GdipGetImageWidth)(b, &w);
    GP(GdipGetImageHeight)(b, &h);
    std::string out = obs::format("%ux%u", w, h);
    for (UINT y = 0; y < h && y < 4; ++y)
        for (UINT x = 0; x < w && x < 4; ++x)
            out += " " + argb(pixel(b, int(x), int(y)));
    return out;
}

void streamsAndFiles()
{
    CLSID png{}, bmp{};
    obs::flag("encoder.png", encoder("image/png", png));
    obs::flag("encoder.bmp", encoder("image/bmp", bmp));
    GpBitmap* b = sample();
    IStream* stream = nullptr;
    // TRUE makes the stream own its HGLOBAL, so the Release further down frees that memory.
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    obs::value("GdipSaveImageToStream.png", GP(GdipSaveImageToStream)(b, stream, &png, nullptr));
    LARGE_INTEGER zero{};
    // Saving leaves the stream position at the end. Each load below rewinds to the start first so
    // it reads the whole picture.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    GpBitmap* fromStream = nullptr;
    obs::value("GdipCreateBitmapFromStream", GP(GdipCreateBitmapFromStream)(stream, &fromStream));
    obs::line("GdipCreateBitmapFromStream.pixels", pixels(fromStream));
    GUID format{};
    GP(GdipGetImageRawFormat)(fromStream, &format);
    // Only the first three groups of the decoded picture's format GUID are recorded.
    obs::line("GdipGetImageRawFormat.png", guid(format));
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    GpImage* loaded = nullptr;
    obs::value("GdipLoadImageFromStream", GP(GdipLoadImageFromStream)(stream, &loaded));
    GP(GdipDisposeImage)(loaded);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    obs::value("GdipLoadImageFromStreamICM", GP(GdipLoadImageFromStreamICM)(stream, &loaded));
    GP(GdipDisposeImage)(loaded);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    GpBitmap* icm = nullptr;
    obs::value("GdipCreateBitmapFromStreamICM", GP(GdipCreateBitmapFromStreamICM)(stream, &icm));
    GP(GdipDisposeImage)(icm);

    // The same picture through a file, by a relative name.
    HGLOBAL memory = nullptr;
    // Takes the memory behind the stream so its bytes can be written straight to a file.
    GetHGlobalFromStream(stream, &memory);
    STATSTG st{};
    // cbSize is the number of bytes actually written, which the file write below uses. The HGLOBAL
    // itself may be larger than that.
    stream->Stat(&st, STATFLAG_NONAME);
    // A relative name, so the file is created in the current directory. CREATE_ALWAYS replaces any
    // file left over from an earlier run.
    HANDLE f = CreateFileA("obs-picture.png", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, GlobalLock(memory), DWORD(st.cbSize.QuadPart), &written, nullptr);
    GlobalUnlock(memory);
    CloseHandle(f);
    // Released only after the copy, because releasing frees the memory that was just written out.
    stream->Release();
    std::basic_string<WCHAR> name = obs::u16("obs-picture.png");
    GpBitmap* fromFile = nullptr;
    obs::value("GdipCreateBitmapFromFile", GP(GdipCreateBitmapFromFile)(name.c_str(), &fromFile));
    obs::line("GdipCreateBitmapFromFile.pixels", pixels(fromFile));
    GP(GdipDisposeImage)(fromFile);
    obs::value("GdipCreateBitmapFromFileICM", GP(GdipCreateBitmapFromFileICM)(name.c_str(), &fromFile));
    GP(GdipDisposeImage)(fromFile);
    obs::value("GdipLoadImageFromFile", GP(GdipLoadImageFromFile)(name.c_str(), &loaded));
    GP(GdipDisposeImage)(loaded);
    obs::value("GdipLoadImageFromFileICM", GP(GdipLoadImageFromFileICM)(name.c_str(), &loaded));
    GP(GdipDisposeImage)(loaded);
    std::basic_string<WCHAR> missing = obs::u16("obs-no-such-picture.png");
    // The status for a name that does not exist.
    obs::value("GdipLoadImageFromFile.missing", GP(GdipLoadImageFromFile)(missing.c_str(), &loaded));
    // The file is deleted only after all four loads have read it.
    DeleteFileA("obs-picture.png");

    // A picture without properties has none to give.
    UINT size = 0;
    // A picture decoded from a stream written by GDI+ is queried for a property item it was never
    // given. Both the size query and the item query record their statuses.
    obs::value("GdipGetPropertyItemSize.missing", GP(GdipGetPropertyItemSize)(fromStream, 0x0112, &size));
    PropertyItem item{};
    obs::value("GdipGetPropertyItem.missing", GP(GdipGetPropertyItem)(fromStream, 0x0112, sizeof item, &item));

    // Turning and flipping.
    const struct { RotateFlipType type; const char* name; } turns[] = {
        {Rotate90FlipNone, "Rotate90"}, {Rotate180FlipNone, "Rotate180"}, {RotateNoneFlipX, "FlipX"},
        {Rotate270FlipNone, "Rotate270"}};
    for (auto& t : turns) {
        // Each turn starts from a fresh sample, so turns do not accumulate. For example, Rotate90
        // turns the 3 x 2 picture into a 2 x 3 one.
        GpBitmap* s = sample();
        obs::value(obs::format("GdipImageRotateFlip.%s", t.name), GP(GdipImageRotateFlip)(s, t.type));
        obs::line(obs::format("GdipImageRotateFlip.%s.pixels", t.name), pixels(s));
        GP(GdipDisposeImage)(s);
    }
    GP(GdipDisposeImage)(fromStream);
    GP(GdipDisposeImage)(b);
}

// A part of a picture copied into a bitmap of its own, as the background's
// fade starts from one.
void clonedAreas()
{
    GpBitmap* b = sample();
    GpBitmap* part = nullptr;
    // The area at x = 1, y = 0, 2 wide and 2 high, covers columns 1 and 2 of both rows: green,
    // blue, cyan and magenta.
    obs::value("GdipCloneBitmapAreaI", GP(GdipCloneBitmapAreaI)(1, 0, 2, 2, PixelFormat32bppARGB, b, &part));
    if (part) {
        obs::line("GdipCloneBitmapAreaI.pixels", pixels(part));
        // The copy is the clone's own: changing it leaves the picture alone.
        GP(GdipBitmapSetPixel)(part, 0, 0, 0xff000000);
        obs::line("GdipCloneBitmapAreaI.original", argb(pixel(b, 1, 0)));
        GP(GdipDisposeImage)(part);
    }
    GpBitmap* pargb = nullptr;
    // Copies the bottom row into a premultiplied bitmap. Every sample colour is opaque, so
    // premultiplying leaves its components as they were.
    obs::value("GdipCloneBitmapAreaI.pargb", GP(GdipCloneBitmapAreaI)(0, 1, 3, 1, PixelFormat32bppPARGB, b, &pargb));
    if (pargb) {
        obs::line("GdipCloneBitmapAreaI.pargb.pixels", pixels(pargb));
        GP(GdipDisposeImage)(pargb);
    }
    GP(GdipDisposeImage)(b);
}

void handles()
{
    GpBitmap* b = sample();
    HBITMAP hbm = nullptr;
    // The background colour is used where the picture is transparent. sample() is opaque
    // throughout.
    obs::value("GdipCreateHBITMAPFromBitmap", GP(GdipCreateHBITMAPFromBitmap)(b, &hbm, 0xff000000));
    BITMAP bm{};
    GetObjectA(hbm, sizeof bm, &bm);
    // Recorded as "width,height bits-per-pixel".
    obs::line("GdipCreateHBITMAPFromBitmap.size", obs::format("%ld,%ld %d", long(bm.bmWidth), long(bm.bmHeight), int(bm.bmBitsPixel)));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hbm);
    // GetPixel returns a COLORREF, with red in the low byte and no alpha. Its hex therefore
    // differs in byte order from the ARGB values: magenta sits at (2,1).
    obs::hex("GdipCreateHBITMAPFromBitmap.pixel", GetPixel(dc, 2, 1));

    // Drawing on a DC through GDI+.
    GpGraphics* g = nullptr;
    // Draws into the memory DC with hbm selected. The pixel is read only after the graphics is
    // deleted.
    obs::value("GdipCreateFromHDC", GP(GdipCreateFromHDC)(dc, &g));
    GpSolidFill* brush = nullptr;
    GP(GdipCreateSolidFill)(0xff102030, &brush);
    GP(GdipFillRectangle)(g, brush, 0, 0, 1, 1);
    GP(GdipDeleteGraphics)(g);
    obs::hex("GdipCreateFromHDC.pixel", GetPixel(dc, 0, 0));
    // The variant that also takes a device handle, given null here.
    obs::value("GdipCreateFromHDC2", GP(GdipCreateFromHDC2)(dc, nullptr, &g));
    GP(GdipDeleteGraphics)(g);
    // The original bitmap is selected back before hbm is deleted and the DC is freed.
    SelectObject(dc, old);
    DeleteObject(hbm);
    DeleteDC(dc);
    GP(GdipDeleteBrush)(brush);

    // A stock system icon. Only its conversion status and the width of the resulting bitmap are
    // recorded.
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    GpBitmap* fromIcon = nullptr;
    obs::value("GdipCreateBitmapFromHICON", GP(GdipCreateBitmapFromHICON)(icon, &fromIcon));
    UINT w = 0;
    GP(GdipGetImageWidth)(fromIcon, &w);
    obs::value("GdipCreateBitmapFromHICON.width", w);
    GP(GdipDisposeImage)(fromIcon);
    GP(GdipDisposeImage)(b);

    // 16 bytes from GDI+'s own allocator, handed back with GdipFree.
    void* block = GP(GdipAlloc)(16);
    obs::flag("GdipAlloc", block != nullptr);
    GP(GdipFree)(block);
}

void drawing()
{
    GpBitmap* target = bitmap(8, 8);
    GpGraphics* g = graphicsOf(target);
    GP(GdipGraphicsClear)(g, 0xffffffff);
    obs::value("GdipSetSmoothingMode", GP(GdipSetSmoothingMode)(g, SmoothingModeNone));
    // Half offset puts pixel centres on half coordinates, so rectangles with whole-number edges
    // cover exactly the pixels between those edges.
    obs::value("GdipSetPixelOffsetMode", GP(GdipSetPixelOffsetMode)(g, PixelOffsetModeHalf));
    obs::value("GdipSetInterpolationMode", GP(GdipSetInterpolationMode)(g, InterpolationModeNearestNeighbor));

    // Pictures drawn at their size and scaled without blending.
    GpBitmap* s = sample();
    obs::value("GdipDrawImage", GP(GdipDrawImage)(g, s, 0, 0));
    // If the picture is drawn 3 pixels wide, (3,0) falls past its last column and still shows the
    // white background.
    obs::line("GdipDrawImage.row0", argb(pixel(target, 0, 0)) + " " + argb(pixel(target, 2, 0)) + " " + argb(pixel(target, 3, 0)));
    // Draws the 3 x 2 source into 6 x 4 at (0,2), doubling it with nearest neighbour. (0,2) and
    // (1,3) map to source (0,0), which is red, and (5,5) maps to (2,1), which is magenta.
    obs::value("GdipDrawImageRectRect", GP(GdipDrawImageRectRect)(g, s, 0, 2, 6, 4, 0, 0, 3, 2, UnitPixel, nullptr, nullptr, nullptr));
    obs::line("GdipDrawImageRectRect.pixels", argb(pixel(target, 0, 2)) + " " + argb(pixel(target, 1, 3)) + " " +
                                                  argb(pixel(target, 5, 5)));

    // Clipping to a rectangle and to a path.
    GpSolidFill* black = nullptr;
    GP(GdipCreateSolidFill)(0xff000000, &black);
    GP(GdipGraphicsClear)(g, 0xffffffff);
    // The clip covers pixels 2 to 4 on both axes. (2,2) and (4,4) lie inside it, and (1,1) and
    // (5,5) lie outside.
    obs::value("GdipSetClipRect", GP(GdipSetClipRect)(g, 2, 2, 3, 3, CombineModeReplace));
    GP(GdipFillRectangle)(g, black, 0, 0, 8, 8);
    obs::line("GdipSetClipRect.pixels", argb(pixel(target, 1, 1)) + " " + argb(pixel(target, 2, 2)) + " " +
                                            argb(pixel(target, 4, 4)) + " " + argb(pixel(target, 5, 5)));
    obs::value("GdipResetClip", GP(GdipResetClip)(g));
    GpPath* path = nullptr;
    GP(GdipCreatePath)(FillModeAlternate, &path);
    // This rectangle spans x from 4 to 8 and y from 0 to 2. (4,0) and (7,1) lie inside, while
    // (3,0) and (7,2) lie just outside.
    GP(GdipAddPathRectangle)(path, 4, 0, 4, 2);
    obs::value("GdipSetClipPath", GP(GdipSetClipPath)(g, path, CombineModeReplace));
    GP(GdipFillRectangle)(g, black, 0, 0, 8, 8);
    obs::line("GdipSetClipPath.pixels", argb(pixel(target, 3, 0)) + " " + argb(pixel(target, 4, 0)) + " " +
                                            argb(pixel(target, 7, 1)) + " " + argb(pixel(target, 7, 2)));
    GP(GdipResetClip)(g);

    // A path outlined with a pen made from a brush, pixel centres on whole
    // coordinates again.
    GP(GdipSetPixelOffsetMode)(g, PixelOffsetModeDefault);
    GP(GdipGraphicsClear)(g, 0xffffffff);
    GpPen* pen = nullptr;
    obs::value("GdipCreatePen2", GP(GdipCreatePen2)(black, 1, UnitPixel, &pen));
    GP(GdipResetPath)(path);
    // With a one-pixel pen, (1,1) and (6,6) lie on the outline, and (3,3) is interior that stays
    // white.
    GP(GdipAddPathRectangle)(path, 1, 1, 5, 5);
    obs::value("GdipDrawPath", GP(GdipDrawPath)(g, pen, path));
    obs::line("GdipDrawPath.pixels", argb(pixel(target, 1, 1)) + " " + argb(pixel(target, 3, 3)) + " " + argb(pixel(target, 6, 6)));
    GP(GdipDeletePen)(pen);

    GpRegion* region = nullptr;
    // Only the create and delete statuses are recorded. The region is never used for drawing.
    obs::value("GdipCreateRegion", GP(GdipCreateRegion)(&region));
    obs::value("GdipDeleteRegion", GP(GdipDeleteRegion)(region));
    GP(GdipDeletePath)(path);
    GP(GdipDeleteBrush)(black);
    GP(GdipDisposeImage)(s);
    GP(GdipDeleteGraphics)(g);
    GP(GdipDisposeImage)(target);
}

void blends()
{
    GpBitmap* b = bitmap(11, 1);
    GpGraphics* g = graphicsOf(b);
    // The gradient spans 11 pixels, so x = 5 is its middle and x = 10 its last pixel.
    GpPointF a{0, 0}, z{11, 0};
    GpLineGradient* line = nullptr;
    GP(GdipCreateLineBrush)(&a, &z, 0xff000000, 0xffffffff, WrapModeTile, &line);
    ARGB colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff};
    // The preset blend replaces black-to-white with red at 0, green at the middle and blue at the
    // end. Pixels 0, 5 and 10 sample those three points.
    REAL positions[] = {0, 0.5f, 1};
    obs::value("GdipSetLinePresetBlend", GP(GdipSetLinePresetBlend)(line, colours, positions, 3));
    GP(GdipFillRectangle)(g, line, 0, 0, 11, 1);
    obs::line("GdipSetLinePresetBlend.ends", argb(pixel(b, 0, 0)) + " " + argb(pixel(b, 5, 0)) + " " + argb(pixel(b, 10, 0)));
    // Applied after the fill, so it does not affect the recorded pixels. Only its status is
    // recorded.
    obs::value("GdipSetLineLinearBlend", GP(GdipSetLineLinearBlend)(line, 0.5f, 1));
    GP(GdipDeleteBrush)(line);

    GpPath* path = nullptr;
    GP(GdipCreatePath)(FillModeAlternate, &path);
    GP(GdipAddPathEllipse)(path, 0, 0, 10, 10);
    GpPathGradient* radial = nullptr;
    GP(GdipCreatePathGradientFromPath)(path, &radial);
    obs::value("GdipSetPathGradientCenterColor", GP(GdipSetPathGradientCenterColor)(radial, 0xffffffff));
    ARGB surround[] = {0xff000000};
    // An in-out count: it gives the number of colours supplied, and on return holds the value
    // recorded below.
    INT n = 1;
    obs::value("GdipSetPathGradientSurroundColorsWithCount",
               GP(GdipSetPathGradientSurroundColorsWithCount)(radial, surround, &n));
    obs::value("GdipSetPathGradientSurroundColorsWithCount.count", n);
    obs::value("GdipSetPathGradientFocusScales", GP(GdipSetPathGradientFocusScales)(radial, 0.5f, 0.5f));
    GP(GdipDeleteBrush)(radial);
    GP(GdipDeletePath)(path);
    GP(GdipDeleteGraphics)(g);
    GP(GdipDisposeImage)(b);
}

void text()
{
    const WCHAR song[] = {0x5b8b, 0x4f53, 0};
    GpFontFamily* family = nullptr;
    GP(GdipCreateFontFamilyFromName)(song, nullptr, &family);
    GpFont* font = nullptr;
    // Bold, 12 pixels, in the same face that renderingDefaults uses.
    GP(GdipCreateFont)(family, 12, FontStyleBold, UnitPixel, &font);
    REAL size = 0;
    obs::value("GdipGetFontSize", GP(GdipGetFontSize)(font, &size));
    obs::line("GdipGetFontSize.size", obs::format("%g", size));
    // Preset to -1, so a getter that never writes shows up as -1.
    INT style = -1;
    GP(GdipGetFontStyle)(font, &style);
    obs::value("GdipGetFontStyle", style);
    GpFontFamily* back = nullptr;
    obs::value("GdipGetFamily", GP(GdipGetFamily)(font, &back));
    // The family returned by the font is deleted on its own, separately from family.
    GP(GdipDeleteFontFamily)(back);

    LOGFONTA lfa{};
    // A negative height asks for a character height of 12 logical units, following the LOGFONT
    // rule.
    lfa.lfHeight = -12;
    lfa.lfWeight = FW_NORMAL;
    // lstrcpynA copies at most LF_FACESIZE - 1 characters and always adds the terminating zero.
    lstrcpynA(lfa.lfFaceName, "SimSun", LF_FACESIZE);
    HDC dc = CreateCompatibleDC(nullptr);
    GpFont* fromLogfont = nullptr;
    obs::value("GdipCreateFontFromLogfontA", GP(GdipCreateFontFromLogfontA)(dc, &lfa, &fromLogfont));
    GP(GdipGetFontSize)(fromLogfont, &size);
    obs::line("GdipCreateFontFromLogfontA.size", obs::format("%g", size));
    GP(GdipDeleteFont)(fromLogfont);
    LOGFONTW lfw{};
    lfw.lfHeight = -16;
    lfw.lfWeight = FW_BOLD;
    // lfw is zero-initialised, so the copied face name stays terminated.
    for (int i = 0; song[i]; ++i)
        lfw.lfFaceName[i] = song[i];
    obs::value("GdipCreateFontFromLogfontW", GP(GdipCreateFontFromLogfontW)(dc, &lfw, &fromLogfont));
    GP(GdipGetFontStyle)(fromLogfont, &style);
    obs::value("GdipCreateFontFromLogfontW.style", style);
    GP(GdipDeleteFont)(fromLogfont);
    // A GDI font built from lfa is selected into the DC, so GdipCreateFontFromDC has a font to
    // read.
    HFONT hf = CreateFontIndirectA(&lfa);
    HGDIOBJ old = SelectObject(dc, hf);
    GpFont* fromDc = nullptr;
    obs::value("GdipCreateFontFromDC", GP(GdipCreateFontFromDC)(dc, &fromDc));
    GP(GdipDeleteFont)(fromDc);
    SelectObject(dc, old);
    DeleteObject(hf);
    DeleteDC(dc);

    GpStringFormat* format = nullptr;
    // Zero format flags and language, followed by no wrapping, centring on both axes and ellipsis
    // trimming.
    obs::value("GdipCreateStringFormat", GP(GdipCreateStringFormat)(0, 0, &format));
    obs::value("GdipSetStringFormatFlags", GP(GdipSetStringFormatFlags)(format, StringFormatFlagsNoWrap));
    obs::value("GdipSetStringFormatAlign", GP(GdipSetStringFormatAlign)(format, StringAlignmentCenter));
    obs::value("GdipSetStringFormatLineAlign", GP(GdipSetStringFormatLineAlign)(format, StringAlignmentCenter));
    obs::value("GdipSetStringFormatTrimming", GP(GdipSetStringFormatTrimming)(format, StringTrimmingEllipsisCharacter));

    // Measured strings: relations, not a face's exact metrics.
    GpBitmap* b = bitmap(100, 30);
    GpGraphics* g = graphicsOf(b);
    RectF layout{0, 0, 100, 30}, one{}, two{};
    // One 'W' and then two, measured with the same font and format, so the comparisons below hold
    // whatever the face's exact widths are.
    const WCHAR a[] = {'W', 0}, ab[] = {'W', 'W', 0};
    INT chars = 0, lines = 0;
    // Characters fitted and lines are recorded from the single-character measure only.
    obs::value("GdipMeasureString", GP(GdipMeasureString)(g, a, -1, font, &layout, format, &one, &chars, &lines));
    GP(GdipMeasureString)(g, ab, -1, font, &layout, format, &two, nullptr, nullptr);
    obs::line("GdipMeasureString.fitted", obs::format("%d chars, %d lines", chars, lines));
    obs::flag("GdipMeasureString.wider", two.Width > one.Width);
    obs::flag("GdipMeasureString.same_height", two.Height == one.Height);
    // Centring in the 100 x 30 layout leaves a small string with positive X and Y offsets.
    obs::flag("GdipMeasureString.centred", one.X > 0 && one.Y > 0);
    GP(GdipDeleteStringFormat)(format);
    GP(GdipDeleteGraphics)(g);
    GP(GdipDisposeImage)(b);
    GP(GdipDeleteFont)(font);
    GP(GdipDeleteFontFamily)(family);
}

} // namespace

int main()
{
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // A default-constructed GdiplusStartupInput is used, and the startup status is not recorded.
    GP_START(GdiplusStartup)(&token, &input, nullptr);
    streamsAndFiles();
    clonedAreas();
    handles();
    drawing();
    blends();
    text();
    GP_START(GdiplusShutdown)(token);
    obs::end();
    return 0;
}
