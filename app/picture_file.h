// Saved pictures: the file format a chosen name asks for, and a snapshot
// encoded in it.
#pragma once

#include "app/window_snapshot.h"

#include <string_view>
#include <vector>

namespace velkaro::app {

enum class PictureFormat { Jpeg, Png, Bmp };

// JPEG for ".jpg" and ".jpeg", PNG for ".png", in any letter case; BMP for
// ".bmp" and for every other name, with or without an extension.
PictureFormat formatForFileName(std::string_view fileName);

// The snapshot as a complete file image of the format; empty when the
// encoder fails.
std::vector<unsigned char> encodePicture(const Snapshot& snapshot, PictureFormat format);

} // namespace velkaro::app
