// VkIsTrustedProgramFile: the owner and permission check behind running a
// program file that the caller wrote or expects to find in place.
#include "kernel/paths.h"

#include "core/last_error.h"

#include <velkaro/file_trust.h>
#include <windows.h>

#include <unistd.h>

extern "C" {

BOOL WINAPI VkIsTrustedProgramFile(LPCSTR path)
{
    vk::kernel::HostFileFacts facts;
    if (!vk::kernel::hostFileFacts(path, facts))
        return vk::failWith(ERROR_FILE_NOT_FOUND, FALSE);
    const bool ownedByUs = facts.owner == ::geteuid() || facts.owner == 0;
    if (!facts.isRegular || facts.isSymlink || !ownedByUs || facts.writableByGroupOrOthers)
        return vk::failWith(ERROR_ACCESS_DENIED, FALSE);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // extern "C"
