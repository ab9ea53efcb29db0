// The engine's process-wide state, held by one owner.
//
// Lifetime rule: the state is made on first use (the program's start makes it
// with createGlobalLists, before it registers releaseSkinEngine to run at
// exit) and is never destroyed. The exit routine runs in the middle of the
// destruction of statics, so everything it empties lives here rather than in
// function-local statics of its own, which could be gone by then.
#pragma once

#include "skin/core/background_picture.h"
#include "skin/core/engine.h"
#include "skin/core/registry.h"
#include "skin/core/types.h"

#include <velkaro/gfx/image.h>

#include <windows.h>

#include <memory>
#include <vector>

namespace velkaro::skin {

// The last window background prepared, with what came of it (see
// applyBackgroundPicture).
struct PreparedBackground {
    Bytes source;
    int fadeKind = -1;  // the layout's fade: 0 right, 1 left, 2 none
    COLORREF colour = 0;
    BackgroundPicture prepared;
};

// The check mark recoloured for one accent colour.
struct CheckMarkCache {
    COLORREF madeFor = CLR_INVALID;
    Bytes mark;
};

// A small picture the skins draw again and again (a caption glyph, an
// arrow, the check mark), decoded once: its bytes and the decoded image.
struct DecodedPicture {
    Bytes bytes;
    std::unique_ptr<gfx::Image> image;
};

struct EngineState {
    EngineSettings settings;
    SkinRegistry registry{"SkinRegistry"};
    PreparedBackground lastBackground;
    CheckMarkCache checkMark;
    std::vector<DecodedPicture> decodedPictures; // the most recently added last
};

EngineState& engineState();

} // namespace velkaro::skin
