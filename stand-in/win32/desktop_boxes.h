#pragma once
// The modal boxes of the desktop (desktop.cpp), for the stand-in's own message box and dialogs.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "windows.h"

namespace win32_standin {

// Runs a nested loop drawing the shown window's last frame, its greyed menu strip and the box
// that drawBox draws each turn, until drawBox answers true (true) or the window is closed (false).
// False at once when no window is shown on the desktop or a box is already up.
bool runModalBox(const std::function<bool()>& drawBox);
// Opens (first call, setting opened) and begins the centred modal window of the box; when it
// answers true the caller draws the box's content and ends it with ImGui::EndPopup.
bool beginModalWindow(const std::string& title, bool& opened);

// A message box with the buttons of the style over the window shown on the desktop; the safe
// answer when the window is closed or Escape is pressed; 0 when no window is shown.
int desktopMessageBox(const std::string& caption, const std::string& text, UINT type,
                      int safeAnswer);

enum class FileDialogKind { Open, OpenMany, Save, Folder };
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::string folder;  // where the dialog starts (the current directory when empty)
    std::string name;    // the name a save starts with
    std::vector<std::pair<std::string, std::string>> filters;  // shown name, "*.png;*.jpg"
};
// The user's choice: one full path, or for several files of OpenMany the folder followed by the
// names; empty when cancelled or when no window is shown on the desktop.
std::vector<std::string> desktopFileDialog(const FileDialogRequest& request);

// Sends what was typed into the shown edit windows since the last call: their new texts
// (WM_SETTEXT), a return (WM_KEYDOWN and WM_CHAR) and a click beside them (the focus goes back to
// the window). The window's event loop calls it with the posted messages.
void sendDesktopEditInput();

// DestroyWindow of the shown window ends the showing.
void endDesktopShowing(HWND window);

}  // namespace win32_standin
