// GDI+ on GDI: drawing into a DC's pixels with its origin and clip, fonts
// from DCs, and bitmaps to and from GDI objects.
#include "gdiplus_fixture.h"

#include <algorithm>
#include <vector>

class OnDc : public GdiplusTest {
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 20;
        bi.bmiHeader.biHeight = -20;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        m_dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        ASSERT_NE(nullptr, m_dib);
        m_bits = static_cast<uint32_t*>(p);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_dib);
    }
    void TearDown() override
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_dib);
        GdiplusTest::TearDown();
    }
    uint32_t at(int x, int y) const { return m_bits[y * 20 + x]; }

    HBITMAP m_dib = nullptr;
    HGDIOBJ m_old = nullptr;
    HDC m_dc = nullptr;
    uint32_t* m_bits = nullptr;
};

TEST_F(OnDc, DrawsOpaqueWithTheDcOriginAndClip)
{
    SetViewportOrgEx(m_dc, 5, 5, nullptr);
    IntersectClipRect(m_dc, 0, 0, 10, 10); // logical: surface 5..15
    GpGraphics* g = nullptr;
    ASSERT_EQ(Ok, GdipCreateFromHDC(m_dc, &g));
    GpSolidFill* half = nullptr;
    ASSERT_EQ(Ok, GdipCreateSolidFill(0x80ff0000, &half));
    ASSERT_EQ(Ok, GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(half), -5, -5, 30, 30));
    EXPECT_EQ(0u, at(2, 2));                     // outside the clip: untouched
    EXPECT_EQ(0xff800000u, at(6, 6) & 0xffff0000u); // half red over black, written opaque
    EXPECT_EQ(0xffu, at(6, 6) >> 24);
    EXPECT_EQ(0u, at(16, 16));
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(half));
    GdipDeleteGraphics(g);
}

TEST_F(OnDc, FontFromDcAndBitmapsThroughGdi)
{
    GpFont* font = nullptr;
    ASSERT_EQ(Ok, GdipCreateFontFromDC(m_dc, &font));
    REAL size = 0;
    EXPECT_EQ(Ok, GdipGetFontSize(font, &size));
    EXPECT_GT(size, 0);
    GdipDeleteFont(font);

    canvas(3, 2, 0x80ff0000);
    GdipBitmapSetPixel(m_bitmap, 0, 0, 0xff00ff00);
    HBITMAP hbm = nullptr;
    ASSERT_EQ(Ok, GdipCreateHBITMAPFromBitmap(m_bitmap, &hbm, 0xff0000ff));
    GpBitmap* back = nullptr;
    ASSERT_EQ(Ok, GdipCreateBitmapFromHBITMAP(hbm, nullptr, &back));
    ARGB c = 0;
    GdipBitmapGetPixel(back, 0, 0, &c);
    EXPECT_EQ(0xff00ff00u, c);
    GdipBitmapGetPixel(back, 1, 1, &c);
    // Half red over blue.
    EXPECT_TRUE(near(c, 0xff80007f, 2)) << std::hex << c;
    GdipDisposeImage(back);
    DeleteObject(hbm);
    EXPECT_EQ(InvalidParameter, GdipCreateHBITMAPFromBitmap(m_bitmap, nullptr, 0));
}

TEST_F(OnDc, BitmapFromIconUsesItsMask)
{
    // A 2 x 1 colour icon without alpha: the mask makes its right pixel transparent.
    uint8_t maskBits[2 * 2] = {0x40, 0, 0, 0}; // 1 bpp rows padded to 16 bits: pixel 1 set
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    static_cast<uint32_t*>(p)[0] = 0x00ff0000;
    static_cast<uint32_t*>(p)[1] = 0x0000ff00;
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(nullptr, icon);
    GpBitmap* bmp = nullptr;
    ASSERT_EQ(Ok, GdipCreateBitmapFromHICON(icon, &bmp));
    ARGB c = 0;
    GdipBitmapGetPixel(bmp, 0, 0, &c);
    EXPECT_EQ(0xffff0000u, c);
    GdipBitmapGetPixel(bmp, 1, 0, &c);
    EXPECT_EQ(0u, c >> 24);
    GdipDisposeImage(bmp);
    DestroyIcon(icon);
    DeleteObject(mask);
    DeleteObject(color);
}

namespace {

// A w x h top-down 32-bit DIB in a memory DC, every pixel `fill`.
struct DibDc {
    DibDc(int w, int h, uint32_t fill) : width(w), height(h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        std::fill(bits, bits + w * h, fill);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, dib);
    }
    ~DibDc()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(dib);
    }
    std::vector<uint32_t> pixels() const { return {bits, bits + width * height}; }

    int width, height;
    HBITMAP dib = nullptr;
    HGDIOBJ old = nullptr;
    HDC dc = nullptr;
    uint32_t* bits = nullptr;
};

} // namespace

TEST_F(OnDc, StrokesWriteEveryPixelTheyChangeOpaque)
{
    // A stroke's pixels are made opaque piece by piece along its outline: on
    // a DIB of clear black, every pixel a white stroke changes must come out
    // opaque, whatever the shape, pen and transform.
    struct Case {
        const char* name;
        float width;
        LineJoin join;
        LineCap cap;
        DashStyle dash;
        float turn; // degrees about the centre
        void (*shape)(GpPath*);
    };
    auto roundedBox = [](GpPath* p) {
        GdipAddPathArc(p, 6, 6, 12, 12, 180, 90);
        GdipAddPathArc(p, 44, 6, 12, 12, 270, 90);
        GdipAddPathArc(p, 44, 40, 12, 12, 0, 90);
        GdipAddPathArc(p, 6, 40, 12, 12, 90, 90);
        GdipClosePathFigure(p);
    };
    auto sharpZigzag = [](GpPath* p) {
        GpPointF points[] = {{8, 50}, {20, 10}, {26, 50}, {40, 12}, {56, 52}};
        GdipAddPathLine2(p, points, 5);
    };
    auto twoFigures = [](GpPath* p) {
        GdipAddPathLine(p, 10, 10, 30, 12);
        GdipStartPathFigure(p);
        GdipAddPathBezier(p, 12, 50, 2, 20, 60, 70, 52, 30);
        GdipStartPathFigure(p);
        GdipAddPathLine(p, 40, 20, 40, 20); // a dot
    };
    auto ellipse = [](GpPath* p) { GdipAddPathEllipse(p, 8, 14, 48, 30); };
    const Case cases[] = {
        {"rounded box, thin", 1, LineJoinMiter, LineCapFlat, DashStyleSolid, 0, roundedBox},
        {"rounded box, wide, turned", 5, LineJoinMiter, LineCapFlat, DashStyleSolid, 30, roundedBox},
        {"zigzag, mitred", 4, LineJoinMiter, LineCapFlat, DashStyleSolid, 0, sharpZigzag},
        {"zigzag, square caps, turned", 3, LineJoinBevel, LineCapSquare, DashStyleSolid, 45, sharpZigzag},
        {"open figures, a curve and a dot", 3, LineJoinRound, LineCapRound, DashStyleSolid, 10, twoFigures},
        {"dashed ellipse", 2, LineJoinMiter, LineCapFlat, DashStyleDash, 0, ellipse},
    };
    for (const Case& c : cases) {
        DibDc canvas(64, 64, 0);
        GpGraphics* g = nullptr;
        ASSERT_EQ(Ok, GdipCreateFromHDC(canvas.dc, &g));
        GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
        GdipTranslateWorldTransform(g, 32, 32, MatrixOrderPrepend);
        GdipRotateWorldTransform(g, c.turn, MatrixOrderPrepend);
        GdipTranslateWorldTransform(g, -32, -32, MatrixOrderPrepend);
        GpPen* pen = nullptr;
        GdipCreatePen1(0xffffffff, c.width, UnitWorld, &pen);
        GdipSetPenLineJoin(pen, c.join);
        GdipSetPenStartCap(pen, c.cap);
        GdipSetPenEndCap(pen, c.cap);
        GdipSetPenDashStyle(pen, c.dash);
        GpPath* path = nullptr;
        GdipCreatePath(FillModeAlternate, &path);
        c.shape(path);
        EXPECT_EQ(Ok, GdipDrawPath(g, pen, path));
        int changed = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint32_t p = canvas.bits[y * 64 + x];
                if ((p & 0xffffff) == 0)
                    continue;
                ++changed;
                EXPECT_EQ(0xffu, p >> 24) << c.name << " at " << x << ", " << y;
            }
        EXPECT_GT(changed, 40) << c.name;
        GdipDeletePath(path);
        GdipDeletePen(pen);
        GdipDeleteGraphics(g);
    }

    // A path without figures has no pieces: nothing is touched.
    DibDc canvas(16, 16, 0);
    GpGraphics* g = nullptr;
    ASSERT_EQ(Ok, GdipCreateFromHDC(canvas.dc, &g));
    GpPen* pen = nullptr;
    GdipCreatePen1(0xffffffff, 3, UnitWorld, &pen);
    GpPath* empty = nullptr;
    GdipCreatePath(FillModeAlternate, &empty);
    EXPECT_EQ(Ok, GdipDrawPath(g, pen, empty));
    EXPECT_EQ(std::vector<uint32_t>(16 * 16, 0), canvas.pixels());
    GdipDeletePath(empty);
    GdipDeletePen(pen);
    GdipDeleteGraphics(g);
}

TEST_F(OnDc, RectangleClippedClearsAndOpaquePicturesMatchDrawing)
{
    // Under a rectangular clip an opaque clear, and an opaque picture put
    // down unscaled at whole pixels, are written straight into the DC; with
    // the same rectangle as a path clip they are drawn. Both must give the
    // same colours, with the DC's origin and clip and a moved world. A
    // picture with translucent pixels, at the end of a row, is copied up to
    // them and then drawn.
    // (Drawn through a path clip, the pixels round the drawing are made
    // opaque as well; only the colours are compared.)
    GpBitmap* opaque = nullptr;
    GpBitmap* translucentRow = nullptr;
    GdipCreateBitmapFromScan0(24, 24, 0, PixelFormat32bppARGB, nullptr, &opaque);
    GdipCreateBitmapFromScan0(24, 24, 0, PixelFormat32bppARGB, nullptr, &translucentRow);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            ARGB c = 0xff000000u | ARGB(x * 10) << 16 | ARGB(y * 10) << 8 | ARGB((x ^ y) * 8);
            GdipBitmapSetPixel(opaque, x, y, c);
            GdipBitmapSetPixel(translucentRow, x, y, y == 14 && x >= 19 ? (c & 0xffffff) | 0x80000000u : c);
        }
    enum class Op { Clear, Opaque, TranslucentRow };
    const GpRectF clips[] = {{3, 2, 30, 25}, {2.5f, 1.5f, 20.2f, 30.7f}};
    for (const GpRectF& clip : clips)
        for (PixelOffsetMode offset : {PixelOffsetModeNone, PixelOffsetModeHalf})
            for (Op op : {Op::Clear, Op::Opaque, Op::TranslucentRow}) {
                auto run = [&](bool asPath) {
                    DibDc canvas(40, 40, 0x00336699);
                    SetViewportOrgEx(canvas.dc, 4, 3, nullptr);
                    ExcludeClipRect(canvas.dc, 10, 10, 14, 13);
                    GpGraphics* g = nullptr;
                    GdipCreateFromHDC(canvas.dc, &g);
                    GdipSetPixelOffsetMode(g, offset);
                    GdipTranslateWorldTransform(g, 2, 1, MatrixOrderPrepend);
                    GpPath* path = nullptr;
                    if (asPath) {
                        GdipCreatePath(FillModeAlternate, &path);
                        GdipAddPathRectangle(path, clip.X, clip.Y, clip.Width, clip.Height);
                        GdipSetClipPath(g, path, CombineModeReplace);
                    } else {
                        GdipSetClipRect(g, clip.X, clip.Y, clip.Width, clip.Height, CombineModeReplace);
                    }
                    if (op == Op::Clear)
                        EXPECT_EQ(Ok, GdipGraphicsClear(g, 0xffc08040));
                    else
                        EXPECT_EQ(Ok, GdipDrawImageI(g, op == Op::Opaque ? opaque : translucentRow, 1, -2));
                    if (path)
                        GdipDeletePath(path);
                    GdipDeleteGraphics(g);
                    return canvas.pixels();
                };
                std::vector<uint32_t> drawn = run(true), copied = run(false);
                for (size_t i = 0; i < drawn.size(); ++i) {
                    EXPECT_EQ(drawn[i] & 0xffffff, copied[i] & 0xffffff)
                        << "clip at " << clip.X << ", offset mode " << offset << ", op " << int(op) << ", pixel "
                        << i % 40 << ", " << i / 40;
                    if ((copied[i] & 0xffffff) != 0x336699)
                        EXPECT_EQ(0xffu, copied[i] >> 24);
                }
            }
    GdipDisposeImage(opaque);
    GdipDisposeImage(translucentRow);
}

TEST_F(OnDc, ClipsAndRegionsReachLeftOfAndAboveAMovedOrigin)
{
    // With the DC's origin at surface (5, 5), logical (-5, -5) is the
    // surface's first pixel: clips made of paths or of several rectangles,
    // and filled regions, reach there as they reach anywhere else.
    enum class Kind { PathClip, RectanglesClip, FilledRegion };
    for (Kind kind : {Kind::PathClip, Kind::RectanglesClip, Kind::FilledRegion}) {
        std::fill(m_bits, m_bits + 20 * 20, 0u);
        SetViewportOrgEx(m_dc, 5, 5, nullptr);
        GpGraphics* g = nullptr;
        ASSERT_EQ(Ok, GdipCreateFromHDC(m_dc, &g));
        GpSolidFill* red = nullptr;
        GdipCreateSolidFill(0xffff0000, &red);
        auto* brush = reinterpret_cast<GpBrush*>(red);
        GpPath* path = nullptr;
        GdipCreatePath(FillModeAlternate, &path);
        GdipAddPathEllipse(path, -5, -5, 20, 20);
        GpRegion* region = nullptr;
        switch (kind) {
        case Kind::PathClip:
            GdipSetClipPath(g, path, CombineModeReplace);
            GdipFillRectangleI(g, brush, -5, -5, 20, 20);
            break;
        case Kind::RectanglesClip:
            GdipSetClipRectI(g, -4, -2, 8, 4, CombineModeReplace);
            GdipSetClipRectI(g, 6, 6, 4, 4, CombineModeUnion);
            GdipFillRectangleI(g, brush, -5, -5, 20, 20);
            break;
        case Kind::FilledRegion:
            GdipCreateRegionPath(path, &region);
            GdipFillRegion(g, brush, region);
            break;
        }
        // Logical (-2, 0) is inside every shape; logical (-5, -5) is inside none.
        EXPECT_EQ(0xffff0000u, at(3, 5)) << int(kind);
        EXPECT_EQ(0u, at(0, 0) & 0xffffffu) << int(kind);
        if (region)
            GdipDeleteRegion(region);
        GdipDeletePath(path);
        GdipDeleteBrush(brush);
        GdipDeleteGraphics(g);
    }
}
