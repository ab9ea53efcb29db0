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
        m_handle = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE m_handle;
};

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
        DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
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
    SetLastError(error ? error : ERROR_GEN_FAILURE);
    return false;
}

} // namespace

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes, size_t maxBytes)
{
    bytes.clear();
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return false;
    if (size.QuadPart < 0 || uint64_t(size.QuadPart) > maxBytes) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    bytes.resize(size_t(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr)) {
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;  // the file shrank while we read it
        done += got;
    }
    bytes.resize(done);
    return true;
}

bool writeFileReplacing(const std::string& path, const std::vector<unsigned char>& bytes)
{
    char temporary[MAX_PATH] = {};
    if (!GetTempFileNameA(folderOf(path).c_str(), "vk", 0, temporary))
        return false;
    FileHandle file(CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return giveUp(temporary);
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get()) || !file.close())
        return giveUp(temporary);
    if (!MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return giveUp(temporary);
    return true;
}

} // namespace velkaro::app
