#pragma once
// The desktop side of the Windows stand-in: a top-level window shown through a GLFW window gets
// what Windows draws for a window itself. Its menu bar is a strip at the top of the GLFW window,
// drawn with Dear ImGui over each presented frame; a click on an item posts WM_COMMAND with the
// item's command id. Message boxes, the file dialogs and the folder browser are modal boxes in
// the same window, run by a nested loop until the user answers. Without a shown window they
// answer as before (the safe choice, logged).

#include <string>

#include "windows.h"

struct GLFWwindow;

namespace win32_standin {

// Shows the window through the GLFW window, whose OpenGL context is current. One window at a time
// is shown; DestroyWindow (or a later call) ends the showing.
void showOnDesktop(HWND window, GLFWwindow* desktopWindow);
bool isShownOnDesktop(HWND window);

// The height of the menu strip in window pixels: the menu bar's height when the window is shown
// on the desktop with a menu, else 0.
int menuStripHeight(HWND window);

// Draws the window's menu strip over the frame that is about to be presented.
void drawMenuStrip(HWND window);

// Whether the menus or a modal box take the pointer now (a menu is open, the pointer is over the
// strip, or a box is up), and whether a modal box takes the keys; the game gets neither then.
bool desktopTakesPointer(HWND window);
bool desktopTakesKeys(HWND window);

// A modal box with a title, a message and a one-line text field that starts with value; OK (or
// Enter) leaves the typed text in value and answers true; Cancel, Escape, closing the window or
// no window shown on the desktop answer false and leave value alone.
bool desktopTextInput(const std::string& title, const std::string& message, std::string& value);

// Ends the modal box that is up, and any later one, as if its window were closed (safe choice).
// Safe in a signal handler.
void endModalBoxes();

// Sends the messages posted to windows (PostMessageW), in order. The window's event loop calls it
// after it has polled the desktop's events.
void dispatchPostedMessages();

// The screen's logical DPI: the primary monitor's content scale times 96 on a desktop, 96
// without one.
int desktopScreenDpi();

}  // namespace win32_standin
