// Files dropped on the program's windows: the HDROP handed to WM_DROPFILES
// (global memory in the CF_HDROP layout) and the search for the window that
// takes a drop. The backends report drops as InputEvent::DropFiles; the
// clipboard makes the same HDROP for files copied in a file manager.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

namespace vk::shell {

// Global memory holding DROPFILES and the names (ANSI, that is UTF-8 here),
// or null when memory runs out. The receiver frees it with DragFinish.
HGLOBAL makeDropFiles(const std::vector<std::string>& windowsPaths, POINT pt, bool nonClient);

// The name a program sees for a dropped file: host paths take their Windows
// form (C:\...), Windows paths stay as they are.
std::string windowsPathForDrop(const std::string& path);

// The window that takes files dropped at a screen point: the window there,
// or its nearest ancestor, that accepts files (WS_EX_ACCEPTFILES); null when
// none does or its top-level window is disabled.
HWND dropTargetAt(POINT screen);

// Posts WM_DROPFILES for the files (host or Windows paths) to the window
// that takes a drop at the point. False, with nothing posted, when no window
// takes it or no path is given.
bool deliverDrop(POINT screen, const std::vector<std::string>& paths);

} // namespace vk::shell
