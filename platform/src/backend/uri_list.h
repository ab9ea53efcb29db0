// text/uri-list (RFC 2483), the form files travel in between programs of an
// X desktop: dragged (XDND) and copied in a file manager.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk {

// The local files named by a uri-list: file: URIs whose host is empty,
// "localhost" or localHost, percent-decoded. Comments (#), other schemes,
// other hosts and names with a NUL are left out.
std::vector<std::string> filesFromUriList(std::string_view list, const std::string& localHost);

// A uri-list naming the files (absolute host paths), one file:// URI a line,
// each ending in CR LF, unsafe characters percent-encoded.
std::string uriListFromFiles(const std::vector<std::string>& hostPaths);

// This machine's name, as file: URIs from its own programs carry it.
std::string localHostName();

} // namespace vk
