// The working-set trim: run once per loss of activation with the process id,
// written from the built-in image only when missing, and never run (nor
// written over) when the file could have been put there by someone else.
#include "skin/core/trim.h"
#include "tests/skin/frame/frame_fixture.h"

#include <velkaro/assets.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using frame_test::FrameTest;
namespace vt = velkaro::testing;

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TrimTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer. On
        // failure it returns null and the test stops here.
        std::string pattern = (fs::temp_directory_path() / "vk-windir-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_windir = pattern;
        // windir is set before the window opens, so every trimToolPath() lookup during the test
        // lands inside this fresh directory.
        useWindir(m_windir);
        m_window = open();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        SetEnvironmentVariableA("windir", nullptr);
        std::error_code ignored;
        // This uses the error_code overload, so a directory that cannot be removed does not throw
        // out of TearDown.
        fs::remove_all(m_windir, ignored);
    }

    static void useWindir(const fs::path& dir) { SetEnvironmentVariableA("windir", dir.c_str()); }
    fs::path tool() const { return m_windir / "empty.exe"; }
    fs::path log() const { return m_windir / "runs.log"; }

    // A stand-in tool that notes each run's arguments.
    void writeRecordingTool(const fs::path& at, mode_t mode = 0755)
    {
        // The script appends all its arguments as one line to runs.log. A run given only the
        // process id therefore writes exactly ourPidLine(). The log path is single-quoted, so a
        // space in it survives the shell.
        std::ofstream(at) << "#!/bin/sh\necho \"$@\" >> '" << log().string() << "'\n";
        // The mode is set explicitly because ofstream creates the file with the default mode
        // reduced by the umask.
        chmod(at.c_str(), mode);
    }
    std::string runs() const { return readText(log()); }
    std::string ourPidLine() const { return std::to_string(GetCurrentProcessId()) + "\n"; }

    void deactivate()
    {
        vt::activateOtherProgram();
        vt::pumpUntilIdle();
    }

    fs::path m_windir;
    HWND m_window = nullptr;
};

TEST_F(TrimTest, RunsOncePerDeactivationWithTheProcessId)
{
    writeRecordingTool(tool());
    deactivate();
    EXPECT_EQ(runs(), ourPidLine());

    vt::activateWindow(m_window);
    vt::pumpUntilIdle();
    // The log still holds one line, so only losing activation runs the tool.
    EXPECT_EQ(runs(), ourPidLine()) << "activation runs nothing";

    deactivate();
    EXPECT_EQ(runs(), ourPidLine() + ourPidLine());
}

TEST_F(TrimTest, MissingToolIsWrittenFromTheBuiltInImage)
{
    ASSERT_FALSE(fs::exists(tool()));
    deactivate();
    ASSERT_TRUE(fs::exists(tool()));
    velkaro::assets::Blob image = velkaro::assets::trimTool();
    // The file is read in binary so its bytes compare exactly with the embedded image. It must
    // also be executable.
    EXPECT_EQ(readText(tool()), std::string(reinterpret_cast<const char*>(image.data), image.size));
    EXPECT_EQ(access(tool().c_str(), X_OK), 0);
}

TEST_F(TrimTest, PresentToolIsRunAsItIsNotRewritten)
{
    writeRecordingTool(tool());
    std::string before = readText(tool());
    deactivate();
    EXPECT_EQ(readText(tool()), before);
    EXPECT_EQ(runs(), ourPidLine());
}

TEST_F(TrimTest, ToolOthersCouldHaveChangedIsNeitherRunNorRewritten)
{
    struct Case {
        const char* what;
        mode_t mode;
        bool otherOwner;
    } cases[] = {
        {"group-writable", 0775, false},
        {"writable by others", 0757, false},
        {"owned by another user", 0755, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is removed before each case, so its absence after deactivate() proves that this
        // case ran nothing.
        fs::remove(log());
        writeRecordingTool(tool(), c.mode);
        chmod(tool().c_str(), c.mode);  // past the umask
        // Changing the owner to 65534 needs root. Without root, the other-owner case is skipped
        // rather than failed.
        if (c.otherOwner && (geteuid() != 0 || chown(tool().c_str(), 65534, 65534) != 0))
            continue;  // only the administrator can give a file away
        std::string before = readText(tool());
        deactivate();
        EXPECT_FALSE(fs::exists(log()));
        EXPECT_EQ(readText(tool()), before);
        // The tool is removed so the next case starts from a freshly written file.
        fs::remove(tool());
    }
}

TEST_F(TrimTest, LinkAtTheToolsPlaceIsNotFollowed)
{
    // A link to a script elsewhere is not run, and a dangling one does not
    // lead the built-in image to wherever it points.
    fs::path elsewhere = m_windir / "elsewhere";
    writeRecordingTool(elsewhere);
    // The link points at a working recording script. An empty log therefore shows the link itself
    // was not run.
    fs::create_symlink(elsewhere, tool());
    deactivate();
    EXPECT_FALSE(fs::exists(log()));

    fs::remove(tool());
    fs::path target = m_windir / "target.exe";
    // A dangling link: if the image were written through it, target.exe would appear.
    fs::create_symlink(target, tool());
    deactivate();
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(TrimTest, WindowsDirectoryWithASpaceIsRunWhole)
{
    fs::path spaced = m_windir / "my windows";
    fs::create_directory(spaced);
    useWindir(spaced);
    writeRecordingTool(spaced / "empty.exe");
    // What an unquoted command line would run instead.
    writeRecordingTool(m_windir / "my", 0755);
    deactivate();
    EXPECT_EQ(runs(), ourPidLine());
}

TEST(TrimToolPath, FollowsWindirAndFallsBackToTheDriveRoot)
{
    SetEnvironmentVariableA("windir", "C:\\WINNT");
    EXPECT_EQ(velkaro::skin::trimToolPath(), "C:\\WINNT\\empty.exe");
    SetEnvironmentVariableA("windir", nullptr);
    // With windir unset, the prefix is empty and only the backslash and name remain.
    EXPECT_EQ(velkaro::skin::trimToolPath(), "\\empty.exe");
}

} // namespace
