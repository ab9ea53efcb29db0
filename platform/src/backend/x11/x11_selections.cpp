// X selections (see x11_selections.h). Waiting for another program's answer
// takes events for the hidden window out of the queue in order and leaves
// every other event for the backend's loop; requests that reach the program
// meanwhile are answered on the spot, so two programs asking each other at
// once do not wait for each other.
#include "backend/x11/x11_selections.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace vk {

namespace {

// How long another program may take for one step of a transfer before the
// program gives up on it (it may have gone away).
constexpr int kReplyTimeoutMs = 3000;
// Large answers go in pieces no bigger than this.
constexpr size_t kMaxChunk = size_t(256) << 10;
// An outgoing transfer whose requestor has done nothing for this long is dropped.
constexpr uint64_t kStaleTransferMs = 30000;

} // namespace

X11Selections::X11Selections(Display* dpy) : m_dpy(dpy)
{
    const Window root = DefaultRootWindow(dpy);
    XSetWindowAttributes a{};
    a.event_mask = PropertyChangeMask;
    m_window = XCreateWindow(dpy, root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &a);
    m_clipboard = atom("CLIPBOARD");
    m_targets = atom("TARGETS");
    m_multiple = atom("MULTIPLE");
    m_timestamp = atom("TIMESTAMP");
    m_incr = atom("INCR");
    m_atomPair = atom("ATOM_PAIR");
    m_dataProperty = atom("VELKARO_SELECTION");
    m_timeProperty = atom("VELKARO_TIME");
    long maxRequest = XExtendedMaxRequestSize(dpy);
    if (maxRequest <= 0)
        maxRequest = XMaxRequestSize(dpy);
    // Room for the request's own header within the server's limit.
    m_chunk = std::min(kMaxChunk, size_t(maxRequest) * 4 / 2);
}

X11Selections::~X11Selections()
{
    for (const OutgoingTransfer& t : m_transfers)
        XSelectInput(m_dpy, t.requestor, NoEventMask);
    // Destroying the window gives up every selection it owns.
    XDestroyWindow(m_dpy, m_window);
    XFlush(m_dpy);
}

uint64_t X11Selections::nowMs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

Atom X11Selections::atom(const std::string& name)
{
    auto it = m_atoms.find(name);
    if (it != m_atoms.end())
        return it->second;
    Atom a = XInternAtom(m_dpy, name.c_str(), False);
    m_atoms[name] = a;
    m_names[a] = name;
    return a;
}

std::string X11Selections::atomName(Atom a)
{
    if (a == None)
        return {};
    auto it = m_names.find(a);
    if (it != m_names.end())
        return it->second;
    std::string name;
    if (char* n = XGetAtomName(m_dpy, a)) {
        name = n;
        XFree(n);
    }
    m_names[a] = name;
    if (!name.empty())
        m_atoms[name] = a;
    return name;
}

Atom X11Selections::selectionAtom(Selection which) const
{
    return which == Selection::Primary ? XA_PRIMARY : m_clipboard;
}

X11Selections::Owned* X11Selections::ownedFor(Atom selection)
{
    if (selection == m_clipboard)
        return &m_owned[0];
    if (selection == XA_PRIMARY)
        return &m_owned[1];
    return nullptr;
}

// A timestamp from the server: appending nothing to a property of our own
// window reports the time in the PropertyNotify that follows.
Time X11Selections::serverTime()
{
    XChangeProperty(m_dpy, m_window, m_timeProperty, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent ev;
    if (waitFor(PropertyNotify, m_timeProperty, None, ev))
        return ev.xproperty.time;
    return CurrentTime;
}

void X11Selections::offer(Selection which, std::shared_ptr<const SelectionOffer> offer)
{
    Owned& o = owned(which);
    if (!offer) {
        if (o.owned && XGetSelectionOwner(m_dpy, selectionAtom(which)) == m_window)
            XSetSelectionOwner(m_dpy, selectionAtom(which), None, o.since);
        o = Owned{};
        XFlush(m_dpy);
        return;
    }
    const Time when = serverTime();
    XSetSelectionOwner(m_dpy, selectionAtom(which), m_window, when);
    o.owned = XGetSelectionOwner(m_dpy, selectionAtom(which)) == m_window;
    o.since = when;
    o.offer = o.owned ? std::move(offer) : nullptr;
}

bool X11Selections::owns(Selection which)
{
    Owned& o = owned(which);
    if (o.owned && XGetSelectionOwner(m_dpy, selectionAtom(which)) != m_window)
        o = Owned{};
    return o.owned;
}

std::vector<std::string> X11Selections::targets(Selection which)
{
    std::vector<std::string> out;
    if (owns(which) || XGetSelectionOwner(m_dpy, selectionAtom(which)) == None)
        return out;
    XConvertSelection(m_dpy, selectionAtom(which), m_targets, m_dataProperty, m_window, CurrentTime);
    XEvent ev;
    if (!waitFor(SelectionNotify, selectionAtom(which), m_targets, ev) || ev.xselection.property == None)
        return out;
    std::optional<SelectionData> data = receive(ev.xselection.property);
    if (!data)
        return out;
    for (size_t i = 0; i + 4 <= data->bytes.size(); i += 4) {
        uint32_t a;
        std::memcpy(&a, data->bytes.data() + i, 4);
        std::string name = atomName(Atom(a));
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(std::move(name));
    }
    return out;
}

std::optional<SelectionData> X11Selections::read(Selection which, const std::string& target)
{
    if (owns(which) || XGetSelectionOwner(m_dpy, selectionAtom(which)) == None)
        return std::nullopt;
    const Atom wanted = atom(target);
    XConvertSelection(m_dpy, selectionAtom(which), wanted, m_dataProperty, m_window, CurrentTime);
    XEvent ev;
    if (!waitFor(SelectionNotify, selectionAtom(which), wanted, ev) || ev.xselection.property == None)
        return std::nullopt;
    return receive(ev.xselection.property);
}

void X11Selections::requestConversion(Atom selection, Atom target, Atom property, Time when)
{
    XDeleteProperty(m_dpy, m_window, property);
    XConvertSelection(m_dpy, selection, target, property, m_window, when);
    XFlush(m_dpy);
}

std::optional<SelectionData> X11Selections::takeResult(const XSelectionEvent& ev)
{
    if (ev.requestor != m_window || ev.property == None)
        return std::nullopt;
    return receive(ev.property);
}

std::optional<X11Selections::Property> X11Selections::readProperty(Window w, Atom property, size_t limit)
{
    Property p;
    long offset = 0; // in 32-bit units
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const long want = long(std::min<size_t>(limit / 4 + 1, size_t(1) << 20));
        if (XGetWindowProperty(m_dpy, w, property, offset, want, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) != Success) {
            if (data)
                XFree(data);
            return std::nullopt;
        }
        if (type == None) {
            if (data)
                XFree(data);
            return std::nullopt;
        }
        p.type = type;
        p.format = format;
        size_t itemBytes = format == 32 ? 4 : format == 16 ? 2 : 1;
        if (p.bytes.size() + count * itemBytes > limit) {
            if (data)
                XFree(data);
            return std::nullopt;
        }
        // Xlib hands format-32 items as longs and 16 as shorts.
        for (unsigned long i = 0; i < count; ++i) {
            if (format == 32) {
                uint32_t v = uint32_t(reinterpret_cast<const long*>(data)[i]);
                const auto* b = reinterpret_cast<const uint8_t*>(&v);
                p.bytes.insert(p.bytes.end(), b, b + 4);
            } else if (format == 16) {
                uint16_t v = uint16_t(reinterpret_cast<const short*>(data)[i]);
                const auto* b = reinterpret_cast<const uint8_t*>(&v);
                p.bytes.insert(p.bytes.end(), b, b + 2);
            } else {
                p.bytes.push_back(data[i]);
            }
        }
        if (data)
            XFree(data);
        if (!after)
            break;
        offset += long(count * itemBytes / 4);
    }
    XDeleteProperty(m_dpy, w, property);
    return p;
}

// Reads an answer from our property, following INCR when the owner sends it
// in pieces.
std::optional<SelectionData> X11Selections::receive(Atom property)
{
    std::optional<Property> first = readProperty(m_window, property, kMaxSelectionBytes);
    XFlush(m_dpy);
    if (!first)
        return std::nullopt;
    if (first->type != m_incr)
        return SelectionData{atomName(first->type), std::move(first->bytes)};
    // Deleting the INCR property asked for the first piece; each piece read
    // and deleted asks for the next, and an empty one ends the transfer.
    SelectionData out;
    for (;;) {
        XEvent ev;
        bool got = false;
        while (!got) {
            if (!waitFor(PropertyNotify, property, None, ev))
                return std::nullopt;
            got = ev.xproperty.state == PropertyNewValue;
        }
        std::optional<Property> piece = readProperty(m_window, property, kMaxSelectionBytes - out.bytes.size());
        XFlush(m_dpy);
        if (!piece) {
            // Too much: the owner is told no more by leaving the property
            // deleted and no longer reading.
            return std::nullopt;
        }
        if (out.type.empty())
            out.type = atomName(piece->type);
        if (piece->bytes.empty())
            return out;
        out.bytes.insert(out.bytes.end(), piece->bytes.begin(), piece->bytes.end());
    }
}

// Picks, without taking anything else out of the queue, the events a wait
// must see or may handle on the spot: the awaited answer, other programs'
// requests and the steps of our own large transfers.
Bool X11Selections::selectionTraffic(Display*, XEvent* ev, XPointer arg)
{
    const auto* self = reinterpret_cast<const X11Selections*>(arg);
    switch (ev->type) {
    case SelectionRequest:
    case SelectionClear:
        return ev->xany.window == self->m_window;
    case SelectionNotify:
        return self->m_waitType == SelectionNotify && ev->xselection.requestor == self->m_window &&
               ev->xselection.selection == self->m_waitWhat && ev->xselection.target == self->m_waitTarget;
    case PropertyNotify:
    case DestroyNotify:
        if (ev->xany.window == self->m_window)
            return ev->type == PropertyNotify;
        return std::any_of(self->m_transfers.begin(), self->m_transfers.end(),
                           [&](const OutgoingTransfer& t) { return t.requestor == ev->xany.window; });
    default:
        return False;
    }
}

// Waits for the answer; requests from other programs and the steps of our
// transfers are handled while waiting, every other event stays queued.
bool X11Selections::waitFor(int type, Atom what, Atom target, XEvent& out)
{
    const uint64_t deadline = nowMs() + kReplyTimeoutMs;
    m_waitType = type;
    m_waitWhat = what;
    m_waitTarget = target;
    for (;;) {
        XFlush(m_dpy);
        XEvent ev;
        while (XCheckIfEvent(m_dpy, &ev, selectionTraffic, reinterpret_cast<XPointer>(this))) {
            const bool answer = ev.type == type && ev.xany.window == m_window &&
                                (type == SelectionNotify || (ev.xproperty.atom == what));
            if (answer) {
                m_waitType = 0;
                out = ev;
                return true;
            }
            handleEvent(ev);
        }
        const uint64_t now = nowMs();
        if (now >= deadline) {
            m_waitType = 0;
            return false;
        }
        pollfd pfd{ConnectionNumber(m_dpy), POLLIN, 0};
        poll(&pfd, 1, int(std::min<uint64_t>(deadline - now, 50)));
    }
}

bool X11Selections::handleEvent(const XEvent& ev)
{
    switch (ev.type) {
    case SelectionRequest:
        if (ev.xselectionrequest.owner != m_window)
            return false;
        answerRequest(ev.xselectionrequest);
        return true;
    case SelectionClear: {
        if (ev.xselectionclear.window != m_window)
            return false;
        Owned* o = ownedFor(ev.xselectionclear.selection);
        // A clear older than our latest taking of the selection is stale.
        if (o && (o->since == CurrentTime || ev.xselectionclear.time >= o->since))
            *o = Owned{};
        return true;
    }
    case PropertyNotify: {
        if (ev.xproperty.window == m_window)
            return true; // our own transfers' steps, seen by their waits
        if (ev.xproperty.state != PropertyDelete)
            return std::any_of(m_transfers.begin(), m_transfers.end(),
                               [&](const OutgoingTransfer& t) { return t.requestor == ev.xproperty.window; });
        auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const OutgoingTransfer& t) {
            return t.requestor == ev.xproperty.window && t.property == ev.xproperty.atom;
        });
        if (it == m_transfers.end())
            return false;
        sendPiece(it);
        return true;
    }
    case DestroyNotify: {
        const Window gone = ev.xdestroywindow.window;
        auto before = m_transfers.size();
        m_transfers.erase(std::remove_if(m_transfers.begin(), m_transfers.end(),
                                         [&](const OutgoingTransfer& t) { return t.requestor == gone; }),
                          m_transfers.end());
        return before != m_transfers.size();
    }
    default:
        return false;
    }
}

void X11Selections::answerRequest(const XSelectionRequestEvent& req)
{
    dropStaleTransfers();
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = m_dpy;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    reply.xselection.property = None;
    // Obsolete requestors name no property: the target's name is used.
    const Atom property = req.property == None ? req.target : req.property;
    Owned* o = ownedFor(req.selection);
    const bool current = o && o->owned && o->offer && (req.time == CurrentTime || req.time >= o->since);
    if (current) {
        if (req.target == m_multiple) {
            std::optional<Property> pairs = req.property == None
                                                ? std::nullopt
                                                : readPropertyKeep(req.requestor, property);
            if (pairs && pairs->format == 32) {
                std::vector<long> list;
                for (size_t i = 0; i + 8 <= pairs->bytes.size(); i += 8) {
                    uint32_t t, p;
                    std::memcpy(&t, pairs->bytes.data() + i, 4);
                    std::memcpy(&p, pairs->bytes.data() + i + 4, 4);
                    bool done = t != m_multiple && p != None && convertFor(*o, req.requestor, Atom(t), Atom(p));
                    list.push_back(long(t));
                    list.push_back(done ? long(p) : long(None));
                }
                XChangeProperty(m_dpy, req.requestor, property, m_atomPair, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
                reply.xselection.property = property;
            }
        } else if (convertFor(*o, req.requestor, req.target, property)) {
            reply.xselection.property = property;
        }
    }
    XSendEvent(m_dpy, req.requestor, False, NoEventMask, &reply);
    XFlush(m_dpy);
}

std::optional<X11Selections::Property> X11Selections::readPropertyKeep(Window w, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, w, property, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
            Success ||
        type == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    Property p;
    p.type = type;
    p.format = format;
    if (format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            uint32_t v = uint32_t(reinterpret_cast<const long*>(data)[i]);
            const auto* b = reinterpret_cast<const uint8_t*>(&v);
            p.bytes.insert(p.bytes.end(), b, b + 4);
        }
    XFree(data);
    return p;
}

// Puts the answer for one target into the requestor's property: directly, or
// as the start of an INCR transfer when it is large.
bool X11Selections::convertFor(Owned& o, Window requestor, Atom target, Atom property)
{
    if (target == m_targets) {
        std::vector<long> list{long(m_targets), long(m_multiple), long(m_timestamp)};
        for (const SelectionTarget& t : *o.offer)
            list.push_back(long(atom(t.name)));
        XChangeProperty(m_dpy, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
        return true;
    }
    if (target == m_timestamp) {
        long t = long(o.since);
        XChangeProperty(m_dpy, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&t), 1);
        return true;
    }
    const std::string name = atomName(target);
    auto it = std::find_if(o.offer->begin(), o.offer->end(), [&](const SelectionTarget& t) { return t.name == name; });
    if (it == o.offer->end())
        return false;
    const Atom type = atom(it->type);
    if (it->bytes.size() <= m_chunk) {
        XChangeProperty(m_dpy, requestor, property, type, 8, PropModeReplace, it->bytes.data(), int(it->bytes.size()));
        return true;
    }
    // Too large for one request: announce INCR and send pieces as the
    // requestor deletes the property.
    XSelectInput(m_dpy, requestor, PropertyChangeMask | StructureNotifyMask);
    long size = long(it->bytes.size());
    XChangeProperty(m_dpy, requestor, property, m_incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                    1);
    OutgoingTransfer t;
    t.requestor = requestor;
    t.property = property;
    t.type = type;
    t.keep = o.offer;
    t.bytes = &it->bytes;
    t.lastStepMs = nowMs();
    m_transfers.push_back(std::move(t));
    return true;
}

void X11Selections::sendPiece(std::vector<OutgoingTransfer>::iterator t)
{
    const size_t n = std::min(m_chunk, t->bytes->size() - t->offset);
    XChangeProperty(m_dpy, t->requestor, t->property, t->type, 8, PropModeReplace, t->bytes->data() + t->offset, int(n));
    t->offset += n;
    t->lastStepMs = nowMs();
    if (n == 0) {
        // The empty piece was the last one.
        const Window requestor = t->requestor;
        m_transfers.erase(t);
        stopWatching(requestor);
    }
    XFlush(m_dpy);
}

void X11Selections::stopWatching(Window requestor)
{
    if (std::none_of(m_transfers.begin(), m_transfers.end(),
                     [&](const OutgoingTransfer& t) { return t.requestor == requestor; }))
        XSelectInput(m_dpy, requestor, NoEventMask);
}

void X11Selections::dropStaleTransfers()
{
    const uint64_t now = nowMs();
    std::vector<Window> left;
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        if (now - it->lastStepMs > kStaleTransferMs) {
            left.push_back(it->requestor);
            it = m_transfers.erase(it);
        } else {
            ++it;
        }
    }
    for (Window w : left)
        stopWatching(w);
}

} // namespace vk
