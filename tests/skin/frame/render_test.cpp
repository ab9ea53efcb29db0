// Background preparation and frame rendering, checked by pixels.
#include "frame_fixture.h"

#include "skin/core/skin_images.h"
#include "skin/frame/render_frame.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/graphics.h>

#include <functional>
#include <string>

namespace frame_test {
namespace {

using RenderTest = FrameTest;

// A PNG whose pixel (x, y) is colour(x, y).
vs::Bytes makePicture(int w, int h, const std::function<Gdiplus::ARGB(int, int)>& colour)
{
    // Sets every pixel through the library bitmap, encodes the result as PNG bytes, and disposes
    // of the bitmap once the bytes are taken.
    velkaro::gfx::Bitmap bitmap;
    bitmap.create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.setPixel(x, y, colour(x, y));
    vs::Bytes png = bitmap.saveToBytes(velkaro::gfx::kPngFormatText);
    bitmap.dispose();
    return png;
}

// Decodes bytes into a bitmap so that prepared backgrounds can be read back pixel by pixel as ARGB
// values.
struct Decoded {
    velkaro::gfx::Bitmap bitmap;
    explicit Decoded(const vs::Bytes& bytes) { bitmap.fromBytes(bytes); }
    Gdiplus::ARGB at(int x, int y) const { return bitmap.getPixel(x, y); }
};

// Reads from the frameDc of the window's skin slot, the surface the frame is rendered into, rather
// than from the screen.
COLORREF frameAt(HWND hwnd, int x, int y) { return GetPixel(vs::skinAt(vs::findSkinSlot(hwnd)).frameDc, x, y); }

// ARGB keeps red in bits 16-23, while COLORREF keeps it in bits 0-7, so the channels are swapped
// and alpha is dropped. For example, 0xFF3366CC becomes RGB(0x33, 0x66, 0xCC).
COLORREF rgbOf(Gdiplus::ARGB c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

TEST_F(RenderTest, AverageOfAUniformPictureIsThatColour)
{
    vs::Bytes picture = makePicture(64, 48, [](int, int) { return 0xFF3366CCu; });
    // The average comes back with 0xFF in the top byte over COLORREF-ordered channels, here
    // 0xFFCC6633. Bytes that do not decode average to 0.
    EXPECT_EQ(vs::averageColor(picture, 2000), 0xFF000000u | RGB(0x33, 0x66, 0xCC));
    EXPECT_EQ(vs::averageColor(picture, 2000, 4, 4), 0xFF000000u | RGB(0x33, 0x66, 0xCC));
    EXPECT_EQ(vs::averageColor(vs::Bytes{1, 2, 3}, 2000), 0u);
}

TEST_F(RenderTest, FadeOfA1024PictureStartsAt718)
{
    // Red carries x and green carries y, each taken mod 256, and blue is fixed at 0x40, so every
    // expected pixel can be computed from its position.
    auto pattern = [](int x, int y) { return 0xFF000000u | (unsigned(x & 0xFF) << 16) | (unsigned(y & 0xFF) << 8) | 0x40; };
    vs::Bytes picture = makePicture(1024, 1024, pattern);
    COLORREF fade = 0xFF0000FF;  // red
    // Called with only the fade colour, prepareBackground leaves the picture untouched up to 718
    // in both directions and fades toward the right and bottom edges.
    Decoded prepared(vs::prepareBackground(picture, fade));
    ASSERT_EQ(prepared.bitmap.width(), 1024u);

    for (int y = 0; y < 718; y += 37)
        for (int x = 0; x < 718; x += 41)
            ASSERT_EQ(prepared.at(x, y), pattern(x, y)) << x << "," << y;
    // The far edges are the fade colour; half way in, a blend of both.
    EXPECT_GE(rgbOf(prepared.at(1023, 100)) & 0xFF, 0xFEu);
    EXPECT_GE(rgbOf(prepared.at(100, 1023)) & 0xFF, 0xFEu);
    EXPECT_NE(prepared.at(870, 100), pattern(870, 100));
    EXPECT_NE(prepared.at(100, 870), pattern(100, 870));

    // The right-aligned variant fades the left edge instead.
    Decoded mirrored(vs::prepareBackground(picture, fade, std::nullopt, 0));
    EXPECT_GE(rgbOf(mirrored.at(0, 100)) & 0xFF, 0xFEu);
    EXPECT_EQ(mirrored.at(500, 100), pattern(500, 100));
}

TEST_F(RenderTest, SetBackgroundPictureNeedsAnAttachedWindowAndADecodablePicture)
{
    vs::Bytes picture = makePicture(300, 200, [](int, int) { return 0xFF102030u; });
    // A popup the skin never attached to, so setting a picture on it fails with 0.
    HWND loose = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(vs::setBackgroundPicture(loose, picture), 0);
    DestroyWindow(loose);

    HWND hwnd = open(300, 200);
    EXPECT_EQ(vs::setBackgroundPicture(hwnd, vs::Bytes{}), 0);
    // On success the result is 1, layout 3 stores the picture byte for byte, and the background
    // colour becomes the picture's opaque average.
    ASSERT_EQ(vs::setBackgroundPicture(hwnd, picture, 3), 1);
    EXPECT_EQ(skinOf(hwnd).backgroundImage.bytes(), picture);  // layout 3 keeps the picture as it is
    EXPECT_EQ(skinOf(hwnd).backgroundColor, 0xFF000000u | RGB(0x10, 0x20, 0x30));

    // A picture that does not decode leaves the current one and the layout.
    EXPECT_EQ(vs::setBackgroundPicture(hwnd, vs::Bytes{'B', 'M', 0, 1}, 0), 0);
    EXPECT_EQ(skinOf(hwnd).backgroundImage.bytes(), picture);
    EXPECT_EQ(skinOf(hwnd).backgroundLayout, 3);
}

// The second window given the same picture takes the first one's prepared
// result; another picture, or a layout that fades the other side, is
// prepared afresh.
TEST_F(RenderTest, SamePictureIsPreparedOnceForEveryWindow)
{
    const vs::Bytes& picture = vs::skinImages().windowBackground;
    HWND first = open();
    HWND second = open();
    ASSERT_EQ(vs::setBackgroundPicture(first, picture), 1);
    ASSERT_EQ(vs::setBackgroundPicture(second, picture), 1);
    vs::WindowSkin& a = skinOf(first);
    vs::WindowSkin& b = skinOf(second);
    // Both windows hold identical prepared bytes and colour, and those bytes equal a fresh
    // prepareBackground of the picture with that colour.
    EXPECT_EQ(a.backgroundImage.bytes(), b.backgroundImage.bytes());
    EXPECT_EQ(a.backgroundColor, b.backgroundColor);
    EXPECT_EQ(b.backgroundImage.bytes(), vs::prepareBackground(picture, a.backgroundColor));

    // Layout 1 is prepared with the std::nullopt, 0 call, so the second window's bytes now differ
    // from the first window's.
    ASSERT_EQ(vs::setBackgroundPicture(second, picture, 1), 1);
    EXPECT_EQ(b.backgroundImage.bytes(), vs::prepareBackground(picture, a.backgroundColor, std::nullopt, 0));
    EXPECT_NE(b.backgroundImage.bytes(), a.backgroundImage.bytes());

    // A uniform 0xFF204080 picture averages to 0xFF804020 once its channels are in COLORREF order.
    // The first window then stops sharing its bytes with the second.
    vs::Bytes other = makePicture(64, 48, [](int, int) { return 0xFF204080u; });
    ASSERT_EQ(vs::setBackgroundPicture(first, other), 1);
    EXPECT_EQ(a.backgroundColor, 0xFF804020u);
    EXPECT_NE(a.backgroundImage.bytes(), b.backgroundImage.bytes());
}

TEST_F(RenderTest, NoPictureRendersBlackInsideTheBorder)
{
    HWND hwnd = open(300, 200);
    // Both the frame DC and the screen show black inside the frame. The screen pixel's top byte is
    // masked before comparing.
    EXPECT_EQ(frameAt(hwnd, 150, 150), RGB(0, 0, 0));
    EXPECT_EQ(vt::windowPixel(hwnd, 150, 150) & 0xFFFFFF, RGB(0, 0, 0));
    // The border: dark outside, light inside.
    COLORREF inner = frameAt(hwnd, 1, 100);
    EXPECT_GT(GetRValue(inner) + GetGValue(inner) + GetBValue(inner), 300);
    // The rounded region cuts the corner pixel.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(hwnd, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    // Point (150, 0) on the top edge stays inside the region, so only the corner is cut away.
    EXPECT_TRUE(PtInRegion(region, 150, 0));
    DeleteObject(region);
}

TEST_F(RenderTest, RightAlignedPictureWiderThanTheWindow)
{
    HWND hwnd = open(300, 200);
    // Red is x/3, which stays within 0..199 across the 600-pixel width, so each shown column can
    // be matched to its picture column.
    vs::Bytes picture = makePicture(600, 200, [](int x, int y) {
        return 0xFF000000u | (unsigned(x / 3) << 16) | (unsigned(y) << 8) | 0x80;
    });
    ASSERT_EQ(vs::setBackgroundPicture(hwnd, picture, 1), 1);
    vt::pumpUntilIdle();
    Decoded prepared(skinOf(hwnd).backgroundImage.bytes());
    // Layout 1 shows the right end of the 600-wide picture in a 300-wide window, so window x maps
    // to picture x + 300. For example, window 100 shows picture 400.
    for (POINT p : {POINT{100, 100}, POINT{200, 60}, POINT{290, 150}})
        EXPECT_EQ(frameAt(hwnd, p.x, p.y), rgbOf(prepared.at(p.x + 300, p.y))) << p.x;
}

// The faded edges are made when a window first shows them: a window wide
// enough to reach into them shows them faded, left- and right-aligned.
TEST_F(RenderTest, AWindowReachingTheFadedEdgeShowsItFaded)
{
    auto pattern = [](int x, int y) { return 0xFF000000u | (unsigned(x & 0xFF) << 16) | (unsigned(y & 0xFF) << 8) | 0x40; };
    vs::Bytes picture = makePicture(1024, 1024, pattern);
    struct Case {
        int layout;
        int windowX;  // a pixel in the faded band
        int pictureX; // the same pixel in the picture
    } cases[] = {{0, 760, 760}, {1, 10, 10 + 1024 - 800}};
    for (const Case& c : cases) {
        HWND hwnd = open(800, 300);
        ASSERT_EQ(vs::setBackgroundPicture(hwnd, picture, c.layout), 1);
        vt::pumpUntilIdle();
        Decoded prepared(skinOf(hwnd).backgroundImage.bytes());
        // The probed picture pixel must differ from the raw pattern, which proves it lies in a
        // faded band before the window is compared against it.
        ASSERT_NE(prepared.at(c.pictureX, 150), pattern(c.pictureX, 150)) << "layout " << c.layout;
        EXPECT_EQ(frameAt(hwnd, c.windowX, 150), rgbOf(prepared.at(c.pictureX, 150))) << "layout " << c.layout;
        DestroyWindow(hwnd);
    }
}

TEST_F(RenderTest, MirroredTilingFillsTheWidthDownToThePictureHeight)
{
    HWND hwnd = open(300, 200);
    const Gdiplus::ARGB red = 0xFFFF0000, blue = 0xFF0000FF;
    // A 100x50 picture whose left half is red and right half is blue.
    vs::Bytes picture = makePicture(100, 50, [&](int x, int) { return x < 50 ? red : blue; });
    ASSERT_EQ(vs::setBackgroundPicture(hwnd, picture, 4), 1);
    vt::pumpUntilIdle();
    struct Case {
        int x;
        COLORREF colour;
    } cases[] = {{10, RGB(255, 0, 0)}, {60, RGB(0, 0, 255)}, {110, RGB(0, 0, 255)}, {160, RGB(255, 0, 0)},
                 {210, RGB(255, 0, 0)}, {260, RGB(0, 0, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(frameAt(hwnd, c.x, 40), c.colour) << c.x;
    // Below the strip: the picture's average colour.
    COLORREF below = frameAt(hwnd, 150, 120);
    // The top byte is masked because backgroundColor is stored with opaque alpha.
    EXPECT_EQ(below, skinOf(hwnd).backgroundColor & 0xFFFFFF);
}

TEST_F(RenderTest, CaptionBandWithoutTintIsAWhiteGradient)
{
    nextOptions.captionBand = 1;
    HWND hwnd = open(300, 200);
    // Row 1 lies in the caption band and row 100 in the black body.
    COLORREF top = frameAt(hwnd, 150, 1), below = frameAt(hwnd, 150, 100);
    EXPECT_GT(GetRValue(top), 100);  // white at 150 over black
    EXPECT_EQ(below, RGB(0, 0, 0));  // and no tint anywhere else
}

TEST_F(RenderTest, ANonInteractiveWindowGetsNoFrameDecorations)
{
    nextOptions.interactive = 0;
    HWND hwnd = open(300, 200);
    // There is no caption DC and no window region (GetWindowRgn reports ERROR when none is set).
    // The left edge pixel stays black where an interactive window draws its border.
    EXPECT_EQ(skinOf(hwnd).captionDc, nullptr);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(hwnd, region), ERROR);
    DeleteObject(region);
    EXPECT_EQ(frameAt(hwnd, 0, 100), RGB(0, 0, 0));
}

TEST_F(RenderTest, RepaintsCopyTheBackBufferUntilTheLookChanges)
{
    HWND hwnd = open(300, 200);
    vs::setBackgroundPicture(hwnd, vs::skinImages().windowBackground);
    vt::pumpUntilIdle();
    // The frame bitmap handle identifies one render. An ordinary repaint leaves the handle in
    // place, while a resize renders into a new bitmap.
    HBITMAP frame = static_cast<HBITMAP>(GetPropA(hwnd, vs::kPropFrameBitmap));
    InvalidateRect(hwnd, nullptr, TRUE);
    vt::pumpUntilIdle();
    EXPECT_EQ(GetPropA(hwnd, vs::kPropFrameBitmap), frame);  // copied, not rendered

    // The new size changes the look, so a fresh render runs and lastRenderWidth records 320.
    SetWindowPos(hwnd, nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
    vt::pumpUntilIdle();
    EXPECT_NE(GetPropA(hwnd, vs::kPropFrameBitmap), frame);
    EXPECT_EQ(skinOf(hwnd).lastRenderWidth, 320);
}

// A full render at an unchanged size draws on the back buffer of the last
// one: whatever a new picture leaves uncovered or lets through must show
// what a window rendered afresh shows, not the last picture.
TEST_F(RenderTest, ANewPictureAtTheSameSizeShowsAsInAFreshWindow)
{
    struct Case {
        const char* name;
        vs::Bytes picture;
        POINT probe;
    };
    const char* jpeg = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
    auto jpegOf = [&](int w, int h, Gdiplus::ARGB colour) {
        velkaro::gfx::Bitmap bitmap;
        bitmap.create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bitmap.setPixel(x, y, colour);
        vs::Bytes bytes = bitmap.saveToBytes(jpeg);
        bitmap.dispose();
        return bytes;
    };
    // An opaque red-toned first picture, so anything it left in the back buffer would differ from
    // what a fresh window shows.
    const vs::Bytes red = jpegOf(600, 400, 0xFFE02010u);
    // The first case is translucent (alpha 0x80) and covers the 300x200 window. The second is
    // opaque but only 150x100, so the probe at 250,150 lies outside it.
    const Case cases[] = {
        {"a translucent picture over the whole window", makePicture(600, 400, [](int x, int) {
             return 0x80000000u | unsigned(x % 128) << 16 | 0x4020;
         }),
         POINT{150, 150}},
        {"an opaque picture smaller than the window", jpegOf(150, 100, 0xFF2060A0u), POINT{250, 150}},
    };
    for (const Case& c : cases) {
        HWND fresh = open(300, 200);
        ASSERT_EQ(vs::setBackgroundPicture(fresh, c.picture, 0), 1) << c.name;
        vt::pumpUntilIdle();
        // The reused window first renders the red picture at 300x200, so the second picture is
        // drawn at the same size onto that same buffer.
        HWND reused = open(300, 200);
        ASSERT_EQ(vs::setBackgroundPicture(reused, red, 0), 1);
        vt::pumpUntilIdle();
        ASSERT_EQ(vs::setBackgroundPicture(reused, c.picture, 0), 1);
        vt::pumpUntilIdle();
        // The case probe reaches the see-through or uncovered part, and (60, 60) is a second point
        // checked in both cases.
        for (POINT p : {c.probe, POINT{60, 60}})
            EXPECT_EQ(frameAt(reused, p.x, p.y), frameAt(fresh, p.x, p.y)) << c.name << " at " << p.x << ", " << p.y;
        DestroyWindow(fresh);
        DestroyWindow(reused);
    }
}

TEST_F(RenderTest, TitleChangeRedrawsTheCaption)
{
    HWND hwnd = open(300, 200);
    // A blank title first, to capture a reference caption pixel at 40,12.
    SetWindowTextA(hwnd, "");
    vt::pumpUntilIdle();
    COLORREF blank = vt::windowPixel(hwnd, 40, 12);
    SetWindowTextA(hwnd, "WWWWWWWW");
    vt::pumpUntilIdle();
    bool changed = false;
    // Any differing pixel in the 70x15 area starting at 30,5 counts as a redraw of the title.
    for (int x = 30; x < 100 && !changed; ++x)
        for (int y = 5; y < 20 && !changed; ++y)
            changed = vt::windowPixel(hwnd, x, y) != blank;
    EXPECT_TRUE(changed);
}

TEST_F(RenderTest, Screenshots)
{
    // Saves three images: the plain window, the close button hot, and the close button pressed.
    // Only the saves themselves are checked.
    HWND hwnd = open(253, 127);
    vs::setBackgroundPicture(hwnd, vs::skinImages().windowBackground);
    CreateWindowExA(0, "BUTTON", "加载工具", WS_CHILD | WS_VISIBLE, 36, 70, 80, 32, hwnd, nullptr, nullptr, nullptr);
    vt::pumpUntilIdle();
    std::string dir = VK_TEST_OUTPUT_DIR;
    EXPECT_TRUE(vt::saveWindowScreenshot(hwnd, (dir + "/skinned-start.png").c_str()));
    moveTo(hwnd, 230, 10);
    // Nine 20 ms ticks cover the eight-step hover fade, so the hot look is complete when the image
    // is saved.
    for (int i = 0; i < 9; ++i)
        vt::advanceClock(20);
    EXPECT_TRUE(vt::saveWindowScreenshot(hwnd, (dir + "/skinned-start-close-hot.png").c_str()));
    vt::mouseDown();
    vt::pumpUntilIdle();
    EXPECT_TRUE(vt::saveWindowScreenshot(hwnd, (dir + "/skinned-start-close-pressed.png").c_str()));
}

} // namespace
} // namespace frame_test
