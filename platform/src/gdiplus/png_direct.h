// The common PNG, read and written in one piece through libdeflate, whose
// deflate and inflate are several times zlib's speed: 8-bit RGB or RGBA,
// not interlaced. libpng keeps every other PNG, and judges every file this
// path does not take.
#pragma once

#include "gdiplus/codecs.h"

namespace vk::gdiplus {

// False for a PNG of another kind, one too large to inflate in one buffer,
// or anything wrong with it (a CRC, the stream, a filter): libpng then
// reads it and gives the verdict.
bool decodeCommonPng(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);

// False when the picture is too large to compress in one buffer (libpng
// then writes it a row at a time) or memory runs out.
bool encodeCommonPng(const Bitmap& bitmap, ByteBuffer& out);

} // namespace vk::gdiplus
