// Shapes, pens, brushes and clipping drawn on small bitmaps, checked at the
// pixels that matter.
#include "gdiplus_fixture.h"

#include <cmath>
#include <vector>

// Empty fixture; the tests below use its canvas, pixel, channel, near and m_token.
class Drawing : public GdiplusTest {};

namespace {

// The pixels of a drawing on a fresh white bitmap of w x h.
template <class Draw>
std::vector<ARGB> drawnPixels(int w, int h, const Draw& draw)
{
    // Builds its own bitmap and graphics instead of the fixture's canvas, so each call starts from
    // a new graphics object. No graphics state (transform, clip, smoothing) carries from one call
    // to the next.
    GpBitmap* bitmap = nullptr;
    GpGraphics* g = nullptr;
    // A stride of 0 with null scan0 makes GDI+ allocate the pixel memory itself.
    GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(bitmap, &g);
    // Opaque white background, so any pixel the drawing leaves alone reads 0xffffffff.
    GdipGraphicsClear(g, 0xffffffff);
    draw(g);
    std::vector<ARGB> pixels;
    // Row-major order: pixel (x, y) ends up at index y * w + x. Two results compare equal only
    // when every pixel matches.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ARGB c = 0;
            GdipBitmapGetPixel(bitmap, x, y, &c);
            pixels.push_back(c);
        }
    // The graphics is deleted before the bitmap it draws on is disposed.
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap);
    return pixels;
}

// Each case drawn again right after the first one (with whatever that one
// kept) must look as it does drawn with nothing kept; the last shutdown of
// GDI+ forgets what was kept.
template <class Case, size_t N, class Draw>
void expectDrawnAgainAsAlone(ULONG_PTR& token, const Case (&cases)[N], const Draw& draw)
{
    // Shuts GDI+ down with the current token and starts it again. The new token is written back
    // through the reference, so the fixture's later shutdown uses a live token.
    auto forgetKept = [&] {
        GdiplusShutdown(token);
        GdiplusStartupInput input;
        ASSERT_EQ(Ok, GdiplusStartup(&token, &input, nullptr));
    };
    // Every case is drawn on its own fresh 40 x 40 white bitmap.
    auto drawn = [&](const Case& c) { return drawnPixels(40, 40, [&](GpGraphics* g) { draw(g, c); }); };
    // For each case: restart and draw it alone; restart, draw cases[0], then draw the case and
    // compare. For the first case this checks that drawing the same thing twice matches drawing it
    // once. For "pen width" it draws the plain ring, then the 2.5-wide ring, and compares against
    // the 2.5-wide ring drawn right after a restart.
    for (const Case& c : cases) {
        forgetKept();
        std::vector<ARGB> alone = drawn(c);
        forgetKept();
        // The result is thrown away; this draw only leaves behind whatever GDI+ keeps between
        // drawings.
        drawn(cases[0]);
        // Each Case type must have a change field naming the difference; it labels the failure.
        EXPECT_EQ(drawn(c), alone) << c.change;
    }
}

} // namespace

// Integer edges must cover whole pixels in each of the three aliased modes.
TEST_F(Drawing, FillRectangleAtIntegersCoversExactlyItsPixels)
{
    GpGraphics* g = canvas(20, 20);
    GpSolidFill* red = nullptr;
    ASSERT_EQ(Ok, GdipCreateSolidFill(0xffff0000, &red));
    for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeDefault, SmoothingModeHighSpeed}) {
        // Cleared on every pass so the previous mode's rectangle cannot satisfy this mode's
        // checks.
        ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xffffffff));
        ASSERT_EQ(Ok, GdipSetSmoothingMode(g, mode));
        ASSERT_EQ(Ok, GdipFillRectangleI(g, red, 5, 6, 4, 3));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // x = 5 with width 4 covers columns 5..8, and y = 6 with height 3 covers rows
                // 6..8: 12 pixels red, the other 388 white.
                bool inside = x >= 5 && x < 9 && y >= 6 && y < 9;
                ASSERT_EQ(inside ? 0xffff0000u : 0xffffffffu, pixel(x, y)) << x << "," << y << " mode " << mode;
            }
    }
    GdipDeleteBrush(red);
}

TEST_F(Drawing, OnePixelPenOnIntegerRowCoversOneRow)
{
    GpGraphics* g = canvas(20, 10);
    GpPen* pen = nullptr;
    ASSERT_EQ(Ok, GdipCreatePen1(0xff000000, 1.0f, UnitPixel, &pen));
    ASSERT_EQ(Ok, GdipDrawLineI(g, pen, 2, 5, 17, 5));
    // Column 10 lies in the middle of the line. Only row 5 may be black, so a line spilling onto
    // rows 4 or 6 fails.
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(y == 5 ? 0xff000000u : 0xffffffffu, pixel(10, y)) << "row " << y;
    // Both the start column 2 and column 16, just before the end point 17, must be covered.
    EXPECT_EQ(0xff000000u, pixel(2, 5));
    EXPECT_EQ(0xff000000u, pixel(16, 5));
    GdipDeletePen(pen);
}

TEST_F(Drawing, SmoothingModeDecidesAntiAliasedEdges)
{
    struct Case {
        SmoothingMode mode;
        // Whether the mode is expected to leave partly covered (grey) pixels on the ellipse edge.
        bool smooth;
    } cases[] = {{SmoothingModeDefault, false}, {SmoothingModeNone, false}, {SmoothingModeHighSpeed, false},
                 {SmoothingModeAntiAlias, true}, {SmoothingModeHighQuality, true}};
    GpGraphics* g = canvas(40, 40);
    GpSolidFill* black = nullptr;
    ASSERT_EQ(Ok, GdipCreateSolidFill(0xff000000, &black));
    for (const Case& c : cases) {
        ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xffffffff));
        ASSERT_EQ(Ok, GdipSetSmoothingMode(g, c.mode));
        // A circle has curved edges, so anti-aliasing must produce partial coverage somewhere
        // along the rim.
        ASSERT_EQ(Ok, GdipFillEllipse(g, black, 2, 2, 35, 35));
        int partial = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Channel 0 is the low byte (blue in ARGB). For black on white it is 0 where fully
                // covered and 255 where untouched; anything in between counts as grey.
                int v = channel(pixel(x, y), 0);
                partial += v != 0 && v != 255;
            }
        EXPECT_EQ(c.smooth, partial > 0) << "mode " << c.mode << " grey pixels " << partial;
    }
    GdipDeleteBrush(black);
}

TEST_F(Drawing, HalfPixelOffsetShiftsAliasedFills)
{
    GpGraphics* g = canvas(10, 10);
    GpSolidFill* black = nullptr;
    ASSERT_EQ(Ok, GdipCreateSolidFill(0xff000000, &black));
    // Centres on integers: [2.5, 5.5) holds centres 3, 4, 5. Half: 2, 3, 4.
    ASSERT_EQ(Ok, GdipFillRectangle(g, black, 2.5f, 0, 3, 10));
    // With default offset, pixel 2 has centre 2.0, which is left of 2.5, so it stays white. Pixel
    // 5 has centre 5.0, which is inside.
    EXPECT_EQ(0xffffffffu, pixel(2, 0));
    EXPECT_EQ(0xff000000u, pixel(5, 0));
    // Cleared first so the aliased fill above cannot make the Half-mode checks pass.
    ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xffffffff));
    ASSERT_EQ(Ok, GdipSetPixelOffsetMode(g, PixelOffsetModeHalf));
    ASSERT_EQ(Ok, GdipFillRectangle(g, black, 2.5f, 0, 3, 10));
    // With Half offset, pixel 2's centre becomes 2.5, which is inside. Pixel 5's centre becomes
    // 5.5, which the half-open span excludes.
    EXPECT_EQ(0xff000000u, pixel(2, 0));
    EXPECT_EQ(0xffffffffu, pixel(5, 0));
    GdipDeleteBrush(black);
}

TEST_F(Drawing, LinearGradientEndsAndTilesPastTheEnd)
{
    GpGraphics* g = canvas(40, 4);
    GpLineGradient* grad = nullptr;
    PointF a(0, 0), b(20, 0);
    // Red at x = 0 to blue at x = 20, tiled, so the 40-pixel row holds two full periods.
    ASSERT_EQ(Ok, GdipCreateLineBrush(&a, &b, 0xffff0000, 0xff0000ff, WrapModeTile, &grad));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(grad), 0, 0, 40, 4));
    // Tolerances allow for the gradient being sampled at pixel centres rather than exact ends.
    EXPECT_TRUE(near(pixel(0, 1), 0xffff0000, 12)) << std::hex << pixel(0, 1);
    EXPECT_TRUE(near(pixel(19, 1), 0xff0000ff, 16)) << std::hex << pixel(19, 1);
    // Past the end point the gradient starts again.
    EXPECT_TRUE(near(pixel(20, 1), 0xffff0000, 16)) << std::hex << pixel(20, 1);
    // Pixel 10 is halfway along the first period, so red and blue are each about 0x80.
    EXPECT_TRUE(near(pixel(10, 1), 0xff800080, 16)) << std::hex << pixel(10, 1);

    // With TileFlipX the second period runs mirrored, blue back to red, so pixel 21 is near blue
    // instead of near red as in plain tiling.
    ASSERT_EQ(Ok, GdipSetLineWrapMode(grad, WrapModeTileFlipX));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(grad), 0, 0, 40, 4));
    EXPECT_TRUE(near(pixel(21, 1), 0xff0000ff, 20)) << std::hex << pixel(21, 1);
    // Line gradients reject Clamp; the test expects InvalidParameter.
    EXPECT_EQ(InvalidParameter, GdipSetLineWrapMode(grad, WrapModeClamp));
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(grad));
}

TEST_F(Drawing, PresetAndLinearBlends)
{
    GpGraphics* g = canvas(100, 2);
    GpLineGradient* grad = nullptr;
    RectF r(0, 0, 100, 2);
    // A horizontal black-to-white gradient spanning the full 100 pixels.
    ASSERT_EQ(Ok, GdipCreateLineBrushFromRect(&r, 0xff000000, 0xffffffff, LinearGradientModeHorizontal, WrapModeTile, &grad));
    ARGB colors[] = {0xffff0000, 0xff00ff00, 0xff0000ff};
    REAL positions[] = {0.0f, 0.5f, 1.0f};
    // The preset blend replaces the two construction colours with red, green and blue at positions
    // 0, 0.5 and 1.
    ASSERT_EQ(Ok, GdipSetLinePresetBlend(grad, colors, positions, 3));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(grad), 0, 0, 100, 2));
    EXPECT_TRUE(near(pixel(0, 0), 0xffff0000, 8)) << std::hex << pixel(0, 0);
    EXPECT_TRUE(near(pixel(50, 0), 0xff00ff00, 8)) << std::hex << pixel(50, 0);
    EXPECT_TRUE(near(pixel(99, 0), 0xff0000ff, 8)) << std::hex << pixel(99, 0);
    // A preset blend whose first position is not 0 must be refused.
    REAL badPositions[] = {0.2f, 0.5f, 1.0f};
    EXPECT_EQ(InvalidParameter, GdipSetLinePresetBlend(grad, colors, badPositions, 3));

    // Triangle: start colour at both ends, the end colour at the focus.
    ASSERT_EQ(Ok, GdipSetLineLinearBlend(grad, 0.5f, 1.0f));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(grad), 0, 0, 100, 2));
    // Channel 0 tracks the white end colour. It is near 0 at both ends, near 255 at the focus 0.5,
    // and about 128 at x = 25, halfway from the start to the focus.
    EXPECT_LT(channel(pixel(0, 0), 0), 10);
    EXPECT_GT(channel(pixel(50, 0), 0), 245);
    EXPECT_LT(channel(pixel(99, 0), 0), 12);
    EXPECT_NEAR(channel(pixel(25, 0), 0), 128, 10);
    // A focus of 1.5 lies outside 0..1 and must be refused.
    EXPECT_EQ(InvalidParameter, GdipSetLineLinearBlend(grad, 1.5f, 1.0f));
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(grad));
}

TEST_F(Drawing, PathGradientFocusScalesKeepTheCentreSolid)
{
    GpGraphics* g = canvas(60, 60);
    GpPath* path = nullptr;
    ASSERT_EQ(Ok, GdipCreatePath(FillModeAlternate, &path));
    // The whole 60 x 60 canvas is one rectangle path, so the gradient's centre is (30, 30).
    ASSERT_EQ(Ok, GdipAddPathRectangleI(path, 0, 0, 60, 60));
    GpPathGradient* grad = nullptr;
    ASSERT_EQ(Ok, GdipCreatePathGradientFromPath(path, &grad));
    ASSERT_EQ(Ok, GdipSetPathGradientCenterColor(grad, 0xffff0000));
    ARGB surround = 0xff0000ff;
    INT count = 1;
    // count is in/out: one colour given, used for every boundary point, and the call reports one
    // colour set.
    ASSERT_EQ(Ok, GdipSetPathGradientSurroundColorsWithCount(grad, &surround, &count));
    EXPECT_EQ(1, count);
    // Scales of 0.5 keep an inner region half the path's size in solid centre colour: 30 x 30
    // around (30, 30), that is 15..45.
    ASSERT_EQ(Ok, GdipSetPathGradientFocusScales(grad, 0.5f, 0.5f));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(grad), 0, 0, 60, 60));
    // Inside the focus square (15..45) the centre colour is solid.
    for (int p : {18, 30, 42})
        EXPECT_TRUE(near(pixel(p, 30), 0xffff0000, 6)) << p << " " << std::hex << pixel(p, 30);
    // Towards the boundary the surround colour takes over.
    EXPECT_GT(channel(pixel(1, 30), 0), 200) << std::hex << pixel(1, 30);
    // Halfway between focus edge and boundary: a mix.
    ARGB mid = pixel(7, 30);
    // Pixel 7 is about halfway between the boundary at 0 and the focus edge at 15. Both red
    // (channel 16) and blue (channel 0) must be above 60 there.
    EXPECT_GT(channel(mid, 16), 60);
    EXPECT_GT(channel(mid, 0), 60);
    INT tooMany = 99;
    ARGB many[99] = {};
    // 99 colours is more than the four points of the rectangle path, so the call must fail.
    EXPECT_EQ(InvalidParameter, GdipSetPathGradientSurroundColorsWithCount(grad, many, &tooMany));
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(grad));
    GdipDeletePath(path);
}

// A path gradient painted again reuses the pixels of the last paint only
// when nothing it depends on changed: not after a colour change, nor at
// another place or scale.
TEST_F(Drawing, PathGradientPaintedAgainFollowsEveryChange)
{
    GpGraphics* g = canvas(40, 20);
    GpPath* path = nullptr;
    ASSERT_EQ(Ok, GdipCreatePath(FillModeAlternate, &path));
    ASSERT_EQ(Ok, GdipAddPathEllipseI(path, 0, 0, 20, 20));
    GpPathGradient* grad = nullptr;
    ASSERT_EQ(Ok, GdipCreatePathGradientFromPath(path, &grad));
    auto* brush = reinterpret_cast<GpBrush*>(grad);
    ARGB surround = 0xff0000ff;
    INT count = 1;
    ASSERT_EQ(Ok, GdipSetPathGradientSurroundColorsWithCount(grad, &surround, &count));
    ASSERT_EQ(Ok, GdipSetPathGradientFocusScales(grad, 0.5f, 0.5f));

    ASSERT_EQ(Ok, GdipSetPathGradientCenterColor(grad, 0xffff0000));
    // The fill rectangle equals the ellipse's bounding box. A path gradient paints only inside its
    // path, so the corners keep the white background.
    ASSERT_EQ(Ok, GdipFillRectangleI(g, brush, 0, 0, 20, 20));
    EXPECT_TRUE(near(pixel(10, 10), 0xffff0000, 6)) << std::hex << pixel(10, 10);
    // Only the centre colour changes. The next fill at the same place must show green, not pixels
    // kept from the red fill.
    ASSERT_EQ(Ok, GdipSetPathGradientCenterColor(grad, 0xff00ff00));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, brush, 0, 0, 20, 20));
    EXPECT_TRUE(near(pixel(10, 10), 0xff00ff00, 6)) << std::hex << pixel(10, 10);

    // Moved right by 20: the same colours there, nothing outside the ellipse.
    ASSERT_EQ(Ok, GdipTranslateWorldTransform(g, 20, 0, MatrixOrderPrepend));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, brush, 0, 0, 20, 20));
    EXPECT_TRUE(near(pixel(30, 10), 0xff00ff00, 6)) << std::hex << pixel(30, 10);
    // (20, 0) is the corner of the moved ellipse's box, outside the ellipse. Earlier fills covered
    // only x 0..19, so it must still be white.
    EXPECT_EQ(0xffffffffu, pixel(20, 0));
    // Halved: the centre lands at (25, 5), the old centre keeps its colour
    // and the corner beyond the small ellipse is untouched.
    ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xffffffff));
    // Scaling prepended after the translation maps a point p to 0.5 p + (20, 0). The ellipse
    // centre (10, 10) lands on (25, 5), and the corner (20, 20) lands on (30, 10).
    ASSERT_EQ(Ok, GdipScaleWorldTransform(g, 0.5f, 0.5f, MatrixOrderPrepend));
    ASSERT_EQ(Ok, GdipSetPathGradientCenterColor(grad, 0xffff0000));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, brush, 0, 0, 20, 20));
    EXPECT_TRUE(near(pixel(25, 5), 0xffff0000, 6)) << std::hex << pixel(25, 5);
    // (30, 10) is the small ellipse's bounding-box corner, outside the ellipse and cleared just
    // before, so it must stay white.
    EXPECT_EQ(0xffffffffu, pixel(30, 10));
    GdipDeleteBrush(brush);
    GdipDeletePath(path);
}

// A shape drawn again reuses the pixels it covered last time only when
// nothing they depend on changed: each case differs from the first drawing
// in one thing, and must look as it does when drawn with nothing kept.
TEST_F(Drawing, ShapesDrawnAgainFollowEveryChange)
{
    // Path, pen and brush are made anew on every call. Only the graphics settings and anything
    // GDI+ keeps internally can link one drawing to the next.
    auto ring = [](GpGraphics* g, auto&& adjust) {
        GpPath* path = nullptr;
        GdipCreatePath(FillModeAlternate, &path);
        GdipAddPathEllipse(path, 5, 5, 20, 20);
        // The rectangle overlaps the ellipse. Under alternate filling the overlap is a hole, which
        // the "fill mode" case fills by switching to winding.
        GdipAddPathRectangle(path, 12, 12, 14, 14);
        GpPen* pen = nullptr;
        GdipCreatePen1(0xff000080, 1.0f, UnitPixel, &pen);
        GpSolidFill* fill = nullptr;
        // Half-transparent fill, so blending with the white below shows in the result.
        GdipCreateSolidFill(0x80c00000, &fill);
        // Set before adjust so that a case such as "no smoothing" can override it.
        GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
        adjust(g, path, pen);
        GdipFillPath(g, fill, path);
        GdipDrawPath(g, pen, path);
        GdipDeleteBrush(fill);
        GdipDeletePen(pen);
        GdipDeletePath(path);
    };
    struct Case {
        const char* change;
        // A plain function pointer; the captureless lambdas below convert to it.
        void (*adjust)(GpGraphics*, GpPath*, GpPen*);
    } cases[] = {
        {"nothing", [](GpGraphics*, GpPath*, GpPen*) {}},
        {"pen width", [](GpGraphics*, GpPath*, GpPen* pen) { GdipSetPenWidth(pen, 2.5f); }},
        {"dashes", [](GpGraphics*, GpPath*, GpPen* pen) { GdipSetPenDashStyle(pen, DashStyleDash); }},
        {"joins", [](GpGraphics*, GpPath*, GpPen* pen) { GdipSetPenLineJoin(pen, LineJoinRound); }},
        {"fill mode", [](GpGraphics*, GpPath* path, GpPen*) { GdipSetPathFillMode(path, FillModeWinding); }},
        {"half a pixel over",
         [](GpGraphics* g, GpPath*, GpPen*) { GdipTranslateWorldTransform(g, 0.5f, 0.25f, MatrixOrderPrepend); }},
        {"a whole pixel over",
         [](GpGraphics* g, GpPath*, GpPen*) { GdipTranslateWorldTransform(g, 3, 2, MatrixOrderPrepend); }},
        {"scale", [](GpGraphics* g, GpPath*, GpPen*) { GdipScaleWorldTransform(g, 1.3f, 0.9f, MatrixOrderPrepend); }},
        {"no smoothing", [](GpGraphics* g, GpPath*, GpPen*) { GdipSetSmoothingMode(g, SmoothingModeNone); }},
        {"pixel offset", [](GpGraphics* g, GpPath*, GpPen*) { GdipSetPixelOffsetMode(g, PixelOffsetModeHalf); }},
    };
    // drawnPixels makes a new graphics per call, so a transform set in the first drawing is gone
    // by the second one.
    expectDrawnAgainAsAlone(m_token, cases, [&](GpGraphics* g, const Case& c) { ring(g, c.adjust); });
}

// A linear-gradient fill drawn again reuses the gradient's pixels only when
// nothing they depend on changed: each case differs from the first fill in
// one thing, and must look as it does when filled with nothing kept.
TEST_F(Drawing, GradientFillsDrawnAgainFollowEveryChange)
{
    auto sheen = [](GpGraphics* g, auto&& adjust) {
        GpPath* path = nullptr;
        GdipCreatePath(FillModeAlternate, &path);
        GdipAddPathEllipse(path, 4, 3, 30, 24);
        // The gradient spans y 2..22, while the ellipse reaches from y 3 to 27, so the tiled wrap
        // mode decides the lower part.
        GpPoint from{0, 2}, to{0, 22};
        GpLineGradient* brush = nullptr;
        // Both ends are semi-transparent (alpha 0x20 and 0xc0), so blending with the white
        // background matters in every pixel.
        GdipCreateLineBrushI(&from, &to, 0x20ffffff, 0xc0204080, WrapModeTile, &brush);
        GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
        // adjust runs after the default setup and before the fill, so each case changes exactly
        // one input.
        adjust(g, path, brush);
        GdipFillPath(g, reinterpret_cast<GpBrush*>(brush), path);
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
        GdipDeletePath(path);
    };
    struct Case {
        const char* change;
        void (*adjust)(GpGraphics*, GpPath*, GpLineGradient*);
    } cases[] = {
        {"nothing", [](GpGraphics*, GpPath*, GpLineGradient*) {}},
        {"colours", [](GpGraphics*, GpPath*, GpLineGradient* b) { GdipSetLineColors(b, 0x20ffffff, 0xc0804020); }},
        {"wrap", [](GpGraphics*, GpPath*, GpLineGradient* b) { GdipSetLineWrapMode(b, WrapModeTileFlipXY); }},
        {"preset blend",
         [](GpGraphics*, GpPath*, GpLineGradient* b) {
             // Three colours at 0, 0.6 and 1 replace the brush's two-colour ramp.
             ARGB colours[] = {0xffffffff, 0xff000000, 0xffffffff};
             REAL positions[] = {0, 0.6f, 1};
             GdipSetLinePresetBlend(b, colours, positions, 3);
         }},
        {"blend",
         [](GpGraphics*, GpPath*, GpLineGradient* b) {
             // Blend factors reshape the ramp between the two colours: full end colour at 0.3,
             // falling back to 0.2 at the end.
             REAL factors[] = {0, 1, 0.2f};
             REAL positions[] = {0, 0.3f, 1};
             GdipSetLineBlend(b, factors, positions, 3);
         }},
        {"a whole pixel over",
         [](GpGraphics* g, GpPath*, GpLineGradient*) { GdipTranslateWorldTransform(g, 2, 1, MatrixOrderPrepend); }},
        {"a tenth of a pixel down (the same pixels covered)",
         [](GpGraphics* g, GpPath*, GpLineGradient*) { GdipTranslateWorldTransform(g, 0, 0.1f, MatrixOrderPrepend); }},
        {"a larger shape", [](GpGraphics*, GpPath* path, GpLineGradient*) { GdipAddPathRectangle(path, 0, 0, 36, 36); }},
        {"pixel offset", [](GpGraphics* g, GpPath*, GpLineGradient*) { GdipSetPixelOffsetMode(g, PixelOffsetModeHalf); }},
    };
    // m_token is the fixture's startup token, which forgetKept replaces on each restart.
    expectDrawnAgainAsAlone(m_token, cases, [&](GpGraphics* g, const Case& c) { sheen(g, c.adjust); });
}

TEST_F(Drawing, TextureWrapModes)
{
    // A 2 x 2 texture: red green / blue white.
    GpBitmap* tex = nullptr;
    ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &tex));
    GdipBitmapSetPixel(tex, 0, 0, 0xffff0000);
    GdipBitmapSetPixel(tex, 1, 0, 0xff00ff00);
    GdipBitmapSetPixel(tex, 0, 1, 0xff0000ff);
    // Laid out as texture (x, y): (0,0) red, (1,0) green, (0,1) blue, (1,1) white.
    GdipBitmapSetPixel(tex, 1, 1, 0xffffffff);
    // K is black: the background, which shows through wherever a mode paints nothing.
    const ARGB R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, W = 0xffffffff, K = 0xff000000;
    struct Case {
        WrapMode mode;
        // Each field is the expected canvas colour at the pixel its name gives, e.g. at20 is (2,
        // 0) and at44 is (4, 4).
        ARGB at20, at30, at02, at03, at22, at44;
    } cases[] = {
        {WrapModeTile, R, G, B, W, R, R},
        {WrapModeTileFlipX, G, R, B, W, G, R},
        {WrapModeTileFlipY, R, G, B, W, B, R},
        {WrapModeTileFlipXY, G, R, B, W, W, R},
        {WrapModeClamp, K, K, B, W, K, K},
    };
    // Pixel (2, 0) is the first pixel of the second tile across. Tile repeats texture (0,0), R.
    // FlipX mirrors that tile, giving texture (1,0), G. At (2, 2), FlipY gives texture (0,1), B,
    // and FlipXY gives (1,1), W. (4, 4) sits in the third tile both ways, which is unflipped, so
    // R. Clamp paints only the texture's own 2 x 2 and leaves K elsewhere.
    GpGraphics* g = canvas(6, 6, K);
    for (const Case& c : cases) {
        ASSERT_EQ(Ok, GdipGraphicsClear(g, K));
        GpTexture* brush = nullptr;
        // A new brush per mode, deleted at the end of each pass.
        ASSERT_EQ(Ok, GdipCreateTexture(tex, c.mode, &brush));
        ASSERT_EQ(Ok, GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(brush), 0, 0, 6, 6));
        // Inside the first tile every mode shows the texture unchanged.
        EXPECT_EQ(R, pixel(0, 0)) << "mode " << c.mode;
        EXPECT_EQ(W, pixel(1, 1)) << "mode " << c.mode;
        EXPECT_EQ(c.at20, pixel(2, 0)) << "mode " << c.mode;
        EXPECT_EQ(c.at30, pixel(3, 0)) << "mode " << c.mode;
        EXPECT_EQ(c.at02, pixel(0, 1)) << "mode " << c.mode;
        EXPECT_EQ(c.at03, pixel(1, 1)) << "mode " << c.mode;
        EXPECT_EQ(c.at22, pixel(2, 2)) << "mode " << c.mode;
        EXPECT_EQ(c.at44, pixel(4, 4)) << "mode " << c.mode;
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
    }
    GdipDisposeImage(tex);
}

TEST_F(Drawing, ClipCombineModes)
{
    // Two overlapping rectangles: A = [0,6) x [0,10), B = [4,10) x [0,10).
    struct Case {
        CombineMode mode;
        // Whether columns 2 (in A only), 5 (in both) and 8 (in B only) must end up black.
        bool x2, x5, x8;
    } cases[] = {
        {CombineModeReplace, false, true, true},  {CombineModeIntersect, false, true, false},
        {CombineModeUnion, true, true, true},     {CombineModeXor, true, false, true},
        {CombineModeExclude, true, false, false}, {CombineModeComplement, false, false, true},
    };
    GpGraphics* g = canvas(12, 10);
    GpSolidFill* black = nullptr;
    ASSERT_EQ(Ok, GdipCreateSolidFill(0xff000000, &black));
    for (const Case& c : cases) {
        // Reset each pass so the previous case's clip is not combined into this one.
        ASSERT_EQ(Ok, GdipResetClip(g));
        ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xffffffff));
        ASSERT_EQ(Ok, GdipSetClipRectI(g, 0, 0, 6, 10, CombineModeReplace));
        // Combines B into A. For example, Exclude leaves A minus B (only x2 black) and Complement
        // leaves B minus A (only x8 black).
        ASSERT_EQ(Ok, GdipSetClipRectI(g, 4, 0, 6, 10, c.mode));
        ASSERT_EQ(Ok, GdipFillRectangleI(g, black, 0, 0, 12, 10));
        EXPECT_EQ(c.x2, pixel(2, 5) == 0xff000000u) << "mode " << c.mode;
        EXPECT_EQ(c.x5, pixel(5, 5) == 0xff000000u) << "mode " << c.mode;
        EXPECT_EQ(c.x8, pixel(8, 5) == 0xff000000u) << "mode " << c.mode;
        // Column 11 lies outside both rectangles, so no mode may paint it.
        EXPECT_EQ(0xffffffffu, pixel(11, 5)) << "mode " << c.mode;
    }
    ASSERT_EQ(Ok, GdipResetClip(g));
    RectF bounds;
    // After the reset, the test expects the clip bounds to equal the full 12 x 10 canvas.
    ASSERT_EQ(Ok, GdipGetClipBounds(g, &bounds));
    EXPECT_EQ(12, bounds.Width);
    EXPECT_EQ(10, bounds.Height);
    GdipDeleteBrush(black);
}

// A clip made of rectangles only is applied as whole pixels, without a mask;
// the same shapes given as paths go through a mask. Both leave the same
// pixels, at fractional edges too.
TEST_F(Drawing, RectangleClipsMatchTheSameShapesAsPaths)
{
    // Fractional edges on all sides, so the rectangle and path clips must agree on partly covered
    // pixels.
    const RectF first(1.3f, 0.6f, 9.5f, 8.2f), second(4.7f, 2.4f, 8.1f, 5.5f);
    auto clipped = [&](CombineMode mode, bool asPaths) {
        return drawnPixels(16, 12, [&](GpGraphics* g) {
            const RectF* rects[] = {&first, &second};
            for (int i = 0; i < 2; ++i) {
                const RectF& r = *rects[i];
                // The first rectangle sets the clip; the second is combined into it with the mode
                // under test.
                CombineMode how = i == 0 ? CombineModeReplace : mode;
                if (asPaths) {
                    GpPath* path = nullptr;
                    GdipCreatePath(FillModeAlternate, &path);
                    GdipAddPathRectangle(path, r.X, r.Y, r.Width, r.Height);
                    GdipSetClipPath(g, path, how);
                    GdipDeletePath(path);
                } else {
                    GdipSetClipRect(g, r.X, r.Y, r.Width, r.Height, how);
                }
            }
            GpSolidFill* brush = nullptr;
            GdipCreateSolidFill(0xc0208040, &brush);
            GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
            // The ellipse almost fills the canvas, so every clip edge cuts through anti-aliased
            // coverage.
            GdipFillEllipse(g, brush, 0.5f, 0.5f, 15, 11);
            GdipGraphicsClear(g, 0x00000000); // a clear inside the clip as well
            // The second ellipse is drawn over the transparent clear and is smaller, so its own
            // edges and the clip edges both show.
            GdipFillEllipse(g, brush, 3.25f, 1.75f, 9, 8);
            GdipDeleteBrush(brush);
        });
    };
    for (CombineMode mode : {CombineModeReplace, CombineModeIntersect, CombineModeUnion, CombineModeXor,
                             CombineModeExclude, CombineModeComplement})
        EXPECT_EQ(clipped(mode, false), clipped(mode, true)) << "mode " << mode;
}

TEST_F(Drawing, ClearReplacesPixelsInsideTheClipOnly)
{
    GpGraphics* g = canvas(10, 10, 0xff00ff00);
    // The clip covers pixels 2..4 in both directions.
    ASSERT_EQ(Ok, GdipSetClipRectI(g, 2, 2, 3, 3, CombineModeReplace));
    // Clear writes its colour as is, without blending, so the semi-transparent red replaces the
    // green exactly.
    ASSERT_EQ(Ok, GdipGraphicsClear(g, 0x40ff0000));
    EXPECT_EQ(0x40ff0000u, pixel(3, 3));
    EXPECT_EQ(0xff00ff00u, pixel(1, 1));
    // (5, 5) is just past the clip's far corner.
    EXPECT_EQ(0xff00ff00u, pixel(5, 5));
}

TEST_F(Drawing, ArcsAreJoinedByStraightEdges)
{
    GpPath* path = nullptr;
    ASSERT_EQ(Ok, GdipCreatePath(FillModeAlternate, &path));
    ASSERT_EQ(Ok, GdipAddPathLine(path, 0, 0, 10, 0));
    // A quarter arc that starts away from (10, 0): a straight edge joins them.
    ASSERT_EQ(Ok, GdipAddPathArc(path, 20, 0, 20, 20, 180, 90));
    INT count = 0;
    ASSERT_EQ(Ok, GdipGetPointCount(path, &count));
    // Two points for the line, the arc's start point added as a line point, and three Bézier
    // points for the quarter arc.
    EXPECT_EQ(2 + 1 + 3, count);
    PointF pts[6];
    BYTE types[6];
    ASSERT_EQ(Ok, GdipGetPathPoints(path, pts, 6));
    ASSERT_EQ(Ok, GdipGetPathTypes(path, types, 6));
    // Index 2 is the arc's start, typed as a line point because a straight edge leads to it.
    EXPECT_EQ(PathPointTypeLine, types[2]);
    EXPECT_NEAR(20.0, pts[2].X, 1e-4);
    EXPECT_NEAR(10.0, pts[2].Y, 1e-4);
    // The last point is the arc's end at the top of its box, (30, 0).
    EXPECT_NEAR(30.0, pts[5].X, 1e-4);
    EXPECT_NEAR(0.0, pts[5].Y, 1e-4);

    GpGraphics* g = canvas(45, 25);
    GpPen* pen = nullptr;
    ASSERT_EQ(Ok, GdipCreatePen1(0xff000000, 1, UnitPixel, &pen));
    ASSERT_EQ(Ok, GdipDrawPath(g, pen, path));
    // The joining edge from (10,0) to (20,10) passes (15,5).
    EXPECT_EQ(0xff000000u, pixel(15, 5));
    GdipDeletePen(pen);
    GdipDeletePath(path);

    // Ellipses are four curves: 13 points.
    ASSERT_EQ(Ok, GdipCreatePath(FillModeAlternate, &path));
    ASSERT_EQ(Ok, GdipAddPathEllipse(path, 0, 0, 10, 10));
    ASSERT_EQ(Ok, GdipGetPointCount(path, &count));
    // One start point plus three points for each of four Bézier curves: 1 + 4 × 3 = 13.
    EXPECT_EQ(13, count);
    GdipDeletePath(path);
}

TEST_F(Drawing, FillModesAndOpenFigures)
{
    GpGraphics* g = canvas(30, 30);
    GpSolidFill* black = nullptr;
    ASSERT_EQ(Ok, GdipCreateSolidFill(0xff000000, &black));
    GpPath* path = nullptr;
    ASSERT_EQ(Ok, GdipCreatePath(FillModeAlternate, &path));
    ASSERT_EQ(Ok, GdipAddPathRectangleI(path, 0, 0, 30, 30));
    // The inner square lies wholly inside the outer one, and both are added the same way.
    ASSERT_EQ(Ok, GdipAddPathRectangleI(path, 10, 10, 10, 10));
    ASSERT_EQ(Ok, GdipFillPath(g, black, path));
    EXPECT_EQ(0xffffffffu, pixel(15, 15)); // alternate leaves the inner square open
    ASSERT_EQ(Ok, GdipSetPathFillMode(path, FillModeWinding));
    // Filled again without clearing, so the inner square can only be black if winding mode covered
    // it.
    ASSERT_EQ(Ok, GdipFillPath(g, black, path));
    EXPECT_EQ(0xff000000u, pixel(15, 15));
    GdipDeletePath(path);

    // An open triangle is filled as if closed.
    ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xffffffff));
    ASSERT_EQ(Ok, GdipCreatePath(FillModeAlternate, &path));
    PointF tri[] = {{0, 0}, {29, 0}, {0, 29}};
    // Three points and no closing call: the path stays open.
    ASSERT_EQ(Ok, GdipAddPathLine2(path, tri, 3));
    ASSERT_EQ(Ok, GdipFillPath(g, black, path));
    EXPECT_EQ(0xff000000u, pixel(5, 5));
    // (25, 25) lies beyond the edge from (29, 0) to (0, 29), since x + y = 50 > 29.
    EXPECT_EQ(0xffffffffu, pixel(25, 25));
    GdipDeletePath(path);
    GdipDeleteBrush(black);
}

TEST_F(Drawing, ImagesDrawPixelExactAndScale)
{
    GpBitmap* src = nullptr;
    ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &src));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            GdipBitmapSetPixel(src, x, y, ((x + y) % 2) ? 0xff000000 : 0xffff0000);
    GpGraphics* g = canvas(20, 20);
    // Drawn unscaled at (3, 5), so canvas (x, y) shows source (x − 3, y − 5).
    ASSERT_EQ(Ok, GdipDrawImageI(g, src, 3, 5));
    EXPECT_EQ(0xffffffffu, pixel(2, 5));
    EXPECT_EQ(0xffff0000u, pixel(3, 5));
    EXPECT_EQ(0xff000000u, pixel(4, 5));
    // (6, 8) shows source (3, 3), which is even, so red. (7, 8) is one column past the
    // 4-pixel-wide image, so still white.
    EXPECT_EQ(0xffff0000u, pixel(6, 8));
    EXPECT_EQ(0xffffffffu, pixel(7, 8));
    // Nearest-neighbour doubling keeps 2 x 2 blocks.
    ASSERT_EQ(Ok, GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor));
    // The 4 x 4 source is stretched onto 8 x 8 at (10, 10), so each source pixel becomes a 2 x 2
    // block.
    ASSERT_EQ(Ok, GdipDrawImageRectRectI(g, src, 10, 10, 8, 8, 0, 0, 4, 4, UnitPixel, nullptr, nullptr, nullptr));
    EXPECT_EQ(0xffff0000u, pixel(10, 10));
    EXPECT_EQ(0xffff0000u, pixel(11, 11));
    // (12, 10) is the first pixel of source (1, 0)'s block, which is black.
    EXPECT_EQ(0xff000000u, pixel(12, 10));
    GdipDisposeImage(src);
}
