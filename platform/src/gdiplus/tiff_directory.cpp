// See tiff_directory.h.
#include "gdiplus/tiff_directory.h"

#include <algorithm>
#include <cstring>

namespace vk::gdiplus {

namespace {

// Property values of one picture stay below this many bytes in all.
constexpr size_t kMaxPropertyBytes = size_t(1) << 20;

struct Reader {
    const uint8_t* data;
    size_t size;
    bool bigEndian;

    // Checks offset first so that size - offset cannot wrap; the sum offset + count is never
    // formed. With size 100 and offset 96, a count of 4 fits and a count of 5 does not.
    bool fits(uint64_t offset, uint64_t count) const { return offset <= size && count <= size - offset; }
    // Reads without a bounds check, so callers must have called fits on the bytes first. The two
    // bytes are put together in the order the header chose.
    uint16_t u16(size_t at) const
    {
        return bigEndian ? uint16_t(data[at] << 8 | data[at + 1]) : uint16_t(data[at] | data[at + 1] << 8);
    }
    uint32_t u32(size_t at) const
    {
        // Builds the value from two 16-bit halves that are each already in file order. For
        // big-endian files the first half is the high one, and for little-endian files it is the
        // low one.
        uint32_t a = u16(at), b = u16(at + 2);
        return bigEndian ? (a << 16 | b) : (b << 16 | a);
    }
};

// Bytes of one value of a TIFF field type GDI+ names, or 0.
size_t unitSize(uint16_t type)
{
    switch (type) {
    case PropertyTagTypeByte:
    case PropertyTagTypeASCII:
    case PropertyTagTypeUndefined:
        return 1;
    case PropertyTagTypeShort:
        return 2;
    case PropertyTagTypeLong:
    case PropertyTagTypeSLONG:
        return 4;
    case PropertyTagTypeRational:
    case PropertyTagTypeSRational:
        return 8;
    default:
        return 0;
    }
}

// Walks one directory: a 2-byte entry count followed by 12-byte entries holding id, type, value
// count, and either the value or its offset. Records go into out. total carries the byte sum
// across calls, and when exifAt or gpsAt is non-null it receives that directory's pointer value.
void readDirectory(const Reader& r, uint32_t at, std::vector<PropertyRecord>& out, size_t& total,
                   uint32_t* exifAt, uint32_t* gpsAt)
{
    if (!r.fits(at, 2))
        return;
    uint16_t count = r.u16(at);
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = size_t(at) + 2 + size_t(i) * 12;
        // A directory whose entries run past the end of the data stops at the last whole entry.
        if (!r.fits(entry, 12))
            return;
        PropertyRecord p;
        p.id = r.u16(entry);
        p.type = r.u16(entry + 2);
        uint32_t n = r.u32(entry + 4);
        size_t unit = unitSize(p.type);
        // Skips entries with a type GDI+ has no name for, entries with no values, and entries too
        // large for the cap. The division keeps n * unit from overflowing: a Short with n = 600000
        // exceeds 1048576 / 2 = 524288 and is skipped.
        if (unit == 0 || n == 0 || n > kMaxPropertyBytes / unit)
            continue;
        size_t bytes = size_t(n) * unit;
        // Values of 4 bytes or fewer sit inside the entry's last 4 bytes. Larger values sit at the
        // offset stored there.
        size_t from = bytes <= 4 ? entry + 8 : r.u32(entry + 8);
        if (!r.fits(from, bytes) || total + bytes > kMaxPropertyBytes)
            continue;
        // The first entry with a given id wins. A later duplicate is dropped, including one in the
        // Exif or GPS directory.
        if (std::any_of(out.begin(), out.end(), [&](const PropertyRecord& q) { return q.id == p.id; }))
            continue;
        p.value.resize(bytes);
        // Values come in the machine's byte order, one field at a time.
        size_t field = p.type == PropertyTagTypeShort ? 2 : (unit >= 4 ? 4 : 1);
        for (size_t k = 0; k < bytes; k += field) {
            if (field == 1)
                p.value[k] = r.data[from + k];
            else if (field == 2) {
                uint16_t v = r.u16(from + k);
                std::memcpy(&p.value[k], &v, 2);
            } else {
                uint32_t v = r.u32(from + k);
                std::memcpy(&p.value[k], &v, 4);
            }
        }
        // The pointer is taken only from a single Long, and from the raw entry field, which holds
        // the value itself for a Long.
        if (p.id == PropertyTagExifIFD && exifAt && p.type == PropertyTagTypeLong && n == 1)
            *exifAt = r.u32(entry + 8);
        if (p.id == PropertyTagGpsIFD && gpsAt && p.type == PropertyTagTypeLong && n == 1)
            *gpsAt = r.u32(entry + 8);
        total += bytes;
        out.push_back(std::move(p));
    }
}

} // namespace

void readTiffDirectory(const uint8_t* data, size_t size, std::vector<PropertyRecord>& out)
{
    // The 8-byte header holds the byte-order mark, the number 42 and the offset of the first
    // directory.
    if (size < 8)
        return;
    bool big;
    if (data[0] == 'I' && data[1] == 'I')
        big = false;
    else if (data[0] == 'M' && data[1] == 'M')
        big = true;
    else
        return;
    Reader r{data, size, big};
    if (r.u16(2) != 42)
        return;
    size_t total = 0;
    // Counts the records already in out, so the 1 MiB cap covers every block read for the same
    // picture.
    for (const PropertyRecord& p : out)
        total += p.value.size();
    uint32_t exifAt = 0, gpsAt = 0;
    readDirectory(r, r.u32(4), out, total, &exifAt, &gpsAt);
    // The pointed-to directories are read once each, never followed further.
    if (exifAt)
        readDirectory(r, exifAt, out, total, nullptr, nullptr);
    if (gpsAt)
        readDirectory(r, gpsAt, out, total, nullptr, nullptr);
}

} // namespace vk::gdiplus
