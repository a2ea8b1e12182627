#pragma once
// Knobs of the Windows stand-in for tests and for the player's start on Linux: what the screen,
// the user and the machine answer, and views of the in-memory windows and menus.

#include <string>
#include <vector>

#include "windows.h"

namespace win32_standin {

// A top-level window as the engine's GL view creates it.
HWND createTopLevelWindow(const RECT& rect);

// The horizontal and vertical DPI that GetDeviceCaps reports. Until set, the screen's
// (win32_standin::desktopScreenDpi: 96 without a display).
void setScreenDpi(int dpi);

// The user's preferred UI languages; an empty list makes GetUserPreferredUILanguages fail.
// Until set, the list comes from the environment's LANG ("de_DE.UTF-8" gives "de-DE").
void setPreferredLanguages(const std::vector<std::u16string>& names);

struct Adapter {
    UINT type;
    std::vector<BYTE> address;
};
// The adapters GetAdaptersInfo lists. Until set, they are the machine's network interfaces
// (/sys/class/net, or the folder named by HOST_NET_CLASS_DIR), read on the first call.
void setAdapters(const std::vector<Adapter>& adapters);

// The button MessageBoxW answers, and the last style it was asked for. At start (and with 0) the
// box is shown on the desktop when a window is shown there (desktop.h); otherwise no one answers:
// the box takes its safe choice (Cancel, No, or OK for a plain notice) and says so on standard
// output.
void setMessageBoxAnswer(int answer);
UINT lastMessageBoxStyle();
// What the last message box was shown with: its caption and text as given (no text: empty) and
// its style.
struct MessageBoxShown {
    std::u16string caption;
    std::u16string text;
    UINT style = 0;
};
MessageBoxShown lastMessageBox();

// What the next file or folder dialog answers: the text the user's choice leaves in the dialog's
// buffer (for several files: the folder, a zero, each name and a zero, then one more zero), or,
// with cancelled set, a cancel with the given extended error code (0 for a plain cancel). Without
// an answer set, the dialog is shown on the desktop when a window is shown there, else cancelled.
struct DialogAnswer {
    std::u16string text;
    bool cancelled = true;
    DWORD errorCode = 0;
};
void setDialogAnswer(const DialogAnswer& answer);
// What the last dialog was shown with: its flags, its start folder, its title and its filter list
// (for the folder browser: the selection its callback asked for).
struct DialogShown {
    DWORD flags = 0;
    std::u16string initialDir;
    std::u16string title;
    std::u16string filter;
    DWORD maxFile = 0;
};
DialogShown lastDialog();

// Fills the C runtime's wide argument vector from the process's narrow (UTF-8) one.
void setArguments(int argc, char** argv);

// What shows a window on the desktop follows it: the function is called after each MoveWindow
// with the window's new rectangle. placeWindow moves the window's rectangle to where the desktop
// put it, without calling that function.
using WindowMoved = void (*)(HWND window, const RECT& rect, void* user);
void setWindowMoved(HWND window, WindowMoved moved, void* user);
void placeWindow(HWND window, int x, int y);

// A drop of files, as the system hands it with WM_DROPFILES; DragFinish frees it.
HDROP makeDrop(const std::vector<std::u16string>& files);

// The shown edit windows (class "Edit") of a window, for drawing them: where they are in the
// window's client area, their text and font height (0 without a font), whether they are
// multi-line and whether one has the keyboard focus.
struct EditView {
    HWND edit;
    RECT rect;
    std::u16string text;
    int fontHeight;
    bool multiLine;
    bool focused;
    bool password;  // a single-line edit with a password character shows stars
};
std::vector<EditView> shownEdits(HWND parent);

// Inspection of the in-memory state.
bool isMenu(HMENU menu);
bool acceptsFiles(HWND window);
std::u16string menuItemText(HMENU menu, int position);
int liveMenuCount();
// The last command line CreateProcessW was asked to start, and whether it really starts it
// (on at start; tests turn it off).
std::u16string lastProcessCommandLine();
void setProcessStartEnabled(bool enabled);
void clearLastProcessCommandLine();
// The path GetModuleFileNameW answers, as if the program lay there (empty: where it lies).
void setModulePath(const std::u16string& path);

// Text conversions used by the stand-in and its callers.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

// Back to the state at start (windows, menus, knobs).
void reset();

}  // namespace win32_standin
