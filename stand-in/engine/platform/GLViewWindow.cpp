// The desktop window's input: its left mouse button is the one finger of a touch (id 0), every
// button, move and wheel turn is also a mouse event, its keys are key events in the engine's key
// codes and the characters it types go to the input method. Window coordinates are divided by
// the zoom to give frame coordinates. As on Windows, the game window's own window procedure (which
// the player hooks) sees the function keys and the dropped files first, and the desktop window
// stays where that window is moved. Minimizing the window sends the game to the background.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventTypes.h"
#include "base/ccUTF8.h"
#include "desktop.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "win32_control.h"
#include "windows.h"

namespace cocos2d {

namespace {

// The engine's key code of a window key; 0 (none) for keys it has no code for.
int engineKeyCode(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return 124 + (key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return 76 + (key - GLFW_KEY_0);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 47 + (key - GLFW_KEY_F1);
    switch (key) {
        case GLFW_KEY_PAUSE:
            return 1;
        case GLFW_KEY_SCROLL_LOCK:
            return 2;
        case GLFW_KEY_PRINT_SCREEN:
            return 3;
        case GLFW_KEY_ESCAPE:
            return 6;
        case GLFW_KEY_BACKSPACE:
            return 7;
        case GLFW_KEY_TAB:
            return 8;
        case GLFW_KEY_ENTER:
            return 35;
        case GLFW_KEY_CAPS_LOCK:
            return 11;
        case GLFW_KEY_LEFT_SHIFT:
            return 12;
        case GLFW_KEY_RIGHT_SHIFT:
            return 13;
        case GLFW_KEY_LEFT_CONTROL:
            return 14;
        case GLFW_KEY_RIGHT_CONTROL:
            return 15;
        case GLFW_KEY_LEFT_ALT:
            return 16;
        case GLFW_KEY_RIGHT_ALT:
            return 17;
        case GLFW_KEY_MENU:
            return 18;
        case GLFW_KEY_INSERT:
            return 20;
        case GLFW_KEY_HOME:
            return 21;
        case GLFW_KEY_PAGE_UP:
            return 22;
        case GLFW_KEY_DELETE:
            return 23;
        case GLFW_KEY_END:
            return 24;
        case GLFW_KEY_PAGE_DOWN:
            return 25;
        case GLFW_KEY_LEFT:
            return 26;
        case GLFW_KEY_RIGHT:
            return 27;
        case GLFW_KEY_UP:
            return 28;
        case GLFW_KEY_DOWN:
            return 29;
        case GLFW_KEY_NUM_LOCK:
            return 30;
        case GLFW_KEY_KP_ADD:
            return 31;
        case GLFW_KEY_KP_SUBTRACT:
            return 32;
        case GLFW_KEY_KP_MULTIPLY:
            return 33;
        case GLFW_KEY_KP_DIVIDE:
            return 34;
        case GLFW_KEY_KP_ENTER:
            return 35;
        case GLFW_KEY_SPACE:
            return 59;
        case GLFW_KEY_APOSTROPHE:
            return 67;
        case GLFW_KEY_COMMA:
            return 72;
        case GLFW_KEY_MINUS:
            return 73;
        case GLFW_KEY_PERIOD:
            return 74;
        case GLFW_KEY_SLASH:
            return 75;
        case GLFW_KEY_SEMICOLON:
            return 87;
        case GLFW_KEY_EQUAL:
            return 89;
        case GLFW_KEY_LEFT_BRACKET:
            return 119;
        case GLFW_KEY_BACKSLASH:
            return 120;
        case GLFW_KEY_RIGHT_BRACKET:
            return 121;
        case GLFW_KEY_GRAVE_ACCENT:
            return 123;
        default:
            return 0;
    }
}

GLView* windowViewOf(GLFWwindow* window) {
    return static_cast<GLView*>(glfwGetWindowUserPointer(window));
}

// The Windows window of the view, for the messages its procedure gets; null for a view without.
HWND win32WindowOf(GLView* view) {
    auto* impl = dynamic_cast<GLViewImpl*>(view);
    return impl ? impl->getWin32Window() : nullptr;
}

void followMovedWindow(HWND, const RECT& rect, void* user) {
    auto* window = static_cast<GLFWwindow*>(user);
    int x = 0, y = 0;
    glfwGetWindowPos(window, &x, &y);
    if (x != rect.left || y != rect.top) glfwSetWindowPos(window, rect.left, rect.top);
}

}  // namespace

// Friend of the view: turns the window's callbacks into the view's input.
struct GLViewWindowEvents {
    static void dispatchMouse(GLView* view, EventMouse::MouseEventType type, int button,
                              float scrollX = 0, float scrollY = 0) {
        view->handleMouseEvent(static_cast<int>(type), button, scrollX, scrollY);
    }

    static void touch(GLView* view, int phase) {
        const float zoom = view->_frameZoomFactor > 0 ? view->_frameZoomFactor : 1.0f;
        intptr_t id = 0;
        float x = view->_mouseX / zoom, y = view->_mouseY / zoom;
        if (phase == 0) view->handleTouchesBegin(1, &id, &x, &y);
        if (phase == 1) view->handleTouchesMove(1, &id, &x, &y);
        if (phase == 2) view->handleTouchesEnd(1, &id, &x, &y);
    }

    // The view of the window, when the game takes the pointer (or, for a release, always: a
    // touch that began ends).
    static GLView* pointerView(GLFWwindow* window, bool release = false) {
        GLView* view = windowViewOf(window);
        if (!view || release) return view;
        return win32_standin::desktopTakesPointer(win32WindowOf(view)) ? nullptr : view;
    }

    static GLView* keysView(GLFWwindow* window) {
        GLView* view = windowViewOf(window);
        return view && !win32_standin::desktopTakesKeys(win32WindowOf(view)) ? view : nullptr;
    }

    // The view of the window, when the game has the pointer: a button pressed for the game is
    // held (the window keeps the pointer for it, as a captured mouse), or the pointer is not the
    // menus' or a box's.
    static GLView* heldOrPointerView(GLFWwindow* window) {
        GLView* view = windowViewOf(window);
        return view && view->_windowButtonsForGame ? view : pointerView(window);
    }

    static void onButton(GLFWwindow* window, int button, int action, int) {
        const bool press = action == GLFW_PRESS;
        GLView* view = press ? heldOrPointerView(window) : pointerView(window, true);
        if (!view) return;
        const unsigned held = button >= 0 && button < 32 ? 1u << button : 0u;
        if (press)
            view->_windowButtonsForGame |= held;
        else
            view->_windowButtonsForGame &= ~held;
        view->queueWindowInput([view, button, press] {
            if (button == GLFW_MOUSE_BUTTON_LEFT && press != view->_mouseTouching) {
                view->_mouseTouching = press;
                touch(view, press ? 0 : 2);
            }
            // A release whose press the game did not get (on the menu strip, a menu or a box)
            // is not the game's either.
            const unsigned bit = button >= 0 && button < 32 ? 1u << button : 0u;
            if (!press && !(view->_mouseButtonsDown & bit)) return;
            dispatchMouse(view,
                          press ? EventMouse::MouseEventType::MOUSE_DOWN
                                : EventMouse::MouseEventType::MOUSE_UP,
                          button);
        });
    }

    static void onCursor(GLFWwindow* window, double x, double y) {
        GLView* view = windowViewOf(window);
        if (!view) return;
        const float strip = static_cast<float>(win32_standin::menuStripHeight(win32WindowOf(view)));
        const bool forGame = heldOrPointerView(window) != nullptr;
        view->queueWindowInput([view, x, y, strip, forGame] {
            view->_mouseX = static_cast<float>(x);
            view->_mouseY = static_cast<float>(y) - strip;
            if (!forGame) return;
            if (view->_mouseTouching) touch(view, 1);
            dispatchMouse(view, EventMouse::MouseEventType::MOUSE_MOVE, -1);
        });
    }

    static void onScroll(GLFWwindow* window, double x, double y) {
        GLView* view = heldOrPointerView(window);
        if (!view) return;
        view->queueWindowInput([view, x, y] {
            dispatchMouse(view, EventMouse::MouseEventType::MOUSE_SCROLL, -1, static_cast<float>(x),
                          -static_cast<float>(y));
        });
    }

    static void onKey(GLFWwindow* window, int key, int, int action, int) {
        GLView* view = keysView(window);
        if (!view) return;
        view->queueWindowInput([view, key, action] {
            HWND hwnd = win32WindowOf(view);
            if (hwnd && action == GLFW_PRESS && key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
                SendMessageW(hwnd, WM_KEYDOWN, static_cast<WPARAM>(0x70 + (key - GLFW_KEY_F1)), 0);
            const int code = engineKeyCode(key);
            if (code != 0)
                view->handleKeyEvent(code, action != GLFW_RELEASE, action == GLFW_REPEAT);
        });
    }

    static void onChar(GLFWwindow* window, unsigned int codepoint) {
        GLView* view = keysView(window);
        std::u16string utf16;
        if (codepoint < 0x10000) {
            utf16.push_back(static_cast<char16_t>(codepoint));
        } else if (codepoint <= 0x10FFFF) {
            utf16.push_back(static_cast<char16_t>(0xD800 + ((codepoint - 0x10000) >> 10)));
            utf16.push_back(static_cast<char16_t>(0xDC00 + ((codepoint - 0x10000) & 0x3FF)));
        }
        std::string text;
        if (view && !utf16.empty() && StringUtils::UTF16ToUTF8(utf16, text))
            view->queueWindowInput([view, text] { view->handleCharInput(text); });
    }

    // Dropped files reach a window that accepts them as a drop message.
    static void onDrop(GLFWwindow* window, int count, const char** paths) {
        GLView* view = windowViewOf(window);
        HWND hwnd = view ? win32WindowOf(view) : nullptr;
        if (!hwnd || count < 1 || !win32_standin::acceptsFiles(hwnd)) return;
        std::vector<std::u16string> files;
        for (int k = 0; k < count; ++k) files.push_back(win32_standin::utf8ToUtf16(paths[k]));
        PostMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(win32_standin::makeDrop(files)),
                     0);
    }

    // A minimized window is a game in the background: its application stops the frames (and its
    // music) until the window is shown again.
    static void onIconify(GLFWwindow* window, int iconified) {
        GLView* view = windowViewOf(window);
        if (!view) return;
        view->queueWindowInput([iconified] {
            Application* app = Application::getInstance();
            if (!app) return;
            if (iconified)
                app->suspendGame();
            else
                app->resumeGame();
        });
    }

    static void onMoved(GLFWwindow* window, int x, int y) {
        GLView* view = windowViewOf(window);
        if (HWND hwnd = view ? win32WindowOf(view) : nullptr)
            win32_standin::placeWindow(hwnd, x, y);
    }
};

void GLView::listenToWindow() {
    auto* window = static_cast<GLFWwindow*>(_glContext ? _glContext->window() : nullptr);
    if (!window) return;
    glfwSetWindowUserPointer(window, this);
    glfwSetMouseButtonCallback(window, &GLViewWindowEvents::onButton);
    glfwSetCursorPosCallback(window, &GLViewWindowEvents::onCursor);
    glfwSetScrollCallback(window, &GLViewWindowEvents::onScroll);
    glfwSetKeyCallback(window, &GLViewWindowEvents::onKey);
    glfwSetCharCallback(window, &GLViewWindowEvents::onChar);
    glfwSetDropCallback(window, &GLViewWindowEvents::onDrop);
    glfwSetWindowPosCallback(window, &GLViewWindowEvents::onMoved);
    glfwSetWindowIconifyCallback(window, &GLViewWindowEvents::onIconify);
    if (HWND hwnd = win32WindowOf(this)) {
        win32_standin::setWindowMoved(hwnd, &followMovedWindow, window);
        // The window's menu bar takes a strip above the frame: the window grows by it.
        win32_standin::showOnDesktop(hwnd, window);
        resizeWindowToFrame();
    }
}

void GLView::queueWindowInput(std::function<void()> input) {
    _windowInput.push_back(std::move(input));
}

void GLView::dispatchWindowInput() {
    std::vector<std::function<void()>> input;
    input.swap(_windowInput);
    for (const auto& dispatch : input) dispatch();
}

}  // namespace cocos2d
