/*
 * Walks the window tree depth first, testing each window's own name before its children in the
 * order XQueryTree lists them, and stops at the first name containing the title as a substring;
 * unnamed windows are skipped.
 */
#pragma once
// The first window below `window` (itself included) whose name holds `title`, or 0.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

inline Window findNamed(Display* display, Window window, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strstr(name, title) != nullptr;
        XFree(name);
        if (match) return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findNamed(display, children[i], title);
    if (children) XFree(children);
    return found;
}
