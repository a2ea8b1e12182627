/*
 * Turns a frame size, zoom and design resolution into the view's GL context, window size, scale
 * factors, viewport and scissor box, and wraps a top-level window for the desktop view.
 * setFrameSize and setDesignResolutionSize both end in updateDesignResolutionSize, which derives
 * _scaleX, _scaleY and _viewPortRect. The viewport and scissor setters then read those values to
 * map design points to frame pixels, and the zoom maps frame pixels to drawable pixels. The
 * context attributes are one value shared by every view, not a per-view setting.
 */
#include "platform/GLView.h"

#include <algorithm>
#include <new>

#include <GL/glew.h>

#include <cmath>

#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "base/Touch.h"
#include "desktop.h"

namespace cocos2d {

namespace {
// Used when no frame size has been set yet (createGLContext) and as the size of a view made by
// create.
const Size kDefaultFrame(960, 640);
// Process-wide: setGLContextAttrs overwrites it for every view at once.
GLContextAttrs g_contextAttrs{5, 6, 5, 0, 16, 0};

// A window extent or position in whole pixels. One beyond 2^29 pixels (no window comes near) is
// held there, leaving room for the sums and differences taken of it, and one that is not a
// number is none.
int pixelExtent(float pixels) {
    // 2^29 is 536870912; twice that is 2^30, which still fits in an int, so adding or subtracting
    // two held extents cannot overflow.
    constexpr int kLimit = 1 << 29;
    return heldToInt(pixels, -kLimit, kLimit);
}
}  // namespace

// The view holds one reference for each occupied slot. Slots still filled here belong to fingers
// that never ended or were cancelled, so only those references are dropped.
GLView::~GLView() {
    for (Touch* touch : _touchSlots)
        if (touch) touch->release();  // fingers still down
}

bool GLView::createGLContext() {
    // A second call keeps the existing context and only makes it current again; the result is
    // whether that succeeded.
    if (_glContext) return _glContext->makeCurrent();
    // A frame with a zero side falls back to the default, so a view with no frame size yet gets a
    // 960x640 context.
    const Size size = _frameSize.width > 0 && _frameSize.height > 0 ? _frameSize : kDefaultFrame;
    if (HeadlessGLContext::displayAvailable()) {
        // A zero or negative zoom would give an empty window, so it counts as 1.
        const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
        // Window pixels are the frame times the zoom: a 960x640 frame at zoom 1.5 opens 1440x960.
        _glContext = HeadlessGLContext::createWindow(pixelExtent(size.width * zoom),
                                                     pixelExtent(size.height * zoom), _viewName);
        if (_glContext) {
            // Only a real window has callbacks to hook; the headless path below skips this.
            listenToWindow();
            return true;
        }
        // No window on this display: the frames are drawn headless all the same.
    }
    // The headless surface is unzoomed, which matches getFramePixelFactor answering 1 when there
    // is no window.
    _glContext = HeadlessGLContext::create(pixelExtent(size.width), pixelExtent(size.height));
    return _glContext != nullptr;
}

void GLView::swapBuffers() {
    if (!_glContext) return;
    // The menu strip is drawn into the back buffer before the swap, so it is presented on top of
    // the frame.
    if (_glContext->window()) drawWindowDecorations();
    _glContext->swapBuffers();
}

void GLView::pollEvents() {
    if (!_glContext) return;
    _glContext->pollEvents();
    // The context's poll runs the window callbacks, which only queue input; the queue is delivered
    // here, after polling and before posted messages.
    dispatchWindowInput();
    win32_standin::dispatchPostedMessages();
}

bool GLView::windowShouldClose() const {
    return _shouldClose || (_glContext && _glContext->shouldClose());
}

void GLView::resizeWindowToFrame() {
    if (!_glContext || !_glContext->window()) return;
    const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
    // The strip's height is added below the zoomed frame height, so the area under the strip still
    // spans frame size times zoom.
    _glContext->resize(pixelExtent(_frameSize.width * zoom),
                       pixelExtent(_frameSize.height * zoom) + menuStripHeight());
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // With no policy yet, the design area is the whole frame at scale 1. With a policy,
    // updateDesignResolutionSize refits the stored request to the new frame.
    if (_resolutionPolicy == ResolutionPolicy::UNKNOWN) {
        _designResolutionSize = _frameSize;
        _viewPortRect = Rect(0, 0, width, height);
        _scaleX = _scaleY = 1.0f;
    }
    updateDesignResolutionSize();
    resizeWindowToFrame();
}

void GLView::setDesignResolutionSize(float width, float height, int policy) {
    // Writing !(x > 0) also rejects NaN. Valid policies are 0 to 4, from EXACT_FIT to FIXED_WIDTH.
    if (!(width > 0) || !(height > 0) || policy < 0 ||
        policy >= static_cast<int>(ResolutionPolicy::UNKNOWN))
        return;
    _designRequest = Size(width, height);
    // Assigned here so that getDesignResolutionSize answers the request even while the fit below
    // cannot run because there is no frame size yet.
    _designResolutionSize = _designRequest;  // also before a frame size is known
    _resolutionPolicy = static_cast<ResolutionPolicy>(policy);
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    // Without all of these, the scales and viewport keep their previous values.
    if (_frameSize.width > 0 && _frameSize.height > 0 && _designRequest.width > 0 &&
        _designRequest.height > 0 && _resolutionPolicy != ResolutionPolicy::UNKNOWN) {
        // Restarting from the request on each call stops a FIXED_* widening from an earlier frame
        // from carrying into the next fit.
        _designResolutionSize = _designRequest;
        // EXACT_FIT keeps these two independent scales, so the design area stretches over the
        // whole frame.
        _scaleX = _frameSize.width / _designResolutionSize.width;
        _scaleY = _frameSize.height / _designResolutionSize.height;
        switch (_resolutionPolicy) {
            case ResolutionPolicy::NO_BORDER:
                // Frame 1200x600, design 960x640: sx is 1.25 and sy is 0.9375. NO_BORDER takes
                // 1.25, which gives an 1200x800 area cropped at the top and bottom. SHOW_ALL takes
                // 0.9375, which gives a 900x600 area with 150-pixel bars at the sides.
                _scaleX = _scaleY = std::max(_scaleX, _scaleY);
                break;
            case ResolutionPolicy::SHOW_ALL:
                _scaleX = _scaleY = std::min(_scaleX, _scaleY);
                break;
            case ResolutionPolicy::FIXED_HEIGHT:
                _scaleX = _scaleY;
                // Same frame and design with FIXED_HEIGHT: the scale is 0.9375 and the width
                // becomes ceil(1200 / 0.9375) = 1280, so the area fills the frame.
                _designResolutionSize.width = std::ceil(_frameSize.width / _scaleX);
                break;
            case ResolutionPolicy::FIXED_WIDTH:
                _scaleY = _scaleX;
                _designResolutionSize.height = std::ceil(_frameSize.height / _scaleY);
                break;
            default:
                break;
        }
        const float w = _designResolutionSize.width * _scaleX;
        const float h = _designResolutionSize.height * _scaleY;
        // Centred on the frame: SHOW_ALL in the example gets origin (150, 0); NO_BORDER gets (0,
        // -100), because h is 800.
        _viewPortRect = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
    }
    // The director draws over the design area of its own view.
    Director* director = Director::getInstance();
    // Only the director's current view feeds the director. The size check keeps a zero design
    // size, from a view with no frame and no policy, away from it.
    if (director->getOpenGLView() == this && _designResolutionSize.width > 0 &&
        _designResolutionSize.height > 0) {
        director->setWinSize(_designResolutionSize);
        director->setGLDefaultValues();
    }
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // Under NO_BORDER only the part of the design area on the frame is visible. In the example
        // that is 1200/1.25 by 600/1.25, or 960x480, with origin (0, 80).
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _frameSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _frameSize.height / _scaleY) / 2);
    }
    return Vec2(0, 0);
}

bool GLView::setContentScaleFactor(float factor) {
    // Rejects zero, negative and NaN factors, leaving the old factor in place.
    if (!(factor > 0)) return false;
    _contentScaleFactor = factor;
    return true;
}

float GLView::getFramePixelFactor() const {
    // Drawable pixels differ from frame pixels only for a real window with a positive zoom.
    if (_glContext && _glContext->window() && _frameZoomFactor > 0) return _frameZoomFactor;
    return 1.0f;
}

Rect GLView::frameToDrawable(const Rect& r) const {
    const float f = getFramePixelFactor();
    return Rect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

namespace {
// The whole pixel, cut toward zero as the engine's cast does, held within GLint (GL holds a
// viewport to what it can take).
GLint pixel(float v) { return heldToInt<GLint>(std::trunc(v)); }
}  // namespace

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    // Without a current context there is no GL state to set, so the call does nothing.
    if (!HeadlessGLContext::isAnyCurrent()) return;
    // Design points go to frame pixels (scale plus viewport offset), then to drawable pixels
    // (zoom), then are truncated for GL.
    const Rect r =
        frameToDrawable(Rect(x * _scaleX + _viewPortRect.origin.x,
                             y * _scaleY + _viewPortRect.origin.y, w * _scaleX, h * _scaleY));
    glViewport(pixel(r.origin.x), pixel(r.origin.y), pixel(r.size.width), pixel(r.size.height));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    // Stored before the context check, so getScissorRect can still answer when no context is
    // current.
    _scissorRect = Rect(x * _scaleX + _viewPortRect.origin.x, y * _scaleY + _viewPortRect.origin.y,
                        w * _scaleX, h * _scaleY);
    if (!HeadlessGLContext::isAnyCurrent()) return;
    const Rect r = frameToDrawable(_scissorRect);
    glScissor(pixel(r.origin.x), pixel(r.origin.y), pixel(r.size.width), pixel(r.size.height));
}

bool GLView::isScissorEnabled() const {
    // Short-circuits so that glIsEnabled is only called with a current context.
    return HeadlessGLContext::isAnyCurrent() && glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

Rect GLView::getScissorRect() const {
    Rect box = _scissorRect;  // frame pixels
    if (HeadlessGLContext::isAnyCurrent()) {
        GLint b[4] = {};
        // GL reports the box in drawable pixels. Dividing by the factor gives frame pixels, and
        // the lines below undo the mapping of setScissorInPoints to give design points.
        glGetIntegerv(GL_SCISSOR_BOX, b);
        const float f = getFramePixelFactor();
        box = Rect(static_cast<float>(b[0]) / f, static_cast<float>(b[1]) / f,
                   static_cast<float>(b[2]) / f, static_cast<float>(b[3]) / f);
    }
    // A zero scale is treated as 1 so the division below is defined.
    const float sx = _scaleX != 0 ? _scaleX : 1.0f, sy = _scaleY != 0 ? _scaleY : 1.0f;
    return Rect((box.origin.x - _viewPortRect.origin.x) / sx,
                (box.origin.y - _viewPortRect.origin.y) / sy, box.size.width / sx,
                box.size.height / sy);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, Rect rect,
                                       float frameZoomFactor) {
    // An allocation failure answers null instead of throwing.
    auto* view = new (std::nothrow) GLViewImpl();
    if (!view) return nullptr;
    view->_viewName = viewName;
    view->_frameZoomFactor = frameZoomFactor;
    // Fits the design area and tells the director before the window exists. resizeWindowToFrame
    // returns early here because there is no context yet.
    view->setFrameSize(rect.size.width, rect.size.height);
    // The right and bottom edges are the origin plus the zoomed size, each held separately; the
    // window's width and height are their differences.
    const RECT windowRect{pixelExtent(rect.origin.x), pixelExtent(rect.origin.y),
                          pixelExtent(rect.origin.x + rect.size.width * frameZoomFactor),
                          pixelExtent(rect.origin.y + rect.size.height * frameZoomFactor)};
    view->_window =
        CreateWindowExW(0, u"GLFW30", nullptr, 0, windowRect.left, windowRect.top,
                        windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                        nullptr, nullptr, nullptr, nullptr);
    // Replaces the class's procedure with windowProc, so the window answers the text-input
    // message.
    SetWindowLongW(view->_window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProc));
    // The caller must retain the view to keep it past the autorelease pool's drain.
    view->autorelease();
    return view;
}

GLViewImpl::~GLViewImpl() {
    // The window made in createWithRect lives and dies with the view.
    if (_window) DestroyWindow(_window);
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    GLView::setFrameZoomFactor(zoomFactor);
    // Resizes the outer window in place first, then, when a GL window exists, the context's window
    // including the menu strip.
    resizeWindow();
    resizeWindowToFrame();
}

LRESULT GLViewImpl::windowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // Any other message, or a null record, answers 0 and does nothing. Otherwise the answer is 1
    // exactly when desktopTextInput reports true.
    if (message != kTextInputMessage || wParam != kTextInputParam || !lParam) return 0;
    auto* request = reinterpret_cast<GLViewTextInput*>(lParam);
    return win32_standin::desktopTextInput(request->title, request->message, request->value) ? 1
                                                                                             : 0;
}

int GLViewImpl::menuStripHeight() const { return win32_standin::menuStripHeight(_window); }

void GLViewImpl::drawWindowDecorations() { win32_standin::drawMenuStrip(_window); }

void GLViewImpl::resizeWindow() {
    RECT rect{};
    // The window keeps its top-left corner and only takes the zoomed frame size, and only when its
    // current rectangle can be read.
    if (GetWindowRect(_window, &rect)) {
        MoveWindow(_window, rect.left, rect.top, pixelExtent(_frameSize.width * _frameZoomFactor),
                   pixelExtent(_frameSize.height * _frameZoomFactor), TRUE);
    }
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    // The default 960x640 frame at (0, 0) with zoom 1.
    return createWithRect(viewName, Rect(0, 0, kDefaultFrame.width, kDefaultFrame.height));
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) {
    GLViewImpl* view = create(viewName);
    // Only the flag changes; the size stays the default frame.
    if (view) view->_fullScreen = true;
    return view;
}

}  // namespace cocos2d
