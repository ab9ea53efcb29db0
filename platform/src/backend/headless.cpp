// The headless backend.
#include "backend/headless.h"

namespace vk {

// The work area starts as the whole screen and the pointer sits in the middle; for 1024x768 the
// cursor is at (512, 384).
HeadlessBackend::HeadlessBackend(int width, int height)
    : m_size{width, height}, m_work{0, 0, width, height}, m_cursor{width / 2, height / 2}
{
}

// This resets the work area to the full screen, discarding any setWorkArea, and leaves the cursor
// where it was, even outside the new size.
void HeadlessBackend::resize(int width, int height)
{
    m_size = SIZE{width, height};
    m_work = RECT{0, 0, width, height};
}

void HeadlessBackend::pollEvents(std::vector<InputEvent>& out)
{
    // The queue is drained in injection order and appended to whatever out already holds.
    while (!m_events.empty()) {
        out.push_back(std::move(m_events.front()));
        m_events.pop_front();
    }
}

bool HeadlessBackend::waitEvents(int timeoutMs)
{
    if (!m_events.empty())
        return true;
    // With nothing queued, an unlimited wait could never end, so it reports false instead of
    // blocking.
    if (timeoutMs < 0)
        return false;
    // Nothing happens in between: the clock jumps to the deadline.
    m_clock += uint64_t(timeoutMs);
    return true;
}

void HeadlessBackend::injectEvent(const InputEvent& ev)
{
    // Only pointer moves and button events update the cursor position, and they do so when
    // injected rather than when polled; wheel and key events leave it alone.
    if (ev.type == InputEvent::Type::MouseMove || ev.type == InputEvent::Type::ButtonDown ||
        ev.type == InputEvent::Type::ButtonUp)
        m_cursor = POINT{ev.x, ev.y};
    m_events.push_back(ev);
}

void HeadlessBackend::offerSelection(Selection which, std::shared_ptr<const SelectionOffer> offer)
{
    SelectionState& s = sel(which);
    // A null offer leaves the selection with no owner at all, while a non-null empty offer means
    // owned with nothing in it.
    s.ours = offer != nullptr;
    s.offer = std::move(offer);
}

bool HeadlessBackend::ownsSelection(Selection which) { return sel(which).ours; }

std::vector<std::string> HeadlessBackend::selectionTargets(Selection which)
{
    const SelectionState& s = sel(which);
    // While the program owns the selection, it sees no outside targets, as the interface requires.
    return s.ours ? std::vector<std::string>{} : selectionTargetsAsOthersSee(which);
}

std::optional<SelectionData> HeadlessBackend::readSelection(Selection which, const std::string& target)
{
    if (sel(which).ours)
        return std::nullopt;
    return selectionAsOthersSee(which, target);
}

void HeadlessBackend::setOutsideSelection(Selection which, SelectionOffer offer)
{
    SelectionState& s = sel(which);
    // The outside program becomes the owner, so ownsSelection now turns false.
    s.ours = false;
    s.offer = std::make_shared<const SelectionOffer>(std::move(offer));
}

void HeadlessBackend::clearSelection(Selection which) { sel(which) = SelectionState{}; }

std::optional<SelectionData> HeadlessBackend::selectionAsOthersSee(Selection which, const std::string& target) const
{
    const SelectionState& s = sel(which);
    if (!s.offer)
        return std::nullopt;
    for (const SelectionTarget& t : *s.offer)
        if (t.name == target) {
            // An oversized target is treated like a refused transfer, matching the cap other
            // backends apply.
            if (t.bytes.size() > kMaxSelectionBytes)
                return std::nullopt;
            return SelectionData{t.type, t.bytes};
        }
    return std::nullopt;
}

std::vector<std::string> HeadlessBackend::selectionTargetsAsOthersSee(Selection which) const
{
    std::vector<std::string> out;
    if (const SelectionState& s = sel(which); s.offer)
        for (const SelectionTarget& t : *s.offer)
            out.push_back(t.name);
    return out;
}

std::unique_ptr<Backend> createHeadlessBackend(int width, int height)
{
    return std::make_unique<HeadlessBackend>(width, height);
}

} // namespace vk
