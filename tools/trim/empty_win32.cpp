// empty.exe <pid>: empties the working set of process <pid> (Windows).
//
// SetProcessWorkingSetSize with -1 for both sizes takes every page it can out
// of the process's working set, which is what the engine asks for when the
// program goes to the background. The tool never complains: a bad or missing
// pid or a refused permission all end quietly with status 0, because the
// caller has nothing useful to do about any of them.
//
// The engine carries this file's image, so it is kept small: no C run time,
// only kernel32, and an entry point of its own that reads the command line.
#include <windows.h>

namespace {

// Skips the program's name (quoted or not) and the blanks after it.
const char* firstArgument(const char* line)
{
    if (*line == '"') {
        ++line;
        while (*line && *line != '"')
            ++line;
        if (*line == '"')
            ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

bool parsePid(const char* text, DWORD* pid)
{
    if (*text < '1' || *text > '9')
        return false;
    DWORD value = 0;
    for (; *text && *text != ' ' && *text != '\t'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        value = value * 10 + DWORD(*text - '0');
        if (value > 0x3fffffffUL)  // no process id is that large
            return false;
    }
    *pid = value;
    return true;
}

} // namespace

extern "C" void __stdcall trimEntry()
{
    DWORD pid = 0;
    if (parsePid(firstArgument(GetCommandLineA()), &pid)) {
        if (HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_QUERY_INFORMATION, FALSE, pid)) {
            SetProcessWorkingSetSize(process, SIZE_T(-1), SIZE_T(-1));
            CloseHandle(process);
        }
    }
    ExitProcess(0);
}
