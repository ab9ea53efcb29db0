// GIF through giflib: the first frame on the logical screen, its transparent
// colour (from the graphic control extension before it) as transparent
// pixels. Interlaced frames decode in their four passes.
#include "gdiplus/codecs.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace vk::gdiplus {

namespace {

// Read state for a GIF held in memory; giflib passes it back to gifRead through UserData, and pos
// only moves forward.
struct GifMemory {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// giflib's read callback copies up to count bytes from pos and returns how many it copied. This is
// fewer at the end of the data and 0 once pos reaches size; a negative count copies nothing.
int gifRead(GifFileType* gif, GifByteType* out, int count)
{
    auto* m = static_cast<GifMemory*>(gif->UserData);
    size_t n = std::min(size_t(count > 0 ? count : 0), m->size - m->pos);
    std::memcpy(out, m->data + m->pos, n);
    m->pos += n;
    return int(n);
}

// Deleter for the unique_ptr in decodeGif, so every return path closes the file; the close error
// code is dropped.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Reads the frame's rows into the canvas.
gp::Status readFrame(GifFileType* gif, int transparent, Bitmap& canvas)
{
    const GifImageDesc& d = gif->Image;
    // The frame's local colour table is used if present, otherwise the global one.
    const ColorMapObject* colours = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors)
        return gp::InvalidParameter;
    std::vector<GifPixelType> line(size_t(d.Width));
    // Places one decoded row, clipped to the canvas. Only the right edge needs a check on x,
    // because decodeGif refuses a negative Left.
    auto putRow = [&](int row) {
        int y = d.Top + row;
        if (y < 0 || y >= canvas.height)
            return;
        for (int i = 0; i < d.Width; ++i) {
            int x = d.Left + i;
            if (x >= canvas.width)
                break;
            int index = line[size_t(i)];
            // transparent is -1 when there is no graphic control extension, which no pixel index
            // can equal.
            if (index == transparent)
                continue;
            uint32_t argb = 0xff000000u;
            // An index past the table, such as 200 in a 128-entry map, becomes opaque black.
            if (index < colours->ColorCount) {
                const GifColorType& c = colours->Colors[index];
                argb |= (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
            }
            canvas.setArgb(x, y, argb);
        }
    };
    if (d.Interlace) {
        // Rows arrive in pass order. For a height of 5 they land on rows 0, 4, 2, 1 and 3.
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < d.Height; row += step[pass]) {
                if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK)
                    return gp::InvalidParameter;
                putRow(row);
            }
    } else {
        for (int row = 0; row < d.Height; ++row) {
            if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK)
                return gp::InvalidParameter;
            putRow(row);
        }
    }
    return gp::Ok;
}

} // namespace

gp::Status decodeGif(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    // Checking the signature first makes non-GIF data report UnknownImageFormat rather than a
    // giflib open failure.
    if (size < 6 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return gp::UnknownImageFormat;
    GifMemory memory{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&memory, gifRead, &error));
    if (!gif)
        return gp::InvalidParameter;
    // Only the most recent graphic control extension before the image counts.
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            return gp::InvalidParameter;
        if (type == TERMINATE_RECORD_TYPE)
            return gp::InvalidParameter; // no frame at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                return gp::InvalidParameter;
            // block[0] is the sub-block length; a block shorter than 4 bytes leaves transparent as
            // it was.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            // The remaining sub-blocks are read through so the next record type starts in the
            // right place.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return gp::InvalidParameter;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return gp::InvalidParameter;
        const GifImageDesc& d = gif->Image;
        // Refusing a negative Left or Top means putRow only clips the right and bottom edges.
        if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0)
            return gp::InvalidParameter;
        // The logical screen is the picture; a file without one shows the
        // frame alone.
        int width = gif->SWidth > 0 ? gif->SWidth : d.Left + d.Width;
        int height = gif->SHeight > 0 ? gif->SHeight : d.Top + d.Height;
        // Both the canvas and the frame are capped, since the frame can be larger than the screen
        // and is then clipped.
        if (uint64_t(width) * uint64_t(height) > kMaxPixels || uint64_t(d.Width) * uint64_t(d.Height) > kMaxPixels)
            return gp::OutOfMemory;
        // For a 100x100 screen with a 50x50 frame at 10,10, covers is false and the canvas needs
        // alpha, because its uncovered pixels are never drawn.
        bool covers = d.Left == 0 && d.Top == 0 && d.Width >= width && d.Height >= height;
        gp::Status st = gp::Ok;
        auto canvas = newBitmap(width, height,
                                transparent >= 0 || !covers ? PixelFormat32bppARGB : PixelFormat32bppRGB, st);
        if (!canvas)
            return st;
        // Must follow DGifGetImageDesc directly, because it reads that frame's pixel lines.
        st = readFrame(gif.get(), transparent, *canvas);
        if (st != gp::Ok)
            return st;
        canvas->rawFormat = gp::ImageFormatGIF;
        out = std::move(canvas);
        // Only the first frame is returned; records after it are not read.
        return gp::Ok;
    }
}

} // namespace vk::gdiplus
