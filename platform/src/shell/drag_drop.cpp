// shell32's dropped files: DragAcceptFiles, DragQueryFile, DragQueryPoint and
// DragFinish over an HDROP that is global memory in the CF_HDROP layout, so a
// program may also read it as DROPFILES, as Win32 programs do. Drops arrive
// from the backend (X11: XDND; headless: the testing API) and are posted as
// WM_DROPFILES to the window that accepts them.
#include "shell/drop_files.h"

#include "backend/backend.h"
#include "core/last_error.h"
#include "kernel/paths.h"
#include "user/window.h"

#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

namespace vk::shell {

namespace {

// The index that DragQueryFileA and DragQueryFileW treat as a request for the number of names
// instead of one name.
constexpr UINT kCountQuery = 0xFFFFFFFF;

bool looksLikeWindowsPath(const std::string& s)
{
    // A drive prefix such as "C:" or a leading backslash marks a Windows path; host paths start
    // with '/', so they fail both tests.
    return (s.size() > 1 && s[1] == ':') || (!s.empty() && s[0] == '\\');
}

bool containsPoint(user::Window* w, POINT screen)
{
    // The point must lie inside the window's screen rectangle and, when the window has a region,
    // inside that region, which is tested in coordinates relative to the window's top-left corner.
    RECT r = user::windowRectOnScreen(w);
    if (!PtInRect(&r, screen))
        return false;
    return !w->windowRgn || w->windowRgn->contains(screen.x - r.left, screen.y - r.top);
}

// The deepest visible, enabled window at the point, without asking any
// window (a drag in progress must not run the program's procedures).
user::Window* windowAt(POINT screen)
{
    user::Window* found = nullptr;
    // Top-level windows are tested in list order and the first hit wins; compose in the testing
    // API draws the same list in reverse as back to front, so this takes the frontmost. Disabled
    // top levels are still found here; dropTargetAt rejects them.
    for (user::Window* t : user::state().topLevels)
        if ((t->style & WS_VISIBLE) && !t->minimized() && containsPoint(t, screen)) {
            found = t;
            break;
        }
    while (found) {
        // Descent stops when the point is outside the current window's client area, so a point on
        // a frame or caption stays with that window rather than going to a child.
        RECT client = user::clientRectOnScreen(found);
        if (!PtInRect(&client, screen))
            break;
        user::Window* next = nullptr;
        // The first visible, enabled child containing the point is taken, then the search repeats
        // inside it.
        for (user::Window* c : found->children)
            if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && containsPoint(c, screen)) {
                next = c;
                break;
            }
        if (!next)
            break;
        found = next;
    }
    return found;
}

// One file name of the list: its text and the byte offset of the next one.
struct NameList {
    // base is the start of the locked block, valid only between openList and closeList; size is
    // the block's byte size; first is the offset of the first name, from pFiles; wide says the
    // names are UTF-16 rather than 8-bit.
    const BYTE* base = nullptr;
    size_t size = 0;
    size_t first = 0;
    bool wide = false;
};

// Checks that the block holds at least a DROPFILES header and that pFiles points inside it; on
// success the block stays locked and the caller must call closeList, while on failure it is
// already unlocked.
bool openList(HDROP drop, NameList& list)
{
    HGLOBAL mem = reinterpret_cast<HGLOBAL>(drop);
    SIZE_T size = mem ? GlobalSize(mem) : 0;
    if (size < sizeof(DROPFILES))
        return false;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(mem));
    if (!p)
        return false;
    DROPFILES head;
    std::memcpy(&head, p, sizeof head);
    // pFiles equal to the block size is accepted and simply yields no names.
    if (head.pFiles < sizeof(DROPFILES) || head.pFiles > size) {
        GlobalUnlock(mem);
        return false;
    }
    list = NameList{p, size_t(size), head.pFiles, head.fWide != FALSE};
    return true;
}

void closeList(HDROP drop) { GlobalUnlock(reinterpret_cast<HGLOBAL>(drop)); }

// The names in the list, as UTF-8; a name cut off by the block's end ends it.
std::vector<std::string> readNames(const NameList& list)
{
    std::vector<std::string> names;
    size_t at = list.first;
    if (!list.wide) {
        // The list ends at an empty name, that is a second NUL, or at the block's end; a name with
        // no NUL before the end is dropped. Example: bytes "a\0bc\0\0" give {"a","bc"}.
        while (at < list.size && list.base[at]) {
            const void* end = std::memchr(list.base + at, 0, list.size - at);
            if (!end)
                break;
            size_t len = size_t(static_cast<const BYTE*>(end) - (list.base + at));
            names.emplace_back(reinterpret_cast<const char*>(list.base + at), len);
            at += len + 1;
        }
        return names;
    }
    // Units are read by memcpy because pFiles may place them at an odd offset.
    auto unit = [&](size_t i) {
        WCHAR c;
        std::memcpy(&c, list.base + i, sizeof c);
        return c;
    };
    // at + 1 < size keeps both bytes of the unit at 'at' inside the block.
    while (at + 1 < list.size && unit(at)) {
        std::u16string name;
        size_t i = at;
        while (i + 1 < list.size && unit(i)) {
            name.push_back(char16_t(unit(i)));
            i += 2;
        }
        // The name ran into the block's end without its terminating unit, so it is dropped and
        // reading stops.
        if (i + 1 >= list.size)
            break;
        // The first call measures the UTF-8 length; if conversion fails n is not positive and an
        // empty name is still added, so later names keep their indexes.
        int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(name.data()), int(name.size()), nullptr, 0,
                                    nullptr, nullptr);
        std::string utf8(size_t(std::max(n, 0)), '\0');
        if (n > 0)
            WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(name.data()), int(name.size()), utf8.data(), n,
                                nullptr, nullptr);
        names.push_back(std::move(utf8));
        at = i + 2;
    }
    return names;
}

bool readDrop(HDROP drop, std::vector<std::string>& names, DROPFILES* head = nullptr)
{
    NameList list;
    if (!openList(drop, list))
        return false;
    names = readNames(list);
    // The header is copied while the block is still locked; closeList then unlocks it.
    if (head)
        std::memcpy(head, list.base, sizeof *head);
    closeList(drop);
    return true;
}

// Passed to setDropQuery during static initialization by the comma expression that follows, so the
// backend can ask before any drop arrives.
bool dropAccepted(POINT screen) { return dropTargetAt(screen) != nullptr; }

// The shell area answers the backend's question while files are dragged.
[[maybe_unused]] const bool g_queryInstalled = (setDropQuery(dropAccepted), true);

} // namespace

HGLOBAL makeDropFiles(const std::vector<std::string>& windowsPaths, POINT pt, bool nonClient)
{
    // The header, each name with its NUL, and one more byte for the empty name that ends the list,
    // which GMEM_ZEROINIT leaves zero. Example: "C:\a" and "C:\bb" need sizeof(DROPFILES) + 5 + 6
    // + 1 bytes.
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& p : windowsPaths)
        bytes += p.size() + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    BYTE* p = mem ? static_cast<BYTE*>(GlobalLock(mem)) : nullptr;
    if (!p) {
        if (mem)
            GlobalFree(mem);
        return nullptr;
    }
    DROPFILES head{};
    // Names start right after the header as 8-bit bytes (fWide FALSE); DragQueryFileW converts
    // them from UTF-8 when asked.
    head.pFiles = sizeof(DROPFILES);
    head.pt = pt;
    head.fNC = nonClient;
    head.fWide = FALSE;
    std::memcpy(p, &head, sizeof head);
    size_t at = sizeof(DROPFILES);
    for (const std::string& name : windowsPaths) {
        std::memcpy(p + at, name.c_str(), name.size() + 1);
        at += name.size() + 1;
    }
    // The block is returned unlocked; openList locks it again for each query.
    GlobalUnlock(mem);
    return mem;
}

std::string windowsPathForDrop(const std::string& path)
{
    return looksLikeWindowsPath(path) ? path : kernel::toWindowsPath(path.c_str());
}

HWND dropTargetAt(POINT screen)
{
    user::Window* w = windowAt(screen);
    // Climbs from the deepest window at the point to the first ancestor with WS_EX_ACCEPTFILES, so
    // a control inside an accepting dialog passes the drop to the dialog.
    while (w && !(w->exStyle & WS_EX_ACCEPTFILES))
        w = w->parent;
    // A disabled top-level window refuses the drop even when a descendant accepts files.
    if (!w || (user::topLevelOf(w)->style & WS_DISABLED))
        return nullptr;
    return w->hwnd;
}

bool deliverDrop(POINT screen, const std::vector<std::string>& paths)
{
    HWND target = dropTargetAt(screen);
    std::vector<std::string> names;
    // Empty paths are skipped; each remaining one becomes the name the program sees before it is
    // packed.
    for (const std::string& p : paths)
        if (!p.empty())
            names.push_back(windowsPathForDrop(p));
    if (!target || names.empty())
        return false;
    user::Window* w = user::fromHandle(target);
    RECT client = user::clientRectOnScreen(w);
    const bool inClient = PtInRect(&client, screen);
    POINT pt = screen;
    // Inside the client area the point becomes client-relative and fNC is cleared; outside it
    // stays in screen coordinates and fNC is set, which DragQueryPoint reports as FALSE.
    if (inClient) {
        pt.x -= client.left;
        pt.y -= client.top;
    }
    HGLOBAL drop = makeDropFiles(names, pt, !inClient);
    if (!drop)
        return false;
    // The HDROP travels as wParam; the receiving window owns it from here and frees it with
    // DragFinish.
    user::post(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return true;
}

} // namespace vk::shell

using namespace vk;

void WINAPI DragAcceptFiles(HWND hwnd, BOOL accept)
{
    user::Window* w = user::checked(hwnd);
    if (!w)
        return;
    DWORD ex = w->exStyle;
    // Only the WS_EX_ACCEPTFILES bit changes, and SetWindowLongPtrA is skipped when the bit
    // already has the wanted value.
    DWORD want = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~DWORD(WS_EX_ACCEPTFILES));
    if (want != ex)
        SetWindowLongPtrA(hwnd, GWL_EXSTYLE, LONG_PTR(want));
}

UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT cch)
{
    std::vector<std::string> names;
    // Each call parses the whole list again from the block, including a count query.
    if (!shell::readDrop(drop, names))
        return failWith(ERROR_INVALID_HANDLE, UINT(0));
    if (index == shell::kCountQuery)
        return UINT(names.size());
    if (index >= names.size())
        return failWith(ERROR_INVALID_PARAMETER, UINT(0));
    const std::string& name = names[index];
    // With no buffer the result is the name's length in bytes, without the terminator.
    if (!buffer)
        return UINT(name.size());
    if (cch == 0)
        return 0;
    // The copy keeps room for the NUL, then backs off UTF-8 continuation bytes (10xxxxxx).
    // Example: "aé" is 61 C3 A9; with cch 3, n is 2, name[2] is a continuation byte, so n becomes
    // 1 and only "a" is copied.
    size_t n = std::min<size_t>(name.size(), cch - 1);
    // A cut name does not end inside a character.
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return UINT(n);
}

UINT WINAPI DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT cch)
{
    std::vector<std::string> names;
    if (!shell::readDrop(drop, names))
        return failWith(ERROR_INVALID_HANDLE, UINT(0));
    if (index == shell::kCountQuery)
        return UINT(names.size());
    if (index >= names.size())
        return failWith(ERROR_INVALID_PARAMETER, UINT(0));
    const std::string& name = names[index];
    // Length in UTF-16 units; with no buffer that is the result, without the terminator.
    int units = MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), nullptr, 0);
    if (!buffer)
        return UINT(std::max(units, 0));
    if (cch == 0)
        return 0;
    std::vector<WCHAR> wide(size_t(std::max(units, 0)) + 1);
    if (units > 0)
        MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), wide.data(), units);
    // A cut landing on a low surrogate would split a pair, so it moves back one unit. Example: one
    // character stored as D83D DE00 with cch 2 gives n 1, wide[1] is DE00, so n becomes 0 and an
    // empty string is returned.
    size_t n = std::min<size_t>(size_t(std::max(units, 0)), cch - 1);
    // Nor inside a surrogate pair.
    if (n > 0 && n < size_t(units) && wide[n] >= 0xDC00 && wide[n] <= 0xDFFF)
        --n;
    std::memcpy(buffer, wide.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return UINT(n);
}

BOOL WINAPI DragQueryPoint(HDROP drop, POINT* pt)
{
    std::vector<std::string> names;
    DROPFILES head{};
    if (!shell::readDrop(drop, names, &head))
        return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (pt)
        *pt = head.pt;
    // TRUE means pt is in client coordinates; FALSE means the drop fell outside the client area
    // and pt holds screen coordinates.
    return head.fNC ? FALSE : TRUE;
}

void WINAPI DragFinish(HDROP drop)
{
    HGLOBAL mem = reinterpret_cast<HGLOBAL>(drop);
    // A handle for which GlobalSize gives zero, null included, is left alone.
    if (mem && GlobalSize(mem))
        GlobalFree(mem);
}
