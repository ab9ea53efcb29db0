/*
 * Builds the engine's picture catalogue once from the built-in asset blobs, and decodes picture
 * bytes on demand into a short recently-used list kept in the engine state. skinImages copies
 * every blob into owned Bytes on its first call. decodedPicture looks up earlier decodes by
 * comparing whole byte vectors, so two equal copies share one decoded image.
 */
#include "skin/core/skin_images.h"

#include "skin/core/engine_state.h"

#include <algorithm>

#include <velkaro/assets.h>

namespace velkaro::skin {

namespace {

Bytes copyOf(assets::Blob blob) { return Bytes(blob.data, blob.data + blob.size); }

SkinImages load()
{
    using assets::CaptionGlyph;
    SkinImages images;
    images.windowBackground = copyOf(assets::windowBackgroundImage());
    images.helpGlyph = copyOf(assets::captionGlyphImage(CaptionGlyph::Help));
    images.menuGlyph = copyOf(assets::captionGlyphImage(CaptionGlyph::MainMenu));
    images.minimizeGlyph = copyOf(assets::captionGlyphImage(CaptionGlyph::Minimize));
    images.maximizeGlyph = copyOf(assets::captionGlyphImage(CaptionGlyph::Maximize));
    images.restoreGlyph = copyOf(assets::captionGlyphImage(CaptionGlyph::Restore));
    images.closeGlyph = copyOf(assets::captionGlyphImage(CaptionGlyph::Close));
    images.checkMark = copyOf(assets::checkMarkImage());
    images.arrowUp = copyOf(assets::arrowUpImage());
    images.arrowDown = copyOf(assets::arrowDownImage());
    images.arrowLeft = copyOf(assets::arrowLeftImage());
    images.arrowRight = copyOf(assets::arrowRightImage());
    return images;
}

} // namespace

const SkinImages& skinImages()
{
    // A function-local static: load runs only on the first call, and every later call returns the
    // same catalogue.
    static const SkinImages images = load();
    return images;
}

const gfx::Image* decodedPicture(const Bytes& bytes)
{
    // Enough for every glyph, arrow and check mark a window draws.
    constexpr size_t kKept = 16;
    std::vector<DecodedPicture>& kept = engineState().decodedPictures;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const DecodedPicture& p) { return p.bytes == bytes; });
    if (found != kept.end()) {
        // The one used last goes last: the oldest is the one let go.
        std::rotate(found, found + 1, kept.end());
        return kept.back().image.get();
    }
    auto image = std::make_unique<gfx::Image>();
    // Bytes that fail to decode are not kept, so each later request for them tries to decode
    // again.
    if (!image->fromBytes(bytes))
        return nullptr;
    // At 16 entries the front one, the least recently used, is dropped before the new one is
    // appended.
    if (kept.size() == kKept)
        kept.erase(kept.begin());
    kept.push_back(DecodedPicture{bytes, std::move(image)});
    return kept.back().image.get();
}

} // namespace velkaro::skin
