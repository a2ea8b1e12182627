/*
 * Makes an OpenGL context in one of two ways: offscreen, on a surfaceless EGL display with a
 * pbuffer surface (create), or as a GLFW window whose context comes from EGL (createWindow). Both
 * paths make the context current before loading GL entry points through GLEW, because GLEW reads
 * the current context. A thread-local record of the current context, plus a process-wide serial
 * counter, lets callers ask cheaply whether a context is current and which one it is. Offscreen,
 * swapBuffers paces frames with GL fences, so the CPU stays at most one frame ahead of the GPU.
 * Each failure stores its reason for lastError, prints it, and yields null.
 */
#include "platform/HeadlessGLContext.h"

#include <GL/glew.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "renderer/ccGLStateCache.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace cocos2d {

namespace {

// Set by each fail and cleared only when loadEntryPoints succeeds, so after a successful creation
// lastError reads empty. It is shared by all threads.
std::string g_lastError;

// The context current on this thread as our own make-current path left it, with the serial that
// names it: every draw asks whether a context is current and which one, and asking EGL each time
// costs a dispatch through the GL vendor library. Serials are never reused, so GL objects kept
// for a context that is gone are never taken for those of a newer one at the same address.
struct Current {
    const HeadlessGLContext* context = nullptr;
    std::uintptr_t serial = 0;
};
// Each thread keeps its own record, so a context made current on another thread is not seen here.
thread_local Current t_current;
// Atomic so that contexts created on different threads still get distinct serials. It starts at 0
// and is pre-incremented, so the first serial is 1 and serial 0 only ever means "none current".
std::atomic<std::uintptr_t> g_lastSerial{0};

// Returns a null unique_ptr so creators can write return fail(...). The partly built context then
// goes out of scope, and its destructor releases whatever EGL objects or window were already made.
std::unique_ptr<HeadlessGLContext> fail(const char* reason) {
    g_lastError = reason;
    std::fprintf(stderr, "GL context: %s\n", reason);
    return nullptr;
}

// The largest window the desktop holds: the screen (all its monitors together), as Windows keeps
// a window within the screen's size. Without a monitor, GL's largest viewport.
void screenExtent(int& width, int& height) {
    constexpr int kLargestViewport = 16384;
    // Both sizes start at this fallback and are only ever lowered by the monitors' box below.
    width = height = kLargestViewport;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int k = 0; monitors && k < count; ++k) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[k]);
        if (!mode || mode->width <= 0 || mode->height <= 0) continue;
        int x = 0, y = 0;
        glfwGetMonitorPos(monitors[k], &x, &y);
        // The box is empty (right == left) until the first monitor with a positive size is added,
        // so that monitor sets the box outright instead of being merged with (0,0). For example, a
        // 1920x1080 monitor at (-1280,0) and another at (0,0) give left -1280 and right 1920, a
        // box of 3200x1080.
        const bool first = right == left;
        left = first ? x : std::min(left, x);
        top = first ? y : std::min(top, y);
        right = first ? x + mode->width : std::max(right, x + mode->width);
        bottom = first ? y + mode->height : std::max(bottom, y + mode->height);
    }
    // With no monitors, or none with a usable video mode, the box stays empty and the 16384
    // fallback is kept.
    if (right > left && bottom > top) {
        width = std::min(width, right - left);
        height = std::min(height, bottom - top);
    }
}

// A window's size held within the screen; a size it does not fit is logged.
void holdWithinScreen(int& width, int& height) {
    int screenWidth = 0, screenHeight = 0;
    screenExtent(screenWidth, screenHeight);
    // A size that fits is left as it is and nothing is logged. Otherwise each side is lowered on
    // its own: 4000x1000 on a 3840x1080 screen becomes 3840x1000.
    if (width <= screenWidth && height <= screenHeight) return;
    std::fprintf(stderr, "GL context: a window of %dx%d pixels is held at the screen's %dx%d\n",
                 width, height, std::min(width, screenWidth), std::min(height, screenHeight));
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
}

// The surfaceless platform needs no window system at all. The platform-display entry point is an
// extension looked up at run time, and when the EGL library lacks it the result is EGL_NO_DISPLAY,
// so create fails.
EGLDisplay surfaceless_display() {
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_display) return EGL_NO_DISPLAY;
    return get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

const std::string& HeadlessGLContext::lastError() { return g_lastError; }

// False on a thread that has never made a context current through makeCurrent or createWindow.
bool HeadlessGLContext::isAnyCurrent() { return t_current.context != nullptr; }

// The serial is handed out as an opaque pointer: null when no context is current, and otherwise a
// value no other context has ever had.
const void* HeadlessGLContext::currentHandle() {
    return reinterpret_cast<const void*>(t_current.serial);
}

// Clearing happens only when this context is the recorded one, so destroying or releasing a
// context that is not current leaves another context's record alone.
void HeadlessGLContext::becameCurrent(bool current) const {
    if (current)
        t_current = {this, _serial};
    else if (t_current.context == this)
        t_current = {};
}

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height) {
    // Any non-empty value other than "0" turns GL off. For example, HOST_NO_GL=1 fails here, while
    // HOST_NO_GL=0 or an empty value goes on.
    const char* off = std::getenv("HOST_NO_GL");
    if (off && *off && std::string(off) != "0") return fail("OpenGL is turned off (HOST_NO_GL)");
    EGLDisplay display = surfaceless_display();
    if (display == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("eglInitialize failed");

    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    // The serial is taken before anything can fail, so a failed creation still uses one up.
    // Serials stay unique either way.
    context->_serial = ++g_lastSerial;
    context->_display = display;
    // A width or height of 0 or below becomes 1, because a pbuffer needs a positive size.
    context->_width = std::max(width, 1);
    context->_height = std::max(height, 1);

    const EGLint config_attribs[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_STENCIL_SIZE,
                                     8,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed and still match nothing, so configs < 1 is checked as well. Only the
    // first matching config is taken.
    if (!eglChooseConfig(display, config_attribs, &config, 1, &configs) || configs < 1)
        return fail("no RGBA8 pbuffer config with depth and stencil");
    // EGL's default API is OpenGL ES, so desktop OpenGL must be bound before eglCreateContext, or
    // the context would be an ES one.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("the OpenGL API cannot be bound");

    const EGLint surface_attribs[] = {EGL_WIDTH, context->_width, EGL_HEIGHT, context->_height,
                                      EGL_NONE};
    context->_surface = eglCreatePbufferSurface(display, config, surface_attribs);
    if (context->_surface == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface failed");
    context->_context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context->_context == EGL_NO_CONTEXT) return fail("eglCreateContext failed");
    // Must come before loadEntryPoints, because glewInit reads the context that is current.
    if (!context->makeCurrent()) return fail("eglMakeCurrent failed");

    // loadEntryPoints has already recorded the reason. Returning null destroys the context made so
    // far.
    if (!loadEntryPoints()) return nullptr;
    return context;
}

bool HeadlessGLContext::loadEntryPoints() {
    // Makes GLEW fetch every entry point it knows, not only those of the extensions the driver
    // lists.
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    // GLEW built for GLX answers "no GLX display" under EGL after it has loaded the entry points.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        fail("glewInit failed");
        return false;
    }
    // These two functions serve as probes for shader and framebuffer-object support. Without them
    // the context is of no use to the renderer.
    if (!glCreateProgram || !glGenFramebuffers) {
        fail("OpenGL 2 entry points missing");
        return false;
    }
    // A new context starts with GL's default state, and the state cache may still hold values from
    // an earlier context, which would make it skip calls that are needed.
    GL::invalidateStateCache();
    g_lastError.clear();
    return true;
}

bool HeadlessGLContext::displayAvailable() {
    const char* display = std::getenv("DISPLAY");
    const char* headless = std::getenv("HOST_HEADLESS");
    // True only when DISPLAY is non-empty and HOST_HEADLESS is unset, empty or "0". For example,
    // DISPLAY=:0 with HOST_HEADLESS=1 gives false.
    return display && *display && !(headless && *headless && std::string(headless) != "0");
}

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::createWindow(int width, int height,
                                                                   const std::string& title) {
    const char* off = std::getenv("HOST_NO_GL");
    if (off && *off && std::string(off) != "0") return fail("OpenGL is turned off (HOST_NO_GL)");
    if (!glfwInit()) return fail("GLFW cannot reach the display");
    glfwDefaultWindowHints();
    // An EGL context is what lets eglGetCurrentContext below, and makeCurrent later, see the
    // window's context.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    context->_serial = ++g_lastSerial;
    context->_width = std::max(width, 1);
    context->_height = std::max(height, 1);
    // The size is held within the screen before the window is made, so the stored size is the one
    // requested from GLFW.
    holdWithinScreen(context->_width, context->_height);
    GLFWwindow* window =
        glfwCreateWindow(context->_width, context->_height, title.c_str(), nullptr, nullptr);
    if (!window) return fail("no GLFW window with an EGL context on this display");
    context->_window = window;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);  // the director paces the frames
    // This path leaves _display and _surface empty. The record is only updated when GLFW really
    // left an EGL context current.
    context->_context = eglGetCurrentContext();
    context->becameCurrent(context->_context != EGL_NO_CONTEXT);
    if (!loadEntryPoints()) return nullptr;
    return context;
}

void HeadlessGLContext::swapBuffers() {
    if (_window) {
        glfwSwapBuffers(static_cast<GLFWwindow*>(_window));
        return;
    }
    // Fence calls act on the current context, so an offscreen context that is not current does
    // nothing here.
    if (t_current.context != this) return;
    if (!glFenceSync) {
        glFinish();
        return;
    }
    // Each frame fences its own commands and then waits on the previous frame's fence. On frame 1
    // there is nothing to wait for; on frame 2 the code fences F2, waits on F1 and deletes F1.
    GLsync previous = static_cast<GLsync>(_frameFence);
    _frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The flush submits the new fence, so the next frame's wait on it can complete.
    glFlush();
    if (!previous) return;
    // Waits up to one second (1e9 ns) per try and retries only on a timeout. A signaled fence or a
    // failed wait both end the loop.
    while (glClientWaitSync(previous, 0, 1000000000) == GL_TIMEOUT_EXPIRED) {}
    glDeleteSync(previous);
}

void HeadlessGLContext::pollEvents() const {
    if (_window) glfwPollEvents();
}

bool HeadlessGLContext::shouldClose() const {
    return _window && glfwWindowShouldClose(static_cast<GLFWwindow*>(_window));
}

void HeadlessGLContext::resize(int width, int height) {
    // Offscreen pbuffers keep the size they were made with. Sizes below 1 are ignored, not
    // clamped.
    if (!_window || width < 1 || height < 1) return;
    holdWithinScreen(width, height);
    _width = width;
    _height = height;
    glfwSetWindowSize(static_cast<GLFWwindow*>(_window), width, height);
}

// glfwMakeContextCurrent reports nothing, so success on the window path is judged by asking EGL.
// Offscreen, the same pbuffer serves for both drawing and reading.
bool HeadlessGLContext::makeCurrent() const {
    bool current = false;
    if (_window) {
        glfwMakeContextCurrent(static_cast<GLFWwindow*>(_window));
        current = eglGetCurrentContext() != EGL_NO_CONTEXT;
    } else {
        current = eglMakeCurrent(_display, _surface, _surface, _context) == EGL_TRUE;
    }
    if (current) becameCurrent(true);
    return current;
}

HeadlessGLContext::~HeadlessGLContext() {
    // glDeleteSync acts on the current context, so the fence is deleted only while this context is
    // current on this thread.
    if (_frameFence && t_current.context == this) glDeleteSync(static_cast<GLsync>(_frameFence));
    becameCurrent(false);  // destroying it leaves no context current here
    if (_window) {
        // GLFW destroys the window together with its context, and the EGL teardown below is only
        // for the pbuffer path.
        glfwDestroyWindow(static_cast<GLFWwindow*>(_window));
        return;
    }
    if (!_display) return;
    // A context still current on this thread is released first, so that it can actually be
    // destroyed.
    if (eglGetCurrentContext() == _context)
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_context) eglDestroyContext(_display, _context);
    if (_surface) eglDestroySurface(_display, _surface);
}

}  // namespace cocos2d
