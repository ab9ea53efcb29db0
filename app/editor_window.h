// The editor window: the picture area, the change and save buttons and the
// style list. Picture files dropped on it and pictures pasted with Ctrl+V
// become the photo, as the change button's file does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace velkaro::app {

inline constexpr const char* kEditorWindowClass = "VelkaroEditorWindow";
inline constexpr int kPictureAreaId = 2001;
inline constexpr int kChangeButtonId = 2002;
inline constexpr int kSaveButtonId = 2003;
inline constexpr int kStyleListId = 2004;
// The command of the paste shortcut (Ctrl+V, Shift+Insert).
inline constexpr int kPasteCommandId = 2101;
inline constexpr const char* kStylePrompt = "请选择！";
inline constexpr const char* kMessageCaption = "Velkaro";

void registerEditorWindowClass();
HWND createEditorWindow();

// The handlers, as the window's messages call them.
void onEditorCreate(HWND window);
void onStyleSelected(HWND window);
void onChangePicture(HWND window);
void onSavePicture(HWND window);
// Files dropped on the window (their names, in order): the first that opens
// as a picture becomes the photo; when none does, one message says why.
void onFilesDropped(HWND window, const std::vector<std::string>& files);
// The picture on the clipboard (or the first picture among files copied
// there) becomes the photo; when there is none, a message says why.
void onPastePicture(HWND window);

// For the message loop: sends the editor's keyboard shortcuts as commands to
// the editor the message is for. True when msg was one (the loop then
// neither translates nor dispatches it).
bool translateEditorShortcut(MSG& msg);

} // namespace velkaro::app
