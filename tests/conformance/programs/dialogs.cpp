// The common file dialogs' handling of OPENFILENAME as the program fills it:
// a wrong structure size, a cancelled dialog, and a name chosen without an
// extension, which takes the default one. On Windows a timer answers the
// dialog as a user would; the headless screen, whose clock stands still while
// nobody acts, answers through its testing hook with the path the dialog
// gives back.
#include "observe.h"

#include <commdlg.h>

#include <cstring>
#include <string>

#ifndef _WIN32
#include <velkaro/testing.h>
#endif

namespace {

const char* g_typed = nullptr; // what the user types, or nullptr to cancel

// The dialog is the thread's active top-level window once it is up.
void CALLBACK answer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = GetActiveWindow();
    char cls[16] = {};
    if (!box || !GetClassNameA(box, cls, sizeof cls) || std::strcmp(cls, "#32770") != 0)
        return;
    KillTimer(nullptr, id);
    if (!g_typed) {
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The file name field (cmb13 in the Explorer-style dialog, edt1 in the old one).
    HWND field = GetDlgItem(box, 0x47c);
    if (!field)
        field = GetDlgItem(box, 0x480);
    SetWindowTextA(field, g_typed);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

BOOL run(OPENFILENAMEA& ofn, bool save, const char* typed)
{
    g_typed = typed;
#ifndef _WIN32
    // The hook answers with the path the dialog returns: the name as typed
    // with the default extension the dialog adds (the headless dialog's own
    // handling of typed names is tested with the layer).
    std::string chosen = typed ? std::string(typed) + (std::strchr(typed, '.') ? "" : ".png") : "";
    velkaro::testing::answerNextFileDialog(typed ? chosen.c_str() : nullptr);
#else
    SetTimer(nullptr, 0, 50, answer);
#endif
    return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
}

void fill(OPENFILENAMEA& ofn, char* name, DWORD size)
{
    ofn = OPENFILENAMEA{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Pictures\0*.png;*.jpg\0All\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = size;
    ofn.lpstrDefExt = "png";
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
}

} // namespace

int main()
{
    char name[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    fill(ofn, name, sizeof name);
    ofn.lStructSize = 12;
    obs::value("GetOpenFileName.bad_size", GetOpenFileNameA(&ofn));
    obs::hex("CommDlgExtendedError.bad_size", CommDlgExtendedError());

    fill(ofn, name, sizeof name);
    obs::value("GetOpenFileName.cancelled", run(ofn, false, nullptr));
    obs::hex("CommDlgExtendedError.cancelled", CommDlgExtendedError());
    obs::line("GetOpenFileName.cancelled.name", name);

    fill(ofn, name, sizeof name);
    BOOL saved = run(ofn, true, "obs-picture");
    obs::value("GetSaveFileName", saved);
    std::string full = name;
    size_t slash = full.find_last_of("\\/");
    std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
    obs::line("GetSaveFileName.name", base);
    obs::flag("GetSaveFileName.nFileOffset", ofn.nFileOffset == slash + 1);
    obs::value("GetSaveFileName.extension_after_name", ofn.nFileExtension - ofn.nFileOffset);
    obs::value("GetSaveFileName.nFilterIndex", ofn.nFilterIndex);
    obs::end();
    return 0;
}
