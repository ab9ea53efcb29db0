// Batch runs on Windows: the program's real windows, kept out of the user's
// sight and driven with messages.
//
// Every top-level window the program makes during a batch run becomes a
// layered window with no opacity that clicks pass through and the desktop
// never activates: the system still gives it its own surface, so it paints
// as usual and screenshots read it, but nothing shows on the desktop and the
// user's window keeps the keyboard. Clicks are mouse messages posted to the
// control, never the system's mouse, and the user's own mouse and keys do not
// reach the windows. File dialogs take the driver's answer without being
// shown; message boxes are read and dismissed as they open.
#include "window_pixels.h"

#include <velkaro/seam.h>

#include <commdlg.h>

#include <algorithm>
#include <deque>
#include <optional>

namespace velkaro::seam {

namespace {

constexpr const char* kDialogClass = "#32770";
// How long the queue stays empty before the batch's windows count as idle,
// and how long they may keep busy at most (a blinking caret never stops).
constexpr DWORD kQuietMs = 60;
constexpr DWORD kLongestSettle = 1500;

struct BatchState {
    bool started = false;
    int width = 0, height = 0;
    HHOOK hook = nullptr;
    HHOOK shownHook = nullptr;
    HHOOK mouseHook = nullptr;
    HHOOK keyboardHook = nullptr;
    std::deque<std::string> fileAnswers;
    int fileDialogsAsked = 0;
    std::vector<std::string> boxTexts;
    HWND pointedAt = nullptr;  // where the last click left the driver's pointer
};

// Never destroyed: exit routines may still make and close windows.
BatchState& batch()
{
    static BatchState* state = new BatchState;
    return *state;
}

void keepOutOfSight(HWND window)
{
    LONG_PTR ex = GetWindowLongPtrA(window, GWL_EXSTYLE);
    SetWindowLongPtrA(window, GWL_EXSTYLE, ex | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
    SetLayeredWindowAttributes(window, 0, 0, LWA_ALPHA);
}

bool hasClass(HWND window, const char* name)
{
    char found[64] = {};
    return GetClassNameA(window, found, sizeof found) && lstrcmpiA(found, name) == 0;
}

// A message box's text is its one static control with text (the icon's has none).
std::string boxText(HWND box)
{
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!hasClass(child, "Static"))
            continue;
        int length = GetWindowTextLengthA(child);
        if (length <= 0)
            continue;
        std::string part(size_t(length) + 1, '\0');
        part.resize(size_t(GetWindowTextA(child, part.data(), length + 1)));
        text += text.empty() ? part : "\n" + part;
    }
    return text;
}

// The most cautious answer the box offers, as a user dismissing it would give.
void dismiss(HWND box)
{
    for (int answer : {IDCANCEL, IDNO, IDABORT, IDOK, IDYES, IDRETRY, IDIGNORE}) {
        if (HWND button = GetDlgItem(box, answer)) {
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return;
        }
    }
    PostMessageA(box, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK watchWindows(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND) {
        auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lp);
        if (!(create->lpcs->style & WS_CHILD)) {
            create->lpcs->dwExStyle |= WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE;
            keepOutOfSight(reinterpret_cast<HWND>(wp));
        }
    } else if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wp);
        if (hasClass(window, kDialogClass)) {
            batch().boxTexts.push_back(boxText(window));
            dismiss(window);
        }
    }
    return CallNextHookEx(batch().hook, code, wp, lp);
}

// A program window that appears is activated within the program, as it is
// when a user opens it, but the desktop's foreground stays with the user's
// window: the batch's windows take no activation from the system.
LRESULT CALLBACK activateShown(int code, WPARAM wp, LPARAM lp)
{
    if (code == HC_ACTION) {
        // Once it is on the screen, so what it does on activation (give its
        // first control the focus) finds its controls visible.
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lp);
        if (sent->message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_SHOWWINDOW) &&
            !(GetWindowLongPtrA(sent->hwnd, GWL_STYLE) & WS_CHILD) && !GetWindow(sent->hwnd, GW_OWNER) &&
            GetActiveWindow() != sent->hwnd)
            SetActiveWindow(sent->hwnd);
    }
    return CallNextHookEx(batch().shownHook, code, wp, lp);
}

// The user's mouse and keyboard never reach the batch's windows: the mouse
// over where they stand would draw hover looks into the screenshots, and
// keys meant for another program would be typed into them.
LRESULT CALLBACK dropUserMouse(int code, WPARAM wp, LPARAM lp)
{
    if (code == HC_ACTION)
        return 1;
    return CallNextHookEx(batch().mouseHook, code, wp, lp);
}

LRESULT CALLBACK dropUserKeys(int code, WPARAM wp, LPARAM lp)
{
    if (code == HC_ACTION)
        return 1;
    return CallNextHookEx(batch().keyboardHook, code, wp, lp);
}

// Writes the answer back the way the dialog would: the full path, the
// offsets of the name and of the extension.
BOOL takeAnswer(OPENFILENAMEA& dialog, const std::string& answer)
{
    char full[MAX_PATH] = {};
    char* namePart = nullptr;
    DWORD length = GetFullPathNameA(answer.c_str(), sizeof full, full, &namePart);
    if (length == 0 || length >= sizeof full || !dialog.lpstrFile || length + 1 > dialog.nMaxFile)
        return FALSE;
    std::string path(full, length);
    std::copy(path.c_str(), path.c_str() + path.size() + 1, dialog.lpstrFile);
    size_t cut = path.find_last_of("\\/");
    size_t nameAt = cut == std::string::npos ? 0 : cut + 1;
    size_t dot = path.find_last_of('.');
    dialog.nFileOffset = WORD(nameAt);
    if (dot == std::string::npos || dot < nameAt)
        dialog.nFileExtension = WORD(path.size());
    else
        dialog.nFileExtension = dot + 1 == path.size() ? 0 : WORD(dot + 1);
    return TRUE;
}

} // namespace

bool startBatchScreen(int width, int height)
{
    BatchState& b = batch();
    if (b.started)
        return true;
    DWORD thread = GetCurrentThreadId();
    b.hook = SetWindowsHookExA(WH_CBT, watchWindows, nullptr, thread);
    b.shownHook = SetWindowsHookExA(WH_CALLWNDPROCRET, activateShown, nullptr, thread);
    b.mouseHook = SetWindowsHookExA(WH_MOUSE, dropUserMouse, nullptr, thread);
    b.keyboardHook = SetWindowsHookExA(WH_KEYBOARD, dropUserKeys, nullptr, thread);
    if (!b.hook || !b.shownHook || !b.mouseHook || !b.keyboardHook)
        return false;
    b.started = true;
    b.width = width;
    b.height = height;
    return true;
}

void pumpUntilIdle()
{
    // Idle means quiet for a while, not an empty queue for a moment: the
    // desktop answers a window shown or a focus taken with messages of its
    // own (activation, focus) a little later, and the next click must not
    // land before them.
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Left for the program's own message loop.
                PostQuitMessage(int(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kQuietMs, QS_ALLINPUT) == WAIT_TIMEOUT ||
            GetTickCount() - start > kLongestSettle)
            return;
    }
}

namespace {

// The driver's pointer goes on to another window: the one it leaves is told,
// as a real pointer's leaving would tell a window that tracks it
// (TrackMouseEvent). The system cannot tell it, the user's pointer never
// having been there: Windows reports such a leave at once or never, Wine
// drops the tracking without a word.
void leavePointedWindow(HWND next)
{
    HWND left = batch().pointedAt;
    batch().pointedAt = next;
    if (!left || left == next || !IsWindow(left))
        return;
    TRACKMOUSEEVENT cancel{};
    cancel.cbSize = sizeof cancel;
    cancel.dwFlags = TME_CANCEL | TME_LEAVE;
    cancel.hwndTrack = left;
    TrackMouseEvent(&cancel);
    PostMessageA(left, WM_MOUSELEAVE, 0, 0);
}

} // namespace

bool clickAt(HWND window, POINT client)
{
    if (!IsWindow(window))
        return false;
    leavePointedWindow(window);
    LPARAM at = MAKELPARAM(client.x, client.y);
    PostMessageA(window, WM_MOUSEMOVE, 0, at);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    pumpUntilIdle();
    if (IsWindow(window)) {
        PostMessageA(window, WM_LBUTTONUP, 0, at);
        pumpUntilIdle();
    }
    return true;
}

void answerNextFileDialog(const std::string& path) { batch().fileAnswers.push_back(path); }

BOOL runFileDialog(OPENFILENAMEA& dialog, bool save)
{
    BatchState& b = batch();
    ++b.fileDialogsAsked;
    if (!b.fileAnswers.empty()) {
        std::string answer = b.fileAnswers.front();
        b.fileAnswers.pop_front();
        return takeAnswer(dialog, answer);
    }
    return save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
}

int fileDialogsAsked() { return batch().fileDialogsAsked; }

std::vector<std::string> messageBoxTexts() { return batch().boxTexts; }

void clearRecords()
{
    BatchState& b = batch();
    b.fileAnswers.clear();
    b.fileDialogsAsked = 0;
    b.boxTexts.clear();
}

bool saveWindowPicture(HWND window, const std::string& path)
{
    WindowPixels pixels = readWindowPixels(window);
    return !pixels.pixels.empty() && writePng(pixels, path);
}

bool saveScreenPicture(const std::string& path)
{
    BatchState& b = batch();
    if (b.width <= 0 || b.height <= 0)
        return false;
    return writePng(composeScreen(b.width, b.height), path);
}

} // namespace velkaro::seam
