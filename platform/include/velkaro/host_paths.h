/* The host's own name for a path. Programs on this platform reach the host's
 * files through Windows paths (drive C: is the host's root folder), but a
 * path shown to the user should be the name the user knows and typed. */
#ifndef VELKARO_HOST_PATHS_H
#define VELKARO_HOST_PATHS_H

#include <windef.h>

VK_BEGIN_C

/* Writes the host path for path (a Windows path such as "C:\tmp\a.jpg", or a
 * host path, relative ones taken from the current folder) to buffer. Returns
 * its length without the NUL when it fits in size characters; otherwise the
 * size needed, NUL included, leaving buffer alone. 0 with ERROR_INVALID_NAME
 * when path names nothing on this host (another drive, a network name), and
 * with ERROR_INVALID_PARAMETER for a null path. */
DWORD WINAPI VkGetHostPathA(LPCSTR path, LPSTR buffer, DWORD size);

VK_END_C

#endif
