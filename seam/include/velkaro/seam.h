// What the program and the engine need beyond Win32, in one place. Two
// implementations sit behind it, picked by the build: our layer's
// (seam/layer/) and the Windows target's (seam/win32/). Nothing else in
// skin/, gfx/ or app/ knows which one it runs on.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

namespace velkaro::seam {

// --- the screen

// Whether a user's desktop is there to open windows on. Our layer: $DISPLAY
// names an X display. Windows: always.
bool haveDesktop();

// Gives the program's printed lines a place to go. A Windows program built
// for the GUI has no console of its own: one started from a console prints
// into it. Our layer: nothing to do.
void connectConsoleOutput();

// --- files

// A file's name as its user knows it, for messages. Our layer reaches the
// host's files through Windows paths (drive C: is the host's root folder):
// the user named the host's file and is shown that name. On Windows the path
// is the system's own and comes back unchanged.
std::string pathForUser(const std::string& path);

// --- resources

// Makes the program's icon loadable as resource 129 and "DEFAULT_ICON" of the
// program's module. Our layer registers the built-in icon's pixels; on
// Windows the icon is a resource compiled into the program file.
void registerProgramIcon();

// --- the trim tool

// True when path names a regular file (no link, folder or device) owned by
// the user, the administrators or the system, and that no one else may write:
// a file nobody else can have replaced. Our layer asks the host's owner and
// permission bits; Windows the file's security descriptor.
bool isTrustedProgramFile(const std::string& path);

// --- batch runs: the program's real windows, used by the program itself

// Starts a screen for a batch run: windows the user does not see and scripted
// use does not reach the user's desktop. Our layer: the in-memory screen of
// that size. Windows: the program's top-level windows are made invisible
// layered windows, and message boxes are answered and recorded. Call before
// any window is created; false when it cannot be done.
bool startBatchScreen(int width, int height);

// Handles every message that is waiting, paints included.
void pumpUntilIdle();

// A left click at a point of a window's client area, handled with what
// follows it. Our layer: the mouse of the in-memory screen; Windows: the
// mouse messages sent to the window. The next click is never taken as the
// second half of a double click.
bool clickAt(HWND window, POINT client);

// The answer the next file dialog gets: the dialog returns the path as the
// user's choice without being shown.
void answerNextFileDialog(const std::string& path);
// Shows an open or save dialog (GetOpenFileNameA / GetSaveFileNameA), or
// takes the answer given for it.
BOOL runFileDialog(OPENFILENAMEA& dialog, bool save);
// How many file dialogs the program asked for since the last clearRecords.
int fileDialogsAsked();

// The texts of the message boxes shown since the last clearRecords.
std::vector<std::string> messageBoxTexts();
// Forgets the message boxes shown, the dialogs asked for and any answer no
// dialog took.
void clearRecords();

// Saves as PNG what a top-level window shows, the whole window.
bool saveWindowPicture(HWND window, const std::string& path);
// Saves as PNG the batch screen: the program's windows where they stand.
bool saveScreenPicture(const std::string& path);

} // namespace velkaro::seam
