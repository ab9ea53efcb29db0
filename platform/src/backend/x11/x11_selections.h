// The program's side of X selections (ICCCM): owning CLIPBOARD and PRIMARY
// and answering other programs' requests (TARGETS, TIMESTAMP, MULTIPLE, INCR
// for large data), and asking other owners for their data. A hidden window
// owns the selections and receives transfers, so the content outlives any
// one top-level window, as Win32's clipboard does.
#pragma once

#include "backend/backend.h"
#include "backend/x11/x11_xlib.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class X11Selections {
public:
    explicit X11Selections(Display* dpy);
    ~X11Selections();
    X11Selections(const X11Selections&) = delete;
    X11Selections& operator=(const X11Selections&) = delete;

    // The window that owns the program's selections and receives data.
    Window window() const { return m_window; }

    void offer(Selection which, std::shared_ptr<const SelectionOffer> offer);
    // Asks the server, so a takeover not yet seen as an event counts.
    bool owns(Selection which);
    std::vector<std::string> targets(Selection which);
    std::optional<SelectionData> read(Selection which, const std::string& target);

    // Asynchronous conversion (a drop's data): the answer comes as a
    // SelectionNotify on window() for property, which takeResult reads.
    void requestConversion(Atom selection, Atom target, Atom property, Time when);
    std::optional<SelectionData> takeResult(const XSelectionEvent& ev);

    // Requests from other programs, losing a selection, the steps of large
    // transfers. True when the event was one of those.
    bool handleEvent(const XEvent& ev);

    Atom atom(const std::string& name);
    std::string atomName(Atom a);

private:
    struct Owned {
        std::shared_ptr<const SelectionOffer> offer;
        Time since = CurrentTime;
        bool owned = false;
    };
    // A large answer sent in pieces: each time the requestor deletes the
    // property, the next piece goes in; an empty one ends it.
    struct OutgoingTransfer {
        Window requestor = 0;
        Atom property = 0;
        Atom type = 0;
        std::shared_ptr<const SelectionOffer> keep; // the bytes stay alive
        const std::vector<uint8_t>* bytes = nullptr;
        size_t offset = 0;
        uint64_t lastStepMs = 0;
    };
    struct Property {
        Atom type = 0;
        int format = 0;
        std::vector<uint8_t> bytes; // format 32 items as 32-bit values, 16 as 16-bit
    };

    Atom selectionAtom(Selection which) const;
    Owned& owned(Selection which) { return m_owned[which == Selection::Primary ? 1 : 0]; }
    Owned* ownedFor(Atom selection);
    Time serverTime();
    void answerRequest(const XSelectionRequestEvent& req);
    bool convertFor(Owned& o, Window requestor, Atom target, Atom property);
    void sendPiece(std::vector<OutgoingTransfer>::iterator t);
    void dropStaleTransfers();
    void stopWatching(Window requestor);
    std::optional<Property> readProperty(Window w, Atom property, size_t limit);
    std::optional<Property> readPropertyKeep(Window w, Atom property);
    std::optional<SelectionData> receive(Atom property);
    // Waits for our window's SelectionNotify of (selection, target), or its
    // PropertyNotify of property (target None).
    bool waitFor(int type, Atom what, Atom target, XEvent& out);
    static Bool selectionTraffic(Display*, XEvent* ev, XPointer self);
    uint64_t nowMs() const;

    Display* m_dpy;
    Window m_window = 0;
    Atom m_clipboard, m_targets, m_multiple, m_timestamp, m_incr, m_atomPair, m_dataProperty, m_timeProperty;
    Owned m_owned[2];
    // What a wait is for, read by selectionTraffic.
    int m_waitType = 0;
    Atom m_waitWhat = 0, m_waitTarget = 0;
    std::vector<OutgoingTransfer> m_transfers;
    size_t m_chunk = 0;
    std::map<std::string, Atom> m_atoms;
    std::map<Atom, std::string> m_names;
};

} // namespace vk
