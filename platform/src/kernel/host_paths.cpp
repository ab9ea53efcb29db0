// VkGetHostPathA: a Windows path back in the host's own terms, for showing it.
#include "core/last_error.h"
#include "kernel/paths.h"

#include <velkaro/host_paths.h>
#include <windows.h>

#include <cstring>

extern "C" DWORD WINAPI VkGetHostPathA(LPCSTR path, LPSTR buffer, DWORD size)
{
    if (!path)
        return vk::failWith(ERROR_INVALID_PARAMETER, DWORD(0));
    std::string host = vk::kernel::toHostPath(path);
    if (host.empty())
        return vk::failWith(ERROR_INVALID_NAME, DWORD(0));
    if (!buffer || host.size() >= size)
        return DWORD(host.size() + 1);
    std::memcpy(buffer, host.c_str(), host.size() + 1);
    return DWORD(host.size());
}
