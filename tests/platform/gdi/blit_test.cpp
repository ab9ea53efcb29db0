// BitBlt/StretchBlt ROPs, mono/colour conversion, TransparentBlt, AlphaBlend
// and GradientFill, checked pixel by pixel on small DIB sections.
#include "gdi_test_util.h"

#include <optional>

namespace {

// One ROP to try, named for SCOPED_TRACE, with the 0x00RRGGBB value that rgb() should read back
// inside the copied area.
struct RopCase {
    const char* name;
    DWORD rop;
    uint32_t expected; // for S = 0x00F0F0F0 (alpha 0), D = 0x00CC33AA, P = 0x000F0F0F
};

TEST(BitBlt, EveryCommonRopCombinesSourceDestAndPattern)
{
    // Each expected value applies the ROP's bit logic to the low 24 bits, with complements masked
    // to 0xFFFFFF; for example, SRCAND gives 0xF0F0F0 & 0xCC33AA = 0xC030A0, and PATINVERT gives
    // 0x0F0F0F ^ 0xCC33AA = 0xC33CA5.
    const uint32_t S = 0xF0F0F0, D = 0xCC33AA, P = 0x0F0F0F;
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCAND", SRCAND, S & D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, S & (~D & 0xFFFFFF)},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, S & P},
        {"PATCOPY", PATCOPY, P},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, 0x000000},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    Canvas src(4, 4, S);
    // The selected brush supplies P; all three of its bytes are 0x0F, so byte order does not
    // matter.
    HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0x0F, 0x0F));
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new 6 by 6 destination for each case keeps results from piling up; the brush is
        // selected only for the one blit.
        Canvas dst(6, 6, D);
        HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
        ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 4, 4, src.dc, 0, 0, c.rop));
        SelectObject(dst.dc, oldBrush);
        // Two opposite corners of the 4 by 4 copy at (1, 1) are checked inside it, and two corners
        // of the canvas outside it.
        EXPECT_EQ(dst.rgb(1, 1), c.expected);
        EXPECT_EQ(dst.rgb(4, 4), c.expected);
        EXPECT_EQ(dst.rgb(0, 0), D) << "outside the destination rectangle";
        EXPECT_EQ(dst.rgb(5, 5), D);
    }
    DeleteObject(brush);
}

TEST(BitBlt, SrcCopyKeepsAlphaAndClipsToTheSource)
{
    Canvas src(4, 4, 0x80112233);
    Canvas dst(8, 8, 0xFFFFFF);
    // An 8 by 8 copy is requested from a 4 by 4 source, so only (2, 2) to (5, 5) change, and they
    // keep the 0x80 alpha byte.
    ASSERT_TRUE(BitBlt(dst.dc, 2, 2, 8, 8, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.px(2, 2), 0x80112233u);
    EXPECT_EQ(dst.px(5, 5), 0x80112233u);
    EXPECT_EQ(dst.px(6, 6), 0xFFFFFFu) << "no source pixel there";
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap)
{
    Canvas c(8, 1, 0);
    for (int x = 0; x < 8; ++x)
        c.bits[x] = uint32_t(x);
    // Source and destination overlap in one row; a forward copy pixel by pixel would smear 0, 1,
    // 0, 1 from x 2 on, while the expected 0 to 5 shows the whole source was read before it was
    // overwritten.
    ASSERT_TRUE(BitBlt(c.dc, 2, 0, 6, 1, c.dc, 0, 0, SRCCOPY));
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(c.px(x, 0), uint32_t(x - 2));
}

// A w x h 32-bpp DIB section in a memory DC, its rows stored either way;
// pixel (x, y) holds a colour of its own unless fill is given.
struct OrientedDib {
    // A negative biHeight makes the rows top-down and a positive one makes them bottom-up;
    // SetPixel works in logical coordinates, so the pattern comes out the same either way.
    OrientedDib(int w, int h, bool bottomUp, std::optional<COLORREF> fill = std::nullopt)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = bottomUp ? h : -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(dc, x, y, fill.value_or(RGB(x * 9, y * 9, 100 + x + y)));
    }
    // The original bitmap is put back first, so the DIB is no longer selected when it is deleted.
    ~OrientedDib()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
};

// Copies of whole rows go as one block where the rows follow one another
// the same way in both bitmaps, and row by row where they do not; either
// way each pixel lands where a pixel-by-pixel copy puts it.
TEST(BitBlt, WholeRowsLandWhereRowByRowCopiesPutThem)
{
    constexpr int W = 16, H = 12;
    // kBefore marks destination pixels the copy must not touch.
    constexpr COLORREF kBefore = RGB(1, 2, 3);
    struct Case {
        const char* what;
        bool srcBottomUp, dstBottomUp;
        RECT copied; // destination rectangle, from the source's (0, 0)
        bool holeInClip;
    };
    const Case cases[] = {
        {"top-down to top-down", false, false, {0, 2, W, 9}, false},
        {"bottom-up to bottom-up", true, true, {0, 2, W, 9}, false},
        {"top-down to bottom-up", false, true, {0, 2, W, 9}, false},
        {"bottom-up to top-down", true, false, {0, 0, W, H}, false},
        {"part of each row", false, false, {3, 1, W, 11}, false},
        {"around a clipped-out hole", true, true, {0, 0, W, H}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrientedDib src(W, H, c.srcBottomUp);
        OrientedDib dst(W, H, c.dstBottomUp, kBefore);
        // Rows 5 and 6 are the hole that the last case clips out.
        const RECT hole{0, 5, W, 7};
        if (c.holeInClip) {
            // The clip region is the whole bitmap minus the hole; SelectClipRgn takes a copy, so
            // both regions are deleted right away.
            HRGN all = CreateRectRgn(0, 0, W, H), out = CreateRectRgn(hole.left, hole.top, hole.right, hole.bottom);
            CombineRgn(all, all, out, RGN_DIFF);
            SelectClipRgn(dst.dc, all);
            DeleteObject(all);
            DeleteObject(out);
        }
        const RECT& r = c.copied;
        ASSERT_TRUE(BitBlt(dst.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src.dc, 0, 0, SRCCOPY));
        // The clip is removed before reading back, because GetPixel fails for points outside the
        // clip region and would not return the hole's pixels.
        SelectClipRgn(dst.dc, nullptr);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                POINT p{x, y};
                bool inside = PtInRect(&r, p) && !(c.holeInClip && PtInRect(&hole, p));
                // The destination (x, y) must hold source (x - r.left, y - r.top); in "part of
                // each row", destination (3, 1) holds source (0, 0).
                COLORREF expected = inside ? GetPixel(src.dc, x - r.left, y - r.top) : kBefore;
                ASSERT_EQ(GetPixel(dst.dc, x, y), expected) << x << ", " << y;
            }
    }
}

TEST(BitBlt, MonochromeToColourUsesTextAndBackgroundColours)
{
    // 0xA0 puts 1 0 1 0 in the top four bits, and the second byte pads the row to a whole word.
    const BYTE bits[] = {0xA0, 0x00}; // one row: 1 0 1 0
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas dst(4, 1, 0);
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.rgb(0, 0), 0x0000FFu) << "white (1) bits take the background colour";
    EXPECT_EQ(dst.rgb(1, 0), 0xFF0000u) << "black (0) bits take the text colour";

    // Colour to mono: the source DC's background colour becomes white.
    Canvas colour(4, 1, 0x00FF00);
    // Only pixel 1 differs from the source's background colour, so it becomes 0 and the others
    // become 1, giving 1 0 1 1, or 0xB0 in the high four bits.
    colour.bits[1] = 0x123456;
    SetBkColor(colour.dc, RGB(0, 255, 0));
    ASSERT_TRUE(BitBlt(mdc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
    BYTE out[2] = {};
    ASSERT_EQ(GetBitmapBits(mono, 2, out), 2);
    // Only the four bits that hold pixels are compared.
    EXPECT_EQ(out[0] & 0xF0, 0xB0);
    SelectObject(mdc, old);
    DeleteDC(mdc);
    DeleteObject(mono);
}

TEST(StretchBlt, DoublesAndHalvesWithNearestPixels)
{
    Canvas src(2, 2, 0);
    src.bits[0] = 0x111111;
    src.bits[1] = 0x222222;
    src.bits[2] = 0x333333;
    src.bits[3] = 0x444444;
    Canvas big(4, 4, 0xFFFFFF);
    // Each source pixel becomes a 2 by 2 block, so (2, 0) comes from source (1, 0) and (0, 3) from
    // source (0, 1).
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(big.rgb(0, 0), 0x111111u);
    EXPECT_EQ(big.rgb(1, 1), 0x111111u);
    EXPECT_EQ(big.rgb(2, 0), 0x222222u);
    EXPECT_EQ(big.rgb(3, 3), 0x444444u);
    EXPECT_EQ(big.rgb(0, 3), 0x333333u);
    // Mirrored: a negative destination width flips left and right.
    Canvas mirror(2, 2, 0);
    // Starting at x 1 with width -2 covers columns 0 and 1 right to left, so column 0 receives
    // source pixel 1.
    ASSERT_TRUE(StretchBlt(mirror.dc, 1, 0, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(mirror.rgb(0, 0), 0x222222u);
    EXPECT_EQ(mirror.rgb(1, 0), 0x111111u);
    // Halftone averages what it shrinks.
    Canvas small(1, 1, 0);
    SetStretchBltMode(small.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY));
    // The average of 0x11, 0x22, 0x33 and 0x44 is 170 / 4 = 42.5, and the expected 0x2A is 42.
    EXPECT_EQ(small.rgb(0, 0), 0x2A2A2Au);
}

TEST(TransparentBlt, LeavesKeyColouredPixelsAlone)
{
    Canvas src(3, 1, 0xFF00FF);
    src.bits[1] = 0x00FF00;
    Canvas dst(6, 2, 0x0000FF);
    // Each of the 3 by 1 source pixels covers 2 columns and 2 rows; only the green middle one, at
    // columns 2 and 3, is drawn, and the magenta ones leave the blue in place.
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 3, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst.rgb(0, 0), 0x0000FFu);
    EXPECT_EQ(dst.rgb(2, 1), 0x00FF00u);
    EXPECT_EQ(dst.rgb(3, 0), 0x00FF00u);
    EXPECT_EQ(dst.rgb(4, 0), 0x0000FFu);
    // A negative destination width makes TransparentBlt fail.
    EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, -1, 2, src.dc, 0, 0, 3, 1, 0));
}

// Unscaled copies take the source pixels themselves, from wherever the
// source rectangle starts; stretched ones pick the same pixel for every
// copy of it, mirrored or not.
TEST(TransparentBlt, UnscaledAndStretchedCopiesPickTheirSourcePixels)
{
    Canvas src(4, 3, 0);
    for (int i = 0; i < 12; ++i)
        src.bits[i] = 0x010101u * uint32_t(i + 1);
    auto at = [&](int x, int y) { return 0x010101u * uint32_t(y * 4 + x + 1); };
    Canvas same(2, 2, 0xFFFFFF);
    ASSERT_TRUE(TransparentBlt(same.dc, 0, 0, 2, 2, src.dc, 1, 1, 2, 2, RGB(255, 0, 255)));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(same.rgb(x, y), at(x + 1, y + 1)) << x << "," << y;
    Canvas wide(9, 1, 0xFFFFFF);
    // Three source pixels from (1, 2) are spread over nine columns, three columns each, so x 5
    // reads at(2, 2) = 0x0B0B0B.
    ASSERT_TRUE(TransparentBlt(wide.dc, 0, 0, 9, 1, src.dc, 1, 2, 3, 1, RGB(255, 0, 255)));
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(wide.rgb(x, 0), at(1 + x / 3, 2)) << x;
    Canvas mirrored(6, 1, 0xFFFFFF);
    // The destination starts at 5 with width -6, so columns 0 and 1 hold source pixel 2 (0x030303)
    // and columns 4 and 5 hold source pixel 0.
    ASSERT_TRUE(StretchBlt(mirrored.dc, 5, 0, -6, 1, src.dc, 0, 0, 3, 1, SRCCOPY));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(mirrored.rgb(x, 0), at(2 - x / 2, 0)) << x;
}

TEST(AlphaBlend, PremultipliedPerPixelAndConstantAlpha)
{
    Canvas src(2, 1, 0);
    // The pixel has alpha 0x80 and red 0x80 already multiplied by it; over blue 0xFF, red stays
    // 0x80 and blue becomes 255 * (255 - 128) / 255 = 127, or 0x7F.
    src.bits[0] = 0x80800000; // half-transparent red, premultiplied
    src.bits[1] = 0x00000000; // fully transparent
    Canvas dst(2, 1, 0x0000FF);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, bf));
    EXPECT_EQ(dst.rgb(0, 0), 0x80007Fu);
    EXPECT_EQ(dst.rgb(1, 0), 0x0000FFu);

    Canvas solid(1, 1, 0xFFFFFF);
    Canvas onto(1, 1, 0x000000);
    // Constant alpha 128 with no per-pixel alpha blends white over black to 255 * 128 / 255 = 128,
    // or 0x80, in each channel.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(onto.dc, 0, 0, 1, 1, solid.dc, 0, 0, 1, 1, half));
    EXPECT_EQ(onto.rgb(0, 0), 0x808080u);
    // A source rectangle outside the source fails, as on Windows.
    EXPECT_FALSE(AlphaBlend(onto.dc, 0, 0, 1, 1, solid.dc, 0, 0, 2, 2, half));
}

TEST(GradientFill, HorizontalRectangleRunsFromFirstToSecondColour)
{
    Canvas c(10, 2, 0);
    // TRIVERTEX channels are 16-bit, so red 0xFF00 maps to 0xFF; the vertices are the corners (0,
    // 0) and (10, 2).
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {10, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.rgb(0, 0), 0x000000u);
    // Red sits in bits 16 to 23; it is near full at the last column and rises from column 4 to
    // column 6.
    EXPECT_GT((c.rgb(9, 1) >> 16) & 0xFF, 0xE0u);
    EXPECT_LT((c.rgb(4, 0) >> 16) & 0xFF, (c.rgb(6, 0) >> 16) & 0xFF);
}

TEST(Msimg32, RegistersItsExports)
{
    // The address looked up by name must be the very TransparentBlt this test calls directly.
    EXPECT_EQ(GetProcAddress(LoadLibraryA("msimg32.dll"), "TransparentBlt"), reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&TransparentBlt)));
    EXPECT_NE(GetProcAddress(LoadLibraryA("msimg32.dll"), "AlphaBlend"), nullptr);
    EXPECT_NE(GetProcAddress(LoadLibraryA("msimg32.dll"), "GradientFill"), nullptr);
}

} // namespace
