#include "skin/core/trim.h"

#include <velkaro/assets.h>
#include <velkaro/seam.h>

#include <windows.h>

#include <string>
#include <vector>

namespace velkaro::skin {

namespace {

// CREATE_NEW, not CREATE_ALWAYS: whatever appeared at the name since we
// looked (a file, or a link pointing elsewhere) is never written through. A
// write that falls short leaves no broken program behind.
void writeTrimTool(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    assets::Blob image = assets::trimTool();
    DWORD written = 0;
    BOOL ok = WriteFile(file, image.data, DWORD(image.size), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != image.size)
        DeleteFileA(path.c_str());
}

void runAndWait(const std::string& command)
{
    std::vector<char> commandLine(command.begin(), command.end());
    commandLine.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace

std::string trimToolPath()
{
    std::string dir;
    DWORD needed = GetEnvironmentVariableA("windir", nullptr, 0);
    if (needed > 0) {
        std::vector<char> buffer(needed, '\0');
        GetEnvironmentVariableA("windir", buffer.data(), needed);
        dir = buffer.data();
    }
    return dir + "\\empty.exe";
}

void trimWorkingSet()
{
    std::string path = trimToolPath();
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        writeTrimTool(path);
    // The Windows directory may be shared: a tool someone else could have
    // replaced would run with our rights.
    if (!seam::isTrustedProgramFile(path))
        return;
    // Quoted, so a Windows directory with a space in its name cannot make the
    // system run the first word of it as the program.
    runAndWait("\"" + path + "\" " + std::to_string(GetCurrentProcessId()));
}

} // namespace velkaro::skin
