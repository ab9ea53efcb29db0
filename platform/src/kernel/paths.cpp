// Mapping between Windows paths and host paths.
#include "kernel/paths.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vk::kernel {
namespace {

// Both slash kinds separate components, so Windows and host spellings split alike.
bool isSep(char c)
{
    return c == '/' || c == '\\';
}

// Splits on either separator and drops empty components, so "//a\\b/" gives {"a","b"}; whether the
// path was absolute is lost, and callers check its first character themselves.
std::vector<std::string> split(const std::string& s)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (isSep(c)) {
            if (!cur.empty())
                parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(std::move(cur));
    return parts;
}

// Drops "." and resolves ".." lexically, as Windows does before touching disk.
std::vector<std::string> normalize(const std::vector<std::string>& in)
{
    std::vector<std::string> out;
    for (const std::string& p : in) {
        if (p == ".")
            continue;
        if (p == "..") {
            // A ".." with nothing left to remove is dropped, so {"..","a"} becomes {"a"} and a
            // path cannot climb above the root.
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    return out;
}

// Each part is preceded by sep, so {"a","b"} joins to "/a/b" and an empty list to ""; from skips
// leading parts, which toWindowsPath uses to emit only what lies below the windows directory.
std::string join(const std::vector<std::string>& parts, char sep, size_t from = 0)
{
    std::string s;
    for (size_t i = from; i < parts.size(); ++i) {
        s += sep;
        s += parts[i];
    }
    return s;
}

std::string currentDirectory()
{
    char buf[4096];
    // getcwd fails when the directory does not fit the 4096-byte buffer or cannot be read; the
    // root is used instead.
    if (!getcwd(buf, sizeof buf))
        return "/";
    return buf;
}

// Creates each prefix of the absolute path in turn, "/a", then "/a/b", and so on; mkdir failing on
// a prefix that already exists is not checked, so the walk goes on to the deeper ones.
void makeDirs(const std::string& path)
{
    std::string cur;
    for (const std::string& p : split(path)) {
        cur += "/" + p;
        mkdir(cur.c_str(), 0755);
    }
}

std::string computeWindowsHost()
{
    // Only absolute values count: a relative XDG_DATA_HOME falls back to $HOME/.local/share, a
    // relative or unset HOME to the passwd entry, and a missing entry to /tmp.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.local/share";
    }
    // Splitting and rejoining removes doubled or trailing slashes and resolves "." and "..", so
    // HOME="/h/" gives "/h/.local/share/velkaro/windows".
    return join(normalize(split(base)), '/') + "/velkaro/windows";
}

const std::vector<std::string>& windowsHostParts()
{
    // Computed once, at the first call, through the thread-safe initialization of a function-local
    // static; later changes to the environment are not seen.
    static const std::vector<std::string> parts = split(computeWindowsHost());
    return parts;
}

// Finds a directory entry that differs only in letter case, when exactly one does.
bool caseInsensitiveEntry(const std::string& dir, const std::string& name, std::string& found)
{
    // An empty dir means the root, since toHostPath builds its result upward from "".
    DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
    if (!d)
        return false;
    int matches = 0;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            ++matches;
        }
    }
    closedir(d);
    // Zero matches, or more than one (say "Readme" and "README" both present), yield false, so the
    // caller keeps the spelling it was given rather than pick one.
    return matches == 1;
}

} // namespace

std::string windowsDirectoryHost()
{
    std::string dir = join(windowsHostParts(), '/');
    struct stat st;
    // The system32 directory is made on demand, creating the windows directory and its parents on
    // the way; the returned path has no trailing slash.
    if (stat((dir + "/system32").c_str(), &st) != 0)
        makeDirs(dir + "/system32");
    return dir;
}

std::string toHostPath(const char* path)
{
    if (!path || !*path)
        return {};
    std::string s(path);
    // The "\\?\" prefix and its forward-slash spelling are removed before anything else is
    // examined, so "\\?\C:\x" is handled as "C:\x".
    if (s.rfind("\\\\?\\", 0) == 0 || s.rfind("//?/", 0) == 0)
        s.erase(0, 4);
    if (s.size() >= 2 && isSep(s[0]) && isSep(s[1]))
        return {}; // UNC names have no host meaning
    bool absolute = false;
    // Any other drive letter gives an empty result; for C the letter and colon are dropped,
    // leaving "\x" absolute or "x" relative.
    if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) {
        if (s[0] != 'C' && s[0] != 'c')
            return {};
        s.erase(0, 2);
        // "C:name" is relative to the current directory of drive C, which is ours.
    }
    if (!s.empty() && isSep(s[0]))
        absolute = true;
    std::vector<std::string> parts = split(s);
    // Relative names are placed under the host's current directory before normalizing, so
    // "C:a\..\b" with the current directory "/w" becomes {"w","b"}.
    if (!absolute) {
        std::vector<std::string> cwd = split(currentDirectory());
        cwd.insert(cwd.end(), parts.begin(), parts.end());
        parts = std::move(cwd);
    }
    parts = normalize(parts);

    size_t fixed = 0; // leading parts that need no case lookup
    // A leading "windows" in any letter case is swapped for the host windows directory's parts,
    // after making sure it exists; for "C:\Windows\System32\x" those parts are followed by
    // "System32","x", and fixed counts only the former.
    if (!parts.empty() && strcasecmp(parts[0].c_str(), "windows") == 0) {
        windowsDirectoryHost();
        const auto& win = windowsHostParts();
        parts.erase(parts.begin());
        parts.insert(parts.begin(), win.begin(), win.end());
        fixed = win.size();
    }

    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string next = out + "/" + parts[i];
        struct stat st;
        // Components after the fixed ones keep their spelling when they exist as written; only on
        // ENOENT is the directory scanned for a unique case-insensitive match, so "System32"
        // resolves to the created "system32". Other lstat errors leave the name as given.
        if (i >= fixed && lstat(next.c_str(), &st) != 0 && errno == ENOENT) {
            std::string found;
            if (caseInsensitiveEntry(out, parts[i], found))
                next = out + "/" + found;
        }
        out = std::move(next);
    }
    // An empty list, as from "C:\" or "\..", is the root.
    return out.empty() ? "/" : out;
}

std::string toWindowsPath(const char* hostPath)
{
    if (!hostPath)
        return {};
    std::string s(hostPath);
    std::vector<std::string> parts = split(s);
    // A host path not starting with '/' is taken relative to the current directory, as in
    // toHostPath.
    if (s.empty() || s[0] != '/') {
        std::vector<std::string> cwd = split(currentDirectory());
        cwd.insert(cwd.end(), parts.begin(), parts.end());
        parts = std::move(cwd);
    }
    parts = normalize(parts);
    const auto& win = windowsHostParts();
    // A path inside the host windows directory, or the directory itself, is given as the Windows
    // form of that directory plus the rest joined with backslashes; any other host path goes to
    // drive C, so "/a/b" gives "C:\a\b" and "/" gives "C:\".
    if (parts.size() >= win.size() && std::equal(win.begin(), win.end(), parts.begin()))
        return windowsDirectoryWindows() + join(parts, '\\', win.size());
    if (parts.empty())
        return "C:\\";
    return "C:" + join(parts, '\\');
}

DWORD missingPathError(const std::string& hostPath)
{
    // Chooses between the two "not found" codes by the parent: "/a/b" with "/a" missing or not a
    // directory gives ERROR_PATH_NOT_FOUND; a name with no slash or directly under the root gives
    // ERROR_FILE_NOT_FOUND.
    size_t cut = hostPath.find_last_of('/');
    if (cut == std::string::npos || cut == 0)
        return ERROR_FILE_NOT_FOUND;
    struct stat st;
    std::string parent = hostPath.substr(0, cut);
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

DWORD errorFromErrno(int err, const std::string& hostPath)
{
    switch (err) {
    case ENOENT:
        // An empty host path has no parent to inspect.
        return hostPath.empty() ? ERROR_FILE_NOT_FOUND : missingPathError(hostPath);
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    // Any errno not listed above becomes ERROR_GEN_FAILURE.
    default:
        return ERROR_GEN_FAILURE;
    }
}

bool hostFileFacts(const char* windowsPath, HostFileFacts& facts)
{
    // The facts are reset first, so on a false return every field holds its default.
    facts = HostFileFacts{};
    std::string host = toHostPath(windowsPath);
    struct stat st;
    // lstat describes a symbolic link itself, not its target, so for a link isSymlink is true and
    // isRegular false.
    if (host.empty() || lstat(host.c_str(), &st) != 0)
        return false;
    facts.exists = true;
    facts.isRegular = S_ISREG(st.st_mode);
    facts.isSymlink = S_ISLNK(st.st_mode);
    facts.owner = st.st_uid;
    // True when either the group-write or the other-write permission bit is set.
    facts.writableByGroupOrOthers = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return true;
}

} // namespace vk::kernel
