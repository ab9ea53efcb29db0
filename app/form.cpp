#include "app/form.h"

#include "skin/core/attach.h"
#include "skin/core/background.h"
#include "skin/core/skin_images.h"

#include <velkaro/gfx/control_font.h>

#include <commctrl.h>

#include <vector>

namespace velkaro::app {

namespace {
int g_openWindows = 0;
constexpr const char* kFormFontProperty = "Vk_FormFont";
} // namespace

HWND createFormWindow(const WindowForm& form, void* createParam)
{
    int x = (GetSystemMetrics(SM_CXSCREEN) - form.width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - form.height) / 2;
    return CreateWindowExA(form.exStyle, form.className, form.title, form.style, x, y, form.width, form.height,
                           nullptr, nullptr, GetModuleHandleA(nullptr), createParam);
}

void createControls(HWND parent, std::span<const ControlForm> controls)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Without a font of its own a control takes the system's dialog font,
    // which on Windows is larger and wider than the face the form is laid
    // out for.
    HFONT font = gfx::createDefaultFont();
    if (font)
        SetPropA(parent, kFormFontProperty, font);
    for (const ControlForm& c : controls) {
        HWND control = CreateWindowExA(c.exStyle, c.className, c.text, c.style | WS_CHILD, c.x, c.y, c.width,
                                       c.height, parent, reinterpret_cast<HMENU>(INT_PTR(c.id)), instance, nullptr);
        if (control && font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void releaseFormFont(HWND parent)
{
    if (HANDLE font = RemovePropA(parent, kFormFontProperty))
        DeleteObject(font);
}

void registerFormClass(const char* className, WNDPROC proc)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    wc.style = CS_DBLCLKS;
    RegisterClassExA(&wc);
}

void attachProgramWindow(HWND window)
{
    skin::AttachOptions options;
    options.resizable = 0;
    options.statusPanels = std::vector<skin::StatusPanel>{};
    options.backgroundPicture = skin::Bytes{};
    skin::attachWindow(window, options);
    skin::setBackgroundPicture(window, skin::skinImages().windowBackground);
}

void setClosedComboHeight(HWND combo, int height)
{
    // How wide the border is differs between systems, and what the field
    // reads back need not be what was set: the field is set, the window
    // measured, and the field corrected by what is still off.
    LRESULT field = SendMessageA(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    if (field == CB_ERR)
        return;
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT r;
        if (!GetWindowRect(combo, &r))
            return;
        int off = height - (r.bottom - r.top);
        if (off == 0 || field + off <= 0)
            return;
        field += off;
        SendMessageA(combo, CB_SETITEMHEIGHT, WPARAM(-1), field);
    }
}

void setComboPrompt(HWND combo, const char* text)
{
    // The banner is UTF-16 whatever the code page; the program's texts are UTF-8.
    int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return;
    std::vector<WCHAR> wide(size_t(units), WCHAR(0));
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), units);
    SendMessageA(combo, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(wide.data()));
}

void windowOpened() { ++g_openWindows; }

void windowClosed()
{
    if (--g_openWindows <= 0) {
        g_openWindows = 0;
        PostQuitMessage(0);
    }
}

} // namespace velkaro::app
