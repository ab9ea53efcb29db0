// Metadata in TIFF's directory layout, which Exif blocks in JPEG files share
// with TIFF files: its entries as GDI+ property items.
#pragma once

#include "gdiplus/objects.h"

namespace vk::gdiplus {

// Adds the entries of the first directory and of the Exif and GPS
// directories it points to, in file order; entries that do not fit in the
// bytes, or whose type GDI+ has no name for, are left out.
void readTiffDirectory(const uint8_t* data, size_t size, std::vector<PropertyRecord>& out);

} // namespace vk::gdiplus
