// Telling the user about a file the program could not read or write: in the
// program's own language, with the file named as the user knows it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace velkaro::app {

enum class FileTask { Open, Save };

inline constexpr const char* kNotAPicture = "这个文件不是能打开的图片（JPEG、PNG、BMP、GIF、TIFF、ICO 或 WebP）。";
// GDI+ answers OutOfMemory for a picture too large even at a reduced scale.
inline constexpr const char* kPictureTooLarge = "图片太大，无法打开。";
inline constexpr const char* kCannotEncode = "图片无法编码。";
inline constexpr const char* kNoPictureOnClipboard = "剪贴板上没有图片。";
inline constexpr const char* kClipboardNotAPicture = "剪贴板上的图片无法打开。";

// Why a file call on path failed, given its Win32 error: not found, no
// permission, a folder, disk full, too large, or the error's number.
std::string fileErrorReason(DWORD error, const std::string& path, FileTask task);

// The text of the message: what failed, the file, and why.
std::string fileProblemText(FileTask task, const std::string& path, const std::string& reason);

// Shows fileProblemText in a message box owned by window.
void reportFileProblem(HWND window, FileTask task, const std::string& path, const std::string& reason);

// A file that could not be opened, and why.
struct FileProblem {
    std::string path;
    std::string reason;
};

// The message for files dropped or pasted of which none opened: one file is
// told as fileProblemText tells it; several are listed each with its reason,
// the first kMaxListedFiles of them.
inline constexpr size_t kMaxListedFiles = 5;
std::string filesProblemText(const std::vector<FileProblem>& problems);
void reportFilesProblem(HWND window, const std::vector<FileProblem>& problems);

// The message for a paste that brought no picture: why.
std::string pasteProblemText(const std::string& reason);
void reportPasteProblem(HWND window, const std::string& reason);

} // namespace velkaro::app
