// Pictures dropped on the editor or pasted into it: the first file that opens
// becomes the photo; a drop or paste that brings no usable picture keeps the
// photo and says why in one message, with the same reasons the change
// button gives. Ctrl+V and Shift+Insert reach the editor through its
// shortcuts, whichever of its controls has the focus.
#include "tests/app/support/program_fixture.h"

#include "app/clipboard_picture.h"
#include "app/dialog_keyboard.h"
#include "app/file_problems.h"

#include <cstring>

namespace {

using namespace program_test;

constexpr uint32_t kGreen = 0xFF20C040, kBlue = 0xFF2040E0;
const Rgb kGreenRgb = rgbOfArgb(kGreen), kBlueRgb = rgbOfArgb(kBlue);
constexpr POINT kMiddle{80, 160}; // below the overlay's badges, inside every frame

std::vector<unsigned char> solid(uint32_t argb, const char* format = gfx::kPngFormatText)
{
    return makePicture(40, 60, [=](int, int) { return argb; }, format);
}

std::vector<unsigned char> textBytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

class DropPasteTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_NE(openEditor(), nullptr);
        vt::clearRecords();
        vt::clearDesktopSelection();
        writeBytes(m_files / "green.png", solid(kGreen));
        writeBytes(m_files / "blue.bmp", solid(kBlue, kBmpFormat));
        writeBytes(m_files / "notes.txt", textBytes("not a picture"));
        fs::create_directory(m_files / "album");
    }

    std::string file(const char* name) const { return (m_files / name).string(); }
    Rgb middle() const { return areaPixel(kMiddle.x, kMiddle.y); }
    std::vector<vt::ShownMessageBox> boxes() const { return vt::messageBoxesShown(); }

    bool drop(const std::vector<std::string>& files, HWND on = nullptr)
    {
        bool accepted = vt::dropFiles(on ? on : m_editor, files);
        vt::pumpUntilIdle();
        return accepted;
    }

    // Presses a key with a modifier where the focus is, and pumps the way the
    // program's message loop does, shortcuts first.
    void chord(unsigned modifier, unsigned key, const char* typed = nullptr)
    {
        vt::keyDown(modifier);
        vt::pressKey(key, typed);
        vt::keyUp(modifier);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!app::translateEditorShortcut(m))
                app::dispatchWithDialogKeys(m);
    }
    void pasteKeys() { chord(VK_CONTROL, 'V', "\x16"); }

    ScratchFolder m_files;
};

TEST_F(DropPasteTest, TheFirstDroppedFileThatOpensBecomesThePhoto)
{
    const Rgb before = middle();
    ASSERT_NE(before, kGreenRgb);
    // Dropped on the picture area, on a button or on the window itself: the
    // editor takes it.
    EXPECT_TRUE(drop({file("notes.txt"), file("missing.jpg"), file("green.png"), file("blue.bmp")},
                     item(app::kPictureAreaId)));
    EXPECT_EQ(middle(), kGreenRgb);
    EXPECT_TRUE(boxes().empty()) << "a picture was found: no complaint about the others";
    EXPECT_EQ(area().objectCount(), 1) << "the overlay stays";

    EXPECT_TRUE(drop({file("blue.bmp")}, item(app::kSaveButtonId)));
    EXPECT_EQ(middle(), kBlueRgb);
    screenshot(m_editor, "editor_after_drop.png");
}

TEST_F(DropPasteTest, ADropWithNothingUsableKeepsThePhotoAndSaysWhyForEachFile)
{
    const std::vector<Rgb> before = areaPixels();
    EXPECT_TRUE(drop({file("notes.txt"), file("missing.jpg"), file("album")}));
    EXPECT_TRUE(areaPixels() == before);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "这些文件都无法作为图片打开：\n\n" + file("notes.txt") + "\n" + app::kNotAPicture + "\n\n" +
                                 file("missing.jpg") + "\n找不到这个文件。\n\n" + file("album") +
                                 "\n这是一个文件夹，不是文件。");
    EXPECT_EQ(shown[0].type & MB_ICONMASK, UINT(MB_ICONERROR));

    // One file is told exactly as the change button tells it.
    vt::clearRecords();
    drop({file("notes.txt")});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, app::fileProblemText(app::FileTask::Open, file("notes.txt"), app::kNotAPicture));

    // Many files: the first few are listed, the rest counted.
    vt::clearRecords();
    std::vector<std::string> many;
    for (int i = 0; i < 8; ++i)
        many.push_back(file("notes.txt"));
    drop(many);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("还有 3 个文件也无法打开。"), std::string::npos);
    EXPECT_TRUE(areaPixels() == before);
}

TEST_F(DropPasteTest, APictureOnTheClipboardIsPastedWithCtrlVOrShiftInsert)
{
    SetFocus(item(app::kStyleListId));
    vt::setClipboardFromOutside("image/png", solid(kGreen));
    pasteKeys();
    EXPECT_EQ(middle(), kGreenRgb);
    EXPECT_TRUE(boxes().empty());

    // A DIB the program or another one put there, with the focus on a button.
    SetFocus(item(app::kChangeButtonId));
    vt::setClipboardFromOutside("image/bmp", solid(kBlue, kBmpFormat));
    chord(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(middle(), kBlueRgb);

    // Files copied in a file manager paste like a drop.
    vt::setClipboardFromOutside("text/uri-list", textBytes("file://" + file("notes.txt") + "\r\nfile://" +
                                                           file("green.png") + "\r\n"));
    pasteKeys();
    EXPECT_EQ(middle(), kGreenRgb);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DropPasteTest, APasteWithoutAUsablePictureKeepsThePhotoAndSaysWhy)
{
    const std::vector<Rgb> before = areaPixels();
    const std::vector<unsigned char> png = solid(kGreen);
    struct Case {
        const char* name;
        std::vector<vt::OutsideData> content;
        std::string reason;
    } cases[] = {
        {"nothing", {}, app::kNoPictureOnClipboard},
        {"text", {{"UTF8_STRING", textBytes("hello")}}, app::kNoPictureOnClipboard},
        {"cut png", {{"image/png", std::vector<unsigned char>(png.begin(), png.begin() + 30)}},
         app::kClipboardNotAPicture},
        {"text as png", {{"image/png", textBytes("no picture")}}, app::kClipboardNotAPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::clearRecords();
        vt::setClipboardFromOutside(c.content);
        pasteKeys();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "无法粘贴图片：\n\n" + c.reason);
        EXPECT_TRUE(areaPixels() == before);
    }
    // Copied files none of which opens: the drop's message.
    vt::clearRecords();
    vt::setClipboardFromOutside("text/uri-list", textBytes("file://" + file("notes.txt") + "\r\n"));
    pasteKeys();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, app::fileProblemText(app::FileTask::Open, file("notes.txt"), app::kNotAPicture));
    EXPECT_TRUE(areaPixels() == before);
}

TEST_F(DropPasteTest, TheShortcutsBelongToTheEditorAlone)
{
    vt::setClipboardFromOutside("image/png", solid(kGreen));
    // Ctrl+C, Ctrl+Shift+V and the start window's Ctrl+V paste nothing.
    chord(VK_CONTROL, 'C', "\x03");
    MSG m{m_start, WM_KEYDOWN, 'V', 0, 0, {}};
    vt::keyDown(VK_CONTROL);
    vt::pumpUntilIdle();
    EXPECT_FALSE(app::translateEditorShortcut(m));
    vt::keyUp(VK_CONTROL);
    vt::pumpUntilIdle();
    EXPECT_NE(middle(), kGreenRgb);
    EXPECT_TRUE(boxes().empty());
}

TEST(ClipboardPicture, ADibBecomesABmpFileOnlyWhenItsHeaderFitsItsBytes)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 2;
    std::vector<unsigned char> dib(sizeof h + 2 * sizeof(RGBQUAD) + 4 * 2);
    std::memcpy(dib.data(), &h, sizeof h);
    std::vector<unsigned char> bmp = app::bmpFileFromDib(dib.data(), dib.size());
    ASSERT_EQ(bmp.size(), 14 + dib.size());
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[10], 14 + sizeof h + 8) << "the bits follow the two-colour table";
    EXPECT_TRUE(app::bmpFileFromDib(dib.data(), dib.size() - 1).empty());
    h.biBitCount = 32;
    h.biCompression = BI_BITFIELDS;
    std::memcpy(dib.data(), &h, sizeof h);
    EXPECT_TRUE(app::bmpFileFromDib(dib.data(), dib.size()).empty()) << "masks and 32-bit rows do not fit";
    h.biHeight = -100000;
    std::memcpy(dib.data(), &h, sizeof h);
    EXPECT_TRUE(app::bmpFileFromDib(dib.data(), dib.size()).empty());
    EXPECT_TRUE(app::bmpFileFromDib(nullptr, 0).empty());
}

} // namespace
