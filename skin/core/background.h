// A window's background picture and the theme colour measured from it.
#pragma once

#include "skin/core/background_picture.h"
#include "skin/core/types.h"

#include <velkaro/skin.h>

#include <windows.h>

#include <optional>
#include <string>

namespace velkaro::skin {

// The average colour of sampleCount pseudo-random pixels (of the last
// regionWidth columns / regionHeight rows when given), as a colour reference
// with 0xFF in the top byte; 0 when the picture cannot be decoded. A non-empty
// fileName reads the picture from that file instead of the bytes.
COLORREF averageColor(const Bytes& picture, int sampleCount, std::optional<int> regionWidth = std::nullopt,
                      std::optional<int> regionHeight = std::nullopt, const std::string& fileName = {});

// The picture with its far edges faded into fadeColor, as PNG bytes: the
// right and bottom edges, or with fadeRight given as 0 the left and bottom
// ones. The fade is fadeWidth wide, by default 30 % of the picture's width.
// Empty when the picture cannot be decoded.
Bytes prepareBackground(const Bytes& picture, COLORREF fadeColor, std::optional<int> fadeWidth = std::nullopt,
                        std::optional<int> fadeRight = std::nullopt, const std::string& fileName = {});

// What a window shows for a picture and a fade (0 right, 1 left, 2 none):
// the picture decoded once, measured for its average colour and faded into
// it, kept as pixels. Colour 0 and no picture when it does not decode.
struct MeasuredBackground {
    COLORREF colour = 0;
    BackgroundPicture picture;
};
MeasuredBackground measureAndPrepare(const Bytes& picture, int fadeKind);

// setBackgroundPicture is public (<velkaro/skin.h>).

// What attaching with a picture and setBackgroundPicture share: measure the
// colour and prepare the picture for the record's layout. False, changing
// nothing, when the picture does not decode.
bool applyBackgroundPicture(int slot, const Bytes& picture);

} // namespace velkaro::skin
