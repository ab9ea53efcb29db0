// A file's name for messages on our layer: the host's own name for it.
#include <velkaro/host_paths.h>
#include <velkaro/seam.h>

#include <vector>

namespace velkaro::seam {

std::string pathForUser(const std::string& path)
{
    std::vector<char> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD n = VkGetHostPathA(path.c_str(), buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return path;  // no host name for it: the path is all we have
        if (n < buffer.size())
            return std::string(buffer.data(), n);
        buffer.resize(n);
    }
    return path;
}

} // namespace velkaro::seam
