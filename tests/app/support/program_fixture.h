// The program on the headless screen, opened the way a user opens it: the
// start window, then a click on its load button for the editor. Helpers read
// the picture area's pixels and make small picture files.
#pragma once

#include "app/editor_window.h"
#include "app/headless_driver.h"
#include "app/picture_area.h"
#include "app/program.h"
#include "app/start_window.h"
#include "skin/core/engine.h"
#include "skin/core/registry.h"

#include <gtest/gtest.h>
#include <velkaro/gfx/bitmap.h>
#include <velkaro/testing.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace program_test {

namespace fs = std::filesystem;
namespace app = velkaro::app;
namespace gfx = velkaro::gfx;
namespace vt = velkaro::testing;

// These are the picture area's size in pixels. areaPixels reads each pixel in row order, which is
// 160 × 248 = 39680 reads.
inline constexpr int kAreaWidth = 160;
inline constexpr int kAreaHeight = 248;
inline constexpr const char* kJpegFormat = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kBmpFormat = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";

// Defaulted equality and the stream operator below let gtest compare colours and print them when
// they differ.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// A COLORREF keeps red in its low byte. rgbOfArgb instead takes red from bits 16 to 23 and drops
// alpha, so 0xFF102030 gives (16, 32, 48).
inline Rgb rgbOf(COLORREF c) { return {int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))}; }
inline Rgb rgbOfArgb(uint32_t argb) { return {int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255)}; }
// Returns the largest difference on any single channel. For example, (10, 20, 30) against (13, 18,
// 30) gives 3.
inline int distance(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A picture file image drawn pixel by pixel; format is a GDI+ format GUID text.
inline std::vector<unsigned char> makePicture(int width, int height, const std::function<uint32_t(int, int)>& argb,
                                              const char* format = gfx::kPngFormatText)
{
    // An empty vector means the bitmap could not be created. Otherwise argb is called once per
    // pixel, row by row, before the bitmap is encoded.
    gfx::Bitmap bitmap;
    if (!bitmap.create(width, height))
        return {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, argb(x, y));
    return bitmap.saveToBytes(format);
}

inline void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    // The temporary stream opens, writes and closes within this one statement.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<unsigned char> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, because the stream fails at once.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vk-app-XXXXXX").string();
        // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder. If it fails,
        // m_path stays empty.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // The error_code overload reports failures through ignored instead of throwing from the
        // destructor.
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // Entries come back in directory order, which is unspecified.
        for (const auto& entry : fs::directory_iterator(m_path))
            out.push_back(entry.path().filename().string());
        return out;
    }

private:
    fs::path m_path;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::startHeadless(1024, 768));
        vt::clearRecords();
        vt::clearQuit();
        app::initRuntime();
        velkaro::skin::createGlobalLists();
        velkaro::skin::initSkinEngine();
        m_start = app::createStartWindow();
        ASSERT_NE(m_start, nullptr);
        ShowWindow(m_start, SW_SHOW);
        vt::pumpUntilIdle();
    }
    void TearDown() override
    {
        // FindWindowA finds one window at a time and a destroyed window is no longer found, so
        // each loop removes every window of its class.
        for (const char* cls : {app::kStartWindowClass, app::kEditorWindowClass})
            while (HWND w = FindWindowA(cls, nullptr))
                DestroyWindow(w);
        vt::pumpUntilIdle();
        velkaro::skin::shutdownGdiplus();
        velkaro::skin::releaseSkinEngine();
    }

    // Opens the editor with a click on the start window's load button.
    HWND openEditor()
    {
        // item, area and areaPixel all go through m_editor, so openEditor must run before them. If
        // no editor appears, m_editor is null.
        EXPECT_TRUE(app::clickControl(GetDlgItem(m_start, app::kLoadButtonId)));
        m_editor = FindWindowA(app::kEditorWindowClass, nullptr);
        return m_editor;
    }

    HWND item(int id) const { return GetDlgItem(m_editor, id); }
    app::PictureArea area() const { return app::PictureArea(item(app::kPictureAreaId)); }
    // The coordinates are relative to the picture area window, not to the editor.
    Rgb areaPixel(int x, int y) const { return rgbOf(vt::windowPixel(item(app::kPictureAreaId), x, y)); }
    std::vector<Rgb> areaPixels() const
    {
        std::vector<Rgb> out;
        for (int y = 0; y < kAreaHeight; ++y)
            for (int x = 0; x < kAreaWidth; ++x)
                out.push_back(areaPixel(x, y));
        return out;
    }
    bool chooseStyle(int index) { return app::chooseListItem(item(app::kStyleListId), index); }
    // Answers the next file dialog and clicks the button that opens it.
    void useDialog(int buttonId, const char* answer)
    {
        // The answer is queued before the click because the click is what opens the dialog that
        // takes it.
        vt::answerNextFileDialog(answer);
        ASSERT_TRUE(app::clickControl(item(buttonId)));
    }
    void screenshot(HWND window, const std::string& name)
    {
        std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(vt::saveWindowScreenshot(window, path.c_str())) << path;
    }

    HWND m_start = nullptr;
    HWND m_editor = nullptr;
};

} // namespace program_test
