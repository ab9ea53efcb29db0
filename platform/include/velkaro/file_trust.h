/* Whether a file may be run as a program that the caller relies on. Windows
 * answers this with the file's security descriptor; this platform answers it
 * from the host's owner and permission bits. */
#ifndef VELKARO_FILE_TRUST_H
#define VELKARO_FILE_TRUST_H

#include <windef.h>

VK_BEGIN_C

/* TRUE when path names a regular file (not a symbolic link, not a folder or
 * device) that is owned by the calling user or by the administrator (root)
 * and that neither its group nor other users may write: a file nobody else
 * can have replaced or changed. Otherwise FALSE, with the last error set to
 * ERROR_FILE_NOT_FOUND (nothing there, or a path this host cannot name) or
 * ERROR_ACCESS_DENIED (something there that is not trusted). */
BOOL WINAPI VkIsTrustedProgramFile(LPCSTR path);

VK_END_C

#endif
