// The rest of what the engine and the program ask of the window manager and
// the shell: classes, DCs, the message queue, window lookup and enumeration,
// dialog navigation, accelerators, the clipboard, dropped files, scroll bars,
// image lists, control messages by id, sounds and child processes.
#include "messages.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#ifndef _WIN32
#include <velkaro/testing.h>
#endif

namespace {

// Count and last content of the WM_COMMAND messages parentProc received. Callers reset g_commands
// before an action and then log both; g_lastCommand ("notification,id" from HIWORD and LOWORD of
// wParam) is never reset, so it keeps its old value when no command arrives.
int g_commands = 0;
std::string g_lastCommand;

// Window procedure of the ObsParent class: notes each WM_COMMAND in the globals above and
// otherwise behaves as DefWindowProcA.
LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND) {
        ++g_commands;
        g_lastCommand = obs::format("%d,%d", int(HIWORD(wp)), int(LOWORD(wp)));
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Creates a visible 40x20 child at (x,10). Its control id goes in through the HMENU parameter,
// which is where child windows take it.
HWND child(HWND parent, const char* cls, const char* text, DWORD style, int id, int x)
{
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, 10, 40, 20, parent, (HMENU)(INT_PTR)id,
                           nullptr, nullptr);
}

// EnumChildWindows callback: appends each child's control id to the std::string that lp points to,
// separated by spaces. Returning TRUE keeps the enumeration going, so every child is listed; ids
// 11, 12 and 13 met in that order give "11 12 13".
BOOL CALLBACK countChild(HWND hwnd, LPARAM lp)
{
    auto* ids = reinterpret_cast<std::string*>(lp);
    *ids += obs::format("%s%d", ids->empty() ? "" : " ", GetDlgCtrlID(hwnd));
    return TRUE;
}

// Registers ObsParent and creates the parent through the reference argument. It then adds three
// tab-stop children at x 0, 50 and 100: id 11 is a push button, 12 an auto check box and 13 an
// edit. Later sections find them by these ids.
void classesAndWindows(HWND& parent)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    obs::value("InitCommonControlsEx", InitCommonControlsEx(&icc));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = parentProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ObsParent";
    obs::flag("RegisterClassEx", RegisterClassExA(&wc) != 0);
    // Marked by hand rather than with OBS_CALL because both the atom and the last error are
    // printed here even when the call fails.
    SetLastError(0xBEEF);
    ATOM again = RegisterClassExA(&wc);
    obs::line("RegisterClassEx.again", obs::format("%d error %lu", int(again), (unsigned long)GetLastError()));

    // WS_VSCROLL gives the parent the vertical scroll bar that scrollAndImages works on later.
    parent = CreateWindowExA(0, "ObsParent", "Obs Parent", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 100, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    // Delivers what the creation left pending before the children are added.
    obs::flush();
    HWND a = child(parent, "BUTTON", "a", WS_TABSTOP | BS_PUSHBUTTON, 11, 0);
    HWND b = child(parent, "BUTTON", "b", WS_TABSTOP | BS_AUTOCHECKBOX, 12, 50);
    HWND c = child(parent, "EDIT", "c", WS_TABSTOP | WS_BORDER, 13, 100);
    std::string ids;
    EnumChildWindows(parent, countChild, reinterpret_cast<LPARAM>(&ids));
    obs::line("EnumChildWindows", ids);
    obs::flag("FindWindow", FindWindowA("ObsParent", "Obs Parent") == parent);
    obs::flag("FindWindow.missing", FindWindowA("ObsNoSuchClass", nullptr) == nullptr);
    // The class names are spelled in a different case from the registered "EDIT" and "BUTTON".
    // Passing a as the child to start after makes the search begin past a, so the next button
    // found is b.
    obs::flag("FindWindowEx.edit", FindWindowExA(parent, nullptr, "Edit", nullptr) == c);
    obs::flag("FindWindowEx.after", FindWindowExA(parent, a, "Button", nullptr) == b);

    // Dialog navigation among the tab stops, wrapping round.
    obs::flag("GetNextDlgTabItem.next", GetNextDlgTabItem(parent, a, FALSE) == b);
    // Searching backwards from the first tab stop goes round to the last one, c.
    obs::flag("GetNextDlgTabItem.previous", GetNextDlgTabItem(parent, a, TRUE) == c);
    obs::flag("GetNextDlgTabItem.wrap", GetNextDlgTabItem(parent, c, FALSE) == a);

    // Control messages by id.
    obs::value("SendDlgItemMessage.BM_SETCHECK", SendDlgItemMessageA(parent, 12, BM_SETCHECK, BST_CHECKED, 0));
    // Reads back the check state that the previous line set on control 12, the check box.
    obs::value("SendDlgItemMessage.BM_GETCHECK", SendDlgItemMessageA(parent, 12, BM_GETCHECK, 0, 0));
    // No child has id 99; this logs what the call returns then.
    obs::value("SendDlgItemMessage.missing", SendDlgItemMessageA(parent, 99, BM_GETCHECK, 0, 0));

    // A pressed button tells its parent.
    g_commands = 0;
    // BM_CLICK on the push button with id 11. Any WM_COMMAND it causes reaches parentProc, and the
    // count and "notification,id" pair log what arrived.
    SendMessageA(a, BM_CLICK, 0, 0);
    obs::line("BM_CLICK.command", obs::format("%d %s", g_commands, g_lastCommand.c_str()));
}

// Works on the parent from classesAndWindows: its DCs, the cursor, the order of the queue, an
// accelerator, and a Tab handled by IsDialogMessageA.
void devicesAndQueue(HWND parent)
{
    HDC dc = GetDC(parent);
    obs::flag("GetDC", dc != nullptr);
    obs::value("ReleaseDC", ReleaseDC(parent, dc));
    HDC wdc = GetWindowDC(parent);
    obs::flag("GetWindowDC", wdc != nullptr);
    // The comparison is logged rather than the depth, so any depth of 24 bits or more prints the
    // same line.
    obs::value("GetDeviceCaps.window_dc", GetDeviceCaps(wdc, BITSPIXEL) >= 24);
    ReleaseDC(parent, wdc);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // The first call makes arrow current, so the previous cursor returned by the second call can
    // be compared with it.
    SetCursor(arrow);
    obs::flag("SetCursor.previous", SetCursor(arrow) == arrow);

    // The queue: posted messages come back in order, then the quit message.
    obs::flush();
    // The queue was flushed just before, so these two posts are what GetMessageA takes next. Each
    // line shows the message minus WM_USER (5, then 6), then wParam and lParam: 7,8 and 9,10.
    obs::value("PostMessage", PostMessageA(parent, WM_USER + 5, 7, 8));
    PostMessageA(parent, WM_USER + 6, 9, 10);
    MSG m{};
    // A null window takes messages for any window of the thread. GetMessageA waits for one, so
    // this relies on the posts above being pending.
    BOOL got = GetMessageA(&m, nullptr, 0, 0);
    obs::line("GetMessage.first", obs::format("%d %u %d %ld", got, m.message - WM_USER, int(m.wParam), long(m.lParam)));
    got = GetMessageA(&m, nullptr, 0, 0);
    obs::line("GetMessage.second", obs::format("%d %u %d %ld", got, m.message - WM_USER, int(m.wParam), long(m.lParam)));
    // GetMessageA returns 0 for WM_QUIT, whose wParam carries the exit code 3 given here.
    PostQuitMessage(3);
    got = GetMessageA(&m, nullptr, 0, 0);
    obs::line("GetMessage.quit", obs::format("%d %s %d", got, m.message == WM_QUIT ? "WM_QUIT" : "other", int(m.wParam)));

    // Accelerators turn a key into a command for the window.
    ACCEL accel{FVIRTKEY, VK_F5, 42};
    // A single entry: the F5 virtual key maps to command id 42.
    HACCEL table = CreateAcceleratorTableA(&accel, 1);
    obs::flag("CreateAcceleratorTable", table != nullptr);
    // A keydown built by hand for the parent. It is never posted, only handed to
    // TranslateAcceleratorA.
    MSG key{parent, WM_KEYDOWN, VK_F5, 0x003F0001, 0, {0, 0}};
    g_commands = 0;
    // A match sends WM_COMMAND to the parent, so g_commands and g_lastCommand show it; commands
    // from accelerators carry 1 in HIWORD(wParam).
    obs::value("TranslateAccelerator", TranslateAcceleratorA(parent, table, &key));
    obs::line("TranslateAccelerator.command", obs::format("%d %s", g_commands, g_lastCommand.c_str()));
    key.wParam = VK_F6;
    // F6 has no entry in the table.
    obs::value("TranslateAccelerator.other_key", TranslateAcceleratorA(parent, table, &key));
    obs::value("DestroyAcceleratorTable", DestroyAcceleratorTable(table));

    // Tab in a dialog-like window moves the focus to the next tab stop.
    HWND first = GetDlgItem(parent, 11);
    // The focus starts on control 11, so the Tab moves from a known place; per classesAndWindows,
    // the next tab stop is control 12.
    SetFocus(first);
    MSG tab{first, WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {0, 0}};
    obs::value("IsDialogMessage.tab", IsDialogMessageA(parent, &tab));
    // Logs the id of the control that holds the focus after IsDialogMessageA handled the Tab.
    obs::value("IsDialogMessage.focus", GetDlgCtrlID(GetFocus()));
    obs::flush();
}

// Registers a named format, then round-trips CF_TEXT through the clipboard with the parent as the
// window opening it.
void clipboard(HWND parent)
{
    UINT format = RegisterClipboardFormatA("Velkaro Obs Format");
    // Registered formats are numbered from 0xC000 upward, so only the range is logged; the exact
    // value can differ between runs.
    obs::flag("RegisterClipboardFormat", format >= 0xC000);
    obs::flag("RegisterClipboardFormat.same", RegisterClipboardFormatA("Velkaro Obs Format") == format);
    obs::value("OpenClipboard", OpenClipboard(parent));
    EmptyClipboard();
    // 8 bytes: the seven letters and the terminating null.
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memcpy(GlobalLock(text), "velkaro", 8);
    GlobalUnlock(text);
    // Once SetClipboardData succeeds, the clipboard owns text, so it is not freed here.
    obs::flag("SetClipboardData", SetClipboardData(CF_TEXT, text) != nullptr);
    obs::value("CloseClipboard", CloseClipboard());
    // The clipboard is already closed; OBS_CALL logs the result and, on 0, the last error.
    OBS_CALL("CloseClipboard.again", CloseClipboard());
    obs::value("IsClipboardFormatAvailable.text", IsClipboardFormatAvailable(CF_TEXT));
    // Nothing was stored under the registered format, only under CF_TEXT.
    obs::value("IsClipboardFormatAvailable.own", IsClipboardFormatAvailable(format));
    OpenClipboard(parent);
    HANDLE back = GetClipboardData(CF_TEXT);
    // Prints the text straight from the locked memory; the lock is released only when a handle
    // came back.
    obs::line("GetClipboardData", back ? static_cast<const char*>(GlobalLock(back)) : "null");
    if (back)
        GlobalUnlock(back);
    // The clipboard is open again here and closes on the next line.
    obs::flag("GetClipboardData.missing", GetClipboardData(format) == nullptr);
    CloseClipboard();
}

// Toggles the drop-files style bit, then reads back a drop built by hand.
void shell(HWND parent)
{
    DragAcceptFiles(parent, TRUE);
    // Only the WS_EX_ACCEPTFILES bit is logged, on and then off, so other extended style bits stay
    // out of the comparison.
    obs::hex("DragAcceptFiles", DWORD(GetWindowLongA(parent, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES);
    DragAcceptFiles(parent, FALSE);
    obs::hex("DragAcceptFiles.off", DWORD(GetWindowLongA(parent, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES);

    // A drop as the shell hands it over: a DROPFILES header and the names.
    const char names[] = "a.png\0b c.jpg\0";
    // GMEM_ZEROINIT clears the header fields not set below. names holds two null-terminated names
    // plus the literal's own trailing null, which gives the double null that ends the list.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + sizeof names);
    auto* df = static_cast<DROPFILES*>(GlobalLock(h));
    // pFiles is the offset from the start of the header to the first name, and the names are
    // copied right after the header.
    df->pFiles = sizeof(DROPFILES);
    df->pt = POINT{5, 6};
    // FALSE: the names are single-byte characters.
    df->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names, sizeof names);
    GlobalUnlock(h);
    HDROP drop = static_cast<HDROP>(h);
    // Index 0xFFFFFFFF asks for the number of names instead of a name.
    obs::value("DragQueryFile.count", DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
    char name[32] = {};
    // With a null buffer the call returns the length of name 1, "b c.jpg", without copying it; the
    // next call copies it into name.
    obs::value("DragQueryFile.length", DragQueryFileA(drop, 1, nullptr, 0));
    obs::value("DragQueryFile", DragQueryFileA(drop, 1, name, sizeof name));
    obs::line("DragQueryFile.name", name);
    POINT pt{};
    DragQueryPoint(drop, &pt);
    obs::line("DragQueryPoint", obs::format("%ld,%ld", long(pt.x), long(pt.y)));
    // DragFinish frees the memory behind drop, so h is not freed again.
    DragFinish(drop);

    // A null sound name stops any sound that is playing; the result is logged.
    obs::value("PlaySound.stop", PlaySoundA(nullptr, nullptr, 0));
}

// Sets and reads back the parent's vertical scroll bar, then round-trips an icon through an image
// list.
void scrollAndImages(HWND parent)
{
    // In SCROLLINFO order after the mask: nMin 0, nMax 100, nPage 10, nPos 30.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 30, 0};
    obs::value("SetScrollInfo", SetScrollInfo(parent, SB_VERT, &si, TRUE));
    // 200 lies past the range. With a page of 10 the largest position is 100 - 10 + 1 = 91, and
    // SetScrollInfo returns the position it keeps.
    si.nPos = 200;
    si.fMask = SIF_POS;
    obs::value("SetScrollInfo.clamped", SetScrollInfo(parent, SB_VERT, &si, TRUE));
    SCROLLINFO back{sizeof back, SIF_ALL};
    GetScrollInfo(parent, SB_VERT, &back);
    obs::line("GetScrollInfo", obs::format("%d %d %u %d", back.nMin, back.nMax, back.nPage, back.nPos));
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof sbi;
    obs::value("GetScrollBarInfo", GetScrollBarInfo(parent, OBJID_VSCROLL, &sbi));
    // Compared with the system metric rather than logged, since bar widths differ between systems.
    obs::flag("GetScrollBarInfo.width", sbi.rcScrollBar.right - sbi.rcScrollBar.left == GetSystemMetrics(SM_CXVSCROLL));
    // rgstate[0] holds the state of the scroll bar as a whole.
    obs::hex("GetScrollBarInfo.state", sbi.rgstate[0]);

    // 16x16 images, room for 1 at first, growing by 1.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    // Returns the index of the added image, 0 for the first one.
    obs::value("ImageList_AddIcon", ImageList_AddIcon(list, icon));
    int cx = 0, cy = 0;
    obs::value("ImageList_GetIconSize", ImageList_GetIconSize(list, &cx, &cy));
    obs::line("ImageList_GetIconSize.size", obs::format("%d,%d", cx, cy));
    HICON copy = ImageList_GetIcon(list, 0, ILD_NORMAL);
    obs::flag("ImageList_GetIcon", copy != nullptr);
    ICONINFO info{};
    GetIconInfo(copy, &info);
    BITMAP bm{};
    // Reads the size from the colour bitmap, or from the mask when there is none. GetIconInfo
    // hands back bitmaps that the caller deletes, which the lines after do.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    obs::line("ImageList_GetIcon.size", obs::format("%ld,%ld", long(bm.bmWidth), long(bm.bmHeight)));
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    // Index 5 lies past the single image in the list.
    obs::flag("ImageList_GetIcon.outside", ImageList_GetIcon(list, 5, ILD_NORMAL) == nullptr);
    DestroyIcon(copy);
    ImageList_Destroy(list);
}

// Closes the message box once it is up, as a user pressing Enter would.
void CALLBACK closeBox(HWND, UINT, UINT_PTR id, DWORD)
{
    // The box is found by its caption. Until it exists, the timer keeps firing and the callback
    // returns; the timer is killed only once the box is found.
    HWND box = FindWindowA(nullptr, "Obs Box");
    if (!box)
        return;
    KillTimer(nullptr, id);
    // Posts IDOK as a command to the box, the way Enter answers it; the MessageBox line logs what
    // MessageBoxA then returns.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// Shows a modal message box that closes itself, then asks the shell to open a file that does not
// exist.
void dialogs(HWND parent)
{
    // A thread timer with no window and id 0. Its callback runs from the message loop inside
    // MessageBoxA, which is how it can reach the modal box.
    SetTimer(nullptr, 0, 10, closeBox);
#ifndef _WIN32
    // The headless screen's clock stands still while nobody acts, so the
    // timer above never fires there: the layer's testing hook answers.
    velkaro::testing::answerNextMessageBox(IDOK);
#endif
    // Blocks until closeBox or the testing hook ends the box.
    obs::value("MessageBox", MessageBoxA(parent, "Velkaro", "Obs Box", MB_OKCANCEL));
    // ShellExecuteA signals failure with a value of 32 or less; only that is logged, not which
    // error it was.
    obs::flag("ShellExecute.missing", INT_PTR(ShellExecuteA(parent, "open", "obs-no-such-file.obs", nullptr, nullptr,
                                                              SW_SHOWNORMAL)) <= 32);
}

// Starts this program again with the argument "child", which makes main return 7 at once, then
// logs the wait result and the exit code.
void process(const char* self)
{
    // The path is quoted so spaces in it stay one argument. CreateProcessA may write to the
    // command line, so it gets line.data() rather than a literal.
    std::string line = std::string("\"") + self + "\" child";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    obs::value("CreateProcess", ok);
    if (!ok)
        return;
    // Waits at most 30 seconds; the result is WAIT_OBJECT_0, 0, when the child ended in time.
    obs::value("WaitForSingleObject", WaitForSingleObject(info.hProcess, 30000));
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    obs::value("GetExitCodeProcess", code);
    // Both handles from CreateProcessA are closed here, after the exit code has been read.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

} // namespace

// Runs the sections in order on one parent window, then starts a copy of itself as a child
// process.
int main(int argc, char** argv)
{
    // The child run started by process(): it returns 7 without creating windows or printing
    // anything.
    if (argc > 1 && std::strcmp(argv[1], "child") == 0)
        return 7;
    // classesAndWindows sets parent, and each later section uses it in this order; it is destroyed
    // before the child process runs.
    HWND parent = nullptr;
    classesAndWindows(parent);
    devicesAndQueue(parent);
    clipboard(parent);
    shell(parent);
    scrollAndImages(parent);
    dialogs(parent);
    DestroyWindow(parent);
    char self[MAX_PATH] = {};
    // The path of this executable, for process() to start.
    GetModuleFileNameA(nullptr, self, sizeof self);
    process(self);
    obs::end();
    return 0;
}
