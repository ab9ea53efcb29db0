// Pictures and files on the clipboard, as the editor's paste takes them: a
// PNG (the registered "PNG" format other programs put there) or a DIB, made
// into a file image the picture area opens, or files copied in a file manager.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace velkaro::app {

// The picture on the clipboard as a complete file image (PNG, or BMP for a
// DIB); empty when the clipboard holds no picture or cannot be opened.
std::vector<unsigned char> clipboardPicture(HWND owner);

// The names of files copied to the clipboard (CF_HDROP); empty when none.
std::vector<std::string> clipboardFiles(HWND owner);

// A packed DIB (BITMAPINFO, colour table, bits) as a BMP file image; empty
// when its header does not describe data that fits in size.
std::vector<unsigned char> bmpFileFromDib(const unsigned char* dib, size_t size);

// The names in an HDROP, in order.
std::vector<std::string> droppedFileNames(HDROP drop);

} // namespace velkaro::app
