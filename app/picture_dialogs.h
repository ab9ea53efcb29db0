// The editor's file dialogs: which picture to open, where to save one.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace velkaro::app {

// The open dialog lists JPEG files first, then every picture the program
// reads: each name GDI+'s decoders give (JPEG, PNG, BMP, GIF, TIFF, ICO, WebP).
inline constexpr char kOpenFilter[] =
    "图片文件(*.jpg)\0*.jpg\0"
    "所有图片(*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.bmp;*.dib;*.rle;*.gif;*.tif;*.tiff;*.ico;*.webp)\0"
    "*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.bmp;*.dib;*.rle;*.gif;*.tif;*.tiff;*.ico;*.webp\0";
// The save dialog offers one entry per format the file can be saved in.
inline constexpr char kSaveFilter[] = "图片文件(*.jpg)\0*.jpg\0"
                                      "PNG 图片(*.png)\0*.png\0"
                                      "BMP 图片(*.bmp)\0*.bmp\0";
inline constexpr const char* kDefaultExtension = "jpg";

// The chosen file's name, or nothing when the user cancels.
std::optional<std::string> askPictureToOpen(HWND owner);
std::optional<std::string> askPictureSaveName(HWND owner);

} // namespace velkaro::app
