// Clipboard data as the desktop's other programs know it: Win32 formats
// (CF_TEXT, CF_DIB, CF_HDROP) turned into selection targets (UTF8_STRING,
// image/png, text/uri-list) and back. Pure conversions, no clipboard state.
#pragma once

#include "backend/backend.h"

#include <windef.h>

#include <optional>
#include <string>
#include <vector>

namespace vk::user {

// Target names other programs use.
inline constexpr const char* kUtf8String = "UTF8_STRING";
inline constexpr const char* kUtf8Plain = "text/plain;charset=utf-8";
inline constexpr const char* kLatin1String = "STRING";
inline constexpr const char* kText = "TEXT";
inline constexpr const char* kPlainText = "text/plain";
inline constexpr const char* kPng = "image/png";
inline constexpr const char* kBmp = "image/bmp";
inline constexpr const char* kUriList = "text/uri-list";

// Pictures bigger than this many pixels are not converted (a 32-bit DIB of
// it is 256 MB).
inline constexpr uint64_t kMaxClipboardPixels = uint64_t(1) << 26;

// Program text (UTF-8, lines ending in CR LF) offered in the text forms:
// UTF-8 with LF line ends, and Latin-1 for STRING and TEXT.
void addTextTargets(const std::string& programText, SelectionOffer& offer);
// The first text form targets has, in order of preference; "" when none.
std::string bestTextTarget(const std::vector<std::string>& targets);
// Text another program sent as a target into program text: UTF-8 (bad bytes
// become U+FFFD), cut at a NUL, lines ending in CR LF.
std::string programTextFrom(const SelectionData& data);

// A packed DIB (BITMAPINFO, colour table, bits) as a PNG file; empty when the
// DIB is malformed, compressed or too large. 32-bit pixels keep their alpha
// unless every alpha byte is 0 (the usual "no alpha" of BI_RGB).
std::vector<uint8_t> pngFromDib(const uint8_t* dib, size_t size);
// A BMP file (a 14-byte header and the packed DIB).
std::vector<uint8_t> bmpFileFromDib(const uint8_t* dib, size_t size);
// A PNG file as a packed 32-bit bottom-up DIB with straight alpha; empty
// when it does not decode or is too large.
std::vector<uint8_t> dibFromPng(const uint8_t* png, size_t size);
// The packed DIB inside a BMP file; empty when the header is not one.
std::vector<uint8_t> dibFromBmpFile(const uint8_t* bmp, size_t size);
// Bytes a packed DIB takes, from its header; 0 when malformed or larger than size.
size_t packedDibSize(const uint8_t* dib, size_t size);
// Where the bits of a well-formed packed DIB start; 0 when it is not one.
size_t dibBitsOffset(const uint8_t* dib, size_t size);

// LF alone becomes CR LF; CR LF stays.
std::string withCrLf(const std::string& text);
// CR LF becomes LF.
std::string withLf(const std::string& text);

} // namespace vk::user
