// The push-button skin, and what the whole button family shares: the entry
// lookup, the subclass procedure and the paint dispatcher.
#pragma once

#include <windows.h>

namespace velkaro::skin {

// Owner-draw item-state bits the painters take.
inline constexpr int kStateSelected = ODS_SELECTED;  // 1: pressed
inline constexpr int kStateDisabled = ODS_DISABLED;  // 4
inline constexpr int kStateFocus = ODS_FOCUS;        // 0x10
inline constexpr int kStateHot = ODS_HOTLIGHT;       // 0x40

// ButtonEntry::kind.
inline constexpr int kButtonKindPush = 0;
inline constexpr int kButtonKindRadio = 4;
inline constexpr int kButtonKindCheckBox = 5;

// Skins every push button among the parent's direct children and makes it
// owner-drawn.
void attachPushButtons(int slot, HWND parent);
// 1 for BS_PUSHBUTTON, BS_DEFPUSHBUTTON and BS_USERBUTTON.
int isPushButtonStyle(HWND window);
// The window's position in the slot's buttons list, or 0.
int findButtonEntry(int slot, HWND window);

// The subclass procedure of every skinned push button, check box and radio
// button.
LRESULT CALLBACK buttonProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Paints the control by its kind on its own DC; hot adds the hot bit.
void paintButtonEntry(HWND window, int state, bool hot);
// Paints one push button onto the caller's DC.
void paintPushButton(HWND window, HDC dc, int state, const RECT& rect);
// WM_DRAWITEM of an attached window or container: paints an owner-drawn
// push button of the slot's list.
void dispatchOwnerDraw(int slot, const DRAWITEMSTRUCT& item);

} // namespace velkaro::skin
