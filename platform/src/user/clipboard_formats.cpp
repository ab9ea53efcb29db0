// Conversions between the clipboard's Win32 formats and the selection targets
// of the desktop (see clipboard_formats.h).
#include "user/clipboard_formats.h"

#include "gdi/dib_format.h"

#include <wingdi.h>

#include <png.h>

#include <algorithm>
#include <cstring>

namespace vk::user {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr int kPngCompression = 3; // quick: the picture is encoded while the user waits

bool latin1Only(const std::u32string& text)
{
    // Also true for empty text.
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x100; });
}

// Decodes UTF-8; a byte that starts no valid sequence becomes U+FFFD.
std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. Anything else, including a stray continuation byte, gets len 0 and fails.
        // E.g. for 0xC3 0xA9, 0xC3 >> 5 is 6 so len is 2; cp starts at 0x03 and becomes (0x03 <<
        // 6) | 0x29 = 0xE9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no characters.
        ok = ok && !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
             !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
        if (!ok) {
            out += char32_t(0xFFFD);
            // Only the bad lead byte is skipped, so the bytes after it are decoded separately.
            ++i;
            continue;
        }
        out += cp;
        i += size_t(len);
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        // Writes the shortest form for each value; e.g. U+00E9 takes the second branch and becomes
        // 0xC3, 0xA9.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<uint8_t> latin1Bytes(const std::u32string& text)
{
    std::vector<uint8_t> out;
    out.reserve(text.size());
    for (char32_t c : text)
        out.push_back(c < 0x100 ? uint8_t(c) : uint8_t('?'));
    return out;
}

std::string fromLatin1(const std::vector<uint8_t>& bytes)
{
    // Each byte is taken as the code point of the same value: 0xE9 becomes U+00E9 and then the
    // UTF-8 bytes 0xC3 0xA9.
    std::u32string text(bytes.begin(), bytes.end());
    return encodeUtf8(text);
}

std::string cutAtNul(const std::vector<uint8_t>& bytes)
{
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

uint32_t read32(const uint8_t* p)
{
    // Little-endian, as in BMP file headers.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Where the bits of a packed DIB start; 0 when the header is not one.
size_t bitsOffset(const BITMAPINFOHEADER& h)
{
    // Headers shorter than BITMAPINFOHEADER or longer than 1024 bytes are refused.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024)
        return 0;
    size_t offset = h.biSize;
    if (h.biBitCount <= 8) {
        // At 8 bits a pixel or fewer, a colour table follows the header: biClrUsed entries, or 2
        // to the power bpp when biClrUsed is zero, and never more. An 8-bit DIB with a 40-byte
        // header and biClrUsed 0 has its bits at 40 + 256 * 4 = 1064.
        size_t colours = h.biClrUsed ? h.biClrUsed : (size_t(1) << h.biBitCount);
        if (colours > (size_t(1) << h.biBitCount))
            return 0;
        offset += colours * sizeof(RGBQUAD);
    } else if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) {
        offset += 3 * sizeof(DWORD);
    }
    return offset;
}

struct PngWriter {
    std::vector<uint8_t> bytes;
    // libpng calls this with each piece of encoded output, which is appended to bytes.
    static void write(png_structp png, png_bytep data, png_size_t n)
    {
        auto* self = static_cast<PngWriter*>(png_get_io_ptr(png));
        self->bytes.insert(self->bytes.end(), data, data + n);
    }
    static void flush(png_structp) {}
};

struct PngReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    static void read(png_structp png, png_bytep out, png_size_t n)
    {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        // at never exceeds size, so the subtraction cannot wrap. A short read raises png_error,
        // which ends in pngFail.
        if (n > self->size - self->at)
            png_error(png, "truncated");
        std::memcpy(out, self->data + self->at, n);
        self->at += n;
    }
};

// 32-bit rows carry alpha unless all of it is zero.
bool carriesAlpha(const gdi::DibFormat& f, const uint8_t* bits)
{
    // An alpha channel of all zeros is written as plain RGB rather than as a fully transparent
    // picture.
    if (f.bpp != 32 || !f.isPlain32())
        return false;
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* row = f.rowFromTop(bits, y);
        for (int x = 0; x < f.width; ++x)
            if (row[4 * x + 3] != 0)
                return true;
    }
    return false;
}

void pngWarning(png_structp, png_const_charp) {}
// libpng errors jump back to the setjmp in encodePng or dibFromPng; warnings are dropped.
[[noreturn]] void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Everything an encoding touches lives here, outside the frame that
// setjmp returns to.
struct PngJob {
    const gdi::DibFormat& f;
    const uint8_t* bits;
    bool alpha;
    PngWriter out;
    std::vector<uint32_t> px;
    std::vector<uint8_t> row;
};

bool encodePng(PngJob& job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Reached again through pngFail on any libpng error; the struct is destroyed and the encoding
    // fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const gdi::DibFormat& f = job.f;
    png_set_write_fn(png, &job.out, PngWriter::write, PngWriter::flush);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), 8,
                 job.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kPngCompression);
    png_write_info(png, info);
    // Rows go out top row first, as PNG stores them, because rowFromTop is used whatever the DIB's
    // row order.
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* src = f.rowFromTop(job.bits, y);
        gdi::readDibRow(f, src, job.px.data());
        uint8_t* d = job.row.data();
        // The bytes taken at shifts 16, 8 and 0 go out as the PNG's red, green and blue. Alpha,
        // when written, is copied straight from the source's fourth byte, which carriesAlpha
        // allows only for plain 32-bit rows.
        for (int x = 0; x < f.width; ++x) {
            *d++ = uint8_t(job.px[size_t(x)] >> 16);
            *d++ = uint8_t(job.px[size_t(x)] >> 8);
            *d++ = uint8_t(job.px[size_t(x)]);
            if (job.alpha)
                *d++ = src[4 * x + 3];
        }
        png_write_row(png, job.row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void addTextTargets(const std::string& programText, SelectionOffer& offer)
{
    // Line ends become LF before encoding and invalid UTF-8 becomes U+FFFD, so every target
    // carries the same characters.
    const std::u32string text = decodeUtf8(withLf(programText));
    std::vector<uint8_t> utf8;
    {
        std::string s = encodeUtf8(text);
        utf8.assign(s.begin(), s.end());
    }
    offer.push_back({kUtf8String, kUtf8String, utf8});
    offer.push_back({kUtf8Plain, kUtf8Plain, utf8});
    // The Latin-1 target is offered even for text beyond Latin-1, with '?' in place of such
    // characters.
    offer.push_back({kLatin1String, kLatin1String, latin1Bytes(text)});
    // TEXT is answered in the simplest encoding that holds the text.
    if (latin1Only(text))
        offer.push_back({kText, kLatin1String, latin1Bytes(text)});
    else
        offer.push_back({kText, kUtf8String, utf8});
}

std::string bestTextTarget(const std::vector<std::string>& targets)
{
    // Targets are preferred in this order; an empty string means no text target is offered.
    for (const char* want : {kUtf8String, kUtf8Plain, kLatin1String, kText, kPlainText})
        if (std::find(targets.begin(), targets.end(), want) != targets.end())
            return want;
    return {};
}

std::string programTextFrom(const SelectionData& data)
{
    std::string text;
    // Bytes from the first NUL on are dropped. UTF-8 is re-encoded so invalid sequences become
    // U+FFFD, and Latin-1 bytes are widened to UTF-8.
    if (data.type == kUtf8String || data.type == kUtf8Plain)
        text = encodeUtf8(decodeUtf8(cutAtNul(data.bytes)));
    else if (data.type == kLatin1String || data.type == kPlainText || data.type == kText)
        text = fromLatin1(std::vector<uint8_t>(data.bytes.begin(), std::find(data.bytes.begin(), data.bytes.end(), 0)));
    else // COMPOUND_TEXT and the like: its ASCII part is all that is safe to take
        text = encodeUtf8(decodeUtf8(cutAtNul(data.bytes)));
    // Line ends become CRLF for the program.
    return withCrLf(text);
}

size_t packedDibSize(const uint8_t* dib, size_t size)
{
    if (!dib || size < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    size_t offset = bitsOffset(h);
    if (!offset || offset > size || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
        return 0;
    // A negative height marks top-down rows; the row count is its absolute value.
    uint64_t rows = h.biHeight < 0 ? uint64_t(-int64_t(h.biHeight)) : uint64_t(h.biHeight);
    uint64_t image = 0;
    if (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) {
        if (!h.biBitCount || h.biBitCount > 32)
            return 0;
        // Uncompressed sizes come from the stride times the row count. Widths past 65536 are
        // refused, and the clamp keeps the int passed to dibStride in range.
        image = uint64_t(gdi::dibStride(int(std::min<LONG>(h.biWidth, 65536)), h.biBitCount)) * rows;
        if (h.biWidth > 65536)
            return 0;
    } else {
        image = h.biSizeImage; // compressed: the header says how much
    }
    // The arithmetic is 64-bit, so a huge biSizeImage or row count fails this check instead of
    // wrapping.
    if (offset + image > size)
        return 0;
    return size_t(offset + image);
}

size_t dibBitsOffset(const uint8_t* dib, size_t size)
{
    // An offset is returned only for a DIB whose header and bits fit within size.
    if (!packedDibSize(dib, size))
        return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    return bitsOffset(h);
}

std::vector<uint8_t> pngFromDib(const uint8_t* dib, size_t size)
{
    if (!packedDibSize(dib, size))
        return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    gdi::DibFormat f;
    if (!gdi::parseDib(reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS, f))
        return {};
    // Pictures larger than kMaxClipboardPixels are not converted.
    if (uint64_t(f.width) * uint64_t(f.height) > kMaxClipboardPixels)
        return {};
    // px holds one row of pixels and row holds one row of output, at 4 bytes a pixel for RGBA or 3
    // for RGB.
    PngJob job{f, dib + bitsOffset(h), false, {}, std::vector<uint32_t>(size_t(f.width)),
               std::vector<uint8_t>(size_t(f.width) * 4)};
    job.alpha = carriesAlpha(f, job.bits);
    if (!encodePng(job))
        return {};
    return std::move(job.out.bytes);
}

std::vector<uint8_t> bmpFileFromDib(const uint8_t* dib, size_t size)
{
    size_t used = packedDibSize(dib, size);
    if (!used)
        return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    // A 14-byte file header goes before the DIB: "BM", the file size at offset 2, and at offset 10
    // where the bits start. A 40-byte header with no colour table gives 14 + 40 = 54 there.
    std::vector<uint8_t> out(kFileHeaderSize + used);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, uint32_t(out.size()));
    put32(out, 10, uint32_t(kFileHeaderSize + bitsOffset(h)));
    std::memcpy(out.data() + kFileHeaderSize, dib, used);
    return out;
}

std::vector<uint8_t> dibFromBmpFile(const uint8_t* bmp, size_t size)
{
    if (!bmp || size < kFileHeaderSize + sizeof(BITMAPINFOHEADER) || bmp[0] != 'B' || bmp[1] != 'M')
        return {};
    const uint8_t* dib = bmp + kFileHeaderSize;
    size_t rest = size - kFileHeaderSize;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    size_t used = packedDibSize(dib, rest);
    // The file may place the bits apart from the header; the packed DIB may not.
    uint32_t offBits = read32(bmp + 10);
    // The bits must directly follow the header and colour table; a file with a gap between them is
    // refused.
    if (!used || offBits != kFileHeaderSize + bitsOffset(h))
        return {};
    return std::vector<uint8_t>(dib, dib + used);
}

std::vector<uint8_t> dibFromPng(const uint8_t* data, size_t size)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    PngReader in{data, size};
    std::vector<uint8_t> dib;
    std::vector<uint8_t> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &in, PngReader::read);
    // libpng refuses pictures wider or taller than 65535 while it reads the header.
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Checked before any buffer for the rows is allocated.
    if (!width || !height || uint64_t(width) * height > kMaxClipboardPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    // Every PNG becomes 8-bit BGRA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must be 4 bytes a pixel, since dib is laid out that way;
    // anything else is refused.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    const size_t stride = size_t(width) * 4;
    dib.assign(sizeof(BITMAPINFOHEADER) + stride * height, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = LONG(width);
    h.biHeight = LONG(height); // bottom-up, as most programs expect a CF_DIB
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(stride * height);
    std::memcpy(dib.data(), &h, sizeof h);
    uint8_t* bits = dib.data() + sizeof h;
    // Each PNG row y lands at row height - 1 - y, turning top-first order into bottom-up: with
    // height 3, row 0 goes to bits + 2 * stride. For interlaced pictures each pass reads every row
    // again into the same buffer, and libpng combines the passes.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, bits + size_t(height - 1 - y) * stride, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return dib;
}

std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR goes before each LF that does not already have one, so "a\nb\r\nc" becomes
        // "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string withLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

} // namespace vk::user
