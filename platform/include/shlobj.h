/* Shell structures: the layout behind CF_HDROP and the HDROP of WM_DROPFILES. */
#ifndef VELKARO_SHLOBJ_H
#define VELKARO_SHLOBJ_H

#include <windef.h>

VK_BEGIN_C

/* Followed, at offset pFiles, by the file names, each NUL-terminated, and one
 * more NUL. pt is in client coordinates when fNC is FALSE, in screen
 * coordinates of a point in the non-client area when it is TRUE. */
typedef struct _DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
} DROPFILES, *LPDROPFILES;

VK_END_C

#endif
