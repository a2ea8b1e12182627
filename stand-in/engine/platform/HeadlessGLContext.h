#pragma once
// The view's OpenGL context, loaded through GLEW and always an EGL context, so one code path
// serves both kinds: headless, Mesa's software renderer on the surfaceless platform drawing into
// a pbuffer of the requested size; or a desktop window's (a GLFW 3 window on the X display, its
// context made through EGL too). Creation fails cleanly (a null result and a logged reason) on a
// machine without EGL or Mesa, and when the environment sets HOST_NO_GL (to run without any GL).

#include <cstdint>
#include <memory>
#include <string>

namespace cocos2d {

class HeadlessGLContext {
public:
    // Creates the context and makes it current; null when no context can be had.
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    // A desktop window of that size and title with its context, made current; null when no
    // window can be had (no display, no GLFW, no EGL on the display). A window larger than the
    // screen is held at the screen's size (logged).
    static std::unique_ptr<HeadlessGLContext> createWindow(int width, int height,
                                                           const std::string& title);
    // True when a desktop window may be tried: an X display is named (DISPLAY) and the
    // environment does not ask for headless drawing (HOST_HEADLESS=1).
    static bool displayAvailable();
    ~HeadlessGLContext();
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    bool makeCurrent() const;
    int width() const { return _width; }
    int height() const { return _height; }

    // The desktop window (a GLFWwindow), null for a headless context.
    void* window() const { return _window; }
    // Shows the frame drawn (a window's back buffer). Headless, where nothing is shown, it ends
    // the frame as a swap does: the frame's commands go to the driver, and the frame before it
    // is finished first, so at most one frame is drawn while the next is made (a driver that
    // falls behind would otherwise keep every frame queued, its memory growing frame by frame).
    void swapBuffers();
    // Handles the window's pending events, which run the callbacks installed on it.
    void pollEvents() const;
    // True once the window was asked to close (never headless).
    bool shouldClose() const;
    // Resizes the window's client area, held within the screen (the pbuffer keeps its size).
    void resize(int width, int height);

    // True when some context is current on this thread (the GL entry points may be called).
    // Contexts are made current only through these objects, which keep track without asking EGL.
    static bool isAnyCurrent();
    // An identity of the current context (null for none), never reused by a later context: GL
    // objects made for one context are no use in another.
    static const void* currentHandle();
    // Why the last create failed ("" after a success).
    static const std::string& lastError();

private:
    HeadlessGLContext() = default;
    // Loads the GL entry points into the current context; false (with the reason) if they miss.
    static bool loadEntryPoints();
    // Records on this thread that this context is now current, or no longer (when it was).
    void becameCurrent(bool current) const;
    std::uintptr_t _serial = 0;
    void* _frameFence = nullptr;  // a GLsync: the end of the last frame swapped headless
    void* _display = nullptr;
    void* _surface = nullptr;
    void* _context = nullptr;
    void* _window = nullptr;
    int _width = 0;
    int _height = 0;
};

}  // namespace cocos2d
