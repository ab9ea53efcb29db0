// The editor window: the picture area, the change and save buttons and the
// style list.
#pragma once

#include <windows.h>

namespace velkaro::app {

inline constexpr const char* kEditorWindowClass = "VelkaroEditorWindow";
inline constexpr int kPictureAreaId = 2001;
inline constexpr int kChangeButtonId = 2002;
inline constexpr int kSaveButtonId = 2003;
inline constexpr int kStyleListId = 2004;
inline constexpr const char* kStylePrompt = "请选择！";
inline constexpr const char* kMessageCaption = "Velkaro";

void registerEditorWindowClass();
HWND createEditorWindow();

// The handlers, as the window's messages call them.
void onEditorCreate(HWND window);
void onStyleSelected(HWND window);
void onChangePicture(HWND window);
void onSavePicture(HWND window);

} // namespace velkaro::app
