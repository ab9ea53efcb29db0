// The program's windows as XDND drop targets (version 5): every top-level
// window announces XdndAware; while files are dragged over one, the answer
// to XdndPosition says whether a window there accepts files (the layer's
// DragAcceptFiles); a drop fetches text/uri-list from XdndSelection and
// becomes an InputEvent::DropFiles with the local files it names.
#pragma once

#include "backend/backend.h"
#include "backend/x11/x11_selections.h"

#include <string>
#include <vector>

namespace vk {

class X11DropTarget {
public:
    X11DropTarget(Display* dpy, X11Selections& selections);

    // Marks a top-level window as a drop target.
    void makeAware(Window w);
    // XDND client messages sent to our windows, and the answer to our
    // request for the dropped data. True when the event was one of those.
    bool handleEvent(const XEvent& ev, std::vector<InputEvent>& out);

private:
    void reset();
    void status(Window target, bool accept);
    void finished(Window target, bool accepted);
    std::vector<Atom> typesOf(const XClientMessageEvent& enter);

    Display* m_dpy;
    X11Selections& m_selections;
    Atom m_aware, m_enter, m_position, m_status, m_leave, m_drop, m_finished, m_selection, m_typeList, m_copy,
        m_uriList, m_property;
    // The drag in progress.
    Window m_source = 0;
    Window m_target = 0;
    bool m_offersFiles = false;
    bool m_accepting = false;
    bool m_awaitingData = false;
    POINT m_at{};
};

} // namespace vk
