// Keyboard accelerator tables: CreateAcceleratorTable and the message loop's
// TranslateAccelerator, which turns a key press that matches an entry into
// WM_COMMAND (high word of wParam 1) sent to the window. The layer has no
// menus, so every match is a plain command.
#include "core/last_error.h"
#include "user/user_objects.h"
#include "user/window.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vk::user {

namespace {

struct AcceleratorTable : UserObject {
    AcceleratorTable() : UserObject(Kind::Accelerators) {}
    std::vector<ACCEL> entries;
};

AcceleratorTable* tableOf(HACCEL h)
{
    UserObject* o = userObjects().get(h);
    return o && o->kind == UserObject::Kind::Accelerators ? static_cast<AcceleratorTable*>(o) : nullptr;
}

bool down(int vk) { return GetKeyState(vk) < 0; }

// Whether a key message is the key of an entry: a virtual key with exactly
// the entry's Shift, Ctrl and Alt, or a character code as typed.
bool matches(const ACCEL& a, const MSG& m)
{
    const bool keyMsg = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool charMsg = m.message == WM_CHAR || m.message == WM_SYSCHAR;
    if (a.fVirt & FVIRTKEY) {
        if (!keyMsg || (m.wParam & 0xFF) != (a.key & 0xFF))
            return false;
        return down(VK_SHIFT) == bool(a.fVirt & FSHIFT) && down(VK_CONTROL) == bool(a.fVirt & FCONTROL) &&
               down(VK_MENU) == bool(a.fVirt & FALT);
    }
    if (!charMsg || (m.wParam & 0xFF) != (a.key & 0xFF))
        return false;
    return down(VK_MENU) == bool(a.fVirt & FALT);
}

} // namespace

} // namespace vk::user

using namespace vk;
using namespace vk::user;

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count)
{
    if (!entries || count <= 0)
        return failWith(ERROR_INVALID_PARAMETER, HACCEL(nullptr));
    auto table = std::make_unique<AcceleratorTable>();
    table->entries.assign(entries, entries + count);
    HACCEL h = reinterpret_cast<HACCEL>(userObjects().add(std::move(table)));
    return h ? h : failWith(ERROR_NOT_ENOUGH_MEMORY, HACCEL(nullptr));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL h)
{
    if (!tableOf(h))
        return failWith(ERROR_INVALID_ACCEL_HANDLE, FALSE);
    userObjects().remove(reinterpret_cast<uintptr_t>(h));
    return TRUE;
}

int WINAPI CopyAcceleratorTableA(HACCEL h, LPACCEL out, int count)
{
    AcceleratorTable* t = tableOf(h);
    if (!t)
        return failWith(ERROR_INVALID_ACCEL_HANDLE, 0);
    if (!out)
        return int(t->entries.size());
    int n = std::min<int>(count, int(t->entries.size()));
    for (int i = 0; i < n; ++i)
        out[i] = t->entries[size_t(i)];
    return n;
}

int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL h, LPMSG msg)
{
    AcceleratorTable* t = tableOf(h);
    if (!t)
        return failWith(ERROR_INVALID_ACCEL_HANDLE, 0);
    if (!msg || !checked(hwnd))
        return 0;
    for (const ACCEL& a : t->entries)
        if (matches(a, *msg)) {
            SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    return 0;
}
