/*
 * Turns what the clipboard holds into something the editor can open. A registered PNG format is
 * copied as it is. A packed DIB gets a 14-byte BMP file header in front of it. CF_HDROP gives a
 * list of file names. clipboardPicture tries the PNG first and uses the DIB only when there is no
 * PNG or its bytes come back empty. Each successful OpenClipboard is followed by CloseClipboard
 * before the function returns.
 */
#include "app/clipboard_picture.h"

#include <shellapi.h>

#include <cstdint>
#include <cstring>

namespace velkaro::app {

namespace {

constexpr size_t kFileHeaderSize = 14;
// The name programs register for a PNG file on the clipboard.
constexpr const char* kPngFormatName = "PNG";

// Stores v little-endian, the order the BMP header uses; for example 0x436 becomes the bytes 36 04
// 00 00.
void put32(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

std::vector<unsigned char> bytesOf(HANDLE h)
{
    std::vector<unsigned char> out;
    // A null handle or a zero-sized block gives an empty vector. The block is copied and unlocked
    // at once, so callers keep only their own bytes once the clipboard is closed.
    SIZE_T size = h ? GlobalSize(h) : 0;
    const auto* p = size ? static_cast<const unsigned char*>(GlobalLock(h)) : nullptr;
    if (p) {
        out.assign(p, p + size);
        GlobalUnlock(h);
    }
    return out;
}

} // namespace

std::vector<unsigned char> bmpFileFromDib(const unsigned char* dib, size_t size)
{
    BITMAPINFOHEADER h;
    if (!dib || size < sizeof h)
        return {};
    std::memcpy(&h, dib, sizeof h);
    // Rejects a header longer than the data, a width of zero or less, a height of zero and more
    // than 32 bits per pixel.
    if (h.biSize < sizeof h || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount > 32)
        return {};
    // Where the bits start: after the header, its colour table, and the three
    // masks a plain header keeps after itself for BI_BITFIELDS.
    uint64_t offset = h.biSize;
    // Example: 8 bits with biClrUsed 0 gives a table of 256 × 4 = 1024 bytes, so the bits start at
    // 40 + 1024 = 1064.
    if (h.biBitCount <= 8)
        offset += uint64_t(h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) * sizeof(RGBQUAD);
    else if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof h)
        offset += 3 * sizeof(DWORD);
    // A negative height marks a top-down DIB; its magnitude is still the row count.
    const uint64_t rows = h.biHeight < 0 ? uint64_t(-int64_t(h.biHeight)) : uint64_t(h.biHeight);
    // Each row is padded to 4 bytes. For example, width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12
    // bytes per row. Other compressions fall back on biSizeImage.
    const uint64_t image = (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS)
                               ? (uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4 * rows
                               : h.biSizeImage;
    // The bits must lie within size, and the whole file must fit the header's 32-bit size field.
    if (offset + image > size || offset + image + kFileHeaderSize > 0xFFFFFFFFu)
        return {};
    std::vector<unsigned char> out(kFileHeaderSize + size_t(offset + image));
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, uint32_t(out.size()));
    // This is the bits offset within the file. For a 40-byte header at 24 bits it is 14 + 40 = 54.
    // Bytes 6 to 9 stay zero from the vector's initialisation.
    put32(out, 10, uint32_t(kFileHeaderSize + offset));
    std::memcpy(out.data() + kFileHeaderSize, dib, size_t(offset + image));
    return out;
}

std::vector<unsigned char> clipboardPicture(HWND owner)
{
    const UINT png = RegisterClipboardFormatA(kPngFormatName);
    const bool havePng = png && IsClipboardFormatAvailable(png);
    const bool haveDib = IsClipboardFormatAvailable(CF_DIB);
    if ((!havePng && !haveDib) || !OpenClipboard(owner))
        return {};
    std::vector<unsigned char> bytes;
    if (havePng)
        bytes = bytesOf(GetClipboardData(png));
    if (bytes.empty() && haveDib) {
        std::vector<unsigned char> dib = bytesOf(GetClipboardData(CF_DIB));
        bytes = bmpFileFromDib(dib.data(), dib.size());
    }
    CloseClipboard();
    return bytes;
}

std::vector<std::string> droppedFileNames(HDROP drop)
{
    std::vector<std::string> names;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // The length leaves out the terminator, so one more byte is allocated; the resize then
        // trims to the count actually copied.
        std::string name(size_t(length) + 1, '\0');
        name.resize(DragQueryFileA(drop, i, name.data(), length + 1));
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> clipboardFiles(HWND owner)
{
    if (!IsClipboardFormatAvailable(CF_HDROP) || !OpenClipboard(owner))
        return {};
    std::vector<std::string> names;
    if (HANDLE drop = GetClipboardData(CF_HDROP))
        names = droppedFileNames(static_cast<HDROP>(drop));
    CloseClipboard();
    return names;
}

} // namespace velkaro::app
