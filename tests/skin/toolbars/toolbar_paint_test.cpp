// What a skinned toolbar shows: button looks by state, image places in both
// layouts, greyed images, separators, text colours, when it paints and what
// a paint leaves behind.
#include "toolbar_helpers.h"

#include "../support/full_repaint.h"

#include <velkaro/gfx/dc_cache.h>

namespace toolbar_test {
namespace {

// How a button's background looks where neither image nor text lies.
enum class Look {
    None,     // the window's picture, untouched
    Gradient, // pressed: dark at the top, light at the bottom
    Glass,    // hot or checked: light all over
};

// Sum of the three channels, from 0 to 765.
int brightness(COLORREF c) { return int(GetRValue(c)) + int(GetGValue(c)) + int(GetBValue(c)); }

class ToolbarPaint : public ControlTest {
protected:
    // Points near the button's right edge, clear of image and text.
    static POINT topProbe(const RECT& r) { return POINT{r.right - 4, r.top + 3}; }
    // Four pixels above the bottom edge and in from the right edge, in the same column as the top
    // probe.
    static POINT bottomProbe(const RECT& r) { return POINT{r.right - 4, r.bottom - 4}; }

    // Measures how much brighter each probe is than the frame behind it. Both unchanged gives
    // None. A bottom gain more than 60 above the top gain gives Gradient: top 10, bottom 90 is a
    // difference of 80. Otherwise a top gain over 60 gives Glass: top 100, bottom 100. Anything
    // else is None.
    static Look lookOf(HWND tb, int index)
    {
        RECT r = itemRect(tb, index);
        POINT t = topProbe(r), b = bottomProbe(r);
        COLORREF top = vt::windowPixel(tb, t.x, t.y), bottom = vt::windowPixel(tb, b.x, b.y);
        int topGain = brightness(top) - brightness(framePixelBehind(tb, t.x, t.y));
        int bottomGain = brightness(bottom) - brightness(framePixelBehind(tb, b.x, b.y));
        if (topGain == 0 && bottomGain == 0)
            return Look::None;
        if (bottomGain - topGain > 60)
            return Look::Gradient;
        return topGain > 60 ? Look::Glass : Look::None;
    }

    // Reads the button's pixels row by row, so two vectors compare equal only when the buttons
    // match pixel for pixel.
    static std::vector<COLORREF> buttonPixels(HWND tb, int index)
    {
        RECT r = itemRect(tb, index);
        std::vector<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(vt::windowPixel(tb, x, y));
        return out;
    }

    // The bounding box of the pixels of one colour inside the button.
    static RECT boxOf(HWND tb, int index, COLORREF colour)
    {
        // The box starts inverted, so if no pixel matches, left stays above right and any size
        // check fails. Right and bottom are exclusive.
        RECT r = itemRect(tb, index);
        RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (vt::windowPixel(tb, x, y) == colour) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
};

TEST_F(ToolbarPaint, EachStateHasItsLookAndCheckedPressedLooksPressed)
{
    giveBackground = false; // one flat colour behind every button, so buttons compare pixel for pixel
    HIMAGELIST images = makeImageList();
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 360, 30, images,
                         {
                             {kRedSquare, 1, TBSTATE_ENABLED, BTNS_BUTTON, "键"},
                             {kRedSquare, 2, TBSTATE_ENABLED | TBSTATE_PRESSED, BTNS_BUTTON, "键"},
                             {kRedSquare, 3, TBSTATE_ENABLED | TBSTATE_PRESSED | TBSTATE_CHECKED, BTNS_CHECK, "键"},
                             {kRedSquare, 4, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, "键"},
                             {kRedSquare, 5, TBSTATE_ENABLED, BTNS_BUTTON, "键"},
                         });
    });
    // Resting the pointer on the last button makes it the hot one.
    RECT hot = itemRect(tb, 4);
    moveTo(tb, hot.left + 3, (hot.top + hot.bottom) / 2);
    // Confirms the toolbar itself took button 4 as hot before any look is judged.
    ASSERT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), 4);

    struct Case {
        const char* name;
        int index;
        Look look;
    };
    const Case cases[] = {
        {"normal", 0, Look::None},
        {"pressed", 1, Look::Gradient},
        {"checked and pressed", 2, Look::Gradient},
        {"checked", 3, Look::Glass},
        {"hot", 4, Look::Glass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookOf(tb, c.index), c.look);
    }
    // A checked button held down is drawn exactly like a pressed one.
    EXPECT_EQ(buttonPixels(tb, 2), buttonPixels(tb, 1));
    EXPECT_NE(buttonPixels(tb, 3), buttonPixels(tb, 4)); // checked is brighter than hot
    DestroyWindow(w);
    ImageList_Destroy(images);
}

TEST_F(ToolbarPaint, HiddenButtonDrawsNothingAtAll)
{
    HIMAGELIST images = makeImageList();
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 200, 30, images,
                         {{kRedSquare, 1, TBSTATE_ENABLED | TBSTATE_HIDDEN | TBSTATE_CHECKED | TBSTATE_PRESSED,
                           BTNS_CHECK, "藏"},
                          {kBlueSquare, 2, TBSTATE_HIDDEN, BTNS_DROPDOWN, "藏"}});
    });
    // Counted before the paint, so any window-manager object the hidden buttons leave behind shows
    // up.
    size_t users = vt::liveUserObjects();
    repaintFully(tb);
    RECT client;
    GetClientRect(tb, &client);
    int differing = 0;
    // Every client pixel must match the frame behind it: the hidden buttons draw neither face,
    // image, text nor arrow.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            differing += vt::windowPixel(tb, x, y) != framePixelBehind(tb, x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(vt::liveUserObjects(), users);
    DestroyWindow(w);
    ImageList_Destroy(images);
}

// Image left: 2 pixels from the left edge, centred up and down. Text
// below: centred across (a dropdown in the part left of its arrow), 2
// pixels from the top.
TEST_F(ToolbarPaint, ImagesSitWhereTheLayoutPutsThem)
{
    struct Case {
        const char* name;
        DWORD style;
    };
    HIMAGELIST images = makeImageList();
    // Each layout gets its own window, since the toolbar style is fixed when it is created.
    for (const Case& c : {Case{"image left", TBSTYLE_LIST}, Case{"text below", 0}}) {
        SCOPED_TRACE(c.name);
        HWND tb = nullptr;
        HWND w = open([&](HWND p) {
            tb = makeToolbar(p, kPlacedToolbar | c.style, 10, 40, 300, 50, images,
                             {{kRedSquare, 1, TBSTATE_ENABLED, BTNS_BUTTON, "图像"},
                              {kBlueSquare, 2, TBSTATE_ENABLED, BTNS_DROPDOWN, "下拉"}});
        });
        RECT button = itemRect(tb, 0), drop = itemRect(tb, 1);
        int w0 = button.right - button.left, h0 = button.bottom - button.top;
        int w1 = drop.right - drop.left, h1 = drop.bottom - drop.top;
        RECT red = boxOf(tb, 0, RGB(200, 0, 0));
        RECT blue = boxOf(tb, 1, RGB(0, 0, 220));
        if (c.style & TBSTYLE_LIST) {
            EXPECT_EQ(red.left, button.left + 2);
            // Centred with the half pixel cut off: a 25-pixel-high button gives (25 − 16) / 2 =
            // 4.5, so the image starts 4 pixels down.
            EXPECT_EQ(red.top, int(button.top + (h0 - kImageSize) / 2.0));
            EXPECT_EQ(blue.left, drop.left + 2);
            EXPECT_EQ(blue.top, int(drop.top + (h1 - kImageSize) / 2.0));
        } else {
            EXPECT_EQ(red.left, int(button.left + (w0 - kImageSize) / 2.0));
            EXPECT_EQ(red.top, button.top + 2);
            // Centred in the width less 10 pixels for the arrow part: a 50-wide dropdown gives (50
            // − 10 − 16) / 2 = 12.
            EXPECT_EQ(blue.left, int(drop.left + (w1 - 10 - kImageSize) / 2.0));
            EXPECT_EQ(blue.top, drop.top + 2);
        }
        // Exactly 16 by 16, so the picture is drawn whole and unscaled.
        EXPECT_EQ(red.right - red.left, kImageSize);
        EXPECT_EQ(red.bottom - red.top, kImageSize);
        DestroyWindow(w);
    }
    ImageList_Destroy(images);
}

// The mixed picture's quadrants: red (200, 0, 0), white, grey, masked out.
TEST_F(ToolbarPaint, DisabledImagesKeepOnlyColouredPixelsAsGrey)
{
    // Colours means drawn as is. Grey means the coloured quadrant is greyed. Reddish means greyed
    // with a red tint.
    enum class Image { Colours, Grey, Reddish };
    struct Case {
        const char* name;
        BYTE state;
        BYTE style;
        Image image;
    };
    const std::vector<Case> cases = {
        {"enabled", TBSTATE_ENABLED, BTNS_BUTTON, Image::Colours},
        {"disabled", 0, BTNS_BUTTON, Image::Grey},
        {"enabled but indeterminate", TBSTATE_ENABLED | TBSTATE_INDETERMINATE, BTNS_CHECK, Image::Reddish},
        {"indeterminate", TBSTATE_INDETERMINATE, BTNS_BUTTON, Image::Reddish},
        {"disabled dropdown", 0, BTNS_DROPDOWN, Image::Grey},
        // A whole dropdown greys only in exactly these two states.
        {"whole dropdown, no state", 0, BTNS_WHOLEDROPDOWN, Image::Grey},
        {"whole dropdown, indeterminate", TBSTATE_INDETERMINATE, BTNS_WHOLEDROPDOWN, Image::Reddish},
        {"whole dropdown, enabled and indeterminate", TBSTATE_ENABLED | TBSTATE_INDETERMINATE, BTNS_WHOLEDROPDOWN,
         Image::Colours},
        {"whole dropdown, marked only", TBSTATE_MARKED, BTNS_WHOLEDROPDOWN, Image::Colours},
    };
    std::vector<ButtonSpec> buttons;
    for (size_t i = 0; i < cases.size(); ++i)
        buttons.push_back({kMixed, int(i) + 1, cases[i].state, cases[i].style, nullptr});
    HIMAGELIST images = makeImageList();
    HWND tb = nullptr;
    HWND w = open([&](HWND p) { tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 600, 30, images, buttons); },
                  640, 200);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        RECT r = itemRect(tb, int(i));
        // The image's top-left corner: 2 pixels from the left, centred up and down.
        int x = r.left + 2, y = r.top + (r.bottom - r.top - kImageSize) / 2;
        // Samples the middle of each 8-by-8 quadrant, at offsets 4 and 12.
        COLORREF red = vt::windowPixel(tb, x + 4, y + 4);
        COLORREF white = vt::windowPixel(tb, x + 12, y + 4);
        COLORREF grey = vt::windowPixel(tb, x + 4, y + 12);
        COLORREF masked = vt::windowPixel(tb, x + 12, y + 12);
        // The masked-out quadrant shows the frame in every state.
        EXPECT_EQ(masked, framePixelBehind(tb, x + 12, y + 12));
        switch (cases[i].image) {
        case Image::Colours:
            EXPECT_EQ(red, RGB(200, 0, 0));
            EXPECT_EQ(white, RGB(255, 255, 255));
            EXPECT_EQ(grey, RGB(128, 128, 128));
            break;
        case Image::Grey:
        case Image::Reddish:
            // Red (200, 0, 0) averages to 66 with the fraction dropped. The indeterminate tint
            // adds 20 to red, giving (86, 66, 66).
            EXPECT_EQ(red, cases[i].image == Image::Grey ? RGB(66, 66, 66) : RGB(86, 66, 66));
            // In the greyed states the white and grey quadrants are not drawn at all.
            EXPECT_EQ(white, framePixelBehind(tb, x + 12, y + 4));
            EXPECT_EQ(grey, framePixelBehind(tb, x + 4, y + 12));
            break;
        }
    }
    DestroyWindow(w);
    ImageList_Destroy(images);
}

TEST_F(ToolbarPaint, GreyingThePalestColoursNeverWrapsRed)
{
    // (255, 255, 250) averages to 253; tinted red would pass 255.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 4;
    bi.bmiHeader.biHeight = -4;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Sixteen pixels of blue 0xFA, green and red 0xFF: a 32-bit DIB stores blue in the lowest
    // byte.
    std::fill_n(static_cast<uint32_t*>(bits), 16, 0xFFFFFAu);
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    ImageList_Add(list, picture, nullptr);
    HICON icon = ImageList_GetIcon(list, 0, ILD_TRANSPARENT);
    ASSERT_TRUE(icon);

    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(target, surface);
    RECT all{0, 0, 8, 8};
    // A black surface, so a pixel the drawing misses stays black.
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Drawn at (2, 2), so pixel (3, 3) falls inside the 4-by-4 icon.
    vs::drawDisabledIcon(target, 2, 2, icon, TBSTATE_INDETERMINATE);
    EXPECT_EQ(GetPixel(target, 3, 3), RGB(255, 253, 253));
    vs::drawDisabledIcon(target, 2, 2, icon, 0);
    EXPECT_EQ(GetPixel(target, 3, 3), RGB(253, 253, 253));
    // Outside the icon, nothing changes.
    EXPECT_EQ(GetPixel(target, 0, 0), RGB(0, 0, 0));
    // No icon, no picture: nothing drawn, nothing left behind.
    size_t cached = velkaro::gfx::dcCacheCount();
    // With a null icon the call must return without adding a cached DC.
    vs::drawDisabledIcon(target, 0, 0, nullptr, 0);
    EXPECT_EQ(velkaro::gfx::dcCacheCount(), cached);

    // The surface is deselected before it is deleted, and the DCs are released after.
    SelectObject(target, old);
    DeleteObject(surface);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
    ImageList_Destroy(list);
    DeleteObject(picture);
}

TEST_F(ToolbarPaint, SeparatorsAreEtchedLinesAndAWrappedOneSpansTheToolbar)
{
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 60, nullptr,
                         {{-1, 1, TBSTATE_ENABLED | TBSTATE_WRAP, BTNS_BUTTON, "甲"},
                          {0, 0, TBSTATE_ENABLED, BTNS_SEP, nullptr},
                          {-1, 2, TBSTATE_ENABLED, BTNS_BUTTON, "乙"},
                          {0, 0, TBSTATE_ENABLED, BTNS_SEP, nullptr},
                          {-1, 3, TBSTATE_ENABLED, BTNS_BUTTON, "丙"}});
    });
    RECT client;
    GetClientRect(tb, &client);
    // Positive where the separator lightens the frame, negative where it darkens it.
    auto gain = [&](int x, int y) { return brightness(vt::windowPixel(tb, x, y)) - brightness(framePixelBehind(tb, x, y)); };

    // Vertical: a dark line with a light one right of it, at the middle.
    RECT upright = itemRect(tb, 3);
    // A left edge past 9 shows this separator follows a button in its row instead of starting one.
    ASSERT_GT(upright.left, 9);
    int middle = (upright.top + upright.bottom) / 2;
    // The two-pixel line pair centred in the item: a 9-wide item at 100 gives 100 + 3.5, cut to
    // 103. One pixel either side is searched.
    int lineX = int(upright.left + (upright.right - upright.left - 2) / 2.0);
    bool etched = false;
    for (int x = lineX - 1; x <= lineX + 1; ++x)
        etched |= gain(x, middle) < -20 && gain(x + 1, middle) > 20;
    EXPECT_TRUE(etched);

    // The wrapped one begins the second row: a line across the toolbar.
    RECT across = itemRect(tb, 1);
    ASSERT_EQ(across.left, 0);
    // The etched pair is looked for about 5 pixels above the wrapped item's bottom, one pixel up
    // or down.
    int lineY = across.bottom - 5;
    // Sampled near the left edge, the middle and near the right edge, so the line must span the
    // whole client width.
    for (int x : {across.left + 10, int(client.right / 2), int(client.right - 10)}) {
        SCOPED_TRACE(x);
        bool found = false;
        for (int y = lineY - 1; y <= lineY + 1; ++y)
            found |= gain(x, y) < -20 && gain(x, y + 1) > 20;
        EXPECT_TRUE(found);
    }
    // ... and no upright line in it.
    int mid = across.left + 3;
    EXPECT_EQ(gain(mid, (across.top + across.bottom) / 2), 0);
    DestroyWindow(w);
}

// Text is smoothed over the flat black background, so each text pixel is
// the text colour scaled by its coverage: its hue tells the colour.
TEST_F(ToolbarPaint, TextTakesTheToolbarColourOrGrey)
{
    giveBackground = false;
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 30, nullptr,
                         {{-1, 1, TBSTATE_ENABLED, BTNS_BUTTON, "字字"},
                          {-1, 2, 0, BTNS_BUTTON, "字字"},
                          {-1, 3, TBSTATE_ENABLED | TBSTATE_INDETERMINATE, BTNS_BUTTON, "字字"}});
        // Set while the window is being opened, so the first paint already uses red.
        vs::setPropInt(tb, vs::kPropTextColor, int(RGB(255, 0, 0)));
    });
    struct Case {
        const char* name;
        int index;
        bool red;
    };
    for (const Case& c : {Case{"enabled", 0, true}, Case{"disabled", 1, false}, Case{"indeterminate", 2, false}}) {
        SCOPED_TRACE(c.name);
        int redPixels = 0, greyPixels = 0, otherPixels = 0;
        RECT r = itemRect(tb, c.index);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                COLORREF p = vt::windowPixel(tb, x, y);
                // Pixels where the frame shows through are neither text nor face, so they are
                // skipped.
                if (p == framePixelBehind(tb, x, y))
                    continue;
                // Over black, smoothing only scales the colour: red text keeps green and blue at
                // zero, and grey keeps all three channels equal.
                if (GetGValue(p) == 0 && GetBValue(p) == 0)
                    ++redPixels;
                else if (GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p))
                    ++greyPixels;
                else
                    ++otherPixels;
            }
        EXPECT_GT(c.red ? redPixels : greyPixels, 20);
        EXPECT_EQ(c.red ? greyPixels : redPixels, 0);
        // No pixel of any other hue, so no face or tint was drawn under the text.
        EXPECT_EQ(otherPixels, 0);
    }
    DestroyWindow(w);
}

TEST_F(ToolbarPaint, HoverIsPaintedOncePerButton)
{
    giveBackground = false;
    HIMAGELIST images = makeImageList();
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 30, images,
                         {{kRedSquare, 1, TBSTATE_ENABLED, BTNS_BUTTON, "甲"},
                          {kBlueSquare, 2, TBSTATE_ENABLED, BTNS_BUTTON, "乙"}});
    });
    RECT a = itemRect(tb, 0), b = itemRect(tb, 1);
    int y = (a.top + a.bottom) / 2;
    // Counts the messages reaching the toolbar from here on.
    vt::MessageSpy spy(tb);
    // A dozen moves across one button. Only the first, which makes it hot, should cause a paint.
    for (int x = a.left + 2; x < a.right - 2; x += 6)
        moveTo(tb, x, y);
    EXPECT_EQ(spy.count(WM_PAINT), 1u);
    EXPECT_EQ(lookOf(tb, 0), Look::Glass);
    EXPECT_EQ(lookOf(tb, 1), Look::None);

    for (int x = b.left + 2; x < b.right - 2; x += 6)
        moveTo(tb, x, y);
    // Moving to the second button adds exactly one paint, which clears the first and lights the
    // second.
    EXPECT_EQ(spy.count(WM_PAINT), 2u);
    EXPECT_EQ(lookOf(tb, 0), Look::None);
    EXPECT_EQ(lookOf(tb, 1), Look::Glass);

    // Leaving the toolbar takes the hot look away.
    moveTo(w, 5, 200);
    EXPECT_EQ(spy.count(WM_MOUSELEAVE), 1u);
    EXPECT_EQ(lookOf(tb, 1), Look::None);
    // Tracking is disarmed on leave, so the next entry must request it again.
    EXPECT_EQ(vs::toolbarEntryOf(tb)->mouseTracked, 0);
    DestroyWindow(w);
    ImageList_Destroy(images);
}

TEST_F(ToolbarPaint, ClickShowsPressedThenTheCheckedLook)
{
    giveBackground = false;
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 30, nullptr,
                         {{-1, 1, TBSTATE_ENABLED, BTNS_CHECK, "开关"}});
    });
    RECT r = itemRect(tb, 0);
    moveTo(tb, r.left + 3, r.top + 3);
    vt::mouseDown();
    vt::pumpUntilIdle();
    // While the button is held, it shows the pressed look.
    EXPECT_EQ(lookOf(tb, 0), Look::Gradient);
    // The release alone, with no mouse move after it, must not leave the
    // pressed look standing.
    vt::mouseUp();
    vt::pumpUntilIdle();
    // Queried by command id 1, not by index.
    EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONCHECKED, 1, 0));
    EXPECT_EQ(lookOf(tb, 0), Look::Glass);
    DestroyWindow(w);
}

TEST_F(ToolbarPaint, ProgramStateChangesShowWithoutTheMouse)
{
    giveBackground = false;
    HIMAGELIST images = makeImageList();
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 30, images,
                         {{kRedSquare, 1, TBSTATE_ENABLED, BTNS_BUTTON, "甲"},
                          {kRedSquare, 2, TBSTATE_ENABLED, BTNS_CHECK, "乙"}});
    });
    RECT r = itemRect(tb, 0);
    // The middle of the first button's image, 2 + 8 pixels from its left edge and halfway down.
    POINT image{r.left + 2 + 8, r.top + (r.bottom - r.top) / 2};
    EXPECT_EQ(vt::windowPixel(tb, image.x, image.y), RGB(200, 0, 0));
    // Both changes come from the program, by command id, with no pointer over the toolbar.
    SendMessageA(tb, TB_ENABLEBUTTON, 1, FALSE);
    SendMessageA(tb, TB_CHECKBUTTON, 2, TRUE);
    vt::pumpUntilIdle();
    // The same greyed red as a disabled image elsewhere.
    EXPECT_EQ(vt::windowPixel(tb, image.x, image.y), RGB(66, 66, 66));
    EXPECT_EQ(lookOf(tb, 1), Look::Glass);
    DestroyWindow(w);
    ImageList_Destroy(images);
}

// A paint with nothing stale copies the stored picture from the window's
// composite image instead of drawing the buttons again.
TEST_F(ToolbarPaint, OtherPaintsCopyTheStoredPicture)
{
    HIMAGELIST images = makeImageList();
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 30, images,
                         {{kRedSquare, 1, TBSTATE_ENABLED, BTNS_BUTTON, "甲"}});
    });
    RECT client;
    GetClientRect(tb, &client);
    std::vector<COLORREF> before;
    for (int x = 0; x < client.right; x += 3)
        before.push_back(vt::windowPixel(tb, x, client.bottom / 2));

    // The composite image holds the painted toolbar.
    int slot = vs::findSkinSlot(w);
    POINT origin{0, 0};
    ClientToScreen(tb, &origin);
    ScreenToClient(w, &origin);
    EXPECT_EQ(GetPixel(vs::skinAt(slot).compositeDc, origin.x + 10, origin.y + client.bottom / 2),
              vt::windowPixel(tb, 10, client.bottom / 2));

    // Behind the skin's back: scribble on the toolbar and check the button
    // in its own procedure.
    HDC dc = GetDC(tb);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(tb, dc);
    CallWindowProcA(vs::propProc(tb, vs::kPropToolbarPrevProc), tb, TB_CHECKBUTTON, 1, TRUE);
    // With nothing marked stale, this paint takes the copy path.
    InvalidateRect(tb, nullptr, FALSE);
    vt::pumpUntilIdle();
    std::vector<COLORREF> after;
    for (int x = 0; x < client.right; x += 3)
        after.push_back(vt::windowPixel(tb, x, client.bottom / 2));
    // The scribble is covered by the stored picture, and the check made behind the skin's back is
    // not shown.
    EXPECT_EQ(after, before);
    EXPECT_EQ(lookOf(tb, 0), Look::None);
    DestroyWindow(w);
    ImageList_Destroy(images);
}

// A press on the sizing border that sizes nothing still renders the frame
// again at the next paint, with a composite image that holds no toolbar: the
// toolbar then draws its buttons again rather than copy the bare frame.
TEST_F(ToolbarPaint, ARenderOfTheFrameLeavesTheButtonsDrawn)
{
    // Makes the window sizable, so the press lands on a sizing border.
    attachOptions.resizable = 1;
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 30, nullptr,
                         {{I_IMAGENONE, 1, TBSTATE_ENABLED, BTNS_BUTTON, "甲"}});
    });
    RECT frame;
    GetWindowRect(w, &frame);
    // One pixel inside the bottom edge, at its middle, which is the sizing border.
    vt::mouseMove((frame.left + frame.right) / 2, frame.bottom - 1);
    vt::mouseDown();
    vt::mouseUp();
    vt::pumpUntilIdle();
    // The border press left the window marked for a full repaint.
    ASSERT_EQ(skinOf(w).needsFullRepaint, 1);
    // The window paints (and renders), then the toolbar alone.
    for (HWND painted : {w, tb}) {
        InvalidateRect(painted, nullptr, FALSE);
        UpdateWindow(painted);
    }
    vt::pumpUntilIdle();
    EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    DestroyWindow(w);
}

// Buttons squeezed to nothing by a program that answers TB_GETITEMRECT
// itself: the looks whose geometry divides by the button's size are drawn
// without dividing by zero, and leave nothing behind.
WNDPROC g_toolbarOwnProc = nullptr;
// The rectangle squeezingProc reports for every button.
RECT g_squeezedItem{};

// Answers every item-rectangle query with the squeezed rectangle and passes all else to the
// toolbar's saved procedure. A null rectangle pointer is passed on too.
LRESULT CALLBACK squeezingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == TB_GETITEMRECT && lp) {
        *reinterpret_cast<RECT*>(lp) = g_squeezedItem;
        return TRUE;
    }
    return CallWindowProcA(g_toolbarOwnProc, hwnd, msg, wp, lp);
}

TEST_F(ToolbarPaint, SqueezedButtonsPaintWithoutFault)
{
    HIMAGELIST images = makeImageList();
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 300, 30, images,
                         {{kRedSquare, 1, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, "甲"},
                          {kRedSquare, 2, TBSTATE_ENABLED | TBSTATE_PRESSED, BTNS_DROPDOWN, "乙"},
                          {kMixed, 3, TBSTATE_INDETERMINATE, BTNS_BUTTON, "丙"},
                          {kBlueSquare, 4, TBSTATE_ENABLED, BTNS_BUTTON, "丁"}});
    });
    // Making button 3 hot brings the hot look into the squeezed paints as well.
    SendMessageA(tb, TB_SETHOTITEM, 3, 0);
    g_toolbarOwnProc = vs::propProc(tb, vs::kPropToolbarPrevProc);
    // Swapped into the skin's saved previous procedure, so every item-rectangle query the skin
    // passes on now gets the squeezed answer.
    vs::setPropProc(tb, vs::kPropToolbarPrevProc, &squeezingProc);
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects(), users = vt::liveUserObjects();
    // All start at (20, 5): zero width, width 3, zero height, zero both ways, and 2 by 2.
    const RECT items[] = {{20, 5, 20, 25}, {20, 5, 23, 25}, {20, 5, 60, 5}, {20, 5, 20, 5}, {20, 5, 22, 7}};
    for (const RECT& item : items) {
        SCOPED_TRACE(item.right - item.left);
        g_squeezedItem = item;
        repaintFully(tb);
        // Objects are counted after each paint, so every squeezed size must leave none behind.
        EXPECT_EQ(vt::liveGdiObjects(), gdi);
        EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
        EXPECT_EQ(vt::liveUserObjects(), users);
    }
    // Restored before the window goes, so destruction reaches the toolbar's real procedure.
    vs::setPropProc(tb, vs::kPropToolbarPrevProc, g_toolbarOwnProc);
    DestroyWindow(w);
    ImageList_Destroy(images);
}

TEST_F(ToolbarPaint, RepeatedPaintsLeaveNoObjectsBehind)
{
    HIMAGELIST images = makeImageList();
    HWND list = nullptr, below = nullptr;
    // One button of each kind the painter treats apart: pressed, checked, separator, disabled,
    // indeterminate check group, dropdown and whole dropdown.
    std::vector<ButtonSpec> buttons = {
        {kRedSquare, 1, TBSTATE_ENABLED | TBSTATE_PRESSED, BTNS_BUTTON, "按下"},
        {kBlueSquare, 2, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, "选中"},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, nullptr},
        {kMixed, 3, 0, BTNS_BUTTON, "禁用"},
        {kMixed, 4, TBSTATE_INDETERMINATE, BTNS_CHECKGROUP, "不定"},
        {kBlueSquare, 5, TBSTATE_ENABLED, BTNS_DROPDOWN, "下拉"},
        {kRedSquare, 6, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_WHOLEDROPDOWN, "整体"},
    };
    HWND w = open(
        [&](HWND p) {
            list = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 600, 30, images, buttons);
            // The same buttons in the text-below layout, with no images.
            below = makeToolbar(p, kPlacedToolbar, 10, 80, 600, 50, nullptr, buttons);
        },
        640, 200);
    RECT hot = itemRect(list, 5);
    // Makes the dropdown hot, so the hot look is repainted in every round.
    moveTo(list, hot.left + 2, hot.top + 4);
    // The first paints happen before the counts are taken, so anything a first paint sets up for
    // later is not counted as left behind.
    repaintFully(list);
    repaintFully(below);
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects(), users = vt::liveUserObjects();
    size_t cached = velkaro::gfx::dcCacheCount();
    // Twenty rounds, each of two full repaints and one copy from the stored picture.
    for (int i = 0; i < 20; ++i) {
        repaintFully(list);
        repaintFully(below);
        InvalidateRect(list, nullptr, FALSE); // a copy from the stored picture
        UpdateWindow(list);
    }
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
    EXPECT_EQ(vt::liveUserObjects(), users);
    EXPECT_EQ(velkaro::gfx::dcCacheCount(), cached);
    DestroyWindow(w);
    ImageList_Destroy(images);
}

} // namespace
} // namespace toolbar_test
