// The PRIMARY selection (see primary_selection.h).
#include "user/primary_selection.h"

#include "backend/backend.h"
#include "user/clipboard_formats.h"

namespace vk::user {

namespace {

// The text this program last offered, heap-allocated and never deleted, so it stays usable during
// static destruction.
std::string& ownText()
{
    static auto* text = new std::string();
    return *text;
}

} // namespace

void offerPrimaryText(const std::string& programText)
{
    if (programText.empty())
        return;
    // Offering the same text again while this program still owns PRIMARY is skipped, so the
    // backend sees no new offer.
    if (backend().ownsSelection(Selection::Primary) && ownText() == programText)
        return;
    auto offer = std::make_shared<SelectionOffer>();
    addTextTargets(programText, *offer);
    // Cached before the offer so primaryText can answer from it while this program owns the
    // selection.
    ownText() = programText;
    backend().offerSelection(Selection::Primary, std::move(offer));
}

std::optional<std::string> primaryText()
{
    // While owning, the cached text is returned without asking the backend.
    if (backend().ownsSelection(Selection::Primary))
        return ownText();
    std::string target = bestTextTarget(backend().selectionTargets(Selection::Primary));
    // An empty name means none of the offered targets is text.
    if (target.empty())
        return std::nullopt;
    std::optional<SelectionData> data = backend().readSelection(Selection::Primary, target);
    if (!data)
        return std::nullopt;
    return programTextFrom(*data);
}

} // namespace vk::user
