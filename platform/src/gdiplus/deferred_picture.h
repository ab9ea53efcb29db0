// Pictures too large to keep whole are decoded when their pixels are first
// needed: a drawing smaller than the picture is served from a copy decoded at
// a reduced scale (JPEG's 1/2, 1/4 or 1/8), and only a caller that reads or
// changes the pixels themselves gets the full-size decode. What a caller
// observes (size, format, pixels) is the same as for a picture decoded
// whole when it was loaded.
#pragma once

#include "gdiplus/objects.h"
#include "gdiplus/orientation.h"
#include "gdiplus/picture_source.h"

namespace vk::gdiplus {

class DeferredPicture {
public:
    // Decodes the source at 1/denominator of its stored size (1, 2, 4 or 8).
    using Decoder = gp::Status (*)(PictureSource& source, int denominator, std::unique_ptr<Bitmap>& out);

    // preview: the picture already decoded at 1/previewDenominator, or null.
    DeferredPicture(std::unique_ptr<PictureSource> source, Decoder decoder, int storedWidth, int storedHeight,
                    std::unique_ptr<Bitmap> preview, int previewDenominator);

    // Adds a turn after those already asked for.
    gp::Status turn(Turn t);
    // The full-size pixels with every turn applied.
    gp::Status decodeFull(std::unique_ptr<Bitmap>& out);
    // A reduced copy (turns applied) with at least needWidth x needHeight
    // pixels, from the smallest scale that has them; null when only the full
    // size has enough (status Ok) or a decode failed (status set).
    const Bitmap* reducedFor(double needWidth, double needHeight, gp::Status& status);

    // The scale of the reduced copy held now (0 when none), for tests.
    int previewDenominator() const { return m_preview ? m_previewDenominator : 0; }

private:
    std::unique_ptr<PictureSource> m_source;
    Decoder m_decoder;
    int m_storedWidth, m_storedHeight;
    Turn m_turn = 0;
    std::unique_ptr<Bitmap> m_preview;
    int m_previewDenominator = 0;
};

// The reduced scales JPEG decodes fastest, largest reduction first.
inline constexpr int kReducedScales[] = {8, 4, 2};

// The source pixels a drawing should sample for the bitmap at
// needWidth x needHeight device pixels: the bitmap's own, or a reduced copy
// of a deferred picture. Null with status set when there is no memory for
// them. scaleX/scaleY give the copy's size relative to the bitmap's.
const Bitmap* pixelsForDrawing(Bitmap& bitmap, double needWidth, double needHeight, double& scaleX, double& scaleY,
                               gp::Status& status);

} // namespace vk::gdiplus
