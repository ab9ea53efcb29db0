// See deferred_picture.h.
#include "gdiplus/deferred_picture.h"

#include <cmath>

namespace vk::gdiplus {

namespace {

// Rounds the division up, so that a partial block still counts as a pixel. For example, side 1001
// with denominator 8 gives (1001 + 7) / 8 = 126.
int scaledSide(int side, int denominator)
{
    return (side + denominator - 1) / denominator;
}

} // namespace

DeferredPicture::DeferredPicture(std::unique_ptr<PictureSource> source, Decoder decoder, int storedWidth,
                                 int storedHeight, std::unique_ptr<Bitmap> preview, int previewDenominator)
    : m_source(std::move(source)), m_decoder(decoder), m_storedWidth(storedWidth), m_storedHeight(storedHeight),
      m_preview(std::move(preview)), m_previewDenominator(previewDenominator)
{
}

// The preview is turned at once, while m_storedWidth and m_storedHeight keep the unturned sizes.
// The full decode and any later reduced decode apply m_turn themselves.
gp::Status DeferredPicture::turn(Turn t)
{
    if (m_preview) {
        gp::Status st = gp::Ok;
        auto turned = turnedCopy(*m_preview, t, st);
        // Without room for a turned copy the copy is dropped and decoded
        // again when next needed.
        m_preview = std::move(turned);
    }
    m_turn = composeTurns(m_turn, t);
    return gp::Ok;
}

// Always decodes at denominator 1, then applies every turn asked for so far. With no turn, the
// decoded bitmap is handed over unchanged.
gp::Status DeferredPicture::decodeFull(std::unique_ptr<Bitmap>& out)
{
    std::unique_ptr<Bitmap> stored;
    gp::Status st = m_decoder(*m_source, 1, stored);
    if (st != gp::Ok)
        return st;
    if (m_turn == 0) {
        out = std::move(stored);
        return gp::Ok;
    }
    out = turnedCopy(*stored, m_turn, st);
    return st;
}

const Bitmap* DeferredPicture::reducedFor(double needWidth, double needHeight, gp::Status& status)
{
    status = gp::Ok;
    // The scales are compared against the stored, unturned sides, so a turn that swaps axes swaps
    // the request too.
    if (swapsAxes(m_turn))
        std::swap(needWidth, needHeight);
    // A sliver of rounding must not ask for the next larger scale.
    int wantW = int(std::ceil(needWidth - 1e-3)), wantH = int(std::ceil(needHeight - 1e-3));
    int chosen = 0;
    // Tries 8, then 4, then 2, and keeps the first that is large enough. For example, stored
    // 4000x3000 and need 480x360 gives 500x375 at 8, so 8 is chosen. Need 1000x700 gives 500 at 8,
    // which is too narrow, and 1000x750 at 4, which fits.
    for (int d : kReducedScales)
        if (scaledSide(m_storedWidth, d) >= wantW && scaledSide(m_storedHeight, d) >= wantH) {
            chosen = d;
            break;
        }
    // Even 1/2 is too small, so the caller must use the full size; status stays Ok.
    if (chosen == 0)
        return nullptr;
    // A preview at the chosen scale or a finer one has at least as many pixels, so it is reused
    // without decoding.
    if (m_preview && m_previewDenominator <= chosen)
        return m_preview.get();
    std::unique_ptr<Bitmap> stored;
    status = m_decoder(*m_source, chosen, stored);
    if (status != gp::Ok)
        return nullptr;
    std::unique_ptr<Bitmap> turned = m_turn ? turnedCopy(*stored, m_turn, status) : std::move(stored);
    if (!turned)
        return nullptr;
    // The new copy replaces any coarser preview held before.
    m_preview = std::move(turned);
    m_previewDenominator = chosen;
    return m_preview.get();
}

// A bitmap that is not deferred only has its rows synced. A deferred one takes over the full
// decode's pixel storage, and deferred is then cleared so later calls take the first branch.
gp::Status ensurePixels(Bitmap& bitmap)
{
    if (!bitmap.deferred) {
        syncRows(bitmap);
        return gp::Ok;
    }
    std::unique_ptr<Bitmap> full;
    gp::Status st = bitmap.deferred->decodeFull(full);
    if (st != gp::Ok)
        return st;
    assert(full->width == bitmap.width && full->height == bitmap.height && full->format == bitmap.format);
    bitmap.owned = std::move(full->owned);
    bitmap.scan0 = full->scan0;
    bitmap.stride = full->stride;
    bitmap.deferred.reset();
    return gp::Ok;
}

// Prefers a reduced copy and reports its size as a fraction of the bitmap's. For example, a
// 4000-wide bitmap served by a 500-wide copy gives scaleX 0.125. Otherwise the bitmap itself is
// decoded in full and the scales stay 1.
const Bitmap* pixelsForDrawing(Bitmap& bitmap, double needWidth, double needHeight, double& scaleX, double& scaleY,
                               gp::Status& status)
{
    scaleX = scaleY = 1.0;
    status = gp::Ok;
    if (bitmap.deferred) {
        if (const Bitmap* reduced = bitmap.deferred->reducedFor(needWidth, needHeight, status)) {
            scaleX = double(reduced->width) / bitmap.width;
            scaleY = double(reduced->height) / bitmap.height;
            return reduced;
        }
        if (status != gp::Ok)
            return nullptr;
        status = ensurePixels(bitmap);
        if (status != gp::Ok)
            return nullptr;
    }
    return &bitmap;
}

} // namespace vk::gdiplus
