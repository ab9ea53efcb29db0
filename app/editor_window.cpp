#include "app/editor_window.h"

#include "app/clipboard_picture.h"
#include "app/dialog_keyboard.h"
#include "app/file_bytes.h"
#include "app/file_problems.h"
#include "app/form.h"
#include "app/picture_area.h"
#include "app/picture_dialogs.h"
#include "app/picture_file.h"
#include "app/window_snapshot.h"

#include <velkaro/assets.h>
#include <velkaro/gfx/flat_api.h>

#include <mmsystem.h>
#include <shellapi.h>

#include <iterator>
#include <string>
#include <vector>

namespace velkaro::app {

namespace {

const char* const kStyleNames[] = {"普通", "颜色选择1", "颜色选择2", "颜色选择3", "颜色选择4", "颜色选择5"};

// The style list shows 143 x 20 on the window. The height a combo box is
// created with includes its dropped list, so it is made tall enough for all
// six rows, and its field is then set to the height it shows.
constexpr int kStyleFieldHeight = 20;
constexpr int kStyleRowAllowance = 18;  // a row of the list in the program's face, at most
constexpr int kStyleListHeight = kStyleFieldHeight + int(std::size(kStyleNames)) * kStyleRowAllowance + 2;

// Each control Tab reaches is a group of its own: the arrow keys leave the
// focus where it is (as they do on Windows, in a window that is not a dialog
// box), and the style list takes them itself.
const ControlForm kEditorControls[] = {
    {kPictureAreaClass, "", WS_VISIBLE, 0, 31, 41, 160, 248, kPictureAreaId},
    {"BUTTON", "更改图片", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 32, 301, 76, 40, kChangeButtonId},
    {"BUTTON", "保存图片", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 112, 301, 76, 40, kSaveButtonId},
    {"ComboBox", "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 40, 346, 143,
     kStyleListHeight,
     kStyleListId},
};

const WindowForm kEditorForm = {
    kEditorWindowClass, "Velkaro", WS_POPUP | WS_MINIMIZEBOX, 0, 50, 50, 226, 388, kEditorControls,
};

// The editor's keyboard shortcuts, kept with the window.
constexpr const char* kShortcutsProperty = "VelkaroEditorShortcuts";

PictureArea pictureAreaOf(HWND window) { return PictureArea(GetDlgItem(window, kPictureAreaId)); }

// Makes the bytes the photo; the reason when they are no picture the area
// can show (the photo it had stays).
std::optional<std::string> usePicture(HWND window, const std::vector<unsigned char>& bytes, const char* notAPicture)
{
    if (pictureAreaOf(window).setBackgroundPicture(bytes))
        return std::nullopt;
    return std::string(gfx::lastStatus() == Gdiplus::OutOfMemory ? kPictureTooLarge : notAPicture);
}

// Makes the file the photo; the reason when it cannot be. GDI+ reads the
// file itself, only as far as the area needs: a large photo is never held
// whole.
std::optional<std::string> usePictureFile(HWND window, const std::string& path)
{
    // A file that cannot be read is named with its reason before GDI+ sees it.
    if (!canReadFile(path)) {
        DWORD error = GetLastError();
        return fileErrorReason(error, path, FileTask::Open);
    }
    if (pictureAreaOf(window).setBackgroundPictureFile(path))
        return std::nullopt;
    return std::string(gfx::lastStatus() == Gdiplus::OutOfMemory ? kPictureTooLarge : kNotAPicture);
}

void createShortcuts(HWND window)
{
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'V', kPasteCommandId},
        {FVIRTKEY | FSHIFT, VK_INSERT, kPasteCommandId},
    };
    if (HACCEL table = CreateAcceleratorTableA(keys, int(sizeof keys / sizeof keys[0])))
        SetPropA(window, kShortcutsProperty, table);
}

void destroyShortcuts(HWND window)
{
    if (HANDLE table = RemovePropA(window, kShortcutsProperty))
        DestroyAcceleratorTable(static_cast<HACCEL>(table));
}

void showOverlay(HWND window, int index)
{
    assets::Blob overlay = assets::overlayImage(index);
    PictureArea area = pictureAreaOf(window);
    area.setObjectPicture(area.createObject(0, 0), {overlay.data, overlay.size});
}

// The arrows of the open style list choose styles as they go, so the user
// sees each one; Escape (or a click elsewhere) closes the list without a
// choice and so brings back the style it had when it opened.
constexpr const char* kStyleAtDropDownProp = "VelkaroStyleAtDropDown";
// A property holding 0 reads as no property: the style (-1 for none) is
// kept with this added.
constexpr INT_PTR kStylePropBias = 2;

void rememberStyleAtDropDown(HWND window)
{
    LRESULT style = SendDlgItemMessageA(window, kStyleListId, CB_GETCURSEL, 0, 0);
    SetPropA(window, kStyleAtDropDownProp, reinterpret_cast<HANDLE>(INT_PTR(style) + kStylePropBias));
}

void putBackStyleAtDropDown(HWND window)
{
    HANDLE stored = GetPropA(window, kStyleAtDropDownProp);
    if (!stored)
        return;
    int style = int(reinterpret_cast<INT_PTR>(stored) - kStylePropBias);
    if (SendDlgItemMessageA(window, kStyleListId, CB_GETCURSEL, 0, 0) == style)
        return;
    SendDlgItemMessageA(window, kStyleListId, CB_SETCURSEL, WPARAM(style), 0);
    if (style >= 0) {
        onStyleSelected(window);
        return;
    }
    // No style chosen yet: back to how the window opened, overlay 0 under
    // the list's prompt.
    pictureAreaOf(window).destroyAllObjects();
    showOverlay(window, 0);
}

LRESULT CALLBACK editorWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT result = 0;
    if (handleDialogKeyboardMessage(hwnd, msg, wp, result))
        return result;
    switch (msg) {
    case WM_CREATE:
        windowOpened();
        createControls(hwnd, kEditorForm.controls);
        onEditorCreate(hwnd);
        createShortcuts(hwnd);
        DragAcceptFiles(hwnd, TRUE);
        return 0;
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wp);
        std::vector<std::string> files = droppedFileNames(drop);
        DragFinish(drop);
        onFilesDropped(hwnd, files);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == kPasteCommandId && HIWORD(wp) == 1)
            onPastePicture(hwnd);
        else if (LOWORD(wp) == kStyleListId && HIWORD(wp) == CBN_SELCHANGE)
            onStyleSelected(hwnd);
        else if (LOWORD(wp) == kStyleListId && HIWORD(wp) == CBN_DROPDOWN)
            rememberStyleAtDropDown(hwnd);
        else if (LOWORD(wp) == kStyleListId && HIWORD(wp) == CBN_SELENDCANCEL)
            putBackStyleAtDropDown(hwnd);
        else if (LOWORD(wp) == kStyleListId && HIWORD(wp) == CBN_CLOSEUP)
            // The list's choice is settled: a later CBN_SELENDCANCEL, which
            // Win32 sends when the focus leaves the closed list, puts nothing back.
            RemovePropA(hwnd, kStyleAtDropDownProp);
        else if (LOWORD(wp) == kChangeButtonId && HIWORD(wp) == BN_CLICKED)
            onChangePicture(hwnd);
        else if (LOWORD(wp) == kSaveButtonId && HIWORD(wp) == BN_CLICKED)
            onSavePicture(hwnd);
        return 0;
    case WM_DESTROY:
        RemovePropA(hwnd, kStyleAtDropDownProp);
        destroyShortcuts(hwnd);
        windowClosed();
        return 0;
    case WM_NCDESTROY:
        releaseFormFont(hwnd);
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

void registerEditorWindowClass()
{
    registerPictureAreaClass();
    registerFormClass(kEditorWindowClass, editorWindowProc);
}

HWND createEditorWindow() { return createFormWindow(kEditorForm); }

void onEditorCreate(HWND window)
{
    HWND styles = GetDlgItem(window, kStyleListId);
    for (const char* name : kStyleNames)
        SendMessageA(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    setClosedComboHeight(styles, kStyleFieldHeight);

    // Played from memory in the background: the window does not wait for the
    // jingle to end before it appears.
    assets::Blob greeting = assets::greetingSoundFile();
    PlaySoundA(reinterpret_cast<LPCSTR>(greeting.data), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);

    showOverlay(window, 0);
    attachProgramWindow(window);
    // A drop-down list's text is its chosen item: until there is one, the
    // skin shows the prompt.
    setComboPrompt(styles, kStylePrompt);
}

void onStyleSelected(HWND window)
{
    pictureAreaOf(window).destroyAllObjects();
    LRESULT chosen = SendDlgItemMessageA(window, kStyleListId, CB_GETCURSEL, 0, 0);
    if (chosen >= 0 && chosen < assets::kOverlayCount)
        showOverlay(window, int(chosen));
}

void onChangePicture(HWND window)
{
    std::optional<std::string> path = askPictureToOpen(window);
    if (!path)
        return;
    // A file that is no picture leaves the current one in place.
    if (std::optional<std::string> why = usePictureFile(window, *path))
        reportFileProblem(window, FileTask::Open, *path, *why);
}

void onFilesDropped(HWND window, const std::vector<std::string>& files)
{
    std::vector<FileProblem> problems;
    for (const std::string& file : files) {
        std::optional<std::string> why = usePictureFile(window, file);
        if (!why)
            return;
        problems.push_back({file, *why});
    }
    reportFilesProblem(window, problems);
}

void onPastePicture(HWND window)
{
    std::vector<unsigned char> picture = clipboardPicture(window);
    if (!picture.empty()) {
        if (std::optional<std::string> why = usePicture(window, picture, kClipboardNotAPicture))
            reportPasteProblem(window, *why);
        return;
    }
    // Files copied in a file manager paste as if they were dropped.
    std::vector<std::string> files = clipboardFiles(window);
    if (!files.empty()) {
        onFilesDropped(window, files);
        return;
    }
    reportPasteProblem(window, kNoPictureOnClipboard);
}

bool translateEditorShortcut(MSG& msg)
{
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    HANDLE table = top ? GetPropA(top, kShortcutsProperty) : nullptr;
    return table && TranslateAcceleratorA(top, static_cast<HACCEL>(table), &msg);
}

void onSavePicture(HWND window)
{
    std::optional<std::string> path = askPictureSaveName(window);
    if (!path)
        return;
    Snapshot shot = snapshotWindow(pictureAreaOf(window).window());
    std::vector<unsigned char> bytes = encodePicture(shot, formatForFileName(*path));
    if (bytes.empty()) {
        reportFileProblem(window, FileTask::Save, *path, kCannotEncode);
        return;
    }
    if (!writeFileReplacing(*path, bytes)) {
        DWORD error = GetLastError();
        reportFileProblem(window, FileTask::Save, *path, fileErrorReason(error, *path, FileTask::Save));
    }
}

} // namespace velkaro::app
