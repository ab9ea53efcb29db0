// A control's last paint, kept so that the same paint over the same
// background is shown again instead of being drawn again. A control's look
// is a function of the frame pixels it is drawn over and of what its painter
// reads (state, size, text, font, colours); the painter spells all of the
// latter out as the look's key, so a kept look is shown only where drawing
// would make the very same pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::skin {

// The inputs of a paint, written one after the other. Strings carry their
// length, so no two different lists of inputs write the same bytes.
class LookKey {
public:
    LookKey& operator<<(long long value);
    LookKey& operator<<(std::string_view text);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A few of a control's last paints (its plain, hover, pressed and focused
// looks, say), the most recently used first.
class KeptLook {
public:
    // `canvas` is a control canvas (makeControlCanvas) of w x h holding the
    // frame behind the control. When that background and `key` are those
    // of a kept paint, the canvas receives the kept result: true, and the
    // painter draws nothing. Otherwise the background and key are noted
    // for keep(): false.
    bool showAgain(HDC canvas, int w, int h, const LookKey& key);
    // Keeps what the canvas holds now as the paint over the background and
    // key the last showAgain noted.
    void keep(HDC canvas);
    void forget();

private:
    struct Look {
        std::string key;
        int width = 0, height = 0;
        std::vector<uint32_t> under; // the frame pixels the paint was drawn over
        std::vector<uint32_t> drawn; // and what it made of them
    };
    std::vector<Look> m_looks;
    Look m_noted; // what showAgain last missed; its drawn pixels are empty
};

} // namespace velkaro::skin
