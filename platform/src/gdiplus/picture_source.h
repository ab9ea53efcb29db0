// Where a picture's encoded bytes are read from: memory, an open file, or a
// caller's stream. A picture decoded only when its pixels are first needed
// keeps its source, as GDI+ keeps the file or stream an image was loaded from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IStream;

namespace vk::gdiplus {

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // Bytes from the picture's first byte to its end.
    virtual uint64_t size() const = 0;
    // Copies up to count bytes from offset; the count copied (0 at the end),
    // or -1 when the source cannot be read.
    virtual ptrdiff_t read(uint64_t offset, void* out, size_t count) = 0;
    // All bytes in one piece when they are in memory anyway, else null.
    virtual const uint8_t* contiguous() const { return nullptr; }
    // Whether read may be called from two threads at once.
    virtual bool concurrentReads() const { return contiguous() != nullptr; }
};

// Bytes that live elsewhere for as long as the source is used.
std::unique_ptr<PictureSource> memoryView(const uint8_t* data, size_t size);
// Bytes the source owns.
std::unique_ptr<PictureSource> ownedBytes(std::vector<uint8_t> bytes);
// An open file, read from offset 0; null with errnoOut set when it cannot be
// opened.
std::unique_ptr<PictureSource> openFileSource(const std::string& hostPath, int& errnoOut);
// The rest of a stream from its current position; the source holds a
// reference to the stream. Null when the stream cannot seek.
std::unique_ptr<PictureSource> streamSource(IStream* stream);

// Reads the whole source into bytes; false when it cannot be read or holds
// more than maxBytes.
bool readAll(PictureSource& source, std::vector<uint8_t>& bytes, uint64_t maxBytes);

} // namespace vk::gdiplus
