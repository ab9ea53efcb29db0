// velkaro-seam-probe: checks the Win32 side of the seam on the system it runs
// on (Wine in the tests): the trim tool's trust check against files whose
// security the probe sets itself, and the Windows trim tool itself. Prints
// one line per case and exits with the number of cases that failed.
#include <velkaro/assets.h>
#include <velkaro/seam.h>

#include <aclapi.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

int g_failures = 0;

void expect(bool ok, const char* what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    g_failures += ok ? 0 : 1;
}

bool writeFile(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(f, "MZ", 2, &written, nullptr);
    CloseHandle(f);
    return ok != FALSE;
}

// Gives the file a list of its own: the well-known SIDs and rights given.
bool setAccess(const std::string& path, std::initializer_list<std::pair<WELL_KNOWN_SID_TYPE, DWORD>> grants)
{
    EXPLICIT_ACCESS_A entries[4] = {};
    BYTE sids[4][SECURITY_MAX_SID_SIZE];
    int n = 0;
    for (auto [type, rights] : grants) {
        DWORD size = sizeof sids[n];
        if (!CreateWellKnownSid(type, nullptr, sids[n], &size))
            return false;
        entries[n].grfAccessPermissions = rights;
        entries[n].grfAccessMode = SET_ACCESS;
        entries[n].grfInheritance = NO_INHERITANCE;
        entries[n].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entries[n].Trustee.ptstrName = reinterpret_cast<LPSTR>(sids[n]);
        ++n;
    }
    PACL acl = nullptr;
    if (SetEntriesInAclA(DWORD(n), entries, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    DWORD status = SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                         nullptr, acl, nullptr);
    LocalFree(acl);
    return status == ERROR_SUCCESS;
}

// Runs the trim tool with a command line; its exit status, or -1.
long runTool(const std::string& path, const std::string& arguments)
{
    std::string line = "\"" + path + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    DWORD status = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return long(status);
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir = argc > 1 ? argv[1] : ".";
    std::string own = dir + "\\own.exe", shared = dir + "\\shared.exe", open = dir + "\\open.exe";

    expect(writeFile(own), "a file the probe writes");
    expect(velkaro::seam::isTrustedProgramFile(own), "a file the user wrote is trusted");

    expect(writeFile(shared) && setAccess(shared, {{WinLocalSystemSid, GENERIC_ALL},
                                                   {WinBuiltinAdministratorsSid, GENERIC_ALL},
                                                   {WinWorldSid, GENERIC_WRITE | GENERIC_READ}}),
           "a file everyone may write");
    expect(!velkaro::seam::isTrustedProgramFile(shared) && GetLastError() == ERROR_ACCESS_DENIED,
           "a file everyone may write is not trusted");

    expect(writeFile(open) && setAccess(open, {{WinLocalSystemSid, GENERIC_ALL},
                                               {WinBuiltinAdministratorsSid, GENERIC_ALL},
                                               {WinWorldSid, GENERIC_READ | GENERIC_EXECUTE}}),
           "a file everyone may only read");
    expect(velkaro::seam::isTrustedProgramFile(open), "a file others may only read is trusted");

    expect(!velkaro::seam::isTrustedProgramFile(dir + "\\missing.exe") && GetLastError() == ERROR_FILE_NOT_FOUND,
           "a missing file is not trusted, and says it is missing");
    expect(!velkaro::seam::isTrustedProgramFile(dir), "a folder is not trusted");
    expect(!velkaro::seam::isTrustedProgramFile(""), "an empty name is not trusted");

    // The trim tool the engine writes out: it ends at once, quietly, whatever
    // it is given.
    std::string tool = dir + "\\empty.exe";
    velkaro::assets::Blob image = velkaro::assets::trimTool();
    HANDLE f = CreateFileA(tool.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool wrote = f != INVALID_HANDLE_VALUE && WriteFile(f, image.data, DWORD(image.size), &written, nullptr) &&
                 written == image.size;
    if (f != INVALID_HANDLE_VALUE)
        CloseHandle(f);
    expect(wrote, "the trim tool is written out");
    expect(runTool(tool, std::to_string(GetCurrentProcessId())) == 0, "the trim tool trims this process and ends");
    expect(runTool(tool, "") == 0, "the trim tool without a process ends quietly");
    expect(runTool(tool, "12x") == 0, "the trim tool with a bad number ends quietly");
    return g_failures;
}
