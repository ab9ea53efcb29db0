#include "app/editor_window.h"

#include "app/file_bytes.h"
#include "app/form.h"
#include "app/picture_area.h"
#include "app/picture_dialogs.h"
#include "app/picture_file.h"
#include "app/window_snapshot.h"

#include <velkaro/assets.h>

#include <mmsystem.h>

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

const ControlForm kEditorControls[] = {
    {kPictureAreaClass, "", WS_VISIBLE, 0, 31, 41, 160, 248, kPictureAreaId},
    {"BUTTON", "更改图片", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 32, 301, 76, 40, kChangeButtonId},
    {"BUTTON", "保存图片", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 112, 301, 76, 40, kSaveButtonId},
    {"ComboBox", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 40, 346, 143, kStyleListHeight,
     kStyleListId},
};

const WindowForm kEditorForm = {
    kEditorWindowClass, "Velkaro", WS_POPUP | WS_MINIMIZEBOX, 0, 50, 50, 226, 388, kEditorControls,
};

PictureArea pictureAreaOf(HWND window) { return PictureArea(GetDlgItem(window, kPictureAreaId)); }

void showOverlay(HWND window, int index)
{
    assets::Blob overlay = assets::overlayImage(index);
    PictureArea area = pictureAreaOf(window);
    area.setObjectPicture(area.createObject(0, 0), {overlay.data, overlay.size});
}

// The system's sentence for a Win32 error, or nothing when it has none.
std::string reasonFor(DWORD error)
{
    char text[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
    std::string reason(text, n);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

void reportFileProblem(HWND window, const std::string& what, const std::string& path, const std::string& reason)
{
    std::string text = what + "\n" + path;
    if (!reason.empty())
        text += "\n\n" + reason;
    MessageBoxA(window, text.c_str(), kMessageCaption, MB_OK | MB_ICONERROR);
}

LRESULT CALLBACK editorWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        windowOpened();
        createControls(hwnd, kEditorForm.controls);
        onEditorCreate(hwnd);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kStyleListId && HIWORD(wp) == CBN_SELCHANGE)
            onStyleSelected(hwnd);
        else if (LOWORD(wp) == kChangeButtonId && HIWORD(wp) == BN_CLICKED)
            onChangePicture(hwnd);
        else if (LOWORD(wp) == kSaveButtonId && HIWORD(wp) == BN_CLICKED)
            onSavePicture(hwnd);
        return 0;
    case WM_DESTROY:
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
    std::vector<unsigned char> bytes;
    if (!readWholeFile(*path, bytes)) {
        reportFileProblem(window, "无法打开图片文件：", *path, reasonFor(GetLastError()));
        return;
    }
    // A file that is no picture leaves the current one in place.
    if (!pictureAreaOf(window).setBackgroundPicture(bytes))
        reportFileProblem(window, "无法打开图片文件：", *path, "这个文件不是可以读取的 JPEG、PNG 或 BMP 图片。");
}

void onSavePicture(HWND window)
{
    std::optional<std::string> path = askPictureSaveName(window);
    if (!path)
        return;
    Snapshot shot = snapshotWindow(pictureAreaOf(window).window());
    std::vector<unsigned char> bytes = encodePicture(shot, formatForFileName(*path));
    if (bytes.empty()) {
        reportFileProblem(window, "无法保存图片文件：", *path, "图片无法编码。");
        return;
    }
    if (!writeFileReplacing(*path, bytes))
        reportFileProblem(window, "无法保存图片文件：", *path, reasonFor(GetLastError()));
}

} // namespace velkaro::app
