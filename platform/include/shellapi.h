/* The shell (shell32): opening documents and addresses with the program the
 * desktop associates with them, and files dropped on a window from the
 * desktop's file manager. The SW_* show commands are in winuser.h. */
#ifndef VELKARO_SHELLAPI_H
#define VELKARO_SHELLAPI_H

#include <windef.h>
#include <winuser.h>

VK_BEGIN_C

#define SHELLAPI VK_EXTERN_C

/* Failure values of ShellExecuteA (success is any value above 32). */
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_DLLNOTFOUND 32
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31

SHELLAPI HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                        LPCSTR lpDirectory, INT nShowCmd);

#define ShellExecute ShellExecuteA

/* Dropped files. A window that calls DragAcceptFiles(hwnd, TRUE) (or has
 * WS_EX_ACCEPTFILES) receives WM_DROPFILES with an HDROP in wParam; the
 * receiver reads it with DragQueryFileA and DragQueryPoint and releases it
 * with DragFinish. The HDROP is global memory holding a DROPFILES header and
 * a double NUL-terminated list of file names (the CF_HDROP layout). */
SHELLAPI void WINAPI DragAcceptFiles(HWND hWnd, BOOL fAccept);
/* iFile 0xFFFFFFFF: the number of files. lpszFile null: the length of file
 * iFile without its NUL. Otherwise copies at most cch - 1 characters and a
 * NUL, returning the number copied. */
SHELLAPI UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
SHELLAPI UINT WINAPI DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
/* The drop point in the client coordinates of the window that received
 * WM_DROPFILES; FALSE when the drop was outside its client area. */
SHELLAPI BOOL WINAPI DragQueryPoint(HDROP hDrop, POINT* ppt);
SHELLAPI void WINAPI DragFinish(HDROP hDrop);

#define DragQueryFile DragQueryFileA

VK_END_C

#endif
