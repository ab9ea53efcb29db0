// The in-memory screen: a virtual screen size and work area, a virtual clock
// and a queue of scripted input. What the screen shows is composed from the
// top-level windows' surfaces when someone looks.
#pragma once

#include "backend/backend.h"

#include <deque>

namespace vk {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(int width, int height);

    const char* name() const override { return "headless"; }
    bool isHeadless() const override { return true; }
    SIZE screenSize() const override { return m_size; }
    RECT workArea() const override { return m_work; }
    uint64_t nowMs() override { return m_clock; }

    void windowCreated(HWND, const RECT&, DWORD, DWORD) override {}
    void windowDestroyed(HWND) override {}
    void windowShown(HWND, bool) override {}
    void windowMoved(HWND, const RECT&) override {}
    void windowIconified(HWND, bool) override {}
    void windowTitle(HWND, const std::string&) override {}
    void windowRegion(HWND, const Region*) override {}
    void windowsRestacked(const std::vector<HWND>&) override {}
    void activateWindow(HWND) override {}
    void present(HWND, const Surface&, const Region&) override { ++m_presents; }

    void setCursor(CursorShape shape) override { m_cursorShape = shape; }
    POINT cursorPos() const override { return m_cursor; }
    void setCursorPos(int x, int y) override { m_cursor = POINT{x, y}; }
    void grabPointer(HWND) override {}
    void ungrabPointer() override {}

    void pollEvents(std::vector<InputEvent>& out) override;
    bool waitEvents(int timeoutMs) override;
    void injectEvent(const InputEvent& ev) override;

    // The other programs of this desktop are scripted: a test puts their
    // content on a selection and reads what the program offers.
    void offerSelection(Selection which, std::shared_ptr<const SelectionOffer> offer) override;
    bool ownsSelection(Selection which) override;
    std::vector<std::string> selectionTargets(Selection which) override;
    std::optional<SelectionData> readSelection(Selection which, const std::string& target) override;

    // Headless only.
    void resize(int width, int height);
    void setWorkArea(const RECT& r) { m_work = r; }
    void advance(uint64_t ms) { m_clock += ms; }
    void setClock(uint64_t ms) { m_clock = ms; }
    CursorShape cursorShape() const { return m_cursorShape; }
    uint64_t presents() const { return m_presents; }
    // Another program takes the selection with these forms (empty: owned by
    // it with nothing in it); clearOutside leaves it without an owner.
    void setOutsideSelection(Selection which, SelectionOffer offer);
    void clearSelection(Selection which);
    // What another program gets for a target right now: from the program
    // while it owns the selection, else from the outside owner.
    std::optional<SelectionData> selectionAsOthersSee(Selection which, const std::string& target) const;
    std::vector<std::string> selectionTargetsAsOthersSee(Selection which) const;

private:
    SIZE m_size;
    RECT m_work;
    uint64_t m_clock = 10000;
    POINT m_cursor{0, 0};
    CursorShape m_cursorShape = CursorShape::Arrow;
    std::deque<InputEvent> m_events;
    uint64_t m_presents = 0;

    struct SelectionState {
        bool ours = false;
        std::shared_ptr<const SelectionOffer> offer; // ours or the outside owner's; null: no owner
    };
    SelectionState m_selections[2];
    SelectionState& sel(Selection which) { return m_selections[which == Selection::Primary ? 1 : 0]; }
    const SelectionState& sel(Selection which) const { return m_selections[which == Selection::Primary ? 1 : 0]; }
};

// The headless backend in use, or null when another backend runs.
HeadlessBackend* headlessBackend();

} // namespace vk
