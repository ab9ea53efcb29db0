// Files of the program's pictures: whether one can be read (GDI+ reads it
// itself), and writing one so that a failed write never replaces what was
// there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velkaro::app {

// Whether the file opens for reading. False (the Win32 error in
// GetLastError) when it does not.
bool canReadFile(const std::string& path);

// Writes the bytes to a new file in the same folder and then moves it over
// the name, so the name holds either its old content or all of the new one.
// False (the Win32 error in GetLastError) on any failure, with the temporary
// file removed.
bool writeFileReplacing(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace velkaro::app
