// A baseline JPEG at 1/8 of its size read from its DC coefficients alone:
// each 8 x 8 block becomes one pixel, as libjpeg's 1/8 scale makes it, but
// the AC coefficients are only skipped, never dequantised, and on two cores
// the second half of the data is decoded at the same time as the first.
// Pictures outside the common layout (progressive, arithmetic coding, other
// sampling, CMYK) and data with anything unusual in it are left to libjpeg,
// which then gives the verdict a full decode would.
#pragma once

#include "gdiplus/objects.h"
#include "gdiplus/picture_source.h"

#include <array>
#include <cstdint>

namespace vk::gdiplus {

// A Huffman table as a JPEG file defines it: code counts per length, values.
struct HuffmanSpec {
    std::array<uint8_t, 17> counts{}; // counts[1..16]
    std::array<uint8_t, 256> values{};
};

struct DcScanComponent {
    int frameIndex = 0; // 0 luma, 1 and 2 chroma
    int h = 1, v = 1;   // sampling factors
    uint16_t dcQuantizer = 1;
    HuffmanSpec dcTable, acTable;
};

// The frame and its single scan, as libjpeg read them from the headers.
struct DcScan {
    int width = 0, height = 0;
    int componentCount = 0; // 1 (grey) or 3 (YCbCr), all in the one scan
    std::array<DcScanComponent, 3> components;
    int restartInterval = 0; // MCUs between restart markers, 0 for none
    uint64_t dataStart = 0;  // offset of the entropy-coded data in the source
};

// Whether a scan of this layout is one the decoder takes.
bool dcScanSupported(const DcScan& scan);

// The picture at 1/8 (sides rounded up) as 24-bit pixels. False when the
// data is anything but a clean baseline scan ending in EOI: the caller then
// decodes with libjpeg.
bool decodeDcEighth(PictureSource& source, const DcScan& scan, std::unique_ptr<Bitmap>& out);

} // namespace vk::gdiplus
