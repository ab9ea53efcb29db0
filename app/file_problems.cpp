/*
 * Turns failed file and clipboard operations into the text of an error message and shows it in a
 * message box under the program's caption. fileErrorReason picks a reason from a Win32 error, the
 * path and the task. The text builders add a heading and the path as seam::pathForUser shows it,
 * and the report functions pass that text to MessageBoxA.
 */
#include "app/file_problems.h"

#include "app/editor_window.h"

#include <velkaro/seam.h>

#include <cstdio>

namespace velkaro::app {

namespace {

bool isFolder(const std::string& path)
{
    // INVALID_FILE_ATTRIBUTES covers a missing or unreachable path, which therefore counts as no
    // folder.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// The error comes in as an argument, so the Win32 call inside isFolder cannot change it. Errors
// not listed fall through to a message that carries the error's number.
std::string fileErrorReason(DWORD error, const std::string& path, FileTask task)
{
    const bool open = task == FileTask::Open;
    // Win32 refuses a folder as "access denied"; the user is better told what
    // the name really is.
    if (isFolder(path))
        return "这是一个文件夹，不是文件。";
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "找不到这个文件。";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
        // These mean the path leading to the name is bad. When opening, that is reported as the
        // file being missing; when saving, as the target folder being missing.
        return open ? "找不到这个文件。" : "找不到要保存到的文件夹。";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return open ? "没有读取这个文件的权限。" : "没有在这里保存文件的权限。";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "磁盘已满。";
    case ERROR_FILE_TOO_LARGE:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "文件太大。";
    case ERROR_FILENAME_EXCED_RANGE:
        return "文件名太长。";
    }
    char text[96];
    std::snprintf(text, sizeof text, open ? "读取文件时出错（错误代码 %lu）。" : "写入文件时出错（错误代码 %lu）。",
                  static_cast<unsigned long>(error));
    return text;
}

std::string fileProblemText(FileTask task, const std::string& path, const std::string& reason)
{
    std::string text = task == FileTask::Open ? "无法打开图片文件：" : "无法保存图片文件：";
    text += '\n';
    text += seam::pathForUser(path);
    if (!reason.empty())
        text.append("\n\n").append(reason);
    return text;
}

void reportFileProblem(HWND window, FileTask task, const std::string& path, const std::string& reason)
{
    MessageBoxA(window, fileProblemText(task, path, reason).c_str(), kMessageCaption, MB_OK | MB_ICONERROR);
}

std::string filesProblemText(const std::vector<FileProblem>& problems)
{
    // A single problem is worded as one failed open. With seven problems and kMaxListedFiles at 5,
    // five are listed and the last line counts the other 2. An empty vector yields the heading
    // alone, which reportFilesProblem never shows.
    if (problems.size() == 1)
        return fileProblemText(FileTask::Open, problems[0].path, problems[0].reason);
    std::string text = "这些文件都无法作为图片打开：";
    for (size_t i = 0; i < problems.size() && i < kMaxListedFiles; ++i)
        text += "\n\n" + seam::pathForUser(problems[i].path) + "\n" + problems[i].reason;
    if (problems.size() > kMaxListedFiles)
        text += "\n\n还有 " + std::to_string(problems.size() - kMaxListedFiles) + " 个文件也无法打开。";
    return text;
}

void reportFilesProblem(HWND window, const std::vector<FileProblem>& problems)
{
    if (problems.empty())
        return;
    MessageBoxA(window, filesProblemText(problems).c_str(), kMessageCaption, MB_OK | MB_ICONERROR);
}

std::string pasteProblemText(const std::string& reason) { return "无法粘贴图片：\n\n" + reason; }

void reportPasteProblem(HWND window, const std::string& reason)
{
    MessageBoxA(window, pasteProblemText(reason).c_str(), kMessageCaption, MB_OK | MB_ICONERROR);
}

} // namespace velkaro::app
