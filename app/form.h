// How the program's windows are described: a table of controls per window,
// created in table order (so the first control is first in tab order).
#pragma once

#include <windows.h>

#include <span>

namespace velkaro::app {

struct ControlForm {
    const char* className;
    const char* text;
    DWORD style;
    DWORD exStyle;
    int x, y, width, height;
    int id;
};

struct WindowForm {
    const char* className;
    const char* title;
    DWORD style;
    DWORD exStyle;
    int x, y, width, height;  // as designed; shown centred on the screen
    std::span<const ControlForm> controls;
};

// Creates the form's window (its procedure creates the controls from
// WM_CREATE with createControls), centred on the screen.
HWND createFormWindow(const WindowForm& form, void* createParam = nullptr);

// Creates the controls of a form on the parent, each with the program's face
// (the skin's: 宋体, 12 pixels), which the parent keeps until
// releaseFormFont.
void createControls(HWND parent, std::span<const ControlForm> controls);
// Deletes the parent's font; for WM_NCDESTROY, when its controls are gone.
void releaseFormFont(HWND parent);

// Makes a drop-down combo box `height` pixels tall when closed, by setting
// its selection field: the system adds its own border to the field.
void setClosedComboHeight(HWND combo, int height);

// The text a drop-down list shows while none of its items is chosen (its
// cue banner, which the skin draws). text is UTF-8.
void setComboPrompt(HWND combo, const char* text);

// Registers a form window's class with the program's cursor and face colour.
void registerFormClass(const char* className, WNDPROC proc);

// Puts a program window under the skin the way both windows are: fixed size
// (no sizing, no caption double click), no status panels, then the built-in
// background picture.
void attachProgramWindow(HWND window);

// Counts the program's open top-level windows: the message loop ends when the
// last one is destroyed.
void windowOpened();
void windowClosed();

} // namespace velkaro::app
