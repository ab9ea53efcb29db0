#include "app/picture_file.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/wide_text.h>

#include <algorithm>

namespace velkaro::app {

namespace {

// The text forms of GDI+'s image format GUIDs, which pick the encoder.
constexpr const char* kJpegFormatText = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
constexpr const char* kBmpFormatText = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
// The JPEG encoder's quality parameter, by its GUID's text: the toolchains
// declare it without always supplying it to the link.
constexpr const char* kQualityParameterText = "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}";
constexpr ULONG kJpegQuality = 95;

std::string_view extensionOf(std::string_view fileName)
{
    size_t folderEnd = fileName.find_last_of("\\/");
    std::string_view leaf = folderEnd == std::string_view::npos ? fileName : fileName.substr(folderEnd + 1);
    size_t dot = leaf.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : leaf.substr(dot);
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Extensions are compared as Windows compares names, ignoring case.
bool sameNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

} // namespace

PictureFormat formatForFileName(std::string_view fileName)
{
    std::string_view ext = extensionOf(fileName);
    if (sameNoCase(ext, ".jpg") || sameNoCase(ext, ".jpeg"))
        return PictureFormat::Jpeg;
    if (sameNoCase(ext, ".png"))
        return PictureFormat::Png;
    return PictureFormat::Bmp;
}

std::vector<unsigned char> encodePicture(const Snapshot& snapshot, PictureFormat format)
{
    if (snapshot.width <= 0 || snapshot.height <= 0 ||
        snapshot.pixels.size() != size_t(snapshot.width) * size_t(snapshot.height))
        return {};
    // The bitmap reads the snapshot's pixels in place; it is gone before they are.
    Gdiplus::GpBitmap* native = nullptr;
    Gdiplus::Status status = gfx::callFlat(&gfx::FlatApi::GdipCreateBitmapFromScan0, snapshot.width, snapshot.height,
                                           snapshot.width * 4, PixelFormat32bppRGB,
                                           reinterpret_cast<BYTE*>(const_cast<uint32_t*>(snapshot.pixels.data())),
                                           &native);
    if (status != Gdiplus::Ok || !native)
        return {};
    gfx::Bitmap bitmap;
    bitmap.setHandle(native);

    switch (format) {
    case PictureFormat::Png:
        return bitmap.saveToBytes(gfx::kPngFormatText);
    case PictureFormat::Bmp:
        return bitmap.saveToBytes(kBmpFormatText);
    case PictureFormat::Jpeg: {
        ULONG quality = kJpegQuality;
        Gdiplus::EncoderParameters params{};
        params.Count = 1;
        if (CLSIDFromString(gfx::toWide(kQualityParameterText).c_str(), &params.Parameter[0].Guid) != S_OK)
            return {};
        params.Parameter[0].NumberOfValues = 1;
        params.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
        params.Parameter[0].Value = &quality;
        return bitmap.saveToBytes(kJpegFormatText, &params);
    }
    }
    return {};
}

} // namespace velkaro::app
