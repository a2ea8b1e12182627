#include "platform/GLView.h"

#include <algorithm>
#include <new>

#include "base/Touch.h"

namespace cocos2d {

namespace {
const Size kDefaultFrame(960, 640);
GLContextAttrs g_contextAttrs{5, 6, 5, 0, 16, 0};
}  // namespace

GLView::~GLView() {
    for (auto& [id, touch] : _touchesDown) touch->release();  // fingers still down
}

bool GLView::createGLContext() {
    if (_glContext) return _glContext->makeCurrent();
    const Size size = _frameSize.width > 0 && _frameSize.height > 0 ? _frameSize : kDefaultFrame;
    if (HeadlessGLContext::displayAvailable()) {
        const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
        _glContext = HeadlessGLContext::createWindow(
            static_cast<int>(size.width * zoom), static_cast<int>(size.height * zoom), _viewName);
        if (_glContext) {
            listenToWindow();
            return true;
        }
        // No window on this display: the frames are drawn headless all the same.
    }
    _glContext =
        HeadlessGLContext::create(static_cast<int>(size.width), static_cast<int>(size.height));
    return _glContext != nullptr;
}

void GLView::swapBuffers() {
    if (_glContext) _glContext->swapBuffers();
}

void GLView::pollEvents() {
    if (_glContext) _glContext->pollEvents();
}

bool GLView::windowShouldClose() const {
    return _shouldClose || (_glContext && _glContext->shouldClose());
}

void GLView::resizeWindowToFrame() {
    if (!_glContext || !_glContext->window()) return;
    const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
    _glContext->resize(static_cast<int>(_frameSize.width * zoom),
                       static_cast<int>(_frameSize.height * zoom));
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    _viewPortRect = Rect(0, 0, width, height);
    updateDesignResolutionSize();
    resizeWindowToFrame();
}

void GLView::setDesignResolutionSize(float width, float height, int policy) {
    if (width <= 0 || height <= 0 || policy < 0 ||
        policy >= static_cast<int>(ResolutionPolicy::UNKNOWN))
        return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = static_cast<ResolutionPolicy>(policy);
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _designResolutionSize.width <= 0 ||
        _designResolutionSize.height <= 0 || _resolutionPolicy == ResolutionPolicy::UNKNOWN) {
        return;
    }
    _scaleX = _frameSize.width / _designResolutionSize.width;
    _scaleY = _frameSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designResolutionSize.width = _frameSize.width / _scaleX;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = _frameSize.height / _scaleY;
            break;
        default:
            break;
    }
    const float w = _designResolutionSize.width * _scaleX;
    const float h = _designResolutionSize.height * _scaleY;
    _viewPortRect = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return _designResolutionSize.width > 0 ? _designResolutionSize : _frameSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _frameSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _frameSize.height / _scaleY) / 2);
    }
    return Vec2(0, 0);
}

bool GLView::setContentScaleFactor(float factor) {
    if (!(factor > 0)) return false;
    _contentScaleFactor = factor;
    return true;
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    _viewPortRect = Rect(x * _scaleX, y * _scaleY, w * _scaleX, h * _scaleY);
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    _scissorEnabled = true;
    _scissorRect = Rect(x, y, w, h);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, Rect rect,
                                       float frameZoomFactor) {
    auto* view = new (std::nothrow) GLViewImpl();
    if (!view) return nullptr;
    view->_viewName = viewName;
    view->_frameZoomFactor = frameZoomFactor;
    view->setFrameSize(rect.size.width, rect.size.height);
    const RECT windowRect{static_cast<LONG>(rect.origin.x), static_cast<LONG>(rect.origin.y),
                          static_cast<LONG>(rect.origin.x + rect.size.width * frameZoomFactor),
                          static_cast<LONG>(rect.origin.y + rect.size.height * frameZoomFactor)};
    view->_window =
        CreateWindowExW(0, u"GLFW30", nullptr, 0, windowRect.left, windowRect.top,
                        windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                        nullptr, nullptr, nullptr, nullptr);
    view->autorelease();
    return view;
}

GLViewImpl::~GLViewImpl() {
    if (_window) DestroyWindow(_window);
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    GLView::setFrameZoomFactor(zoomFactor);
    resizeWindow();
    resizeWindowToFrame();
}

void GLViewImpl::resizeWindow() {
    RECT rect{};
    if (GetWindowRect(_window, &rect)) {
        MoveWindow(_window, rect.left, rect.top,
                   static_cast<int>(_frameSize.width * _frameZoomFactor),
                   static_cast<int>(_frameSize.height * _frameZoomFactor), TRUE);
    }
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, kDefaultFrame.width, kDefaultFrame.height));
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) {
    GLViewImpl* view = create(viewName);
    if (view) view->_fullScreen = true;
    return view;
}

}  // namespace cocos2d
