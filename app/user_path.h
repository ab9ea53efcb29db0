// A file's name as its user knows it, for messages.
#pragma once

#include <string>

namespace velkaro::app {

// The program handles files by their Win32 paths; on a host whose files are
// reached through such paths, the user named the host's file and is shown
// that name. Where Win32 paths are the system's own, the path is unchanged.
std::string pathForUser(const std::string& path);

} // namespace velkaro::app
