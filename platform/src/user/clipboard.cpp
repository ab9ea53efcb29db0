// The clipboard, shared with the desktop's other programs through the
// backend's CLIPBOARD selection. What the program puts on it stays in its
// own memory and is offered to others when the program closes the clipboard
// after changing it (text as UTF8_STRING/STRING/TEXT, pictures as image/png
// and image/bmp, files as text/uri-list). Once another program takes the
// selection over, the program's data is gone, as after another program's
// EmptyClipboard on Windows, and reads fetch the other program's data,
// converted to the format asked for, valid until the clipboard is closed.
// CF_TEXT is UTF-8 here; CF_TEXT, CF_OEMTEXT and CF_UNICODETEXT, and CF_DIB
// and CF_BITMAP, stand in for each other as Windows synthesizes them.
#include "backend/backend.h"
#include "backend/uri_list.h"
#include "core/last_error.h"
#include "kernel/paths.h"
#include "shell/drop_files.h"
#include "user/clipboard_formats.h"
#include "user/window.h"

#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vk::user {

namespace {

// Names of registered formats, which other programs see as targets of the
// same name (except "PNG", which the desktop calls image/png).
constexpr UINT kFirstRegistered = 0xC000;
constexpr const char* kPngFormatName = "PNG";

// The one clipboard state of the process. Between OpenClipboard and CloseClipboard, open is set.
// The handles in data, synthesized and fetched belong to the clipboard and are freed through
// release.
struct Clipboard {
    bool open = false;
    // The window passed to OpenClipboard. It is null when none was passed or the clipboard is
    // closed. EmptyClipboard and the first SetClipboardData copy it into owner.
    HWND opener = nullptr;
    HWND owner = nullptr;
    bool changed = false;   // emptied or set while open: offered to the desktop on close
    bool published = false; // the desktop's clipboard carries `data`
    // Raised by each EmptyClipboard and SetClipboardData, and once when ownDataCurrent finds that
    // another program took the selection over.
    DWORD sequence = 1;
    std::vector<UINT> order;             // formats in the order they were set
    std::map<UINT, HANDLE> data;         // what the program set
    std::map<UINT, HANDLE> synthesized;  // conversions of data, made on request
    std::map<UINT, HANDLE> fetched;      // another program's data, until closed
};

Clipboard& board()
{
    // Allocated once and never deleted, so no destructor runs for it when the process exits;
    // registeredNames is kept the same way.
    static Clipboard* c = new Clipboard();
    return *c;
}

std::map<UINT, std::string>& registeredNames()
{
    // Maps each registered format number to the first name it was registered under.
    static auto* names = new std::map<UINT, std::string>();
    return *names;
}

bool isText(UINT f) { return f == CF_TEXT || f == CF_UNICODETEXT || f == CF_OEMTEXT; }
bool isPicture(UINT f) { return f == CF_DIB || f == CF_BITMAP; }
bool isGdiFormat(UINT f) { return f == CF_BITMAP || f == CF_PALETTE; }

// CF_BITMAP and CF_PALETTE hold GDI objects, freed with DeleteObject; every other format holds
// global memory. A null handle, which SetClipboardData may store, is skipped.
void release(UINT format, HANDLE h)
{
    if (!h)
        return;
    if (isGdiFormat(format))
        DeleteObject(h);
    else
        GlobalFree(h);
}

void freeMap(std::map<UINT, HANDLE>& m)
{
    for (auto& [fmt, h] : m)
        release(fmt, h);
    m.clear();
}

void freeData()
{
    Clipboard& c = board();
    freeMap(c.data);
    freeMap(c.synthesized);
    c.order.clear();
}

HGLOBAL globalFrom(const void* bytes, size_t size, size_t extraZeros = 0)
{
    // At least one byte is allocated, so an empty payload still yields a handle. GMEM_ZEROINIT
    // leaves the extraZeros bytes past the copy at zero, and textHandle uses that for the
    // terminator.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<size_t>(size + extraZeros, 1));
    void* p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        return nullptr;
    }
    if (size)
        std::memcpy(p, bytes, size);
    GlobalUnlock(h);
    return h;
}

std::vector<uint8_t> bytesOf(HGLOBAL h)
{
    std::vector<uint8_t> out;
    // Takes the whole GlobalSize of the block. A null handle, a zero size or a failed lock give an
    // empty vector.
    SIZE_T size = h ? GlobalSize(h) : 0;
    const uint8_t* p = size ? static_cast<const uint8_t*>(GlobalLock(h)) : nullptr;
    if (p) {
        out.assign(p, p + size);
        GlobalUnlock(h);
    }
    return out;
}

// Program text of a text handle (CF_UNICODETEXT or an 8-bit one), to its NUL.
std::string textOf(HANDLE h, UINT format)
{
    std::vector<uint8_t> b = bytesOf(h);
    if (format != CF_UNICODETEXT)
        return std::string(b.begin(), std::find(b.begin(), b.end(), 0));
    // An odd trailing byte is dropped. E.g. the six bytes 'h',0,'i',0,0,0 make three units; the
    // search below stops at the third, n is 2, and "hi" is converted.
    std::vector<WCHAR> w(b.size() / 2);
    std::memcpy(w.data(), b.data(), w.size() * 2);
    int n = int(std::find(w.begin(), w.end(), 0) - w.begin());
    int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(std::max(bytes, 0)), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), n, out.data(), bytes, nullptr, nullptr);
    return out;
}

HGLOBAL textHandle(const std::string& utf8, UINT format)
{
    // 8-bit formats carry the UTF-8 bytes unchanged, plus one zero byte as terminator.
    if (format != CF_UNICODETEXT)
        return globalFrom(utf8.data(), utf8.size(), 1);
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    // One unit more than the converted text, left zero as the terminator; a failed or empty
    // conversion leaves just that zero.
    std::vector<WCHAR> w(size_t(std::max(units, 0)) + 1, 0);
    if (units > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), units);
    return globalFrom(w.data(), w.size() * sizeof(WCHAR));
}

// A packed DIB of a bitmap, 32 bits a pixel.
std::vector<uint8_t> dibOfBitmap(HBITMAP bm)
{
    BITMAP info{};
    // A bitmap GetObjectA cannot describe, or one with no pixels, gives an empty vector.
    if (!GetObjectA(bm, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return {};
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = info.bmWidth;
    // A positive height asks for bottom-up rows. At 32 bits a row needs no padding, so a 10 by 5
    // bitmap has stride 40, biSizeImage 200 and a 240-byte packed DIB.
    h.biHeight = info.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    const size_t stride = size_t(info.bmWidth) * 4;
    h.biSizeImage = DWORD(stride * size_t(info.bmHeight));
    std::vector<uint8_t> dib(sizeof h + h.biSizeImage);
    std::memcpy(dib.data(), &h, sizeof h);
    HDC dc = GetDC(nullptr);
    // GetDIBits reads the header at the front of the buffer and writes the pixels after it;
    // getting fewer than every row counts as failure.
    int rows = GetDIBits(dc, bm, 0, UINT(info.bmHeight), dib.data() + sizeof h, reinterpret_cast<BITMAPINFO*>(dib.data()),
                         DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != info.bmHeight)
        return {};
    return dib;
}

HBITMAP bitmapOfDib(const std::vector<uint8_t>& dib)
{
    // Zero means the bytes are not a complete packed DIB, so CreateDIBitmap is never handed a
    // short buffer.
    size_t offset = dibBitsOffset(dib.data(), dib.size());
    if (!offset)
        return nullptr;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    HDC dc = GetDC(nullptr);
    HBITMAP bm = CreateDIBitmap(dc, &h, CBM_INIT, dib.data() + offset, reinterpret_cast<const BITMAPINFO*>(dib.data()),
                                DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return bm;
}

// ---- The program's own data ----

HANDLE synthesizeOwn(UINT format)
{
    Clipboard& c = board();
    // Reached only for formats the program did not set itself. Text is converted from the first of
    // CF_UNICODETEXT, CF_TEXT and CF_OEMTEXT that holds a non-null handle, through UTF-8, into the
    // encoding asked for.
    if (isText(format)) {
        for (UINT from : {UINT(CF_UNICODETEXT), UINT(CF_TEXT), UINT(CF_OEMTEXT)}) {
            auto src = c.data.find(from);
            if (src != c.data.end() && src->second)
                return textHandle(textOf(src->second, from), format);
        }
        return nullptr;
    }
    // A CF_DIB is made from a stored CF_BITMAP, and a CF_BITMAP from a stored CF_DIB; no other
    // format is synthesized.
    if (format == CF_DIB) {
        auto src = c.data.find(CF_BITMAP);
        if (src == c.data.end() || !src->second)
            return nullptr;
        std::vector<uint8_t> dib = dibOfBitmap(static_cast<HBITMAP>(src->second));
        return dib.empty() ? nullptr : globalFrom(dib.data(), dib.size());
    }
    if (format == CF_BITMAP) {
        auto src = c.data.find(CF_DIB);
        return src == c.data.end() || !src->second ? nullptr : bitmapOfDib(bytesOf(src->second));
    }
    return nullptr;
}

bool ownHas(UINT format)
{
    Clipboard& c = board();
    // A format counts as present even when its stored handle is null. A text or picture format
    // also counts when any of its equivalents was set.
    if (c.data.count(format))
        return true;
    if (isText(format))
        return c.data.count(CF_TEXT) || c.data.count(CF_UNICODETEXT) || c.data.count(CF_OEMTEXT);
    if (format == CF_DIB)
        return c.data.count(CF_BITMAP) > 0;
    if (format == CF_BITMAP)
        return c.data.count(CF_DIB) > 0;
    return false;
}

std::vector<UINT> ownFormats()
{
    Clipboard& c = board();
    // The formats in the order they were set, followed by the equivalents they imply. With order
    // CF_BITMAP, CF_TEXT the result is CF_BITMAP, CF_TEXT, CF_DIB, CF_UNICODETEXT, CF_OEMTEXT.
    std::vector<UINT> out = c.order;
    auto add = [&](UINT f) {
        if (std::find(out.begin(), out.end(), f) == out.end())
            out.push_back(f);
    };
    for (UINT f : c.order) {
        if (isText(f))
            for (UINT t : {UINT(CF_UNICODETEXT), UINT(CF_TEXT), UINT(CF_OEMTEXT)})
                add(t);
        if (isPicture(f))
            for (UINT p : {UINT(CF_DIB), UINT(CF_BITMAP)})
                add(p);
    }
    return out;
}

std::string targetForRegistered(UINT format)
{
    auto it = registeredNames().find(format);
    if (it == registeredNames().end())
        return {};
    // Empty for a format not registered here; the registered "PNG" format travels as the kPng
    // target.
    return it->second == kPngFormatName ? std::string(kPng) : it->second;
}

// What other programs get: every form the program's data can take.
std::shared_ptr<const SelectionOffer> offerOfData()
{
    Clipboard& c = board();
    auto offer = std::make_shared<SelectionOffer>();
    auto has = [&](const char* name) {
        return std::any_of(offer->begin(), offer->end(), [&](const SelectionTarget& t) { return t.name == name; });
    };
    // Text goes out once, taken from the first stored text format with a handle, in the same order
    // synthesizeOwn uses.
    for (UINT from : {UINT(CF_UNICODETEXT), UINT(CF_TEXT), UINT(CF_OEMTEXT)}) {
        auto it = c.data.find(from);
        if (it != c.data.end() && it->second) {
            addTextTargets(textOf(it->second, from), *offer);
            break;
        }
    }
    std::vector<uint8_t> dib;
    // A stored CF_DIB is used unchanged; a CF_BITMAP is converted only when there is no CF_DIB.
    // Either picture is then offered as PNG and as a BMP file, each only when its conversion
    // succeeds.
    if (auto it = c.data.find(CF_DIB); it != c.data.end() && it->second)
        dib = bytesOf(it->second);
    else if (auto bm = c.data.find(CF_BITMAP); bm != c.data.end() && bm->second)
        dib = dibOfBitmap(static_cast<HBITMAP>(bm->second));
    if (!dib.empty()) {
        std::vector<uint8_t> png = pngFromDib(dib.data(), dib.size());
        if (!png.empty())
            offer->push_back({kPng, kPng, std::move(png)});
        std::vector<uint8_t> bmp = bmpFileFromDib(dib.data(), dib.size());
        if (!bmp.empty())
            offer->push_back({kBmp, kBmp, std::move(bmp)});
    }
    if (auto it = c.data.find(CF_HDROP); it != c.data.end() && it->second) {
        HDROP drop = static_cast<HDROP>(it->second);
        std::vector<std::string> files;
        // Asking for index 0xFFFFFFFF makes DragQueryFileA return the number of files. Each name
        // is read into a buffer one longer than its length to hold the NUL, then trimmed to the
        // length copied.
        UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            std::string name(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
            name.resize(DragQueryFileA(drop, i, name.data(), UINT(name.size())));
            std::string host = kernel::toHostPath(name.c_str());
            // A name with no host path is left out of the list.
            if (!host.empty())
                files.push_back(host);
        }
        std::string list = uriListFromFiles(files);
        if (!list.empty())
            offer->push_back({kUriList, kUriList, std::vector<uint8_t>(list.begin(), list.end())});
    }
    // Registered formats go out under their own names. One whose target is already in the offer,
    // such as "PNG" after a picture was converted, is not added twice.
    for (auto& [fmt, h] : c.data) {
        std::string target = fmt >= kFirstRegistered && h ? targetForRegistered(fmt) : std::string();
        if (!target.empty() && !has(target.c_str()))
            offer->push_back({target, target, bytesOf(h)});
    }
    return offer;
}

// ---- Another program's data ----

// The other program's targets, asked once while the clipboard is open.
std::vector<std::string> g_openTargets;
// Reset by OpenClipboard and CloseClipboard. While the clipboard is closed, every call asks the
// backend again.
bool g_openTargetsKnown = false;

std::vector<std::string> foreignTargets()
{
    Clipboard& c = board();
    if (c.open && g_openTargetsKnown)
        return g_openTargets;
    std::vector<std::string> t = backend().selectionTargets(Selection::Clipboard);
    if (c.open) {
        g_openTargets = t;
        g_openTargetsKnown = true;
    }
    return t;
}

bool offered(const std::vector<std::string>& targets, const char* name)
{
    return std::find(targets.begin(), targets.end(), name) != targets.end();
}

UINT registeredFormatFor(const std::string& target)
{
    // The reverse of targetForRegistered: the kPng target also finds a format registered as "PNG".
    // Returns zero when no registered format matches.
    for (auto& [fmt, name] : registeredNames())
        if (name == target || (name == kPngFormatName && target == kPng))
            return fmt;
    return 0;
}

std::vector<UINT> foreignFormats(const std::vector<std::string>& targets)
{
    std::vector<UINT> out;
    // Any usable text target brings all three text formats, and a PNG or BMP target brings both
    // picture formats. E.g. targets kUtf8String and kPng give CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT,
    // CF_DIB, CF_BITMAP.
    if (!bestTextTarget(targets).empty())
        out.insert(out.end(), {UINT(CF_UNICODETEXT), UINT(CF_TEXT), UINT(CF_OEMTEXT)});
    if (offered(targets, kPng) || offered(targets, kBmp))
        out.insert(out.end(), {UINT(CF_DIB), UINT(CF_BITMAP)});
    if (offered(targets, kUriList))
        out.push_back(CF_HDROP);
    for (const std::string& t : targets)
        if (UINT f = registeredFormatFor(t); f && std::find(out.begin(), out.end(), f) == out.end())
            out.push_back(f);
    return out;
}

std::optional<SelectionData> readTarget(const char* target)
{
    return backend().readSelection(Selection::Clipboard, target);
}

std::vector<uint8_t> foreignDib(const std::vector<std::string>& targets)
{
    // PNG is tried first. If it is not offered, cannot be read or fails to decode, a BMP file is
    // tried instead.
    if (offered(targets, kPng))
        if (auto png = readTarget(kPng)) {
            std::vector<uint8_t> dib = dibFromPng(png->bytes.data(), png->bytes.size());
            if (!dib.empty())
                return dib;
        }
    if (offered(targets, kBmp))
        if (auto bmp = readTarget(kBmp))
            return dibFromBmpFile(bmp->bytes.data(), bmp->bytes.size());
    return {};
}

HANDLE fetchForeign(UINT format)
{
    // Every call converts anew; GetClipboardData keeps the result in fetched, so each format is
    // fetched once per opening.
    const std::vector<std::string> targets = foreignTargets();
    if (isText(format)) {
        // The best text target is read, turned into program text with CRLF line ends, and then
        // into the encoding asked for.
        std::string target = bestTextTarget(targets);
        if (target.empty())
            return nullptr;
        std::optional<SelectionData> d = readTarget(target.c_str());
        return d ? textHandle(programTextFrom(*d), format) : nullptr;
    }
    if (format == CF_DIB) {
        std::vector<uint8_t> dib = foreignDib(targets);
        return dib.empty() ? nullptr : globalFrom(dib.data(), dib.size());
    }
    if (format == CF_BITMAP) {
        std::vector<uint8_t> dib = foreignDib(targets);
        return dib.empty() ? nullptr : bitmapOfDib(dib);
    }
    if (format == CF_HDROP) {
        std::optional<SelectionData> d = offered(targets, kUriList) ? readTarget(kUriList) : std::nullopt;
        if (!d)
            return nullptr;
        // URIs become host file names, then Windows paths, and are packed into a drop-files block;
        // an empty list gives no handle.
        std::vector<std::string> files =
            filesFromUriList(std::string_view(reinterpret_cast<const char*>(d->bytes.data()), d->bytes.size()),
                             localHostName());
        std::vector<std::string> names;
        for (const std::string& f : files)
            names.push_back(kernel::toWindowsPath(f.c_str()));
        return names.empty() ? nullptr : shell::makeDropFiles(names, POINT{0, 0}, false);
    }
    if (format >= kFirstRegistered) {
        // A registered format is read only if the other program offers its target.
        std::string target = targetForRegistered(format);
        std::optional<SelectionData> d = target.empty() || !offered(targets, target.c_str()) ? std::nullopt
                                                                                             : readTarget(target.c_str());
        return d ? globalFrom(d->bytes.data(), d->bytes.size()) : nullptr;
    }
    return nullptr;
}

// ---- Keeping up with the desktop ----

// The program's data counts while it is being changed or while the desktop
// still carries it; once another program took the clipboard over, it is gone.
bool ownDataCurrent()
{
    Clipboard& c = board();
    // Changes not yet offered, made between EmptyClipboard or SetClipboardData and CloseClipboard,
    // always count as current.
    if (c.changed)
        return true;
    // Losing the selection frees the program's data, clears the owner and raises the sequence
    // number, so every caller of this function sees the takeover at once.
    if (c.published && !backend().ownsSelection(Selection::Clipboard)) {
        freeData();
        c.published = false;
        c.owner = nullptr;
        ++c.sequence;
    }
    return c.published;
}

void publish()
{
    Clipboard& c = board();
    // The offer is built from data as it is now. Later changes reach the desktop only through the
    // next close that follows a change.
    backend().offerSelection(Selection::Clipboard, offerOfData());
    c.published = true;
    c.changed = false;
}

} // namespace

} // namespace vk::user

using namespace vk;
using namespace vk::user;

BOOL WINAPI OpenClipboard(HWND owner)
{
    Clipboard& c = board();
    // A null owner is allowed; a non-null one must be a live window.
    if (owner && !checked(owner))
        return FALSE;
    // Only one opening at a time, even for the window that already holds it.
    if (c.open)
        return failWith(ERROR_ACCESS_DENIED, FALSE);
    c.open = true;
    c.opener = owner;
    // The other program's targets are asked afresh for this opening.
    g_openTargetsKnown = false;
    return TRUE;
}

BOOL WINAPI CloseClipboard(void)
{
    Clipboard& c = board();
    if (!c.open)
        return failWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
    c.open = false;
    c.opener = nullptr;
    // Handles returned for another program's data become invalid here. Edits made while open are
    // offered to the desktop only at this point.
    freeMap(c.fetched);
    g_openTargets.clear();
    g_openTargetsKnown = false;
    if (c.changed)
        publish();
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void)
{
    Clipboard& c = board();
    if (!c.open)
        return failWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
    freeData();
    freeMap(c.fetched);
    // The owner becomes the opening window, which may be null. The desktop keeps what it carried
    // until the next close publishes the new content.
    c.owner = c.opener;
    c.changed = true;
    c.published = false;
    ++c.sequence;
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE mem)
{
    Clipboard& c = board();
    if (!c.open)
        return failWith<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
    if (format == 0)
        return failWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    // A GDI format needs a GDI object of the matching type: a bitmap for CF_BITMAP, a palette for
    // CF_PALETTE. Any other format needs global memory of non-zero size. A null handle is stored
    // unchanged.
    if (mem && (isGdiFormat(format) ? GetObjectType(mem) != (format == CF_BITMAP ? DWORD(OBJ_BITMAP) : DWORD(OBJ_PAL))
                                    : !GlobalSize(mem)))
        return failWith<HANDLE>(ERROR_INVALID_HANDLE, nullptr);
    // Setting data without emptying first adds to what the program put
    // there; another program's content is replaced.
    if (!c.changed && !ownDataCurrent())
        freeData();
    auto it = c.data.find(format);
    // Setting a format again frees its previous handle unless it is the same handle, and the
    // format keeps its first place in order.
    if (it != c.data.end() && it->second && it->second != mem)
        release(format, it->second);
    if (it == c.data.end())
        c.order.push_back(format);
    c.data[format] = mem;
    // Conversions made from the old data are stale now.
    freeMap(c.synthesized);
    c.changed = true;
    // An owner already set by EmptyClipboard or an earlier call is kept.
    if (!c.owner)
        c.owner = c.opener;
    ++c.sequence;
    // The clipboard keeps mem and frees it on replacement or emptying, so the caller hands it
    // over.
    return mem;
}

HANDLE WINAPI GetClipboardData(UINT format)
{
    Clipboard& c = board();
    if (!c.open)
        return failWith<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
    // For the program's own data the lookup order is: the stored handle, then an earlier
    // conversion, then a new conversion kept in synthesized. All of these stay owned by the
    // clipboard.
    if (ownDataCurrent()) {
        if (auto it = c.data.find(format); it != c.data.end())
            return it->second;
        if (auto syn = c.synthesized.find(format); syn != c.synthesized.end())
            return syn->second;
        if (HANDLE h = synthesizeOwn(format)) {
            c.synthesized[format] = h;
            return h;
        }
        return failWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    }
    // Another program's data is fetched once per format and kept until CloseClipboard.
    if (auto it = c.fetched.find(format); it != c.fetched.end())
        return it->second;
    if (HANDLE h = fetchForeign(format)) {
        c.fetched[format] = h;
        return h;
    }
    return failWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    // Works whether or not the clipboard is open; while it is closed, the backend is asked each
    // time.
    if (ownDataCurrent())
        return ownHas(format);
    std::vector<UINT> f = foreignFormats(foreignTargets());
    return std::find(f.begin(), f.end(), format) != f.end();
}

UINT WINAPI EnumClipboardFormats(UINT format)
{
    Clipboard& c = board();
    if (!c.open)
        return failWith(ERROR_CLIPBOARD_NOT_OPEN, UINT(0));
    std::vector<UINT> all = ownDataCurrent() ? ownFormats() : foreignFormats(foreignTargets());
    // Cleared so a caller can tell the end of the list, which returns 0, from failure. With
    // formats A and B: 0 gives A, A gives B, and B or a format not in the list gives 0.
    SetLastError(ERROR_SUCCESS);
    if (format == 0)
        return all.empty() ? 0 : all.front();
    auto it = std::find(all.begin(), all.end(), format);
    return it == all.end() || it + 1 == all.end() ? 0 : *(it + 1);
}

int WINAPI CountClipboardFormats(void)
{
    // Counts the equivalents that would be synthesized as well, matching the list
    // EnumClipboardFormats walks through.
    return int(ownDataCurrent() ? ownFormats().size() : foreignFormats(foreignTargets()).size());
}

UINT WINAPI RegisterClipboardFormatA(LPCSTR name)
{
    // Registered formats and registered window messages share one table.
    UINT id = RegisterWindowMessageA(name);
    // The first name stored for an id stays; registering a name again returns the same id without
    // touching the table.
    if (id && !registeredNames().count(id))
        registeredNames()[id] = name;
    return id;
}

int WINAPI GetClipboardFormatNameA(UINT format, LPSTR buffer, int cch)
{
    // Only formats named through RegisterClipboardFormatA are found here.
    auto it = registeredNames().find(format);
    if (it == registeredNames().end())
        return failWith(ERROR_INVALID_PARAMETER, 0);
    if (!buffer || cch <= 0)
        return failWith(ERROR_INSUFFICIENT_BUFFER, 0);
    // The name is cut to fit together with its NUL: "PNG" with cch 3 gives "PN" and returns 2.
    int n = std::min<int>(int(it->second.size()), cch - 1);
    std::memcpy(buffer, it->second.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

HWND WINAPI GetClipboardOwner(void)
{
    Clipboard& c = board();
    // There is no owner once another program took the clipboard over, or once the owning window is
    // gone.
    if (!ownDataCurrent() || !IsWindow(c.owner))
        return nullptr;
    return c.owner;
}

HWND WINAPI GetOpenClipboardWindow(void)
{
    Clipboard& c = board();
    return c.open ? c.opener : nullptr;
}

DWORD WINAPI GetClipboardSequenceNumber(void)
{
    // Called for its effect: a takeover by another program raises the sequence number before it is
    // read.
    ownDataCurrent();
    return board().sequence;
}
