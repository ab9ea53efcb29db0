// Minimal Windows icon file writer: one 32-bit image per size, each a
// BITMAPINFOHEADER, the colour rows bottom-up in BGRA with straight alpha,
// and the AND mask (set where the pixel is fully transparent) for systems
// that draw without alpha. The Windows program's resource script includes it.
#include "artwork.h"

#include <cstdio>
#include <memory>

namespace vkgen {

namespace {

constexpr unsigned kIconDirSize = 6;
constexpr unsigned kIconEntrySize = 16;
constexpr unsigned kInfoHeaderSize = 40;

void put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Mask rows are padded to whole 32-bit words.
unsigned maskStride(int width) { return unsigned((width + 31) / 32 * 4); }

unsigned imageBytes(const Picture& p)
{
    return kInfoHeaderSize + unsigned(p.width * p.height * 4) + maskStride(p.width) * unsigned(p.height);
}

void putImage(std::vector<unsigned char>& out, const Picture& p)
{
    put32(out, kInfoHeaderSize);
    put32(out, std::uint32_t(p.width));
    put32(out, std::uint32_t(p.height * 2));  // the colour rows and the mask together
    put16(out, 1);                            // planes
    put16(out, 32);                           // bits per pixel
    put32(out, 0);                            // BI_RGB
    put32(out, imageBytes(p) - kInfoHeaderSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x) {
            const Rgba& c = p.at(x, y);
            out.insert(out.end(), {c.b, c.g, c.r, c.a});
        }
    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<unsigned char> row(maskStride(p.width), 0);
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y).a == 0)
                row[size_t(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

}  // namespace

bool writeIco(const std::string& path, const std::vector<Picture>& sizes)
{
    std::vector<unsigned char> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, unsigned(sizes.size()));
    std::uint32_t offset = kIconDirSize + kIconEntrySize * std::uint32_t(sizes.size());
    for (const Picture& p : sizes) {
        out.push_back(static_cast<unsigned char>(p.width));
        out.push_back(static_cast<unsigned char>(p.height));
        out.push_back(0);  // not a palette image
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, imageBytes(p));
        put32(out, offset);
        offset += imageBytes(p);
    }
    for (const Picture& p : sizes)
        putImage(out, p);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    return file && std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
}

}  // namespace vkgen
