// XDND on the target side (see x11_drop_target.h). Messages carry root
// coordinates as (x << 16) | y and the source's time stamps; every answer
// goes to the source window named in the message.
#include "backend/x11/x11_drop_target.h"

#include "backend/uri_list.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace vk {

namespace {

// Written into XdndAware by makeAware, so sources see which protocol version each window speaks.
constexpr long kXdndVersion = 5;
// Sources older than this do not name the top-level window the way we expect.
constexpr long kOldestSource = 3;
// XdndStatus flags: the drop would be taken; keep sending positions (what
// accepts files differs from one child window to the next).
constexpr long kStatusAccept = 1;
constexpr long kStatusWantPositions = 2;

} // namespace

X11DropTarget::X11DropTarget(Display* dpy, X11Selections& selections) : m_dpy(dpy), m_selections(selections)
{
    // Atoms are resolved once here through X11Selections, so handleEvent compares message types as
    // plain integers.
    m_aware = selections.atom("XdndAware");
    m_enter = selections.atom("XdndEnter");
    m_position = selections.atom("XdndPosition");
    m_status = selections.atom("XdndStatus");
    m_leave = selections.atom("XdndLeave");
    m_drop = selections.atom("XdndDrop");
    m_finished = selections.atom("XdndFinished");
    m_selection = selections.atom("XdndSelection");
    m_typeList = selections.atom("XdndTypeList");
    m_copy = selections.atom("XdndActionCopy");
    m_uriList = selections.atom("text/uri-list");
    // The dropped uri-list is converted into this property on the selections window;
    // requestConversion deletes it first.
    m_property = selections.atom("VELKARO_DROP");
}

void X11DropTarget::makeAware(Window w)
{
    const long version = kXdndVersion;
    // One 32-bit item holding the version; PropModeReplace lets a second call on the same window
    // simply rewrite it.
    XChangeProperty(m_dpy, w, m_aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
}

void X11DropTarget::reset()
{
    // Runs on every enter, leave, refused drop and finished transfer, so no state from one drag
    // reaches the next.
    m_source = 0;
    m_target = 0;
    m_offersFiles = false;
    m_accepting = false;
    m_awaitingData = false;
}

std::vector<Atom> X11DropTarget::typesOf(const XClientMessageEvent& enter)
{
    std::vector<Atom> types;
    if (enter.data.l[1] & 1) {
        // More than three types: the source lists them all on its window.
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // At most 1024 atoms are read; if the read fails, only the inline types below are kept.
        if (XGetWindowProperty(m_dpy, Window(enter.data.l[0]), m_typeList, 0, 1024, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                types.push_back(Atom(reinterpret_cast<const long*>(data)[i]));
        if (data)
            XFree(data);
    }
    // The three inline slots are appended even after the full list; zero slots are skipped, and
    // duplicates are harmless because the caller only searches.
    for (int i = 2; i <= 4; ++i)
        if (enter.data.l[i])
            types.push_back(Atom(enter.data.l[i]));
    return types;
}

void X11DropTarget::status(Window target, bool accept)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = m_dpy;
    ev.xclient.window = m_source;
    ev.xclient.message_type = m_status;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(target);
    // Positions are always wanted, so an acceptance sends 1|2 = 3 and a refusal sends 2.
    ev.xclient.data.l[1] = (accept ? kStatusAccept : 0) | kStatusWantPositions;
    ev.xclient.data.l[2] = 0; // no rectangle: positions are wanted everywhere
    ev.xclient.data.l[3] = 0;
    // Copy is the only action ever offered.
    ev.xclient.data.l[4] = accept ? long(m_copy) : long(None);
    XSendEvent(m_dpy, m_source, False, NoEventMask, &ev);
    XFlush(m_dpy);
}

void X11DropTarget::finished(Window target, bool accepted)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = m_dpy;
    ev.xclient.window = m_source;
    ev.xclient.message_type = m_finished;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(target);
    // Sent after delivery and after refusal alike; it tells the source the drop is over.
    ev.xclient.data.l[1] = accepted ? 1 : 0;
    ev.xclient.data.l[2] = accepted ? long(m_copy) : long(None);
    XSendEvent(m_dpy, m_source, False, NoEventMask, &ev);
    XFlush(m_dpy);
}

bool X11DropTarget::handleEvent(const XEvent& ev, std::vector<InputEvent>& out)
{
    if (ev.type == SelectionNotify) {
        const XSelectionEvent& se = ev.xselection;
        // Only the answer to the program's own XdndSelection request, and only while a drop waits
        // for it, is taken; other SelectionNotify events go on to later handlers.
        if (se.selection != m_selection || se.requestor != m_selections.window() || !m_awaitingData)
            return false;
        std::optional<SelectionData> data = m_selections.takeResult(se);
        std::vector<std::string> files;
        if (data)
            files = filesFromUriList(std::string_view(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size()),
                                     localHostName());
        // Unreadable data or a list naming no local files ends as a refused drop.
        const bool delivered = !files.empty();
        if (delivered) {
            InputEvent drop;
            drop.type = InputEvent::Type::DropFiles;
            drop.x = m_at.x;
            drop.y = m_at.y;
            drop.files = std::move(files);
            out.push_back(std::move(drop));
        }
        // finished needs m_target and m_source, so it must run before reset clears them.
        finished(m_target, delivered);
        reset();
        return true;
    }
    if (ev.type != ClientMessage || ev.xclient.format != 32)
        return false;
    const XClientMessageEvent& cm = ev.xclient;
    const Atom kind = cm.message_type;
    const Window source = Window(cm.data.l[0]);
    if (kind == m_enter) {
        reset();
        // The version sits in the top byte of l[1]: 0x05000001 gives 5. Because reset ran first, a
        // too-old source leaves m_source at 0, and its later messages are ignored.
        const long version = (cm.data.l[1] >> 24) & 0xFF;
        if (version < kOldestSource)
            return true;
        m_source = source;
        m_target = cm.window;
        const std::vector<Atom> types = typesOf(cm);
        m_offersFiles = std::find(types.begin(), types.end(), m_uriList) != types.end();
        return true;
    }
    if (kind == m_position) {
        // Messages from another source, or with no drag in progress, are swallowed without an
        // answer.
        if (source != m_source || !m_source)
            return true;
        m_target = cm.window;
        // l[2] packs x in the high 16 bits; each half is read as signed, so 0xFFF6 becomes 65526 -
        // 65536 = -10.
        m_at = POINT{int((cm.data.l[2] >> 16) & 0xFFFF), int(cm.data.l[2] & 0xFFFF)};
        if (m_at.x >= 0x8000)
            m_at.x -= 0x10000;
        if (m_at.y >= 0x8000)
            m_at.y -= 0x10000;
        // Without text/uri-list on offer, every position is refused.
        m_accepting = m_offersFiles && dropAcceptedAt(m_at);
        status(m_target, m_accepting);
        return true;
    }
    if (kind == m_leave) {
        if (source == m_source)
            reset();
        return true;
    }
    if (kind == m_drop) {
        if (source != m_source || !m_source)
            return true;
        // The drop is judged by the answer to the last position; a refusal is finished at once.
        if (!m_accepting) {
            finished(cm.window, false);
            reset();
            return true;
        }
        m_awaitingData = true;
        // l[2] is the source's time stamp; zero falls back to CurrentTime.
        const Time when = Time(cm.data.l[2]);
        // The data arrives later as the SelectionNotify handled at the top.
        m_selections.requestConversion(m_selection, m_uriList, m_property, when ? when : CurrentTime);
        return true;
    }
    // Other client messages go back to the caller's handlers.
    return false;
}

} // namespace vk
