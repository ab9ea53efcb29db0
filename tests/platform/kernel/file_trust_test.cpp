// Program files: a new .exe is runnable as soon as it is written, and
// VkIsTrustedProgramFile tells a file only its owner can have changed from
// one anybody could have put there.
#include "kernel_test_support.h"

#include <gtest/gtest.h>
#include <velkaro/file_trust.h>
#include <windows.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeWindows(const std::string& path, const std::string& content)
{
    // CREATE_NEW fails if the file already exists, so each name is made fresh by this call. An
    // ASSERT failure here returns only from this helper.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(f, content.data(), DWORD(content.size()), &written, nullptr));
    CloseHandle(f);
}

mode_t modeOf(const std::string& host)
{
    // If stat fails, st stays zeroed and the mode reads as 0.
    struct stat st {};
    stat(host.c_str(), &st);
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    return st.st_mode & 07777;
}

TEST(ProgramFiles, NewExeFilesRunAndOtherFilesDoNot)
{
    kt::ScratchDir dir;
    writeWindows(dir.windows("tool.exe"), "#!/bin/sh\nexit 7\n");
    writeWindows(dir.windows("TOOL2.COM"), "x");
    writeWindows(dir.windows("notes.txt"), "x");
    // The .exe and .COM files, whatever their case, must get owner execute (0100). The .txt file
    // must get no execute bit for anybody (0111).
    EXPECT_NE(modeOf(dir / "tool.exe") & 0100, 0u);
    EXPECT_NE(modeOf(dir / "TOOL2.COM") & 0100, 0u);
    EXPECT_EQ(modeOf(dir / "notes.txt") & 0111, 0u);
    // The umask still decides who else may write.
    EXPECT_EQ(modeOf(dir / "tool.exe") & 0022, modeOf(dir / "notes.txt") & 0022);

    // The copy gives CreateProcessA the writable command-line buffer it needs. The shebang script
    // must run and exit with 7.
    std::string line = dir.windows("tool.exe");
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST(ProgramFiles, OnlyFilesNobodyElseCanChangeAreTrusted)
{
    kt::ScratchDir dir;
    struct Case {
        const char* name;
        mode_t mode;  // 0: leave as made
        bool trusted;
    } cases[] = {
        {"own.exe", 0755, true},   {"private.exe", 0700, true}, {"group.exe", 0775, false},
        {"other.exe", 0757, false}, {"plain.exe", 0644, true},
    };
    for (const Case& c : cases) {
        kt::writeFile(dir / c.name, "x");
        chmod((dir / c.name).c_str(), c.mode);
        // The last error is seeded first, so the check shows it is set even on success, to
        // ERROR_SUCCESS.
        SetLastError(12345);
        EXPECT_EQ(VkIsTrustedProgramFile(dir.windows(c.name).c_str()), c.trusted ? TRUE : FALSE) << c.name;
        EXPECT_EQ(GetLastError(), DWORD(c.trusted ? ERROR_SUCCESS : ERROR_ACCESS_DENIED)) << c.name;
    }

    // A symbolic link is refused even though it points at a trusted file.
    ASSERT_EQ(symlink((dir / "own.exe").c_str(), (dir / "link.exe").c_str()), 0);
    EXPECT_FALSE(VkIsTrustedProgramFile(dir.windows("link.exe").c_str()));
    EXPECT_FALSE(VkIsTrustedProgramFile(dir.windows().c_str()));  // a folder
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    for (const char* missing : {"none.exe", "D:\\x.exe", ""}) {
        // Only "none.exe" starts with 'n' and goes under the scratch folder. The D: path and the
        // empty string are passed exactly as written.
        std::string path = missing[0] == 'n' ? dir.windows(missing) : missing;
        EXPECT_FALSE(VkIsTrustedProgramFile(path.c_str())) << path;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << path;
    }
    EXPECT_FALSE(VkIsTrustedProgramFile(nullptr));

    // Another user's file; only the administrator can make one here.
    kt::writeFile(dir / "theirs.exe", "x");
    chmod((dir / "theirs.exe").c_str(), 0755);
    // This case runs only as effective uid 0 with a successful chown, and is skipped silently
    // otherwise.
    if (geteuid() == 0 && chown((dir / "theirs.exe").c_str(), 65534, 65534) == 0) {
        EXPECT_FALSE(VkIsTrustedProgramFile(dir.windows("theirs.exe").c_str()));
    }
}

} // namespace
