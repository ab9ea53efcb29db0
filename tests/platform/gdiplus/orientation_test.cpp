// Turning pictures and reading their metadata as GDI+ does: the eight
// RotateFlipType values move pixels where their names say, Exif and TIFF
// orientation come out as property item 0x0112, and the turn it asks for
// shows each of the eight stored forms upright.
#include "gdiplus_fixture.h"

#include "gdiplus/orientation.h"

#include <cstring>
#include <vector>

namespace {

// Opaque colours of the upright quadrant picture, in the order expectUpright checks them: top
// left, top right, bottom left, bottom right.
constexpr ARGB kRed = 0xffff0000, kGreen = 0xff00c000, kBlue = 0xff0000ff, kYellow = 0xffffff00;

std::u16string corpusPath(const std::string& name)
{
    // Corpus pictures live under VK_TEST_DATA_DIR/pictures, and the path is turned to UTF-16 for
    // the wide-string GDI+ calls.
    return u16(std::string(VK_TEST_DATA_DIR) + "/pictures/" + name);
}

const WCHAR* w(const std::u16string& s)
{
    // The pointer views the string's own buffer, so it is valid only while s lives.
    // w(corpusPath(name)) works because the temporary lasts to the end of the full expression that
    // makes the call.
    return reinterpret_cast<const WCHAR*>(s.c_str());
}

// A property item in a buffer of the size GDI+ asks for.
struct Item {
    // Holding uint64_t words gives the PropertyItem at the front 8-byte alignment. item points
    // into storage, so it is stale once storage is reassigned or the Item dies.
    std::vector<uint64_t> storage; // aligned for the record at its front
    PropertyItem* item = nullptr;
};

} // namespace

class Orientation : public GdiplusTest {
protected:
    // A failed load is recorded with the file name but still returns, which is why callers follow
    // with ASSERT_NE on null.
    GpImage* load(const std::string& name)
    {
        GpImage* img = nullptr;
        EXPECT_EQ(Ok, GdipLoadImageFromFile(w(corpusPath(name)), &img)) << name;
        return img;
    }
    // A failed read is recorded as a test failure and gives 0, which matches none of the opaque
    // colours checked.
    static ARGB at(GpImage* img, int x, int y)
    {
        ARGB c = 0;
        EXPECT_EQ(Ok, GdipBitmapGetPixel(static_cast<GpBitmap*>(img), x, y, &c));
        return c;
    }
    // Two-step fetch: ask for the size, then fill a buffer of exactly that size. A non-Ok size
    // status, such as PropertyNotFound for an absent id, is returned at once and out is left
    // untouched.
    static Status item(GpImage* img, PROPID id, Item& out)
    {
        UINT size = 0;
        Status st = GdipGetPropertyItemSize(img, id, &size);
        if (st != Ok)
            return st;
        // Rounds the byte size up to whole words. A size of 13 gives 2 words, 16 bytes, so the
        // buffer is never smaller than GDI+ asked for.
        out.storage.assign((size + 7) / 8, 0);
        out.item = reinterpret_cast<PropertyItem*>(out.storage.data());
        return GdipGetPropertyItem(img, id, size, out.item);
    }
    // The size checks are ASSERTs so a wrongly turned picture stops before pixels are read at
    // coordinates it may not have.
    static void expectUpright(GpImage* img, int tolerance)
    {
        UINT width = 0, height = 0;
        GdipGetImageWidth(img, &width);
        GdipGetImageHeight(img, &height);
        ASSERT_EQ(24u, width);
        ASSERT_EQ(36u, height);
        const ARGB want[4] = {kRed, kGreen, kBlue, kYellow};
        // Each quadrant of 24 x 36 is 12 x 18, so its centre sits 6 and 9 pixels in, giving (18,
        // 27) for the bottom right. Centres keep the samples away from the borders between
        // colours.
        const POINT centres[4] = {{6, 9}, {18, 9}, {6, 27}, {18, 27}};
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(near(at(img, centres[q].x, centres[q].y), want[q], tolerance)) << "quadrant " << q;
    }
};

TEST_F(Orientation, EachTurnMovesPixelsWhereItsNameSays)
{
    // A 3 x 2 picture with every pixel different: value 10 * y + x.
    auto make = [] {
        GpBitmap* bmp = nullptr;
        // 24-bit RGB keeps no alpha, so values are compared after masking to the low 24 bits;
        // pixel (2, 1) holds 10 * 1 + 2 = 12.
        EXPECT_EQ(Ok, GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat24bppRGB, nullptr, &bmp));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                GdipBitmapSetPixel(bmp, x, y, 0xff000000u | uint32_t(10 * y + x));
        return bmp;
    };
    // Where each turned pixel comes from, row by row of the result.
    struct Case {
        RotateFlipType turn;
        UINT width, height;
        // For each result pixel in row-major order, the 10 * y + x value it must come from.
        // Rotate90FlipNone turns 3 x 2 into 2 x 3 with top row {10, 0}: the old bottom-left pixel
        // lands at the top left.
        std::vector<int> source;
    } cases[] = {
        {RotateNoneFlipNone, 3, 2, {0, 1, 2, 10, 11, 12}},
        {Rotate90FlipNone, 2, 3, {10, 0, 11, 1, 12, 2}},
        {Rotate180FlipNone, 3, 2, {12, 11, 10, 2, 1, 0}},
        {Rotate270FlipNone, 2, 3, {2, 12, 1, 11, 0, 10}},
        {RotateNoneFlipX, 3, 2, {2, 1, 0, 12, 11, 10}},
        {Rotate90FlipX, 2, 3, {0, 10, 1, 11, 2, 12}},
        {RotateNoneFlipY, 3, 2, {10, 11, 12, 0, 1, 2}},
        {Rotate270FlipX, 2, 3, {12, 2, 11, 1, 10, 0}},
    };
    for (const Case& c : cases) {
        // The trace shows the turn as its number, 0 to 7, since the eight cases cover every
        // RotateFlipType value.
        SCOPED_TRACE(int(c.turn));
        // A fresh picture per case, so every turn starts from the unturned pixels.
        GpBitmap* bmp = make();
        ASSERT_EQ(Ok, GdipImageRotateFlip(bmp, c.turn));
        UINT width = 0, height = 0;
        GdipGetImageWidth(bmp, &width);
        GdipGetImageHeight(bmp, &height);
        ASSERT_EQ(c.width, width);
        ASSERT_EQ(c.height, height);
        // The index uses the turned width, 2 for the quarter turns, to match the row-major layout
        // of source.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                EXPECT_EQ(c.source[y * width + x], int(at(bmp, int(x), int(y)) & 0xffffff)) << x << "," << y;
        GdipDisposeImage(bmp);
    }
}

TEST_F(Orientation, TurnsComposeAsTheGroupOfTheSquare)
{
    // Two turns one after the other equal the one turn composeTurns names,
    // pixel for pixel, for all 64 pairs.
    for (int first = 0; first < 8; ++first)
        for (int second = 0; second < 8; ++second) {
            // twice gets first and then second, while once gets the single turn composeTurns
            // names. Both start with pixel i at (i % 3, i / 3), so i = 4 sits at (1, 1).
            GpBitmap* twice = nullptr;
            GpBitmap* once = nullptr;
            ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppRGB, nullptr, &twice));
            ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppRGB, nullptr, &once));
            for (int i = 0; i < 6; ++i) {
                GdipBitmapSetPixel(twice, i % 3, i / 3, 0xff000000u | uint32_t(i));
                GdipBitmapSetPixel(once, i % 3, i / 3, 0xff000000u | uint32_t(i));
            }
            GdipImageRotateFlip(twice, RotateFlipType(first));
            GdipImageRotateFlip(twice, RotateFlipType(second));
            GdipImageRotateFlip(once, RotateFlipType(vk::gdiplus::composeTurns(first, second)));
            UINT w1, h1, w2, h2;
            GdipGetImageWidth(twice, &w1);
            GdipGetImageHeight(twice, &h1);
            GdipGetImageWidth(once, &w2);
            GdipGetImageHeight(once, &h2);
            // Sizes must agree before pixels are compared, because a quarter turn swaps 3 x 2 into
            // 2 x 3 and the loop uses twice's size for both pictures.
            ASSERT_EQ(w1, w2);
            ASSERT_EQ(h1, h2);
            for (UINT y = 0; y < h1; ++y)
                for (UINT x = 0; x < w1; ++x)
                    EXPECT_EQ(at(twice, int(x), int(y)), at(once, int(x), int(y))) << first << " then " << second;
            GdipDisposeImage(twice);
            GdipDisposeImage(once);
        }
}

TEST_F(Orientation, TheEightStoredFormsShowUprightInJpegAndTiff)
{
    for (const char* ext : {".jpg", ".tif"})
        for (int n = 1; n <= 8; ++n) {
            std::string name = "orient_" + std::to_string(n) + ext;
            SCOPED_TRACE(name);
            GpImage* img = load(name);
            ASSERT_NE(nullptr, img);
            Item orientation;
            // The orientation must come back as one SHORT of 2 bytes that equals the n in the file
            // name.
            ASSERT_EQ(Ok, item(img, PropertyTagOrientation, orientation));
            EXPECT_EQ(PROPID(PropertyTagOrientation), orientation.item->id);
            EXPECT_EQ(WORD(PropertyTagTypeShort), orientation.item->type);
            ASSERT_EQ(2u, orientation.item->length);
            uint16_t value = 0;
            // memcpy reads the value without assuming the value pointer is aligned for uint16_t.
            std::memcpy(&value, orientation.item->value, 2);
            EXPECT_EQ(n, value);
            // turnForExifOrientation maps the stored value to the RotateFlipType that
            // expectUpright then checks for.
            ASSERT_EQ(Ok, GdipImageRotateFlip(img, RotateFlipType(vk::gdiplus::turnForExifOrientation(value))));
            // JPEG compression is lossy, so the JPEG copies get a tolerance of 24, while the TIFF
            // copies must match exactly.
            expectUpright(img, std::string(ext) == ".jpg" ? 24 : 0);
            // The turn leaves the metadata as it was, as in GDI+.
            ASSERT_EQ(Ok, item(img, PropertyTagOrientation, orientation));
            // The re-fetch refilled the same Item and reassigned its pointer, so the value is read
            // afresh here.
            std::memcpy(&value, orientation.item->value, 2);
            EXPECT_EQ(n, value);
            GdipDisposeImage(img);
        }
}

TEST_F(Orientation, PropertyItemsAreExifsEntriesAsGdiplusHandsThemOut)
{
    GpImage* img = load("exif_properties.jpg");
    ASSERT_NE(nullptr, img);
    UINT count = 0;
    ASSERT_EQ(Ok, GdipGetPropertyCount(img, &count));
    // Make, orientation, X resolution and the Exif IFD pointer from IFD0,
    // the date from the Exif IFD; the entry claiming 2 GB is left out.
    std::vector<PROPID> ids(count);
    // The ids must come out in exactly this order: the IFD0 entries first, then the Exif IFD's.
    ASSERT_EQ(Ok, GdipGetPropertyIdList(img, count, ids.data()));
    EXPECT_EQ((std::vector<PROPID>{PropertyTagEquipMake, PropertyTagOrientation, PropertyTagXResolution,
                                   PropertyTagExifIFD, PropertyTagExifDTOrig}),
              ids);
    // Asking for one more id than exists is refused, so the number passed must equal
    // GdipGetPropertyCount's count.
    EXPECT_EQ(InvalidParameter, GdipGetPropertyIdList(img, count + 1, ids.data()));

    Item make;
    ASSERT_EQ(Ok, item(img, PropertyTagEquipMake, make));
    EXPECT_EQ(WORD(PropertyTagTypeASCII), make.item->type);
    // The ASCII value is read as a C string, so the stored bytes must end with a zero.
    EXPECT_STREQ("Velkaro", static_cast<const char*>(make.item->value));
    Item resolution;
    ASSERT_EQ(Ok, item(img, PropertyTagXResolution, resolution));
    // A RATIONAL is two 32-bit numbers, numerator then denominator, hence 8 bytes; here 300 over
    // 1.
    ASSERT_EQ(8u, resolution.item->length);
    uint32_t ratio[2];
    std::memcpy(ratio, resolution.item->value, 8);
    EXPECT_EQ(300u, ratio[0]);
    EXPECT_EQ(1u, ratio[1]);
    Item date;
    ASSERT_EQ(Ok, item(img, PropertyTagExifDTOrig, date));
    EXPECT_STREQ("2024:05:01 12:00:00", static_cast<const char*>(date.item->value));

    // The wrong size is refused; an absent item is "not found".
    UINT size = 0;
    ASSERT_EQ(Ok, GdipGetPropertyItemSize(img, PropertyTagEquipMake, &size));
    // The buffer has room for the full size, so only the size argument, one byte short, causes the
    // refusal.
    std::vector<uint64_t> small((size + 7) / 8);
    EXPECT_EQ(InvalidParameter, GdipGetPropertyItem(img, PropertyTagEquipMake, size - 1,
                                                    reinterpret_cast<PropertyItem*>(small.data())));
    EXPECT_EQ(PropertyNotFound, GdipGetPropertyItemSize(img, PropertyTagArtist, &size));

    // All items at once: the records, then the values they point at.
    UINT total = 0, all = 0;
    // total is the byte size of all records plus their values, and all is the item count.
    ASSERT_EQ(Ok, GdipGetPropertySize(img, &total, &all));
    EXPECT_EQ(count, all);
    std::vector<uint64_t> block((total + 7) / 8);
    auto* items = reinterpret_cast<PropertyItem*>(block.data());
    ASSERT_EQ(Ok, GdipGetAllPropertyItems(img, total, all, items));
    auto* begin = reinterpret_cast<const uint8_t*>(block.data());
    for (UINT i = 0; i < all; ++i) {
        EXPECT_EQ(ids[i], items[i].id);
        auto* v = static_cast<const uint8_t*>(items[i].value);
        // Each value must start after the array of all records and end within total bytes, so the
        // whole set lies inside block.
        EXPECT_TRUE(v >= begin + all * sizeof(PropertyItem) && v + items[i].length <= begin + total);
    }

    // Items set and removed.
    uint16_t eight = 8;
    // Fields in order are id, length in bytes, type, value. Setting orientation replaces the
    // existing item: the count after one removal is all - 1, and a second removal finds nothing.
    PropertyItem set{PropertyTagOrientation, 2, PropertyTagTypeShort, &eight};
    ASSERT_EQ(Ok, GdipSetPropertyItem(img, &set));
    Item orientation;
    ASSERT_EQ(Ok, item(img, PropertyTagOrientation, orientation));
    uint16_t value = 0;
    std::memcpy(&value, orientation.item->value, 2);
    EXPECT_EQ(8, value);
    ASSERT_EQ(Ok, GdipRemovePropertyItem(img, PropertyTagOrientation));
    EXPECT_EQ(PropertyNotFound, GdipRemovePropertyItem(img, PropertyTagOrientation));
    ASSERT_EQ(Ok, GdipGetPropertyCount(img, &count));
    EXPECT_EQ(all - 1, count);
    GdipDisposeImage(img);

    // A looped Exif IFD is read once; a picture without metadata has none.
    img = load("exif_loop.jpg");
    ASSERT_EQ(Ok, GdipGetPropertyCount(img, &count));
    // The looping Exif IFD yields 2 items in all.
    EXPECT_EQ(2u, count);
    GdipDisposeImage(img);
    img = load("good.png");
    ASSERT_EQ(Ok, GdipGetPropertyCount(img, &count));
    EXPECT_EQ(0u, count);
    // With no items, a count of 0 and a null buffer are accepted.
    EXPECT_EQ(Ok, GdipGetPropertyIdList(img, 0, nullptr));
    GdipDisposeImage(img);
}

TEST_F(Orientation, BadTurnsAndHandlesAreRefused)
{
    // canvas(2, 2) runs before the checks that use m_bitmap and m_graphics.
    canvas(2, 2);
    // 8 and -1 sit just outside the values 0 to 7, so both ends of the range are checked.
    EXPECT_EQ(InvalidParameter, GdipImageRotateFlip(m_bitmap, RotateFlipType(8)));
    EXPECT_EQ(InvalidParameter, GdipImageRotateFlip(m_bitmap, RotateFlipType(-1)));
    EXPECT_EQ(InvalidParameter, GdipImageRotateFlip(nullptr, Rotate90FlipNone));
    BitmapData data;
    ASSERT_EQ(Ok, GdipBitmapLockBits(m_bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data));
    // A turn while the bits are locked gives WrongState rather than InvalidParameter; the lock is
    // released afterwards.
    EXPECT_EQ(WrongState, GdipImageRotateFlip(m_bitmap, Rotate90FlipNone));
    GdipBitmapUnlockBits(m_bitmap, &data);
    UINT n;
    // A graphics handle passed where an image is expected is refused as InvalidParameter.
    EXPECT_EQ(InvalidParameter, GdipGetPropertyCount(reinterpret_cast<GpImage*>(m_graphics), &n));
}
