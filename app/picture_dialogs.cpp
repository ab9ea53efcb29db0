/*
 * Shows the common open or save dialog through seam::runFileDialog and returns the chosen path;
 * both public functions share askFileName and differ only in filter and flags.
 */
#include "app/picture_dialogs.h"

#include <velkaro/seam.h>

#include <commdlg.h>

namespace velkaro::app {

namespace {

std::optional<std::string> askFileName(HWND owner, const char* filter, bool save)
{
    char name[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;  // the arrays end in the filter's double NUL
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrDefExt = kDefaultExtension;
    // Saving asks before overwriting and needs an existing folder; opening also needs the file to
    // exist; OFN_NOCHANGEDIR leaves the current directory as it was.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    BOOL chosen = seam::runFileDialog(ofn, save);
    // A cancelled dialog and an empty name both give nullopt.
    if (!chosen || !name[0])
        return std::nullopt;
    return std::string(name);
}

} // namespace

std::optional<std::string> askPictureToOpen(HWND owner) { return askFileName(owner, kOpenFilter, false); }

std::optional<std::string> askPictureSaveName(HWND owner) { return askFileName(owner, kSaveFilter, true); }

} // namespace velkaro::app
