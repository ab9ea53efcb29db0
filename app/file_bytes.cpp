/*
 * Win32 file helpers. canReadFile tests a file by opening it for reading. writeFileReplacing
 * writes to a temporary file in the target's folder and then moves it over the target, so a failed
 * write leaves any existing file as it was. FileHandle closes its handle when it goes out of
 * scope, but close can also be called directly so its result can be checked. On failure,
 * GetLastError holds the reason.
 */
#include "app/file_bytes.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace velkaro::app {

namespace {

// Keeps a Win32 file handle for the length of a function.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : m_handle(h) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    // Closing can fail too (the last buffered data): the caller needs to know.
    bool close()
    {
        if (!valid())
            return true;
        BOOL ok = CloseHandle(m_handle);
        // The handle is marked invalid so the destructor does not close it a second time.
        m_handle = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE m_handle;
};

// "a\\b.png" gives "a", "/b.png" gives "/", and "b.png" gives ".".
std::string folderOf(const std::string& path)
{
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

bool writeAll(HANDLE file, const std::vector<unsigned char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // Chunks are capped at 1 GiB so the count fits WriteFile's DWORD.
        DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
        // A success that wrote nothing would loop forever, so it is reported as a full disk.
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

// Removes the temporary file without losing the error that made us give up.
bool giveUp(const std::string& temporary)
{
    DWORD error = GetLastError();
    DeleteFileA(temporary.c_str());
    // A zero error becomes ERROR_GEN_FAILURE, so callers always find a reason.
    SetLastError(error ? error : ERROR_GEN_FAILURE);
    return false;
}

} // namespace

bool canReadFile(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

bool writeFileReplacing(const std::string& path, const std::vector<unsigned char>& bytes)
{
    char temporary[MAX_PATH] = {};
    // The temporary file sits in the target's folder, so the final move is a rename there. With 0
    // as the number, GetTempFileNameA creates the file.
    if (!GetTempFileNameA(folderOf(path).c_str(), "vk", 0, temporary))
        return false;
    FileHandle file(CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return giveUp(temporary);
    // The flush and close come before the move, so the target is replaced only by fully written
    // data.
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get()) || !file.close())
        return giveUp(temporary);
    if (!MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return giveUp(temporary);
    return true;
}

} // namespace velkaro::app
