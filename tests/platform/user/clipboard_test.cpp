// The clipboard shared with the desktop's other programs, played by the
// headless backend: what the program copies is what they get (UTF-8 text
// with LF line ends, Latin-1 STRING, PNG and BMP pictures, file URIs), what
// they copy is what the program reads (CR LF text, CF_DIB/CF_BITMAP from
// PNG, CF_HDROP from file URIs), the program's data is gone once another
// program takes the clipboard, and bad content from outside reads as
// nothing, never as a crash. Edit controls copy, paste and use PRIMARY.
#include "fixture.h"

#include "shell/drop_files.h"
#include "user/clipboard_formats.h"

#include <gdiplus.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vktest;
namespace vt = velkaro::testing;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const std::optional<Bytes>& b) { return b ? std::string(b->begin(), b->end()) : "<none>"; }

// Puts data on the clipboard as a program does.
void copyToClipboard(HWND owner, UINT format, const void* data, size_t size)
{
    // ASSERT_TRUE in a void helper returns only from this helper, so a failed open skips the copy
    // while the calling test keeps running.
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying first makes the owner window the clipboard owner and drops every format it held, so
    // each call leaves just the one format it sets.
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    // On success the clipboard takes the memory, so the helper never frees h.
    EXPECT_EQ(SetClipboardData(format, h), h);
    EXPECT_TRUE(CloseClipboard());
}

// The size counts the terminating NUL, because pasteText reads CF_TEXT back as a C string.
void copyText(HWND owner, const std::string& text) { copyToClipboard(owner, CF_TEXT, text.c_str(), text.size() + 1); }

// Reads a format's bytes as a program does; nullopt when there is none.
std::optional<Bytes> pasteBytes(HWND owner, UINT format)
{
    // Failing to open reads the same as an empty clipboard.
    if (!OpenClipboard(owner))
        return std::nullopt;
    std::optional<Bytes> out;
    if (HANDLE h = GetClipboardData(format)) {
        const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
        // The whole block is copied as GlobalSize reports it while the handle is locked; the
        // clipboard still owns h, so it is only unlocked.
        out = Bytes(p, p + GlobalSize(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

std::string pasteText(HWND owner)
{
    std::optional<Bytes> b = pasteBytes(owner, CF_TEXT);
    return b ? std::string(reinterpret_cast<const char*>(b->data())) : "<none>";
}

// A small 24-bit DIB: pixel (x, y) counted from the top is colour(x, y).
Bytes makeDib(int w, int h, uint32_t (*colour)(int, int))
{
    // Each row is padded to a multiple of four bytes: for w = 5, 15 bytes round up to 16.
    const int stride = (w * 3 + 3) & ~3;
    // A packed DIB is the 40-byte header followed by the pixels, with no colour table at 24 bits
    // per pixel; 5 x 3 gives 40 + 16 * 3 = 88 bytes.
    Bytes dib(sizeof(BITMAPINFOHEADER) + size_t(stride) * size_t(h));
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = w;
    // A positive height stores rows bottom-up, which is why row y is written at h - 1 - y below.
    bih.biHeight = h;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    std::memcpy(dib.data(), &bih, sizeof bih);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colour(x, y);
            unsigned char* p = dib.data() + sizeof bih + size_t(h - 1 - y) * size_t(stride) + size_t(x) * 3;
            // Pixels are stored blue, green, red: the low, middle and high bytes of the 0xRRGGBB
            // value.
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
        }
    return dib;
}

// Red grows by 40 per column, green by 60 per row, and blue stays 0x33. For example, (4, 0) is
// 0xA00033, which is RGB(160, 0, 0x33). Pictures up to 6 x 4 keep each channel within a byte (at
// most 200 and 180).
uint32_t pattern(int x, int y) { return uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8 | 0x33; }

// Decodes a picture file with GDI+, as another program would see it: pixels
// as 0xRRGGBB, row by row from the top; empty when it does not decode.
std::vector<uint32_t> decode(const Bytes& file, int& w, int& h)
{
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    std::vector<uint32_t> px;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    // GDI+ is started and shut down within each call, so the helper needs no setup elsewhere.
    GdiplusStartup(&token, &input, nullptr);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, file.size());
    std::memcpy(GlobalLock(mem), file.data(), file.size());
    GlobalUnlock(mem);
    IStream* stream = nullptr;
    // TRUE hands mem to the stream, so releasing the stream frees it and mem is never freed here.
    CreateStreamOnHGlobal(mem, TRUE, &stream);
    GpBitmap* bm = nullptr;
    // When decoding fails, w and h keep the caller's values and px stays empty, which the callers'
    // size checks catch.
    if (GdipCreateBitmapFromStream(stream, &bm) == Ok && bm) {
        UINT uw = 0, uh = 0;
        GdipGetImageWidth(bm, &uw);
        GdipGetImageHeight(bm, &uh);
        w = int(uw), h = int(uh);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ARGB c = 0;
                GdipBitmapGetPixel(bm, x, y, &c);
                // The alpha byte is dropped so that results compare directly against pattern
                // values.
                px.push_back(c & 0xFFFFFF);
            }
        GdipDisposeImage(bm);
    }
    stream->Release();
    GdiplusShutdown(token);
    return px;
}

constexpr const char16_t* kPngEncoder = u"{557CF406-1A04-11D3-9A73-0000F81EF32E}";
constexpr const char16_t* kBmpEncoder = u"{557CF400-1A04-11D3-9A73-0000F81EF32E}";

// A picture file of the pattern, encoded by GDI+ in the format (PNG, BMP).
Bytes encode(int w, int h, const char16_t* formatClsid)
{
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
    GpBitmap* bm = nullptr;
    // Stride 0 and a null buffer let GDI+ allocate the pixels, and every pixel is then written
    // opaque.
    GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            GdipBitmapSetPixel(bm, x, y, 0xFF000000u | pattern(x, y));
    IStream* stream = nullptr;
    // A null HGLOBAL makes the stream allocate its own growing memory, which is freed with the
    // stream.
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    CLSID clsid;
    CLSIDFromString(formatClsid, &clsid);
    GdipSaveImageToStream(bm, stream, &clsid, nullptr);
    HGLOBAL mem = nullptr;
    GetHGlobalFromStream(stream, &mem);
    STATSTG st{};
    // The encoded length comes from the stream's own size, not from the size of the memory block
    // behind it.
    stream->Stat(&st, STATFLAG_NONAME);
    const auto* p = static_cast<const unsigned char*>(GlobalLock(mem));
    Bytes out(p, p + st.cbSize.QuadPart);
    GlobalUnlock(mem);
    stream->Release();
    GdipDisposeImage(bm);
    GdiplusShutdown(token);
    return out;
}

// The pixels of a packed DIB read back through a bitmap, from the top.
std::vector<uint32_t> dibPixels(const Bytes& dib, int& w, int& h)
{
    std::vector<uint32_t> px;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, dib.data(), sizeof bih);
    w = bih.biWidth;
    // A negative height marks a top-down DIB; either way the picture has the absolute value in
    // rows.
    h = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
    // The DIB goes through the project's conversion to a BMP file so GDI+ can read it back in
    // top-down 0xRRGGBB order.
    Bytes file = vk::user::bmpFileFromDib(dib.data(), dib.size());
    int fw = 0, fh = 0;
    px = decode(file, fw, fh);
    // If the header and the decoded picture disagree on size, the result is empty, which fails the
    // callers' size assertions.
    return fw == w && fh == h ? px : std::vector<uint32_t>{};
}

class ClipboardTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Both selections are emptied before each test, so content left by an earlier test or
        // outside owner is never read.
        vt::clearDesktopSelection(vt::DesktopSelection::Clipboard);
        vt::clearDesktopSelection(vt::DesktopSelection::Primary);
        // Every test copies through this popup, so GetClipboardOwner can be checked against it.
        owner = make(WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
    }
    void TearDown() override
    {
        // No test leaves content behind for the next.
        if (OpenClipboard(nullptr)) {
            // Opening with no window is enough to empty the clipboard.
            EmptyClipboard();
            CloseClipboard();
        }
        UserTest::TearDown();
    }
    HWND owner = nullptr;
};

TEST_F(ClipboardTest, CopiedTextIsWhatOtherProgramsGetInEveryTextForm)
{
    // The CR LF line ends go out as LF in every text form checked below.
    copyText(owner, "Zeile 1\r\nGrüße 中文\r\n");
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("UTF8_STRING")), "Zeile 1\nGrüße 中文\n");
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("text/plain;charset=utf-8")), "Zeile 1\nGrüße 中文\n");
    // STRING is Latin-1: what it cannot hold becomes '?'.
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("STRING")), "Zeile 1\nGr\xFC\xDF" "e ??\n");
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("TEXT")), "Zeile 1\nGrüße 中文\n");
    // Text alone offers no picture form.
    EXPECT_FALSE(vt::clipboardAsOthersSee("image/png"));
    EXPECT_EQ(GetClipboardOwner(), owner);

    // Latin-1 text goes out as STRING for TEXT too; CF_UNICODETEXT is offered the same way.
    const wchar_t* wide = L"caf\u00e9";
    // Five elements hold the four characters and the terminating NUL.
    std::vector<WCHAR> w(wide, wide + 5);
    copyToClipboard(owner, CF_UNICODETEXT, w.data(), w.size() * sizeof(WCHAR));
    // The é fits in Latin-1, so TEXT carries the single byte 0xE9.
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("TEXT")), "caf\xE9");
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("UTF8_STRING")), "café");
}

TEST_F(ClipboardTest, TextOtherProgramsCopyIsReadInProgramForm)
{
    copyText(owner, "mine");
    // The number is taken before the takeover so that its change can be checked.
    const DWORD before = GetClipboardSequenceNumber();
    vt::setClipboardFromOutside("UTF8_STRING", bytesOf("line one\nline two 中\n"));
    // The program's own content went away with the takeover.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_NE(GetClipboardSequenceNumber(), before);
    // UTF-8 text from outside is offered as both CF_TEXT and CF_UNICODETEXT, but not as a picture.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(pasteText(owner), "line one\r\nline two 中\r\n");
    std::optional<Bytes> unicode = pasteBytes(owner, CF_UNICODETEXT);
    ASSERT_TRUE(unicode);
    // 'line one' (8 units), CR LF (2) and 'line two ' (9) put the CJK character at index 19, so
    // this also checks that LF became CR LF in the UTF-16 form.
    EXPECT_EQ(reinterpret_cast<const WCHAR*>(unicode->data())[19], 0x4E2D);

    struct Case {
        const char* target;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"STRING", "caf\xE9\n", "café\r\n"},                     // Latin-1
        {"UTF8_STRING", "ok\xFF\xC3(", "ok\xEF\xBF\xBD\xEF\xBF\xBD("}, // broken UTF-8: U+FFFD each
        {"UTF8_STRING", std::string("cut\0here", 8), "cut"},     // a NUL ends the text
        {"TEXT", "plain", "plain"},
        {"text/plain;charset=utf-8", "a\r\nb", "a\r\nb"},        // CR LF stays as it is
    };
    // Each case replaces the outside content before reading it back, so no result carries over to
    // the next case.
    for (const Case& c : cases) {
        vt::setClipboardFromOutside(c.target, bytesOf(c.bytes));
        EXPECT_EQ(pasteText(owner), c.expected) << c.target;
    }
    // Several forms: UTF-8 wins over Latin-1.
    vt::setClipboardFromOutside({{"STRING", bytesOf("latin")}, {"UTF8_STRING", bytesOf("utf8")}});
    EXPECT_EQ(pasteText(owner), "utf8");
}

TEST_F(ClipboardTest, WithNoOwnerOrNothingUsableTheClipboardReadsEmpty)
{
    copyText(owner, "mine");
    vt::clearDesktopSelection(); // our content was taken, then its owner went away
    // This outside owner offers no forms at all, and then goes away too.
    vt::setClipboardFromOutside({});
    vt::clearDesktopSelection();
    // With nobody offering anything, no format is available and pasting yields nothing.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_EQ(pasteText(owner), "<none>");
    // A form the backend does not map gives the program no format, not even one that reads as
    // unusable.
    vt::setClipboardFromOutside("application/x-unknown", bytesOf("??"));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(owner));
    // Enumeration starts at 0, and 0 coming back means there are no formats.
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardTest, APictureCopiedAsADibReachesOthersAsPngAndBmp)
{
    const Bytes dib = makeDib(5, 3, pattern);
    copyToClipboard(owner, CF_DIB, dib.data(), dib.size());
    // This is the list of targets other programs see offered, checked before each one is fetched.
    std::vector<std::string> targets = vt::clipboardTargetsAsOthersSee();
    EXPECT_NE(std::find(targets.begin(), targets.end(), "image/png"), targets.end());
    EXPECT_NE(std::find(targets.begin(), targets.end(), "image/bmp"), targets.end());
    // Both forms must decode to the same 5 x 3 pixels, top row first, just as the DIB was built.
    for (const char* target : {"image/png", "image/bmp"}) {
        std::optional<Bytes> file = vt::clipboardAsOthersSee(target);
        ASSERT_TRUE(file) << target;
        int w = 0, h = 0;
        std::vector<uint32_t> px = decode(*file, w, h);
        ASSERT_EQ(w, 5) << target;
        ASSERT_EQ(h, 3) << target;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(px[size_t(y * 5 + x)], pattern(x, y)) << target << " " << x << "," << y;
    }
    // The program itself reads the same picture as CF_BITMAP.
    ASSERT_TRUE(OpenClipboard(owner));
    // Only CF_DIB was set, so the bitmap is made from it on request.
    HBITMAP bm = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bm, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    // Pixel (4, 0), the top-right one, must be pattern(4, 0).
    EXPECT_EQ(GetPixel(dc, 4, 0), RGB(160, 0, 0x33));
    // The old bitmap is selected back before the DC is deleted, which leaves bm selected into no
    // DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    CloseClipboard();
}

TEST_F(ClipboardTest, ABitmapHandleOnTheClipboardIsOfferedAsPngAndOwnedByTheClipboard)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 4, 4);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT all{0, 0, 4, 4};
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // The count is taken after the brush and DC are gone, so the one object that later disappears
    // is bm.
    const size_t gdiBefore = vt::liveGdiObjects();

    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // For a bitmap, SetClipboardData returns the same handle, and from here on the clipboard owns
    // it; the test never deletes bm itself.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), bm);
    HGLOBAL notABitmap = GlobalAlloc(GMEM_FIXED, 4);
    // Memory offered as CF_BITMAP is refused with null; the earlier bitmap stays in place and the
    // memory stays the caller's to free.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, notABitmap), nullptr) << "memory is no bitmap";
    GlobalFree(notABitmap);
    CloseClipboard();
    // A bitmap is offered as CF_DIB as well.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    std::optional<Bytes> png = vt::clipboardAsOthersSee("image/png");
    ASSERT_TRUE(png);
    int w = 0, h = 0;
    std::vector<uint32_t> px = decode(*png, w, h);
    ASSERT_EQ(px.size(), 16u);
    // Index 5 is pixel (1, 1) in a picture 4 wide; the green fill reads 0x00C800 as 0xRRGGBB.
    EXPECT_EQ(px[5], 0x00C800u);
    // Emptying the clipboard deletes the bitmap it owned.
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(vt::liveGdiObjects(), gdiBefore - 1);
}

TEST_F(ClipboardTest, APictureOtherProgramsCopyIsReadAsDibAndBitmap)
{
    for (const char* target : {"image/png", "image/bmp"}) {
        SCOPED_TRACE(target);
        // Each target gets a 6 x 4 file of the pattern, encoded in that target's own format.
        vt::setClipboardFromOutside(target, encode(6, 4, std::string(target) == "image/png" ? kPngEncoder : kBmpEncoder));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
        std::optional<Bytes> dib = pasteBytes(owner, CF_DIB);
        ASSERT_TRUE(dib);
        int w = 0, h = 0;
        std::vector<uint32_t> px = dibPixels(*dib, w, h);
        // 6 x 4 makes 24 pixels; a failed decode gives 0.
        ASSERT_EQ(px.size(), 24u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(px[size_t(y * 6 + x)], pattern(x, y)) << x << "," << y;
    }
    // The registered "PNG" format is the file itself.
    const UINT pngFormat = RegisterClipboardFormatA("PNG");
    const Bytes png = encode(2, 2, kPngEncoder);
    vt::setClipboardFromOutside("image/png", png);
    EXPECT_TRUE(IsClipboardFormatAvailable(pngFormat));
    // The bytes read back are exactly the outside file.
    EXPECT_EQ(pasteBytes(owner, pngFormat), png);
    // And what the program puts there as "PNG" goes out as image/png.
    copyToClipboard(owner, pngFormat, png.data(), png.size());
    EXPECT_EQ(vt::clipboardAsOthersSee("image/png"), png);
    char name[8] = {};
    // The return value is the name's length without the NUL: 3 for "PNG", which fits the 8-byte
    // buffer.
    EXPECT_EQ(GetClipboardFormatNameA(pngFormat, name, sizeof name), 3);
    EXPECT_STREQ(name, "PNG");
}

TEST_F(ClipboardTest, BadPicturesFromOutsideReadAsNothing)
{
    Bytes png = encode(4, 4, kPngEncoder);
    // Half the file keeps the PNG signature but loses the picture data.
    Bytes cut(png.begin(), png.begin() + long(png.size() / 2));
    // A PNG header claiming 60000 x 60000 pixels (and nothing behind it).
    Bytes huge(png.begin(), png.begin() + 33);
    const unsigned char side[4] = {0x00, 0x00, 0xEA, 0x60};
    std::memcpy(huge.data() + 16, side, 4);
    std::memcpy(huge.data() + 20, side, 4);
    Bytes bmpWithBadOffset = encode(4, 4, kBmpEncoder);
    // Offset 10 of a BMP file header holds where the pixel data starts; only its low byte is
    // changed here.
    bmpWithBadOffset[10] = 0xFF;
    struct Case {
        const char* name;
        const char* target;
        Bytes bytes;
    } cases[] = {
        {"cut png", "image/png", cut},
        {"huge png", "image/png", huge},
        {"text as png", "image/png", bytesOf("not a picture")},
        {"empty png", "image/png", {}},
        {"bmp with a bad offset", "image/bmp", bmpWithBadOffset},
        {"bmp header only", "image/bmp", Bytes(bmpWithBadOffset.begin(), bmpWithBadOffset.begin() + 20)},
    };
    for (const Case& c : cases) {
        vt::setClipboardFromOutside(c.target, c.bytes);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB)) << c.name << ": offered, though unusable";
        // Every case must read as nothing rather than as a picture.
        EXPECT_FALSE(pasteBytes(owner, CF_DIB)) << c.name;
        ASSERT_TRUE(OpenClipboard(owner));
        // The bitmap form gives a null handle too, not an empty bitmap.
        EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr) << c.name;
        CloseClipboard();
    }
}

TEST_F(ClipboardTest, FilesTravelAsUriListsBothWays)
{
    // Three entries: two local files with percent escapes and one web address.
    const std::string list = "file:///tmp/a%20b.jpg\r\nhttp://example.com/x.png\r\nfile:///tmp/%E7%8C%AB.png\r\n";
    vt::setClipboardFromOutside("text/uri-list", bytesOf(list));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(owner));
    HDROP drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_NE(drop, nullptr);
    // The index 0xFFFFFFFF asks for the count; the web address is left out, so two files remain.
    ASSERT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    // Entry 1 is the second file, whose percent-escaped UTF-8 name is decoded and whose /tmp
    // becomes C:\tmp.
    DragQueryFileA(drop, 1, name, sizeof name);
    EXPECT_STREQ(name, "C:\\tmp\\猫.png");
    CloseClipboard();

    // A program's CF_HDROP goes out as local file URIs.
    HGLOBAL mine = vk::shell::makeDropFiles({"C:\\tmp\\x y.png"}, POINT{0, 0}, false);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // The clipboard takes over the drop-files handle, so the test does not free it.
    SetClipboardData(CF_HDROP, mine);
    CloseClipboard();
    // The space goes out escaped as %20, the drive path becomes /tmp, and each entry ends with CR
    // LF.
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("text/uri-list")), "file:///tmp/x%20y.png\r\n");
}

TEST_F(ClipboardTest, EditControlsCopyAndPasteWithOtherPrograms)
{
    HWND edit = CreateWindowExA(0, "Edit", "hello world", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 180, 24,
                                owner, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Characters 0 to 5 select "hello".
    SendMessageA(edit, EM_SETSEL, 0, 5);
    SendMessageA(edit, WM_COPY, 0, 0);
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("UTF8_STRING")), "hello");

    vt::setClipboardFromOutside("UTF8_STRING", bytesOf("你好"));
    SendMessageA(edit, EM_SETSEL, 0, 5);
    // The paste replaces that same selection, so only "hello" is swapped out.
    SendMessageA(edit, WM_PASTE, 0, 0);
    char text[64];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "你好 world");
}

TEST_F(ClipboardTest, SelectingTextOffersItAsPrimaryAndAMiddleClickPastesIt)
{
    HWND source = CreateWindowExA(0, "Edit", "pick this word", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 180, 24,
                                  owner, nullptr, nullptr, nullptr);
    HWND secret = CreateWindowExA(0, "Edit", "hunter2", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 10, 40, 180, 24, owner,
                                  nullptr, nullptr, nullptr);
    // The windows are shown and settled before any input reaches them.
    vt::pumpUntilIdle();
    // A double click selects a word; it becomes the PRIMARY selection, the
    // clipboard stays as it was.
    POINT at{5, 12};
    ClientToScreen(source, &at);
    vt::doubleClick(at.x, at.y);
    vt::pumpUntilIdle();
    // The double-clicked word comes with its trailing space.
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("UTF8_STRING", vt::DesktopSelection::Primary)), "pick ");
    // Selecting does not touch CLIPBOARD, so nothing is offered there.
    EXPECT_FALSE(vt::clipboardAsOthersSee("UTF8_STRING"));
    // Keyboard selection too; a password never.
    SetFocus(source);
    // The caret goes to the start with nothing selected, so Shift+End selects the whole text.
    SendMessageA(source, EM_SETSEL, 0, 0);
    vt::keyDown(VK_SHIFT);
    vt::pressKey(VK_END);
    vt::keyUp(VK_SHIFT);
    vt::pumpUntilIdle();
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("UTF8_STRING", vt::DesktopSelection::Primary)), "pick this word");
    // Ctrl+A selects all of the password field, yet PRIMARY keeps the earlier selection.
    SetFocus(secret);
    vt::keyDown(VK_CONTROL);
    vt::pressKey('A', "\x01");
    vt::keyUp(VK_CONTROL);
    vt::pumpUntilIdle();
    EXPECT_EQ(textOf(vt::clipboardAsOthersSee("UTF8_STRING", vt::DesktopSelection::Primary)), "pick this word");

    // Another program's selection is pasted where the middle button lands.
    vt::setClipboardFromOutside("UTF8_STRING", bytesOf("NEW "), vt::DesktopSelection::Primary);
    // x = 2 lands before the first character, so the text goes in at the start.
    POINT mid{2, 12};
    ClientToScreen(source, &mid);
    // Button 3 is the middle button.
    vt::click(mid.x, mid.y, 3);
    vt::pumpUntilIdle();
    char text[64];
    GetWindowTextA(source, text, sizeof text);
    EXPECT_STREQ(text, "NEW pick this word");
    // The middle click also gives the edit control focus.
    EXPECT_EQ(GetFocus(), source);
}

TEST_F(ClipboardTest, TheClipboardApiRefusesWhatWin32Refuses)
{
    // Called while the clipboard is closed, it fails and sets ERROR_CLIPBOARD_NOT_OPEN.
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
    copyText(owner, "x");
    ASSERT_TRUE(OpenClipboard(owner));
    EXPECT_EQ(GetOpenClipboardWindow(), owner);
    std::vector<UINT> formats;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        formats.push_back(f);
    // CF_TEXT alone is offered together with CF_UNICODETEXT and CF_OEMTEXT made from it, in this
    // order.
    EXPECT_EQ(formats, (std::vector<UINT>{CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT}));
    EXPECT_EQ(CountClipboardFormats(), 3);
    // A value that is no memory handle is refused even while the clipboard is open.
    EXPECT_EQ(SetClipboardData(CF_DIB, reinterpret_cast<HANDLE>(uintptr_t(0x1234))), nullptr);
    CloseClipboard();
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    char name[8];
    // Predefined formats have no name, so 0 comes back.
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
    // Names match regardless of case, so both spellings give the same format.
    EXPECT_EQ(RegisterClipboardFormatA("Velkaro Private"), RegisterClipboardFormatA("velkaro private"));
    // Registered formats are numbered from 0xC000 up, above the predefined ones.
    EXPECT_GE(RegisterClipboardFormatA("Velkaro Private"), 0xC000u);
}

TEST_F(ClipboardTest, AcceleratorsTurnTheirKeysIntoCommands)
{
    std::vector<WPARAM> commands;
    // The handler records each WM_COMMAND's wParam and marks it handled.
    HWND target = make(WS_POPUP | WS_VISIBLE, 300, 10, 100, 100, nullptr,
                       [&](HWND, UINT msg, WPARAM wp, LPARAM, bool& handled) -> LRESULT {
                           if (msg == WM_COMMAND) {
                               commands.push_back(wp);
                               handled = true;
                           }
                           return 0;
                       });
    // Ctrl+V and Shift+Insert both give command 7; '?' without FVIRTKEY matches a character
    // message and gives 9.
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'V', 7}, {FVIRTKEY | FSHIFT, VK_INSERT, 7}, {0, '?', 9}};
    HACCEL table = CreateAcceleratorTableA(keys, 3);
    ASSERT_NE(table, nullptr);
    // With a null buffer, the call returns the number of entries.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 3);

    // The message names only the target and key; the modifiers come from the key state that the
    // input calls set.
    auto translate = [&](UINT message, WPARAM wp) {
        MSG m{target, message, wp, 0, 0, {}};
        return TranslateAcceleratorA(target, table, &m);
    };
    // Pumping lets the key-down update the state that TranslateAcceleratorA reads.
    vt::keyDown(VK_CONTROL);
    vt::pumpUntilIdle();
    EXPECT_TRUE(translate(WM_KEYDOWN, 'V'));
    // Key-up messages never trigger these entries.
    EXPECT_FALSE(translate(WM_KEYUP, 'V'));
    EXPECT_FALSE(translate(WM_KEYDOWN, 'C'));
    vt::keyDown(VK_SHIFT);
    vt::pumpUntilIdle();
    // The entry wants Control alone, so holding Shift as well makes it miss.
    EXPECT_FALSE(translate(WM_KEYDOWN, 'V')) << "Ctrl+Shift+V is another key";
    vt::keyUp(VK_CONTROL);
    vt::pumpUntilIdle();
    // Control is now up and Shift still down, so Shift+Insert matches.
    EXPECT_TRUE(translate(WM_KEYDOWN, VK_INSERT));
    vt::keyUp(VK_SHIFT);
    vt::pumpUntilIdle();
    EXPECT_TRUE(translate(WM_CHAR, '?'));
    // The high word 1 marks each command as coming from an accelerator; only the three matches
    // above produced commands.
    EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(7, 1), MAKEWPARAM(7, 1), MAKEWPARAM(9, 1)}));

    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // Destroying the same table a second time fails.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    MSG m{target, WM_KEYDOWN, 'V', 0, 0, {}};
    // A destroyed table translates nothing.
    EXPECT_EQ(TranslateAcceleratorA(target, table, &m), 0);
    // A table with zero entries is not created.
    EXPECT_EQ(CreateAcceleratorTableA(keys, 0), nullptr);
}

} // namespace
