// Every picture format and variant GDI+ reads decodes to the pixels it
// holds: BMPs written here byte by byte, GIF, TIFF, WebP and ICO files from
// the corpus (the quadrant picture: red, green / blue, yellow), and the
// decoders and encoders lists name what is really there.
#include "gdiplus_fixture.h"

#include <cstring>
#include <vector>

namespace {

// Opaque quadrant colours in the order top left, top right, bottom left, bottom right, as the
// quadrant cases list them.
constexpr ARGB kRed = 0xffff0000, kGreen = 0xff00c000, kBlue = 0xff0000ff, kYellow = 0xffffff00;

std::u16string corpusPath(const char* name)
{
    // Corpus pictures live under VK_TEST_DATA_DIR/pictures, and the path is converted to UTF-16
    // for the wide-string calls.
    return u16(std::string(VK_TEST_DATA_DIR) + "/pictures/" + name);
}

const WCHAR* w(const std::u16string& s)
{
    // The pointer views the string's buffer, so it is valid only while s lives. A temporary from
    // corpusPath lasts to the end of the calling expression.
    return reinterpret_cast<const WCHAR*>(s.c_str());
}

bool sameGuid(const GUID& a, const GUID& b)
{
    // Compares the 16 bytes raw, which matches field-by-field equality because a GUID's 4 + 2 + 2
    // + 8 bytes have no padding.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// --- BMP files written byte by byte -------------------------------------------

void put16(std::vector<uint8_t>& v, uint16_t x)
{
    // Low byte first, as every BMP field is stored.
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

void put32(std::vector<uint8_t>& v, uint32_t x)
{
    // 54 goes out as 36 00 00 00.
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// Defaults describe a 4 x 2, 24-bit picture with a 40-byte header. The cases fill these fields by
// position, so reordering them changes every case.
struct BmpSpec {
    int width = 4, height = 2; // a negative height stores rows top-down
    int bits = 24;
    uint32_t compression = 0;  // BI_RGB, BI_RLE8 1, BI_RLE4 2, BI_BITFIELDS 3, BI_ALPHABITFIELDS 6
    uint32_t headerSize = 40;  // 12 core, 40 info, 108 V4, 124 V5
    std::vector<uint32_t> palette; // 0x00RRGGBB
    std::vector<uint32_t> masks;   // in the header from V4 on, else after it
    std::vector<uint8_t> pixels;   // as stored
};

// Writes the 14-byte file header, the info header, then masks and palette, then the pixel bytes.
// The pixel offset is computed from everything before the pixels.
std::vector<uint8_t> bmpFile(const BmpSpec& s)
{
    std::vector<uint8_t> info;
    put32(info, s.headerSize);
    // The 12-byte core header keeps width and height in 16 bits and has no compression, size or
    // colour-count fields.
    if (s.headerSize == 12) {
        put16(info, uint16_t(s.width));
        put16(info, uint16_t(s.height));
        put16(info, 1);
        put16(info, uint16_t(s.bits));
    } else {
        put32(info, uint32_t(s.width));
        // A negative height is stored as its two's complement, so -2 becomes FE FF FF FF.
        put32(info, uint32_t(s.height));
        put16(info, 1);
        put16(info, uint16_t(s.bits));
        put32(info, s.compression);
        // The image-size field is the byte count of the stored pixels, and the colour-count field
        // is the palette length.
        put32(info, uint32_t(s.pixels.size()));
        put32(info, 2835);
        put32(info, 2835);
        put32(info, uint32_t(s.palette.size()));
        put32(info, 0);
        // From V4 on, the red, green, blue and alpha masks follow the 40 bytes of info fields,
        // written as 0 where a case gives fewer.
        if (s.headerSize > 40)
            for (size_t i = 0; i < 4; ++i)
                put32(info, i < s.masks.size() ? s.masks[i] : 0);
        // Zero-fills the header to its declared size, 108 for V4 or 124 for V5. For 40 it changes
        // nothing.
        info.resize(s.headerSize, 0);
    }
    std::vector<uint8_t> tail;
    // With a 40-byte header the masks come right after it, three or four as the case supplies.
    if (s.headerSize == 40)
        for (uint32_t m : s.masks)
            put32(tail, m);
    // Palette entries are stored blue, green, red: 3 bytes each after a core header, 4 after the
    // others.
    for (uint32_t c : s.palette) {
        tail.push_back(uint8_t(c));
        tail.push_back(uint8_t(c >> 8));
        tail.push_back(uint8_t(c >> 16));
        if (s.headerSize != 12)
            tail.push_back(0);
    }
    std::vector<uint8_t> file = {'B', 'M'};
    // Offset = 14 + header + masks and palette. For the 24-bit bottom-up case that is 14 + 40 + 0
    // = 54, and its 24 pixel bytes give a file size of 78.
    uint32_t offset = uint32_t(14 + info.size() + tail.size());
    put32(file, uint32_t(offset + s.pixels.size()));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), tail.begin(), tail.end());
    file.insert(file.end(), s.pixels.begin(), s.pixels.end());
    return file;
}

// The 4 x 2 picture every BMP case holds: colours exact in every depth.
const ARGB kPattern[2][4] = {{0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff},
                             {0xff000000, 0xffffff00, 0xff00ffff, 0xffff00ff}};

// Rows of the pattern (bottom-up unless topDown), each pixel packed by
// pack into `bytes` little-endian bytes, rows padded to four bytes.
template <class Pack>
std::vector<uint8_t> packedRows(int bytes, bool topDown, Pack pack)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < 2; ++i) {
        // Bottom-up files store the last row first, so i = 0 writes pattern row 1.
        int y = topDown ? i : 1 - i;
        size_t start = out.size();
        for (int x = 0; x < 4; ++x) {
            // pack receives the position as well as the colour, so alpha can step with x.
            uint32_t v = pack(kPattern[y][x], x, y);
            for (int b = 0; b < bytes; ++b)
                out.push_back(uint8_t(v >> (8 * b)));
        }
        // Pads each row to a multiple of four bytes. At width 4 the 2-, 3- and 4-byte pixels fill
        // 8, 12 and 16 bytes, so no padding is added.
        while ((out.size() - start) % 4)
            out.push_back(0);
    }
    return out;
}

uint32_t to555(ARGB c)
{
    // Keeps the top five bits of each 8-bit channel, at bits 10, 5 and 0. Full red gives 0x1f <<
    // 10 = 0x7c00, and the pattern's 0 or 0xff channels survive exactly.
    return ((c >> 19) & 0x1f) << 10 | ((c >> 11) & 0x1f) << 5 | ((c >> 3) & 0x1f);
}

uint32_t to565(ARGB c)
{
    // Green keeps six bits, bits 10 to 15 of the colour. Full green gives 0x3f << 5 = 0x07e0,
    // which matches the 565 masks the cases supply.
    return ((c >> 19) & 0x1f) << 11 | ((c >> 10) & 0x3f) << 5 | ((c >> 3) & 0x1f);
}

// The pattern's eight colours as a palette, in pattern order.
std::vector<uint32_t> patternPalette()
{
    // Entry i is pattern pixel (i % 4, i / 4), so eightIndex's 0 to 7 rebuild the pattern. Alpha
    // is dropped to fit the 0x00RRGGBB form.
    std::vector<uint32_t> p;
    for (auto& row : kPattern)
        for (ARGB c : row)
            p.push_back(c & 0xffffff);
    return p;
}

std::vector<uint32_t> fullPalette()
{
    std::vector<uint32_t> p = patternPalette();
    // The extra entries use a colour no pattern pixel has, so a misread index shows up as a wrong
    // colour.
    p.resize(256, 0x808080);
    return p;
}

// Palette indices packed bits to a byte, bottom-up, rows padded.
std::vector<uint8_t> indexRows(int bits, const uint8_t (&index)[2][4])
{
    std::vector<uint8_t> out;
    // Bottom-up order, so row 1 is written first.
    for (int y = 1; y >= 0; --y) {
        // Four bytes hold a row at each depth used (8, 4 or 1 bits times 4 pixels), and this also
        // keeps every row padded to four bytes.
        std::vector<uint8_t> row(4, 0);
        for (int x = 0; x < 4; ++x) {
            int bit = x * bits;
            // The leftmost pixel takes the high bits. With 4 bits, x = 0 shifts by 4 into the high
            // nibble and x = 1 by 0; with 1 bit, x = 2 shifts by 5.
            row[size_t(bit / 8)] |= uint8_t(index[y][x] << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

class PictureFormats : public GdiplusTest {
protected:
    // The picture from memory, or null with the status recorded.
    GpBitmap* fromBytes(const std::vector<uint8_t>& bytes)
    {
        IStream* stream = nullptr;
        // CreateStreamOnHGlobal is given TRUE, so releasing the stream frees the block as well.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        EXPECT_EQ(S_OK, CreateStreamOnHGlobal(block, TRUE, &stream));
        GpBitmap* bmp = nullptr;
        // The status goes to m_status for the caller to assert on; bmp stays null when decoding
        // fails.
        m_status = GdipCreateBitmapFromStream(stream, &bmp);
        stream->Release();
        return bmp;
    }
    GpBitmap* fromCorpus(const char* name)
    {
        GpBitmap* bmp = nullptr;
        // Same as fromBytes: callers check m_status before using the result.
        m_status = GdipCreateBitmapFromFile(w(corpusPath(name)), &bmp);
        return bmp;
    }
    static ARGB at(GpBitmap* bmp, int x, int y)
    {
        ARGB c = 0;
        EXPECT_EQ(Ok, GdipBitmapGetPixel(bmp, x, y, &c));
        return c;
    }
    static PixelFormat formatOf(GpBitmap* bmp)
    {
        PixelFormat f = 0;
        // Gives 0 when the call fails, which matches no expected format.
        GdipGetImagePixelFormat(bmp, &f);
        return f;
    }
    // Status of the most recent fromBytes or fromCorpus call.
    Status m_status = Ok;
};

TEST_F(PictureFormats, BmpAsProgramsWriteIt)
{
    // eightIndex holds the pattern's palette positions; twoIndex is a checkerboard of entries 0
    // and 1.
    const uint8_t eightIndex[2][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    const uint8_t twoIndex[2][4] = {{1, 0, 1, 0}, {0, 1, 0, 1}};
    auto bgr = [](ARGB c, int, int) { return c & 0xffffff; };
    // Alpha steps across the picture where a mask names alpha.
    auto bgra = [](ARGB c, int x, int) { return (c & 0xffffff) | uint32_t(0x40 * x + 0x3f) << 24; };
    // Mirrors bgra for the expected pixels: alpha is 0x3f at x = 0 and rises by 0x40 to 0xff at x
    // = 3.
    auto argbAt = [](ARGB c, int x) { return (c & 0xffffff) | uint32_t(0x40 * x + 0x3f) << 24; };
    const std::vector<uint32_t> rgbMasks = {0x00ff0000, 0x0000ff00, 0x000000ff};
    const std::vector<uint32_t> argbMasks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
    // Each case pairs a written file with the format GDI+ must report. The plain 32-bit case
    // stores the stepped alpha but expects opaque pattern colours, and the 16-bit and palette
    // files are expected as 32bppRGB.
    struct Case {
        const char* what;
        BmpSpec spec;
        PixelFormat format;
        bool alpha;      // expected pixels carry the stepped alpha
        bool twoColours; // the 1-bit pattern of palette entries 0 and 1
    } cases[] = {
        {"24-bit bottom-up", {4, 2, 24, 0, 40, {}, {}, packedRows(3, false, bgr)}, PixelFormat24bppRGB, false, false},
        {"24-bit top-down", {4, -2, 24, 0, 40, {}, {}, packedRows(3, true, bgr)}, PixelFormat24bppRGB, false, false},
        {"24-bit core header", {4, 2, 24, 0, 12, {}, {}, packedRows(3, false, bgr)}, PixelFormat24bppRGB, false, false},
        {"32-bit, the fourth byte ignored", {4, 2, 32, 0, 40, {}, {}, packedRows(4, false, bgra)}, PixelFormat32bppRGB,
         false, false},
        {"32-bit V5 with an alpha mask", {4, 2, 32, 3, 124, {}, argbMasks, packedRows(4, false, bgra)},
         PixelFormat32bppARGB, true, false},
        {"32-bit alpha bit fields", {4, 2, 32, 6, 40, {}, argbMasks, packedRows(4, false, bgra)},
         PixelFormat32bppARGB, true, false},
        {"32-bit bit fields without alpha", {4, 2, 32, 3, 40, {}, rgbMasks, packedRows(4, false, bgra)},
         PixelFormat32bppRGB, false, false},
        {"16-bit 555", {4, 2, 16, 0, 40, {}, {}, packedRows(2, false, [](ARGB c, int, int) { return to555(c); })},
         PixelFormat32bppRGB, false, false},
        {"16-bit 565 bit fields", {4, 2, 16, 3, 40, {}, {0xf800, 0x07e0, 0x001f},
                                   packedRows(2, false, [](ARGB c, int, int) { return to565(c); })},
         PixelFormat32bppRGB, false, false},
        {"16-bit 565 in a V4 header", {4, 2, 16, 3, 108, {}, {0xf800, 0x07e0, 0x001f},
                                       packedRows(2, false, [](ARGB c, int, int) { return to565(c); })},
         PixelFormat32bppRGB, false, false},
        {"8-bit palette", {4, 2, 8, 0, 40, patternPalette(), {}, indexRows(8, eightIndex)}, PixelFormat32bppRGB, false,
         false},
        // A core header names no colour count: its palette is always full.
        {"8-bit palette, core header", {4, 2, 8, 0, 12, fullPalette(), {}, indexRows(8, eightIndex)},
         PixelFormat32bppRGB, false, false},
        {"4-bit palette", {4, 2, 4, 0, 40, patternPalette(), {}, indexRows(4, eightIndex)}, PixelFormat32bppRGB, false,
         false},
        {"1-bit palette", {4, 2, 1, 0, 40, {patternPalette()[0], patternPalette()[1]}, {}, indexRows(1, twoIndex)},
         PixelFormat32bppRGB, false, true},
        // Bottom row: a run of index 4, a literal run 5 6 7 (padded), end of
        // line; top row: literal 0 1 2 3, end of picture.
        {"RLE8", {4, 2, 8, 1, 40, patternPalette(), {}, {1, 4, 0, 3, 5, 6, 7, 0, 0, 0, 0, 4, 0, 1, 2, 3, 0, 1}},
         PixelFormat32bppRGB, false, false},
        // Two pixels a byte: runs alternate their two indices.
        {"RLE4", {4, 2, 4, 2, 40, patternPalette(), {}, {2, 0x45, 2, 0x67, 0, 0, 0, 4, 0x01, 0x23, 0, 1}},
         PixelFormat32bppRGB, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the RLE4 case, 2 0x45 and 2 0x67 give pixels 4 5 and 6 7, 0 0 ends the bottom row, 0
        // 4 0x01 0x23 is a literal of nibbles 0 1 2 3, and 0 1 ends the picture.
        GpBitmap* bmp = fromBytes(bmpFile(c.spec));
        ASSERT_EQ(Ok, m_status);
        EXPECT_EQ(c.format, formatOf(bmp));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // The 1-bit case expects palette entries 0 and 1 made opaque, the alpha cases
                // expect argbAt, and all others the pattern itself.
                ARGB want = c.twoColours ? (0xff000000u | patternPalette()[twoIndex[y][x]])
                            : c.alpha    ? argbAt(kPattern[y][x], x)
                                         : kPattern[y][x];
                EXPECT_EQ(want, at(bmp, x, y)) << x << "," << y;
            }
        GUID raw;
        GdipGetImageRawFormat(bmp, &raw);
        // Every BMP variant, however it is encoded, must report BMP as its raw format.
        EXPECT_TRUE(sameGuid(raw, ImageFormatBMP));
        GdipDisposeImage(bmp);
    }
}

TEST_F(PictureFormats, RunLengthSkipsShowThePalettesFirstColour)
{
    // A move of two right and one up leaves pixels without a run: they
    // show entry 0. Runs past the right edge are cut there.
    BmpSpec spec{4, 2, 8, 1, 40, patternPalette(), {}, {0, 2, 2, 1, 9, 3, 0, 1}};
    // The bytes 0 2 2 1 move from the start of the bottom row two right and one up, to (2, 0).
    // Then 9 3 runs index 3 from x = 2, where only x = 2 and 3 exist, and 0 1 ends the picture.
    GpBitmap* bmp = fromBytes(bmpFile(spec));
    ASSERT_EQ(Ok, m_status);
    // Entry 0 is the pattern's top-left colour, so unwritten pixels read as kPattern[0][0]; index
    // 3 reads as kPattern[0][3].
    EXPECT_EQ(kPattern[0][0], at(bmp, 0, 1));
    EXPECT_EQ(kPattern[0][0], at(bmp, 1, 0));
    EXPECT_EQ(kPattern[0][3], at(bmp, 2, 0));
    EXPECT_EQ(kPattern[0][3], at(bmp, 3, 0));
    GdipDisposeImage(bmp);
}

TEST_F(PictureFormats, PaletteBmpFromImageMagickMatchesItsPng)
{
    GpBitmap* bmp = fromCorpus("im_palette256.bmp");
    ASSERT_EQ(Ok, m_status);
    GpBitmap* png = fromCorpus("im_palette256.png");
    ASSERT_EQ(Ok, m_status);
    int differing = 0;
    // Counts mismatches over all 32 x 24 pixels, so a failure reports one number rather than a
    // line per pixel.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            differing += at(bmp, x, y) != at(png, x, y);
    EXPECT_EQ(0, differing);
    GdipDisposeImage(bmp);
    GdipDisposeImage(png);
}

TEST_F(PictureFormats, PngRowFiltersAndSplitDataGiveTheSamePixels)
{
    // Each filter alone (Paeth's data in 63 IDATs), filters chosen per row,
    // and a PNG without alpha, against BMPs of the same pixels.
    const struct {
        const char* png;
        const char* reference;
    } cases[] = {
        {"rgba_filter_0.png", "rgba_reference.bmp"}, {"rgba_filter_1.png", "rgba_reference.bmp"},
        {"rgba_filter_2.png", "rgba_reference.bmp"}, {"rgba_filter_3.png", "rgba_reference.bmp"},
        {"rgba_filter_4.png", "rgba_reference.bmp"}, {"rgba_adaptive.png", "rgba_reference.bmp"},
        {"rgb_adaptive.png", "rgb_reference.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        GpBitmap* png = fromCorpus(c.png);
        ASSERT_EQ(Ok, m_status);
        GpBitmap* reference = fromCorpus(c.reference);
        ASSERT_EQ(Ok, m_status);
        int differing = 0;
        // Every pixel of the 48 x 48 pictures is compared, so a wrong filter on any row shows up.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                differing += at(png, x, y) != at(reference, x, y);
        EXPECT_EQ(0, differing);
        GdipDisposeImage(png);
        GdipDisposeImage(reference);
    }
}

TEST_F(PictureFormats, GifTiffWebpAndIconsHoldTheQuadrants)
{
    const ARGB clear = 0;
    struct Case {
        const char* file;
        UINT width, height;
        const GUID& raw;
        ARGB quadrants[4]; // top left, top right, bottom left, bottom right
        // Only the lossy WebP gets a nonzero tolerance of 8; every other file must match exactly.
        int tolerance;
        POINT origin; // where the 24 x 36 picture sits
    } cases[] = {
        {"quad.gif", 24, 36, ImageFormatGIF, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_interlaced.gif", 24, 36, ImageFormatGIF, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_transparent.gif", 24, 36, ImageFormatGIF, {kRed, clear, kBlue, kYellow}, 0, {0, 0}},
        {"quad_animated.gif", 24, 36, ImageFormatGIF, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_on_screen.gif", 40, 50, ImageFormatGIF, {kRed, kGreen, kBlue, kYellow}, 0, {8, 6}},
        {"quad_lzw.tif", 24, 36, ImageFormatTIFF, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_alpha_deflate.tif", 24, 36, ImageFormatTIFF, {clear, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_palette_packbits.tif", 24, 36, ImageFormatTIFF, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_tiled.tif", 24, 36, ImageFormatTIFF, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_16bit_msb.tif", 24, 36, ImageFormatTIFF, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"grey.tif", 24, 36, ImageFormatTIFF, {0xff333333, 0xff666666, 0xff999999, 0xffcccccc}, 0, {0, 0}},
        {"quad_lossy.webp", 24, 36, ImageFormatWEBP, {kRed, kGreen, kBlue, kYellow}, 8, {0, 0}},
        {"quad_lossless_alpha.webp", 24, 36, ImageFormatWEBP, {clear, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"quad_animated.webp", 24, 36, ImageFormatWEBP, {kRed, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"icon_32bit_alpha.ico", 24, 36, ImageFormatIcon, {kRed & 0xffffff, kGreen, kBlue, kYellow}, 0, {0, 0}},
        {"icon_8bit_mask.ico", 24, 36, ImageFormatIcon, {clear, kGreen, kBlue, kYellow}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GpBitmap* bmp = fromCorpus(c.file);
        ASSERT_EQ(Ok, m_status);
        UINT width = 0, height = 0;
        GdipGetImageWidth(bmp, &width);
        GdipGetImageHeight(bmp, &height);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        GUID raw;
        GdipGetImageRawFormat(bmp, &raw);
        EXPECT_TRUE(sameGuid(raw, c.raw));
        const POINT centres[4] = {{6, 9}, {18, 9}, {6, 27}, {18, 27}};
        for (int q = 0; q < 4; ++q) {
            // The centres are shifted by origin, so in quad_on_screen.gif the top-left quadrant is
            // read at (14, 15).
            ARGB got = at(bmp, c.origin.x + centres[q].x, c.origin.y + centres[q].y);
            EXPECT_TRUE(near(got, c.quadrants[q], c.tolerance)) << "quadrant " << q << std::hex << " got " << got;
        }
        // Whatever has transparent pixels says so in its format.
        bool anyClear = c.quadrants[0] >> 24 == 0 || c.quadrants[1] >> 24 == 0 || c.origin.x > 0;
        if (anyClear) {
            EXPECT_TRUE(IsAlphaPixelFormat(formatOf(bmp)));
        }
        GdipDisposeImage(bmp);
    }
}

TEST_F(PictureFormats, GifScreenOutsideTheFrameIsTransparent)
{
    GpBitmap* bmp = fromCorpus("quad_on_screen.gif");
    ASSERT_EQ(Ok, m_status);
    // (2, 2) lies above and left of the frame's origin (8, 6), and (39, 49) is the screen's last
    // pixel, past the frame's far corner at (31, 41).
    EXPECT_EQ(0u, at(bmp, 2, 2) >> 24);
    EXPECT_EQ(0u, at(bmp, 39, 49) >> 24);
    GdipDisposeImage(bmp);
}

TEST_F(PictureFormats, IconWithAPngInsideIsThatPng)
{
    GpBitmap* icon = fromCorpus("icon_png.ico");
    ASSERT_EQ(Ok, m_status);
    GpBitmap* png = fromCorpus("good.png");
    ASSERT_EQ(Ok, m_status);
    // Samples a grid of rows 0, 5, 10, 15 and columns 0, 7, 14, 21.
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 24; x += 7)
            EXPECT_EQ(at(png, x, y), at(icon, x, y)) << x << "," << y;
    GUID raw;
    GdipGetImageRawFormat(icon, &raw);
    EXPECT_TRUE(sameGuid(raw, ImageFormatIcon));
    GdipDisposeImage(icon);
    GdipDisposeImage(png);
}

TEST_F(PictureFormats, DecodersListEveryFormatThatOpensAndEncodersOnlyThoseThatSave)
{
    struct Want {
        uint32_t clsidFirst; // the CLSIDs differ in their first field
        const GUID& format;
        const char16_t* extensions;
        const char16_t* mime;
        // Whether the codec must also carry the encoder flag.
        bool encodes;
    } wants[] = {
        {0x557cf400, ImageFormatBMP, u"*.BMP;*.DIB;*.RLE", u"image/bmp", true},
        {0x557cf401, ImageFormatJPEG, u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", true},
        {0x557cf402, ImageFormatGIF, u"*.GIF", u"image/gif", false},
        {0x557cf405, ImageFormatTIFF, u"*.TIF;*.TIFF", u"image/tiff", false},
        {0x557cf406, ImageFormatPNG, u"*.PNG", u"image/png", true},
        {0x557cf407, ImageFormatIcon, u"*.ICO", u"image/x-icon", false},
        {0, ImageFormatWEBP, u"*.WEBP", u"image/webp", false},
    };
    UINT count = 0, size = 0;
    ASSERT_EQ(Ok, GdipGetImageDecodersSize(&count, &size));
    // wants[i] is matched against codecs[i], so the decoders must come out in exactly this order.
    ASSERT_EQ(7u, count);
    std::vector<uint8_t> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    // A buffer one byte short of the reported size is refused as InsufficientBuffer.
    EXPECT_EQ(InsufficientBuffer, GdipGetImageDecoders(count, size - 1, codecs));
    ASSERT_EQ(Ok, GdipGetImageDecoders(count, size, codecs));
    for (UINT i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const Want& want = wants[i];
        EXPECT_TRUE(sameGuid(codecs[i].FormatID, want.format));
        // WEBP's 0 skips the CLSID check.
        if (want.clsidFirst) {
            EXPECT_EQ(want.clsidFirst, codecs[i].Clsid.Data1);
        }
        // Extensions and MIME types are compared as UTF-16 strings, with WCHAR viewed as char16_t.
        EXPECT_EQ(std::u16string(want.extensions), reinterpret_cast<const char16_t*>(codecs[i].FilenameExtension));
        EXPECT_EQ(std::u16string(want.mime), reinterpret_cast<const char16_t*>(codecs[i].MimeType));
        EXPECT_TRUE(codecs[i].Flags & ImageCodecFlagsDecoder);
        EXPECT_EQ(want.encodes, (codecs[i].Flags & ImageCodecFlagsEncoder) != 0);
        // The signatures recognise the corpus's own files; the pattern and
        // mask bytes live inside the caller's block.
        ASSERT_GE(codecs[i].SigCount, 1u);
        const uint8_t* begin = block.data();
        // Pattern and mask each span SigCount * SigSize bytes, which must lie inside the caller's
        // block.
        EXPECT_TRUE(codecs[i].SigPattern >= begin && codecs[i].SigPattern + codecs[i].SigCount * codecs[i].SigSize <= begin + size);
        EXPECT_TRUE(codecs[i].SigMask >= begin && codecs[i].SigMask + codecs[i].SigCount * codecs[i].SigSize <= begin + size);
    }
    // Each decoder's signature matches a file of its kind.
    const char* samples[] = {"good24.bmp", "baseline.jpg", "quad.gif", "quad_lzw.tif", "good.png", "icon_png.ico",
                             "quad_lossy.webp"};
    for (UINT i = 0; i < count; ++i) {
        // samples[i] must be a file of the i-th decoder's format, so the array follows the decoder
        // order.
        FILE* f = std::fopen((std::string(VK_TEST_DATA_DIR) + "/pictures/" + samples[i]).c_str(), "rb");
        ASSERT_NE(nullptr, f);
        // Only the first 16 bytes are read. Zero-initialising keeps a short read defined, and got
        // records how many bytes are real.
        uint8_t head[16] = {};
        size_t got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        bool matched = false;
        for (DWORD s = 0; s < codecs[i].SigCount && !matched; ++s) {
            // A signature longer than the bytes read cannot match, so all starts false and the
            // loop is skipped.
            bool all = codecs[i].SigSize <= got;
            for (DWORD k = 0; all && k < codecs[i].SigSize; ++k) {
                // Signature s occupies bytes s * SigSize onward in both arrays, and only the bits
                // its mask sets are compared.
                BYTE mask = codecs[i].SigMask[s * codecs[i].SigSize + k];
                all = (head[k] & mask) == (codecs[i].SigPattern[s * codecs[i].SigSize + k] & mask);
            }
            matched = all;
        }
        EXPECT_TRUE(matched) << samples[i];
    }

    ASSERT_EQ(Ok, GdipGetImageEncodersSize(&count, &size));
    // Three encoders, matching the three wants entries with encodes set: BMP, JPEG and PNG.
    EXPECT_EQ(3u, count);
    // A GIF encoder is not there: saving with its CLSID fails as GDI+ fails
    // for an unknown encoder.
    canvas(2, 2);
    CLSID gif = {0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    // A CLSID that names no encoder gives FileNotFound.
    EXPECT_EQ(FileNotFound, GdipSaveImageToFile(m_bitmap, u"/tmp/velkaro-never.gif", &gif, nullptr));
}
