// Regions (shapes, combination, queries) and DC clipping with drawing.
#include "gdi_test_util.h"

namespace {

// The corner ellipses are 10×10, a radius of 5. (0,0), (18,18) and (0,1) fall outside the curve,
// while (5,0) lies on the straight top edge. Column 19 and row 19 are outside because the right
// and bottom edges are excluded.
TEST(Region, RoundRectShapeAtKeyPixels)
{
    // The right and bottom edge are outside the region, as in Win32.
    HRGN r = CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
    struct {
        int x, y;
        BOOL in;
    } pts[] = {{0, 0, FALSE}, {10, 10, TRUE}, {0, 10, TRUE}, {18, 10, TRUE}, {19, 10, FALSE},
               {10, 18, TRUE}, {10, 19, FALSE}, {18, 18, FALSE}, {0, 1, FALSE}, {5, 0, TRUE}};
    for (auto& p : pts)
        EXPECT_EQ(PtInRegion(r, p.x, p.y), p.in) << p.x << "," << p.y;
    RECT box;
    // A rounded shape needs more than one rectangle, hence COMPLEXREGION. Its box ends at 19, not
    // 20.
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 19);
    EXPECT_EQ(box.bottom, 19);
    DeleteObject(r);
}

TEST(Region, EllipseAndPolygon)
{
    HRGN e = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(PtInRegion(e, 5, 5));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    // (10,5) lies on the excluded right edge of the 0..10 bounding box.
    EXPECT_FALSE(PtInRegion(e, 10, 5));
    const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN p = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(p, 1, 1));
    // The triangle's long side runs along x + y = 10. (8,8) sums to 16, so it is outside.
    EXPECT_FALSE(PtInRegion(p, 8, 8));
    // A pentagram: its centre is outside with ALTERNATE, inside with WINDING.
    const POINT star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN wind = CreatePolygonRgn(star, 5, WINDING);
    // Both results are for the same five points and the same probe. Only the fill mode decides
    // whether the centre counts.
    EXPECT_FALSE(PtInRegion(alt, 10, 11));
    EXPECT_TRUE(PtInRegion(wind, 10, 11));
    for (HRGN h : {e, p, alt, wind})
        DeleteObject(h);
}

TEST(Region, CombineModesAndResults)
{
    struct {
        int mode;
        int result;
        POINT in, out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {6, 6}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {2, 2}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {6, 6}},
        {RGN_DIFF, COMPLEXREGION, {2, 2}, {6, 6}},
        {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
    };
    // a is [0,10)² and b is [5,15)². Their overlap [5,10)² is one rectangle, so AND is
    // SIMPLEREGION. OR, XOR and DIFF need several rectangles, and COPY returns a alone. d is
    // overwritten on each pass.
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result);
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y));
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y));
    }
    HRGN far = CreateRectRgn(50, 50, 60, 60);
    // Disjoint rectangles intersect to nothing, so CombineRgn answers NULLREGION.
    EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
    // A handle that is not a region makes CombineRgn return ERROR.
    EXPECT_EQ(CombineRgn(d, a, reinterpret_cast<HRGN>(uintptr_t(0x12345)), RGN_OR), ERROR);
    // Shifting a by (5,5) turns it into [5,15)², which is exactly the shape of same.
    EXPECT_EQ(OffsetRgn(a, 5, 5), SIMPLEREGION);
    HRGN same = CreateRectRgn(5, 5, 15, 15);
    EXPECT_TRUE(EqualRgn(a, same));
    RECT probe{14, 14, 20, 20};
    // The probe overlaps a only at its corner pixel (14,14). That partial overlap is enough for
    // RectInRegion.
    EXPECT_TRUE(RectInRegion(a, &probe));
    for (HRGN h : {a, b, d, far, same})
        DeleteObject(h);
}

TEST(Region, RegionDataRoundTrip)
{
    HRGN r = CreateRoundRectRgn(0, 0, 30, 20, 8, 8);
    // A null buffer asks for the needed size. A buffer one byte short gets 0, and the exact size
    // returns that size. ExtCreateRegion then rebuilds a region equal to the original.
    DWORD size = GetRegionData(r, 0, nullptr);
    ASSERT_GT(size, sizeof(RGNDATAHEADER));
    std::vector<char> buf(size);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    EXPECT_EQ(GetRegionData(r, size - 1, data), 0u);
    ASSERT_EQ(GetRegionData(r, size, data), size);
    HRGN copy = ExtCreateRegion(nullptr, size, data);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(r, copy));
    DeleteObject(r);
    DeleteObject(copy);
}

TEST(Region, FillFrameInvert)
{
    Canvas c(12, 12, 0xFFFFFF);
    HRGN r = CreateRectRgn(2, 2, 10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // With a 1×1 frame, the border lies inside the region: column 9 is red and column 10 is
    // outside.
    ASSERT_TRUE(FrameRgn(c.dc, r, red, 1, 1));
    EXPECT_EQ(c.rgb(2, 2), 0xFF0000u);
    EXPECT_EQ(c.rgb(9, 5), 0xFF0000u);
    EXPECT_EQ(c.rgb(5, 5), 0xFFFFFFu);
    EXPECT_EQ(c.rgb(10, 5), 0xFFFFFFu);
    ASSERT_TRUE(InvertRgn(c.dc, r));
    EXPECT_EQ(c.rgb(5, 5), 0x000000u);
    // InvertRgn turns the white interior black and the red border 0x00FFFF.
    EXPECT_EQ(c.rgb(2, 2), 0x00FFFFu);
    ASSERT_TRUE(FillRgn(c.dc, r, red));
    // FillRgn covers the whole 8×8 region: 64 red pixels.
    EXPECT_EQ(c.count(0xFF0000, RECT{0, 0, 12, 12}), 64);
    DeleteObject(red);
    DeleteObject(r);
}

TEST(Clipping, SelectIntersectExcludeLimitDrawing)
{
    Canvas c(20, 20, 0xFFFFFF);
    HRGN clip = CreateRectRgn(5, 5, 15, 15);
    EXPECT_EQ(SelectClipRgn(c.dc, clip), SIMPLEREGION);
    // Cutting [8,10)² out of the [5,15)² clip leaves a shape with a hole, so the result becomes
    // COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(c.dc, 8, 8, 10, 10), COMPLEXREGION);
    RECT all{0, 0, 20, 20};
    // The brush covers the whole canvas, but only pixels inside the clip and outside the hole turn
    // black.
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.rgb(4, 4), 0xFFFFFFu);
    EXPECT_EQ(c.rgb(5, 5), 0x000000u);
    EXPECT_EQ(c.rgb(8, 8), 0xFFFFFFu) << "excluded";
    EXPECT_EQ(c.rgb(14, 14), 0x000000u);
    EXPECT_EQ(c.rgb(15, 15), 0xFFFFFFu);
    RECT box;
    // The clip box is the bounding rectangle of the clip, 5..15, even though it has a hole.
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 15);
    EXPECT_FALSE(PtVisible(c.dc, 9, 9));
    EXPECT_TRUE(PtVisible(c.dc, 6, 6));
    // Intersecting with [0,7)² leaves [5,7)², a single rectangle. GetClipRgn answers 1 and copies
    // that region into got, whose box then ends at 7.
    EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 7, 7), SIMPLEREGION);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc, got), 1);
    RECT gb;
    GetRgnBox(got, &gb);
    EXPECT_EQ(gb.right, 7);
    // The clip region is in device units: a viewport origin does not move it.
    SelectClipRgn(c.dc, nullptr);
    // Once the clip is removed, GetClipRgn answers 0 because there is no region to copy.
    EXPECT_EQ(GetClipRgn(c.dc, got), 0);
    // With the origin at (3,3), logical (0,0) lands on device (3,3), outside the [5,15) clip.
    // Logical (3,3) lands on device (6,6), inside it.
    SetViewportOrgEx(c.dc, 3, 3, nullptr);
    SelectClipRgn(c.dc, clip);
    RECT tiny{0, 0, 1, 1};
    FillRect(c.dc, &tiny, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(c.rgb(3, 3), 0xFFFFFFu) << "outside the clip in device units";
    RECT inside{3, 3, 4, 4};
    FillRect(c.dc, &inside, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(c.rgb(6, 6), 0x808080u);
    addToContactSheet("clip", c, 2);
    DeleteObject(clip);
    DeleteObject(got);
}

TEST(Clipping, SelectObjectWithARegionSelectsTheClip)
{
    Canvas c(10, 10);
    HRGN r = CreateRectRgn(0, 0, 5, 5);
    // When a region is selected, SelectObject returns the region's type cast to a handle, not a
    // previous object.
    EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(c.dc, r)), SIMPLEREGION);
    EXPECT_TRUE(DeleteObject(r)) << "the DC keeps its own copy";
    // The clip still limits drawing after the deleted region: (7,7) is outside [0,5)².
    EXPECT_FALSE(PtVisible(c.dc, 7, 7));
}

} // namespace
