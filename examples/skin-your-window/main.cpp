// skin-your-window: a plain Win32 program with a few common controls, put
// under the Velkaro skin by the lines marked "Velkaro". Without those lines
// it is the same program in the system's look.
//
//   skin-your-window                          a window to use; close it to end
//   skin-your-window --headless --screenshot shot.png
//                                             shows the window, saves a picture
//                                             of it and ends (no user needed)
#include <velkaro/skin.h>  // Velkaro

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int { kNameEdit = 101, kRemember = 102, kSize = 103, kVolume = 104, kProgress = 105, kOk = 106, kCancel = 107 };

const char* const kSizes[] = {"Small", "Medium", "Large"};

HWND add(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
         DWORD exStyle = 0)
{
    return CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleA(nullptr), nullptr);
}

// A picture for the window's background: a soft diagonal gradient, made
// here with GDI+ so that the example needs no file. A real program would
// pass the bytes of a JPEG or PNG of its own.
std::vector<unsigned char> backgroundPicture();

void createControls(HWND w)
{
    // A transparent label: the skin paints its picture behind it.
    add(w, "Static", "Your name:", SS_LEFTNOWORDWRAP, 20, 44, 84, 18, 0, WS_EX_TRANSPARENT);
    add(w, "Edit", "Ada", WS_TABSTOP | ES_AUTOHSCROLL, 104, 40, 180, 22, kNameEdit, WS_EX_CLIENTEDGE);
    add(w, "Button", "Remember me", WS_TABSTOP | BS_AUTOCHECKBOX, 20, 74, 140, 20, kRemember);
    HWND size = add(w, "ComboBox", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 170, 72, 114, 120, kSize);
    for (const char* s : kSizes)
        SendMessageA(size, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageA(size, CB_SETCURSEL, 1, 0);
    HWND volume = add(w, TRACKBAR_CLASSA, "", WS_TABSTOP | TBS_HORZ, 20, 104, 264, 30, kVolume);
    SendMessageA(volume, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(volume, TBM_SETPOS, TRUE, 60);
    HWND progress = add(w, PROGRESS_CLASSA, "", 0, 20, 142, 264, 14, kProgress);
    SendMessageA(progress, PBM_SETPOS, 60, 0);
    add(w, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 112, 172, 80, 28, kOk);
    add(w, "Button", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 204, 172, 80, 28, kCancel);
}

LRESULT CALLBACK windowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        createControls(w);
        velkaro::skin::attachWindow(w);                             // Velkaro
        velkaro::skin::setBackgroundPicture(w, backgroundPicture()); // Velkaro
        return 0;
    case WM_CTLCOLORSTATIC:
        // Labels are left to the system; transparent (WS_EX_TRANSPARENT and
        // no background of their own) they sit on the skin's picture.
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);                // Velkaro
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));      // Velkaro
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lp) == GetDlgItem(w, kVolume)) {
            LRESULT pos = SendDlgItemMessageA(w, kVolume, TBM_GETPOS, 0, 0);
            SendDlgItemMessageA(w, kProgress, PBM_SETPOS, WPARAM(pos), 0);
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kOk || LOWORD(wp) == kCancel || LOWORD(wp) == IDCANCEL)
            DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// --- GDI+ through its flat interface, resolved at run time as the engine does.

struct GdiplusStartupInput {
    UINT32 version = 1;
    void* debugCallback = nullptr;
    BOOL suppressBackgroundThread = FALSE;
    BOOL suppressExternalCodecs = FALSE;
};
using GpStatus = int;
using GdiplusStartupFn = GpStatus(WINAPI*)(ULONG_PTR*, const GdiplusStartupInput*, void*);
using CreateBitmapFromHBITMAPFn = GpStatus(WINAPI*)(HBITMAP, HPALETTE, void**);
using SaveImageToFileFn = GpStatus(WINAPI*)(void*, const WCHAR*, const CLSID*, const void*);
using SaveImageToStreamFn = GpStatus(WINAPI*)(void*, IStream*, const CLSID*, const void*);
using DisposeImageFn = GpStatus(WINAPI*)(void*);

template <class Fn>
Fn gdiplus(const char* name)
{
    static HMODULE module = LoadLibraryA("gdiplus.dll");
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// GDI+'s PNG encoder, {557CF406-1A04-11D3-9A73-0000F81EF32E}.
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// A window-sized bitmap drawn with GDI, saved as PNG bytes through GDI+.
std::vector<unsigned char> backgroundPicture()
{
    const int w = 320, h = 240;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < h; y += 4) {
        RECT band{0, y, w, y + 4};
        HBRUSH brush = CreateSolidBrush(RGB(40 + y / 4, 90 + y / 3, 160 + y / 6));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
    SelectObject(dc, old);
    DeleteDC(dc);

    std::vector<unsigned char> bytes;
    void* image = nullptr;
    auto fromHbitmap = gdiplus<CreateBitmapFromHBITMAPFn>("GdipCreateBitmapFromHBITMAP");
    auto save = gdiplus<SaveImageToStreamFn>("GdipSaveImageToStream");
    auto dispose = gdiplus<DisposeImageFn>("GdipDisposeImage");
    IStream* stream = nullptr;
    if (fromHbitmap && save && dispose && fromHbitmap(bitmap, nullptr, &image) == 0 &&
        CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK) {
        if (save(image, stream, &kPngEncoder, nullptr) == 0) {
            HGLOBAL memory = nullptr;
            if (GetHGlobalFromStream(stream, &memory) == S_OK) {
                auto* p = static_cast<const unsigned char*>(GlobalLock(memory));
                bytes.assign(p, p + GlobalSize(memory));
                GlobalUnlock(memory);
            }
        }
        stream->Release();
    }
    if (image && dispose)
        dispose(image);
    DeleteObject(bitmap);
    return bytes;
}

// What the window shows on the screen, saved as a PNG file.
bool saveScreenshot(HWND window, const char* path)
{
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC shown = GetWindowDC(window);
    HDC dc = CreateCompatibleDC(shown);
    HBITMAP bitmap = CreateCompatibleBitmap(shown, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BOOL printed = BitBlt(dc, 0, 0, w, h, shown, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(window, shown);

    bool saved = false;
    void* image = nullptr;
    auto fromHbitmap = gdiplus<CreateBitmapFromHBITMAPFn>("GdipCreateBitmapFromHBITMAP");
    auto save = gdiplus<SaveImageToFileFn>("GdipSaveImageToFile");
    auto dispose = gdiplus<DisposeImageFn>("GdipDisposeImage");
    if (printed && fromHbitmap && save && dispose && fromHbitmap(bitmap, nullptr, &image) == 0) {
        std::vector<WCHAR> name(path, path + std::strlen(path) + 1);  // an ASCII file name
        saved = save(image, name.data(), &kPngEncoder, nullptr) == 0;
        dispose(image);
    }
    DeleteObject(bitmap);
    return saved;
}

// Runs every message that is waiting, without waiting for more.
void pumpWaitingMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    const char* screenshot = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless"))
            headless = true;
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            screenshot = argv[++i];
        else {
            std::fprintf(stderr, "usage: skin-your-window [--headless] [--screenshot FILE.png]\n");
            return 2;
        }
    }

    // Asks Velkaro's Linux layer for its in-memory screen; Windows has no
    // such thing and ignores the variable.
    if (headless)
        putenv(const_cast<char*>("VELKARO_BACKEND=headless"));

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    velkaro::skin::initSkinEngine();  // Velkaro

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "SkinYourWindow";
    RegisterClassExA(&wc);
    // No system caption or border: the skin draws its own.
    HWND window = CreateWindowExA(0, "SkinYourWindow", "Skin your window", WS_POPUP | WS_MINIMIZEBOX, 200, 160,
                                  304, 216, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) {
        std::fprintf(stderr, "skin-your-window: the window could not be created\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    int status = 0;
    if (headless || screenshot) {
        pumpWaitingMessages();
        if (screenshot && !saveScreenshot(window, screenshot)) {
            std::fprintf(stderr, "skin-your-window: could not write %s\n", screenshot);
            status = 1;
        } else if (screenshot) {
            std::printf("skin-your-window: saved the window to %s\n", screenshot);
        }
        DestroyWindow(window);
        pumpWaitingMessages();
    } else {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (IsDialogMessageA(window, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    velkaro::skin::releaseSkinEngine();  // Velkaro
    return status;
}
