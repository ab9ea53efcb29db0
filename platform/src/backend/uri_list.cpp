// text/uri-list: parsing the list other programs send and writing one.
#include "backend/uri_list.h"

#include <cctype>
#include <strings.h>
#include <unistd.h>

namespace vk {

namespace {

// Returns -1 for anything that is not a hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// False for a broken escape or an encoded NUL, which no file name holds.
bool percentDecode(std::string_view in, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Fewer than two characters after '%' is a broken escape; "%4" at the end fails here.
        if (i + 2 >= in.size())
            return false;
        int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
            return false;
        // For example, "%2F" gives hi 2 and lo 15, so 47, the character '/', which becomes part of
        // the path without any special meaning.
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The path of one file: URI on this machine, or "" when it names none.
std::string fileOf(std::string_view uri, const std::string& localHost)
{
    // The scheme is matched without regard to case, so "FILE:" is accepted too.
    if (uri.size() < 5 || strncasecmp(uri.data(), "file:", 5) != 0)
        return {};
    std::string_view rest = uri.substr(5);
    // Query and fragment are no part of a file name.
    if (size_t cut = rest.find_first_of("?#"); cut != std::string_view::npos)
        rest = rest.substr(0, cut);
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        size_t slash = rest.find('/');
        // A host with no path after it names no file.
        if (slash == std::string_view::npos)
            return {};
        std::string host;
        if (!percentDecode(rest.substr(0, slash), host))
            return {};
        if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0 && strcasecmp(host.c_str(), localHost.c_str()) != 0)
            return {};
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        return {};
    std::string path;
    if (!percentDecode(rest, path))
        return {};
    return path;
}

// These characters are written literally; '/' is among them so path separators stay readable, and
// every other byte is percent-encoded.
bool unreserved(unsigned char c)
{
    return std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == '!' || c == '$' ||
           c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=' ||
           c == ':' || c == '@';
}

} // namespace

std::vector<std::string> filesFromUriList(std::string_view list, const std::string& localHost)
{
    std::vector<std::string> files;
    size_t start = 0;
    // A final line without a newline is still read, and non-local or malformed URIs are dropped
    // without notice.
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view line = list.substr(start, end - start);
        start = end + 1;
        // Lines end in CR LF; some programs send LF alone or a trailing NUL.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == ' '))
            line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        if (line.empty() || line[0] == '#')
            continue;
        std::string path = fileOf(line, localHost);
        if (!path.empty())
            files.push_back(std::move(path));
    }
    return files;
}

std::string uriListFromFiles(const std::vector<std::string>& hostPaths)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const std::string& path : hostPaths) {
        // Empty and relative paths cannot form a file URI and are skipped.
        if (path.empty() || path[0] != '/')
            continue;
        out += "file://";
        for (unsigned char c : path) {
            if (unreserved(c)) {
                out += char(c);
            } else {
                out += '%';
                // Each escaped byte is written as two uppercase hex digits, so a space (0x20)
                // becomes "%20".
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
        // Every entry ends in CR LF, including the last.
        out += "\r\n";
    }
    return out;
}

std::string localHostName()
{
    char name[256] = {};
    // One byte is held back so the zeroed last byte still terminates a truncated name; on failure
    // "" is returned, and fileOf then accepts only an empty host or "localhost".
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace vk
