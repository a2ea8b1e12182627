#include "platform/GLView.h"

#include <new>

namespace cocos2d {

namespace {
GLContextAttrs g_contextAttrs{5, 6, 5, 0, 16, 0};
}

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor) {
    auto* view = new (std::nothrow) GLViewImpl();
    if (!view) {
        return nullptr;
    }
    view->_viewName = viewName;
    view->_frameSize = rect.size;
    view->_frameZoomFactor = frameZoomFactor;
    const RECT windowRect{static_cast<LONG>(rect.origin.x), static_cast<LONG>(rect.origin.y),
                          static_cast<LONG>(rect.origin.x + rect.size.width * frameZoomFactor),
                          static_cast<LONG>(rect.origin.y + rect.size.height * frameZoomFactor)};
    view->_window = CreateWindowExW(0, u"GLFW30", nullptr, 0, windowRect.left, windowRect.top,
                                    windowRect.right - windowRect.left, windowRect.bottom - windowRect.top, nullptr,
                                    nullptr, nullptr, nullptr);
    view->autorelease();
    return view;
}

GLViewImpl::~GLViewImpl() {
    if (_window) {
        DestroyWindow(_window);
    }
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    GLView::setFrameZoomFactor(zoomFactor);
    resizeWindow();
}

void GLViewImpl::resizeWindow() {
    RECT rect{};
    if (GetWindowRect(_window, &rect)) {
        MoveWindow(_window, rect.left, rect.top, static_cast<int>(_frameSize.width * _frameZoomFactor),
                   static_cast<int>(_frameSize.height * _frameZoomFactor), TRUE);
    }
}

}  // namespace cocos2d
