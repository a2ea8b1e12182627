#pragma once
// The drawing surface: the frame size the shell sets, the design resolution with its policy, and
// what follows from them (scale factors, visible size and origin), plus viewport and scissor
// state. Its GL context is a desktop window's when a display is there (the window's mouse and keys
// become touch, mouse and key events), a headless pbuffer's otherwise: then swapping buffers and
// polling events do nothing, and the view never asks to close.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "platform/HeadlessGLContext.h"
#include "windows.h"

namespace cocos2d {

class Touch;

// The policies in the engine's numbering.
enum class ResolutionPolicy {
    EXACT_FIT = 0,
    NO_BORDER = 1,
    SHOW_ALL = 2,
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNKNOWN = 5
};

struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
};

class GLView : public Ref {
public:
    ~GLView() override;

    // Creates the view's OpenGL context and makes it current: a desktop window of the frame size
    // times the zoom when a display is there, else a headless one of the frame size; true when
    // the view has one. A machine without EGL or Mesa answers false and logs why.
    bool createGLContext();
    HeadlessGLContext* getGLContext() const { return _glContext.get(); }
    // A view whose frames are shown (the player's) may still wait, headless, to make its context:
    // the director makes it at the first frame with something to draw. Without this, a view
    // without a context (luarun's) gets one only when something asks for OpenGL.
    void setContextOnFirstDraw(bool wait) { _contextOnFirstDraw = wait; }
    bool isContextOnFirstDraw() const { return _contextOnFirstDraw; }

    void end() { _shouldClose = true; }
    bool isOpenGLReady() const { return _frameSize.width > 0 && _frameSize.height > 0; }
    void swapBuffers();
    void pollEvents();
    // Ended, or its window was closed.
    bool windowShouldClose() const;

    void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    virtual void setFrameZoomFactor(float factor) { _frameZoomFactor = factor; }
    float getFrameZoomFactor() const { return _frameZoomFactor; }

    // An unknown policy number, or a size with a zero side, leaves the design resolution alone.
    // The policy gives the scale from design points to frame pixels and the viewport (the design
    // area on the frame, centred: SHOW_ALL letterboxes it, NO_BORDER crops it); FIXED_HEIGHT and
    // FIXED_WIDTH widen or heighten the design area to the frame's shape. A later frame size is
    // fitted with the same request. The director's view also gives the director its window size
    // (the design size) and its projection. Until a policy is set the design size is the frame;
    // a view without a frame size yet answers the size asked for.
    void setDesignResolutionSize(float width, float height, int policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    int getResolutionPolicy() const { return static_cast<int>(_resolutionPolicy); }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

    bool setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return _contentScaleFactor; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    int getRetinaFactor() const { return 1; }
    bool isRetinaDisplay() const { return false; }

    // Sets the GL viewport over a rectangle of design points (the viewport rectangle stays the
    // design area).
    void setViewPortInPoints(float x, float y, float w, float h);
    // The design area in frame pixels (origin bottom left).
    const Rect& getViewPortRect() const { return _viewPortRect; }
    // Sets the GL scissor box over a rectangle of design points (it does not turn the scissor
    // test on). isScissorEnabled answers whether the current GL context's scissor test is on,
    // and getScissorRect its scissor box in design points (without a context: false, and the
    // box last set here).
    void setScissorInPoints(float x, float y, float w, float h);
    bool isScissorEnabled() const;
    Rect getScissorRect() const;
    // Drawable pixels per frame pixel: the zoom for a desktop window, 1 headless.
    float getFramePixelFactor() const;
    // A rectangle of frame pixels in drawable pixels.
    Rect frameToDrawable(const Rect& frameRect) const;

    void setCursorVisible(bool visible) { _cursorVisible = visible; }
    bool isCursorVisible() const { return _cursorVisible; }
    void setIMEKeyboardState(bool open) { _imeOpen = open; }
    bool isIMEKeyboardOpen() const { return _imeOpen; }

    static GLContextAttrs getGLContextAttrs();
    static void setGLContextAttrs(const GLContextAttrs& attrs);

    // ---- input from the window (frame coordinates, origin top left, platform touch ids)
    // Each call turns the points into view coordinates, updates the touches that are down and
    // dispatches one touch event through the director's event dispatcher. A touch that begins
    // takes the first free of kMaxTouches slots and its id (Touch::getID) is that slot's index;
    // the platform id keeps the slot for its moves until it ends or is cancelled, which frees
    // it. A began for an id already down, and moves or ends for ids not down, are skipped; a
    // began with every slot taken is refused with a log line.
    static constexpr int kMaxTouches = 15;
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    // The touches currently down, in the order of the slots they took as they began (the first
    // slot free then).
    std::vector<Touch*> getAllTouches() const;
    // A key went down or up: one keyboard event through the director's event dispatcher. A key
    // held down repeats its press without a keyboard event. A press of the delete key
    // (backspace), repeats included, also deletes backward in the input method, and one of the
    // return key (enter) types its "\n".
    void handleKeyEvent(int keyCode, bool isPressed, bool isRepeat = false);
    // Characters typed (UTF-8) go to the input method.
    void handleCharInput(const std::string& text);
    // The mouse at the window's cursor: one mouse event (EventMouse::MouseEventType) through the
    // director's event dispatcher, its cursor in view coordinates with y up. A press or release
    // carries its button; a move carries the button held down (left before right before middle),
    // or none (-1); a wheel turn carries its scroll.
    void handleMouseEvent(int type, int button, float scrollX = 0, float scrollY = 0);

protected:
    GLView() = default;
    void updateDesignResolutionSize();
    // Sends the window's mouse and keys to the view (GLViewWindow.cpp): the window's callbacks
    // queue them, and pollEvents dispatches them once the window is polled.
    void listenToWindow();
    void queueWindowInput(std::function<void()> input);
    void dispatchWindowInput();
    // The height of the strip the window's own menu bar takes above the frame (0: none).
    virtual int menuStripHeight() const { return 0; }
    // Draws what the window shows over the frame (its menu bar) before it is presented.
    virtual void drawWindowDecorations() {}
    // The window's client area follows the frame size and zoom.
    void resizeWindowToFrame();
    // Ends (or cancels) the touches of the ids that are down, then dispatches them.
    void handleTouchesOfEndOrCancel(int code, int num, intptr_t ids[], float xs[], float ys[]);
    Vec2 frameToView(float x, float y) const;

    std::string _viewName;
    Size _frameSize;
    Size _designResolutionSize;
    Size _designRequest;  // the design size as asked for (FIXED_* policies widen the other)
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    Rect _viewPortRect;
    Rect _scissorRect;  // frame pixels
    float _frameZoomFactor = 1.0f;
    float _contentScaleFactor = 1.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    bool _shouldClose = false;
    bool _cursorVisible = true;
    bool _imeOpen = false;
    std::map<intptr_t, int> _touchesDown;           // platform id of a finger down -> its slot
    std::array<Touch*, kMaxTouches> _touchSlots{};  // each retained while its finger is down
    std::unique_ptr<HeadlessGLContext> _glContext;
    bool _contextOnFirstDraw = false;
    // The window's cursor (window coordinates) and whether its left button is down (a touch).
    float _mouseX = 0, _mouseY = 0;
    bool _mouseTouching = false;
    unsigned _mouseButtonsDown = 0;  // bit n: button n is down
    // The window's buttons pressed for the game, as the window reports them (before the queued
    // input reaches the game): while one is held the pointer stays the game's, on the strip too.
    unsigned _windowButtonsForGame = 0;
    std::vector<std::function<void()>> _windowInput;

    friend struct GLViewWindowEvents;
};

// What the desktop view's window answers to the text-input message (kTextInputMessage with the
// word parameter kTextInputParam and the record's address): it shows title and message in a box
// with a text field that starts with value, and leaves the entered text in value when the user
// confirms. Headless, nothing is shown and value stays.
struct GLViewTextInput {
    std::string title;
    std::string message;
    std::string value;
};
constexpr unsigned int kTextInputMessage = 0x300;
constexpr unsigned int kTextInputParam = 998;

// The desktop view: a top-level window of the frame size times the zoom. A view made "full
// screen" takes the default frame size.
class GLViewImpl : public GLView {
public:
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* createWithFullScreen(const std::string& viewName);
    static GLViewImpl* createWithRect(const std::string& viewName, Rect rect,
                                      float frameZoomFactor = 1.0f);
    ~GLViewImpl() override;

    HWND getWin32Window() const { return _window; }
    void setFrameZoomFactor(float zoomFactor) override;
    bool isFullScreen() const { return _fullScreen; }

protected:
    int menuStripHeight() const override;
    void drawWindowDecorations() override;

private:
    GLViewImpl() = default;
    void resizeWindow();
    // The window's own procedure: it answers the text-input message.
    static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND _window = nullptr;
    bool _fullScreen = false;
};

}  // namespace cocos2d
