// Whole files as byte buffers: reading one, and writing one so that a failed
// write never replaces what was there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velkaro::app {

// No picture the program can show comes near this size; a bigger file is
// refused instead of filling the memory.
inline constexpr size_t kMaxReadBytes = size_t(256) << 20;

// Reads the whole file. False (the Win32 error in GetLastError) when it
// cannot be opened or read, or is larger than maxBytes.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes, size_t maxBytes = kMaxReadBytes);

// Whether the file opens for reading. False (the Win32 error in
// GetLastError) when it does not.
bool canReadFile(const std::string& path);

// Writes the bytes to a new file in the same folder and then moves it over
// the name, so the name holds either its old content or all of the new one.
// False (the Win32 error in GetLastError) on any failure, with the temporary
// file removed.
bool writeFileReplacing(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace velkaro::app
