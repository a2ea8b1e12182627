// The GLFW functions the desktop window and its menus call, answered by GLFW loaded on first use.
//
// GLFW and the X11 libraries it needs (xcb, Xau, Xdmcp, bsd, md) are mapped only when a program
// first asks for a window on a display, not at every start of the program (a headless run, luarun
// and the tests never do). The program does not link libglfw: these definitions stand for it and
// forward to the library opened with dlopen. Without a loadable library glfwInit answers false, so
// no window opens and the view draws headless, as without a display; the other functions are only
// reached through a window.
//
// A source that calls another GLFW function adds it here (the link fails until it does).
#include <GLFW/glfw3.h>

#include "platform/LibraryOnFirstUse.h"

namespace {

// Every wrapper below calls this, so the library is opened by the first GLFW call the process
// makes, whichever one it is. Each later call reuses the stored result.
void* glfw() {
    // A function-local static is initialized exactly once, and C++11 makes concurrent first
    // callers wait for that one initialization. Whatever open returns is kept for the life of the
    // process, and the open is never tried again.
    static void* const library = cocos2d::first_use::open("window", "libglfw.so.3");
    return library;
}

}  // namespace

// After this line in a wrapper, real is either null or callable with that wrapper's own arguments
// and result type. Each wrapper tests it before calling, and otherwise answers the way GLFW
// answers for "nothing there".
#define GLFW_FUNCTION(name) FIRST_USE_FUNCTION(glfw(), name)

extern "C" {

// When the library cannot be had, answering GLFW_FALSE is what makes createWindow fail with "GLFW
// cannot reach the display" before it calls any other GLFW function.
int glfwInit(void) {
    GLFW_FUNCTION(glfwInit);
    return real ? real() : GLFW_FALSE;
}

// Every callback setter falls back to nullptr, which in GLFW means "no callback was set before". A
// caller that restores the returned callback therefore restores none.
GLFWerrorfun glfwSetErrorCallback(GLFWerrorfun callback) {
    GLFW_FUNCTION(glfwSetErrorCallback);
    return real ? real(callback) : nullptr;
}

// The void wrappers simply do nothing without the library. Any window-state changes they would
// make are lost, not queued.
void glfwDefaultWindowHints(void) {
    GLFW_FUNCTION(glfwDefaultWindowHints);
    if (real) real();
}

void glfwWindowHint(int hint, int value) {
    GLFW_FUNCTION(glfwWindowHint);
    if (real) real(hint, value);
}

GLFWwindow* glfwCreateWindow(int width, int height, const char* title, GLFWmonitor* monitor,
                             GLFWwindow* share) {
    GLFW_FUNCTION(glfwCreateWindow);
    return real ? real(width, height, title, monitor, share) : nullptr;
}

void glfwDestroyWindow(GLFWwindow* window) {
    GLFW_FUNCTION(glfwDestroyWindow);
    if (real) real(window);
}

void glfwMakeContextCurrent(GLFWwindow* window) {
    GLFW_FUNCTION(glfwMakeContextCurrent);
    if (real) real(window);
}

void glfwSwapInterval(int interval) {
    GLFW_FUNCTION(glfwSwapInterval);
    if (real) real(interval);
}

void glfwSwapBuffers(GLFWwindow* window) {
    GLFW_FUNCTION(glfwSwapBuffers);
    if (real) real(window);
}

void glfwPollEvents(void) {
    GLFW_FUNCTION(glfwPollEvents);
    if (real) real();
}

// A missing library reports "do not close". This is reached only through a window, and without the
// library no window can exist.
int glfwWindowShouldClose(GLFWwindow* window) {
    GLFW_FUNCTION(glfwWindowShouldClose);
    return real ? real(window) : GLFW_FALSE;
}

// Without the library every call answers 0.0. The difference of two readings, and so any elapsed
// time measured with this clock, stays zero.
double glfwGetTime(void) {
    GLFW_FUNCTION(glfwGetTime);
    return real ? real() : 0.0;
}

int glfwGetWindowAttrib(GLFWwindow* window, int attrib) {
    GLFW_FUNCTION(glfwGetWindowAttrib);
    return real ? real(window, attrib) : GLFW_FALSE;
}

// Without the library the output pointers are left untouched. Callers must give them a value
// first, as followMovedWindow and screenExtent do by starting with x = y = 0.
void glfwGetWindowPos(GLFWwindow* window, int* xpos, int* ypos) {
    GLFW_FUNCTION(glfwGetWindowPos);
    if (real) real(window, xpos, ypos);
}

void glfwSetWindowPos(GLFWwindow* window, int xpos, int ypos) {
    GLFW_FUNCTION(glfwSetWindowPos);
    if (real) real(window, xpos, ypos);
}

void glfwGetWindowSize(GLFWwindow* window, int* width, int* height) {
    GLFW_FUNCTION(glfwGetWindowSize);
    if (real) real(window, width, height);
}

void glfwSetWindowSize(GLFWwindow* window, int width, int height) {
    GLFW_FUNCTION(glfwSetWindowSize);
    if (real) real(window, width, height);
}

void glfwGetFramebufferSize(GLFWwindow* window, int* width, int* height) {
    GLFW_FUNCTION(glfwGetFramebufferSize);
    if (real) real(window, width, height);
}

// A null answer makes windowViewOf yield no view, so every input callback of the desktop window
// returns at its first check.
void* glfwGetWindowUserPointer(GLFWwindow* window) {
    GLFW_FUNCTION(glfwGetWindowUserPointer);
    return real ? real(window) : nullptr;
}

void glfwSetWindowUserPointer(GLFWwindow* window, void* pointer) {
    GLFW_FUNCTION(glfwSetWindowUserPointer);
    if (real) real(window, pointer);
}

GLFWwindowposfun glfwSetWindowPosCallback(GLFWwindow* window, GLFWwindowposfun callback) {
    GLFW_FUNCTION(glfwSetWindowPosCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWwindowiconifyfun glfwSetWindowIconifyCallback(GLFWwindow* window,
                                                  GLFWwindowiconifyfun callback) {
    GLFW_FUNCTION(glfwSetWindowIconifyCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWwindowfocusfun glfwSetWindowFocusCallback(GLFWwindow* window, GLFWwindowfocusfun callback) {
    GLFW_FUNCTION(glfwSetWindowFocusCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWmousebuttonfun glfwSetMouseButtonCallback(GLFWwindow* window, GLFWmousebuttonfun callback) {
    GLFW_FUNCTION(glfwSetMouseButtonCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWcursorposfun glfwSetCursorPosCallback(GLFWwindow* window, GLFWcursorposfun callback) {
    GLFW_FUNCTION(glfwSetCursorPosCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWcursorenterfun glfwSetCursorEnterCallback(GLFWwindow* window, GLFWcursorenterfun callback) {
    GLFW_FUNCTION(glfwSetCursorEnterCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWscrollfun glfwSetScrollCallback(GLFWwindow* window, GLFWscrollfun callback) {
    GLFW_FUNCTION(glfwSetScrollCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWkeyfun glfwSetKeyCallback(GLFWwindow* window, GLFWkeyfun callback) {
    GLFW_FUNCTION(glfwSetKeyCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWcharfun glfwSetCharCallback(GLFWwindow* window, GLFWcharfun callback) {
    GLFW_FUNCTION(glfwSetCharCallback);
    return real ? real(window, callback) : nullptr;
}

GLFWdropfun glfwSetDropCallback(GLFWwindow* window, GLFWdropfun callback) {
    GLFW_FUNCTION(glfwSetDropCallback);
    return real ? real(window, callback) : nullptr;
}

void glfwGetCursorPos(GLFWwindow* window, double* xpos, double* ypos) {
    GLFW_FUNCTION(glfwGetCursorPos);
    if (real) real(window, xpos, ypos);
}

void glfwSetCursorPos(GLFWwindow* window, double xpos, double ypos) {
    GLFW_FUNCTION(glfwSetCursorPos);
    if (real) real(window, xpos, ypos);
}

int glfwGetMouseButton(GLFWwindow* window, int button) {
    GLFW_FUNCTION(glfwGetMouseButton);
    return real ? real(window, button) : GLFW_FALSE;
}

int glfwGetInputMode(GLFWwindow* window, int mode) {
    GLFW_FUNCTION(glfwGetInputMode);
    return real ? real(window, mode) : GLFW_FALSE;
}

void glfwSetInputMode(GLFWwindow* window, int mode, int value) {
    GLFW_FUNCTION(glfwSetInputMode);
    if (real) real(window, mode, value);
}

GLFWcursor* glfwCreateStandardCursor(int shape) {
    GLFW_FUNCTION(glfwCreateStandardCursor);
    return real ? real(shape) : nullptr;
}

void glfwSetCursor(GLFWwindow* window, GLFWcursor* cursor) {
    GLFW_FUNCTION(glfwSetCursor);
    if (real) real(window, cursor);
}

void glfwDestroyCursor(GLFWcursor* cursor) {
    GLFW_FUNCTION(glfwDestroyCursor);
    if (real) real(cursor);
}

const char* glfwGetClipboardString(GLFWwindow* window) {
    GLFW_FUNCTION(glfwGetClipboardString);
    return real ? real(window) : nullptr;
}

void glfwSetClipboardString(GLFWwindow* window, const char* string) {
    GLFW_FUNCTION(glfwSetClipboardString);
    if (real) real(window, string);
}

// Null means "no monitor". A caller must treat it as such before asking the monitor for a
// position, scale or video mode.
GLFWmonitor* glfwGetPrimaryMonitor(void) {
    GLFW_FUNCTION(glfwGetPrimaryMonitor);
    return real ? real() : nullptr;
}

// Unlike the other getters, this one also writes the count when the library is absent.
GLFWmonitor** glfwGetMonitors(int* count) {
    GLFW_FUNCTION(glfwGetMonitors);
    if (real) return real(count);
    // A count of 0 with a null array makes a loop bounded by the count run no pass. In
    // screenExtent the monitor box then stays empty and the largest-viewport size stands.
    if (count) *count = 0;
    return nullptr;
}

void glfwGetMonitorPos(GLFWmonitor* monitor, int* xpos, int* ypos) {
    GLFW_FUNCTION(glfwGetMonitorPos);
    if (real) real(monitor, xpos, ypos);
}

GLFWmonitorfun glfwSetMonitorCallback(GLFWmonitorfun callback) {
    GLFW_FUNCTION(glfwSetMonitorCallback);
    return real ? real(callback) : nullptr;
}

void glfwGetMonitorContentScale(GLFWmonitor* monitor, float* xscale, float* yscale) {
    GLFW_FUNCTION(glfwGetMonitorContentScale);
    if (real) real(monitor, xscale, yscale);
}

void glfwGetMonitorPhysicalSize(GLFWmonitor* monitor, int* widthMM, int* heightMM) {
    GLFW_FUNCTION(glfwGetMonitorPhysicalSize);
    if (real) real(monitor, widthMM, heightMM);
}

const GLFWvidmode* glfwGetVideoMode(GLFWmonitor* monitor) {
    GLFW_FUNCTION(glfwGetVideoMode);
    return real ? real(monitor) : nullptr;
}

// Without the library this answers null and leaves count as the caller set it. A caller must check
// the pointer, not only the count.
const float* glfwGetJoystickAxes(int jid, int* count) {
    GLFW_FUNCTION(glfwGetJoystickAxes);
    return real ? real(jid, count) : nullptr;
}

const unsigned char* glfwGetJoystickButtons(int jid, int* count) {
    GLFW_FUNCTION(glfwGetJoystickButtons);
    return real ? real(jid, count) : nullptr;
}

}  // extern "C"

#undef GLFW_FUNCTION
