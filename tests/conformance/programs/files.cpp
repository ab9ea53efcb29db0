// Files, paths, environment, memory and modules as the program uses them:
// each file is made in the current folder under a relative name, so both
// systems name the same file the same way.
#include "observe.h"

#include <objbase.h>

#include <cstring>
#include <string>

namespace {

void files()
{
    const char* name = "obs-file.bin";
    // Deletes any copy left by an earlier run, so the CREATE_NEW below can make the file fresh
    // instead of failing because it already exists.
    DeleteFileA(name);
    HANDLE f = INVALID_HANDLE_VALUE;
    // Setting the error to 0xBEEF first means a call that leaves the error untouched shows up as
    // 48879 rather than as some earlier call's code.
    SetLastError(0xBEEF);
    f = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The error is read only when the create fails; a valid handle logs error 0.
    obs::line("CreateFile.new", obs::format("%s error %lu", f == INVALID_HANDLE_VALUE ? "invalid" : "handle",
                                            (unsigned long)(f == INVALID_HANDLE_VALUE ? GetLastError() : 0)));
    DWORD written = 0;
    obs::value("WriteFile", WriteFile(f, "velkaro", 7, &written, nullptr));
    obs::value("WriteFile.written", written);
    obs::value("FlushFileBuffers", FlushFileBuffers(f));
    obs::value("CloseHandle", CloseHandle(f));
    // Closes the same handle a second time, to observe what a handle that is already closed
    // returns.
    OBS_CALL("CloseHandle.again", CloseHandle(f));

    SetLastError(0xBEEF);
    // The file made above still exists, so CREATE_NEW is expected to fail here, and the error is
    // logged whether it fails or not.
    HANDLE again = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    obs::line("CreateFile.exists", obs::format("%s error %lu", again == INVALID_HANDLE_VALUE ? "invalid" : "handle",
                                               (unsigned long)GetLastError()));
    SetLastError(0xBEEF);
    HANDLE missing = CreateFileA("obs-no-such-folder\\x.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    obs::line("CreateFile.missing_folder", obs::format("%s error %lu", missing == INVALID_HANDLE_VALUE ? "invalid" : "handle",
                                                       (unsigned long)GetLastError()));
    SetLastError(0xBEEF);
    missing = CreateFileA("obs-no-such-file.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    obs::line("CreateFile.missing_file", obs::format("%s error %lu", missing == INVALID_HANDLE_VALUE ? "invalid" : "handle",
                                                     (unsigned long)GetLastError()));

    // Reads the seven bytes written above. buf is zeroed and larger than the file, so its tail
    // keeps a terminator and the bytes print as text, e.g. "7 velkaro".
    HANDLE r = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[16] = {};
    DWORD got = 0;
    obs::value("ReadFile", ReadFile(r, buf, sizeof buf, &got, nullptr));
    obs::line("ReadFile.bytes", obs::format("%lu %s", (unsigned long)got, buf));
    obs::value("GetFileSize", GetFileSize(r, nullptr));
    CloseHandle(r);

    DWORD attributes = GetFileAttributesA(name);
    // Only the directory and read-only bits are kept, so other attribute bits that one system sets
    // and the other doesn't are not compared.
    obs::hex("GetFileAttributes", attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    SetLastError(0xBEEF);
    obs::hex("GetFileAttributes.missing", GetFileAttributesA("obs-no-such-file.bin"));
    obs::value("GetFileAttributes.missing.error", GetLastError());
    obs::hex("GetFileAttributes.folder", GetFileAttributesA(".") & FILE_ATTRIBUTE_DIRECTORY);

    const char* moved = "obs-moved.bin";
    DeleteFileA(moved);
    // The first move goes to a name deleted just above, so no target exists. The file recreated
    // under the old name then tests a move onto an existing target, first without replace and then
    // with it.
    obs::value("MoveFileEx", MoveFileExA(name, moved, MOVEFILE_REPLACE_EXISTING));
    obs::hex("GetFileAttributes.moved_away", GetFileAttributesA(name));
    HANDLE other = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(other);
    OBS_CALL("MoveFileEx.no_replace", MoveFileExA(name, moved, 0));
    obs::value("MoveFileEx.replace", MoveFileExA(name, moved, MOVEFILE_REPLACE_EXISTING));
    obs::value("DeleteFile", DeleteFileA(moved));
    // The file was deleted by the line above, so this observes deleting a missing file.
    OBS_CALL("DeleteFile.missing", DeleteFileA(moved));

    char temp[MAX_PATH] = {};
    // Unique number 0 lets the call pick the number. base is then the name after the last
    // backslash, or the whole buffer if there is none.
    UINT unique = GetTempFileNameA(".", "obs", 0, temp);
    const char* base = strrchr(temp, '\\');
    base = base ? base + 1 : temp;
    obs::flag("GetTempFileName", unique != 0);
    // <pre><uuuu>.TMP: the unique number in one to four hex digits, as many
    // as it needs, so only its form is observed.
    const char* dot = strrchr(base, '.');
    // digits counts the characters between the three-letter prefix and the dot. For example,
    // "obs1A2.TMP" has the dot at offset 6, which gives 3 digits. No dot, or a dot within the
    // prefix, gives 0.
    size_t digits = dot && dot - base > 3 ? size_t(dot - base - 3) : 0;
    // strspn stops at the dot, which is not a hex character, so the count equals digits only if
    // every character between the prefix and the dot is hex.
    bool hex = digits >= 1 && digits <= 4 && strspn(base + 3, "0123456789abcdefABCDEF") == digits;
    obs::line("GetTempFileName.form", obs::format("%.3s %s %s", base, hex ? "hex" : "other", dot ? dot : "-"));
    obs::hex("GetTempFileName.made", GetFileAttributesA(temp) == INVALID_FILE_ATTRIBUTES ? 0 : 1);
    DeleteFileA(temp);
    // The nonzero number 0x1234 is passed in, so the name is built from it. The check after it
    // observes whether a file was made under that name.
    obs::value("GetTempFileName.fixed", GetTempFileNameA(".", "obs", 0x1234, temp));
    // temp now holds the second name, so its base is found again.
    base = strrchr(temp, '\\');
    obs::line("GetTempFileName.fixed.name", base ? base + 1 : temp);
    obs::hex("GetTempFileName.fixed.made", GetFileAttributesA(temp) == INVALID_FILE_ATTRIBUTES ? 0 : 1);
}

void environment()
{
    SetEnvironmentVariableA("OBS_VAR", "value");
    char buf[16] = {};
    obs::value("GetEnvironmentVariable", GetEnvironmentVariableA("OBS_VAR", buf, sizeof buf));
    obs::line("GetEnvironmentVariable.text", buf);
    char small[3] = {};
    // Three bytes can't hold the five-letter value and its terminator, so this observes what is
    // returned when the value doesn't fit.
    obs::value("GetEnvironmentVariable.small", GetEnvironmentVariableA("OBS_VAR", small, sizeof small));
    SetLastError(0xBEEF);
    obs::value("GetEnvironmentVariable.missing", GetEnvironmentVariableA("OBS_NO_SUCH_VAR", buf, sizeof buf));
    obs::value("GetEnvironmentVariable.missing.error", GetLastError());
    obs::value("lstrcmpiA", lstrcmpiA("Velkaro", "VELKARO"));
    // The two strings first differ at 'c' against 'D', which ignoring case orders the first one
    // before the second.
    obs::flag("lstrcmpiA.order", lstrcmpiA("abc", "ABD") < 0);
    SetLastError(1234);
    obs::value("GetLastError", GetLastError());
}

void memory()
{
    // The block is moveable, so its memory is reached only through GlobalLock. GlobalSize may
    // report more than the 10 bytes asked for.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
    obs::flag("GlobalAlloc", h != nullptr);
    obs::value("GlobalSize", GlobalSize(h));
    char* p = static_cast<char*>(GlobalLock(h));
    // Copies eight bytes, the seven letters and the terminator, into the locked block, which fits
    // within its 10 bytes.
    memcpy(p, "velkaro", 8);
    obs::value("GlobalUnlock", GlobalUnlock(h));
    // The single lock was already released above, so this observes unlocking a block that isn't
    // locked.
    OBS_CALL("GlobalUnlock.unlocked", GlobalUnlock(h));
    IStream* stream = nullptr;
    // FALSE keeps the block owned by this code, so releasing the stream leaves it alive and
    // GlobalFree below can free it. GlobalFree returns NULL on success.
    obs::hex("CreateStreamOnHGlobal", DWORD(CreateStreamOnHGlobal(h, FALSE, &stream)));
    HGLOBAL back = nullptr;
    obs::hex("GetHGlobalFromStream", DWORD(GetHGlobalFromStream(stream, &back)));
    obs::flag("GetHGlobalFromStream.same", back == h);
    char read[8] = {};
    ULONG n = 0;
    // The stream reads from offset 0, where the letters were copied. The eighth byte of read stays
    // zero as the terminator.
    stream->Read(read, 7, &n);
    obs::line("IStream.Read", obs::format("%lu %s", (unsigned long)n, read));
    stream->Release();
    obs::flag("GlobalFree", GlobalFree(h) == nullptr);
}

void modules()
{
    obs::flag("GetModuleHandle.self", GetModuleHandleA(nullptr) != nullptr);
    obs::flag("GetModuleHandle.user32", GetModuleHandleA("user32.dll") != nullptr);
    SetLastError(0xBEEF);
    HMODULE none = LoadLibraryA("obs-no-such-module.dll");
    obs::line("LoadLibrary.missing", obs::format("%s error %lu", none ? "handle" : "null", (unsigned long)GetLastError()));
    HMODULE kernel = LoadLibraryA("kernel32.dll");
    obs::flag("GetProcAddress.found", GetProcAddress(kernel, "GetLastError") != nullptr);
    SetLastError(0xBEEF);
    FARPROC nope = GetProcAddress(kernel, "NoSuchExport");
    obs::line("GetProcAddress.missing", obs::format("%s error %lu", nope ? "found" : "null", (unsigned long)GetLastError()));
    HMODULE msimg = LoadLibraryA("msimg32.dll");
    obs::flag("GetProcAddress.TransparentBlt", msimg && GetProcAddress(msimg, "TransparentBlt") != nullptr);
    // GetCurrentProcess returns a pseudo-handle, and the check compares it with the value -1.
    obs::flag("GetCurrentProcess", GetCurrentProcess() == (HANDLE)(LONG_PTR)-1);
    obs::flag("GetCurrentProcessId", GetCurrentProcessId() != 0);
    int value = 1234, copy = 0;
    SIZE_T n = 0;
    // Copies one int from this process's own memory, so copy should become 1234 and n the size of
    // an int.
    obs::value("ReadProcessMemory", ReadProcessMemory(GetCurrentProcess(), &value, &copy, sizeof copy, &n));
    obs::line("ReadProcessMemory.read", obs::format("%d %lu", copy, (unsigned long)n));
    WCHAR text[40] = {};
    GUID g = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    // The 40-character buffer is enough for the braced form and its terminator. The call returns
    // the count of characters written, terminator included.
    obs::value("StringFromGUID2", StringFromGUID2(g, text, 40));
    char narrow[64] = {};
    obs::value("WideCharToMultiByte.guid", WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr));
    obs::line("WideCharToMultiByte.guid.text", narrow);
    WCHAR shortText[10] = {};
    // Ten characters can't hold the braced GUID text, so this observes the result when the buffer
    // is too small.
    obs::value("StringFromGUID2.short", StringFromGUID2(g, shortText, 10));
    WCHAR wide[8] = {};
    // "velkaro frames" needs 15 wide characters with its terminator, but only 8 are given. The
    // error is then read straight away, without being set beforehand.
    obs::value("MultiByteToWideChar.short", MultiByteToWideChar(CP_UTF8, 0, "velkaro frames", -1, wide, 8));
    obs::value("MultiByteToWideChar.short.error", GetLastError());
    // A null buffer of size 0 asks only for the length needed. Because the input length is -1, the
    // count includes the terminator.
    obs::value("MultiByteToWideChar.size", MultiByteToWideChar(CP_UTF8, 0, "\xe6\xa1\x86", -1, nullptr, 0));
}

} // namespace

int main()
{
    // Runs the sections in order, and obs::end is called only once all of them have logged their
    // lines.
    files();
    environment();
    memory();
    modules();
    obs::end();
    return 0;
}
