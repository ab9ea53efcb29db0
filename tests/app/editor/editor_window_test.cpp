// The editor window as the user meets it: overlay 0 over the photograph when
// it opens, one overlay per chosen style, and the caption, sound and layout.
#include "tests/app/support/program_fixture.h"

#include "skin/core/caption_button.h"

#include <velkaro/assets.h>

#include <mmsystem.h>

#include <commctrl.h>
#include <string>

namespace {

using namespace program_test;

// Where each overlay's frame is opaque (the left edge and the top edge) and
// its colour there; overlay 0 has no frame.
const Rgb kFrameColours[] = {{0, 0, 0}, {39, 115, 194}, {255, 72, 98}, {244, 11, 242}, {11, 244, 198}, {237, 251, 0}};
const POINT kFramePoints[] = {{3, 120}, {80, 3}, {155, 200}};
// An opaque pixel of the badge row, the same in every overlay.
const POINT kBadgePoint{24, 12};
const Rgb kBadgeColour{249, 187, 44};
// A point no overlay covers: the photograph shows through.
const POINT kMiddle{80, 124};

// The built-in photograph's pixel behind an area pixel, where the photograph
// (147 x 227) is scaled to cover the 160 x 248 area and centred.
Rgb photoPixelBehind(POINT p)
{
    velkaro::assets::Blob photo = velkaro::assets::defaultPhotoImage();
    gfx::Bitmap bitmap;
    EXPECT_TRUE(bitmap.fromBytes({photo.data, photo.size}));
    double scale = std::max(160.0 / bitmap.width(), 248.0 / bitmap.height());
    double left = (160 - bitmap.width() * scale) / 2;
    double top = (248 - bitmap.height() * scale) / 2;
    return rgbOfArgb(bitmap.getPixel(int((p.x + 0.5 - left) / scale), int((p.y + 0.5 - top) / scale)));
}

class EditorTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_NE(openEditor(), nullptr);
    }
    bool showsFrame(int overlay) const
    {
        for (POINT p : kFramePoints)
            if (areaPixel(p.x, p.y) != kFrameColours[overlay])
                return false;
        return true;
    }
    int framesShown() const
    {
        int n = 0;
        for (int i = 1; i < velkaro::assets::kOverlayCount; ++i)
            n += showsFrame(i);
        return n;
    }
};

TEST_F(EditorTest, OpensWithOverlayZeroOverThePhotograph)
{
    EXPECT_EQ(area().objectCount(), 1);
    EXPECT_EQ(areaPixel(kBadgePoint.x, kBadgePoint.y), kBadgeColour);
    EXPECT_EQ(framesShown(), 0);
    EXPECT_LE(distance(areaPixel(kMiddle.x, kMiddle.y), photoPixelBehind(kMiddle)), 24);
    // The photograph reaches every edge of the area: the last column and rows
    // are outside the 159 x 246 overlay.
    for (POINT p : {POINT{159, 124}, POINT{80, 247}, POINT{0, 247}})
        EXPECT_LE(distance(areaPixel(p.x, p.y), photoPixelBehind(p)), 40) << p.x << "," << p.y;

    // Nothing is chosen: the style list's text is empty and it shows its prompt.
    HWND styles = item(app::kStyleListId);
    char text[64];
    EXPECT_EQ(GetWindowTextA(styles, text, sizeof text), 0);
    EXPECT_EQ(SendMessageA(styles, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(styles, CB_GETCOUNT, 0, 0), 6);
    char16_t banner[16] = {};
    SendMessageA(styles, CB_GETCUEBANNER, reinterpret_cast<WPARAM>(banner), 16);
    EXPECT_EQ(std::u16string(banner), u"请选择！");
    int dark = 0;
    for (int x = 2; x < 60; ++x)
        for (int y = 3; y < 17; ++y)
            dark += GetRValue(vt::windowPixel(styles, x, y)) < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(EditorTest, StyleListIsTwentyHighAndDropsEveryStyle)
{
    // The form creates it taller, for its dropped list: on Win32 that height
    // includes the list.
    HWND styles = item(app::kStyleListId);
    RECT r;
    GetWindowRect(styles, &r);
    EXPECT_EQ(r.right - r.left, 143);
    EXPECT_EQ(r.bottom - r.top, 20);
    SendMessageA(styles, CB_SHOWDROPDOWN, TRUE, 0);
    vt::pumpUntilIdle();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SendMessageA(styles, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    RECT shown, last;
    GetClientRect(info.hwndList, &shown);
    ASSERT_NE(SendMessageA(info.hwndList, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&last)), LB_ERR);
    EXPECT_EQ(SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_LE(last.bottom, shown.bottom) << "all six styles show without scrolling";
    SendMessageA(styles, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(EditorTest, GreetsWithTheJingleWithoutWaitingForIt)
{
    auto sounds = vt::soundsPlayed();
    ASSERT_EQ(sounds.size(), 1u);
    velkaro::assets::Blob jingle = velkaro::assets::greetingSoundFile();
    EXPECT_EQ(sounds[0].bytes, std::vector<unsigned char>(jingle.data, jingle.data + jingle.size));
    EXPECT_EQ(sounds[0].flags & (SND_MEMORY | SND_ASYNC), DWORD(SND_MEMORY | SND_ASYNC));
}

TEST_F(EditorTest, IsTheOnlyWindowAndSkinnedWithMinimizeAndClose)
{
    ASSERT_EQ(velkaro::skin::skinRegistry().count(), 1);
    const velkaro::skin::WindowSkin& record = velkaro::skin::skinAt(1);
    EXPECT_EQ(record.hwnd, m_editor);
    ASSERT_EQ(record.captionButtons.count(), 2);
    EXPECT_EQ(record.captionButtons.at(1).kind, velkaro::skin::kCaptionMinimize);
    EXPECT_EQ(record.captionButtons.at(2).kind, velkaro::skin::kCaptionClose);
    RECT r;
    GetWindowRect(m_editor, &r);
    EXPECT_EQ(r.right - r.left, 226);
    EXPECT_EQ(r.bottom - r.top, 388);
    GetWindowRect(item(app::kPictureAreaId), &r);
    MapWindowPoints(nullptr, m_editor, reinterpret_cast<POINT*>(&r), 2);
    RECT expected{31, 41, 191, 289};
    EXPECT_TRUE(EqualRect(&r, &expected));
    screenshot(m_editor, "editor-opened.png");
}

TEST_F(EditorTest, EachStyleReplacesTheOverlay)
{
    for (int style : {1, 2, 3, 4, 5, 0, 3}) {
        SCOPED_TRACE(style);
        ASSERT_TRUE(chooseStyle(style));
        EXPECT_EQ(area().objectCount(), 1);
        EXPECT_EQ(areaPixel(kBadgePoint.x, kBadgePoint.y), kBadgeColour);
        if (style == 0) {
            EXPECT_EQ(framesShown(), 0);
        } else {
            EXPECT_TRUE(showsFrame(style));
            EXPECT_EQ(framesShown(), 1);
        }
        EXPECT_LE(distance(areaPixel(kMiddle.x, kMiddle.y), photoPixelBehind(kMiddle)), 24);
        screenshot(m_editor, "editor-style-" + std::to_string(style) + ".png");
    }
}

TEST_F(EditorTest, AStyleChosenInTheListStaysWhenTheFocusMovesOn)
{
    // Win32 tells the editor CBN_SELENDCANCEL when the focus leaves the
    // closed list; the style chosen before is no longer the list's to undo.
    ASSERT_TRUE(chooseStyle(3));
    ASSERT_TRUE(showsFrame(3));
    SetFocus(item(app::kChangeButtonId));
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(item(app::kStyleListId), CB_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(showsFrame(3));
    EXPECT_EQ(framesShown(), 1);
}

// The mouse rests on the close button, goes straight onto the style list and
// drops it down; a click on the window's empty part closes the list, and
// the release that ends that click is no click on the close button.
TEST_F(EditorTest, ClosingADroppedListUnderTheCaptionClosesNothing)
{
    const velkaro::skin::WindowSkin& record = velkaro::skin::skinAt(1);
    const velkaro::skin::FloatRect& close = record.captionButtons.at(2).bounds;
    POINT onClose{LONG(close.x + close.width / 2), LONG(close.y + close.height / 2)};
    ClientToScreen(m_editor, &onClose);
    vt::mouseMove(onClose.x, onClose.y);
    vt::pumpUntilIdle();
    ASSERT_TRUE(app::clickControl(item(app::kStyleListId)));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessageA(item(app::kStyleListId), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_TRUE(IsWindowVisible(info.hwndList));

    POINT empty{200, 330};
    ClientToScreen(m_editor, &empty);
    vt::click(empty.x, empty.y);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
    EXPECT_TRUE(IsWindow(m_editor));
}

TEST_F(EditorTest, NoSelectionLeavesNoOverlay)
{
    ASSERT_TRUE(chooseStyle(2));
    HWND styles = item(app::kStyleListId);
    SendMessageA(styles, CB_SETCURSEL, WPARAM(-1), 0);
    SendMessageA(m_editor, WM_COMMAND, MAKEWPARAM(app::kStyleListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(styles));
    vt::pumpUntilIdle();
    EXPECT_EQ(area().objectCount(), 0);
    EXPECT_EQ(framesShown(), 0);
    EXPECT_NE(areaPixel(kBadgePoint.x, kBadgePoint.y), kBadgeColour);
}

} // namespace
