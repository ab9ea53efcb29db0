// A window holding one of every control the platform offers, in the system
// look: a place to see and try them, on X11 or the headless screen.
#pragma once

#include <windows.h>

namespace velkaro::gallery {

inline constexpr const char* kGalleryClass = "VelkaroControlsGallery";

// Registers the class (once) and creates the window, hidden.
HWND createControlsGallery();

// Creates the controls on any parent (the skinned gallery reuses them),
// shifted down by `top` pixels; with a shift the toolbar is placed there
// instead of aligning itself to the parent's top edge. Every control gets the
// skin's face (宋体, 12 pixels), the same on every system.
void addGalleryControls(HWND parent, int top = 0);

// Gives every control inside the parent, at any depth, the skin's face; the
// parent keeps the font until it goes (handleGalleryMessage).
void giveGalleryFont(HWND parent);

// Gives the prompt list its cue banner again: a skin that draws the list
// takes the banner only once it is attached.
void setGalleryPrompt(HWND parent);

// The identifier of the gallery's owner-drawn button, which the parent
// draws itself.
inline constexpr int kGalleryOwnerDrawId = 120;
// The drop-down list that starts with no item chosen (numbered by its place
// among the controls), and what it shows then.
inline constexpr int kGalleryPromptListId = 114;
inline constexpr const char* kGalleryPrompt = "请选择！";

// The gallery's default push button, which Enter presses when the focus is
// on no other push button.
inline constexpr int kGalleryDefaultButtonId = 101;

// What a window holding the gallery's controls answers itself: it draws the
// owner-drawn button, lets the track bar move the progress bar, keeps the
// keyboard focus like a dialog box (app/dialog_keyboard.h) and deletes the
// controls' font when it goes. True, with the message's result, when the
// message was answered.
bool handleGalleryMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// Registers a gallery window class (common controls initialised, arrow
// cursor, the face colour); false when it could not be registered.
bool registerGalleryClass(const char* className, WNDPROC proc, UINT style);

} // namespace velkaro::gallery
