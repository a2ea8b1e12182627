#pragma once

#include <string>

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "windows.h"

namespace cocos2d {

struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
};

// The view the engine draws in. Headless here: it keeps its frame size and zoom.
class GLView : public Ref {
public:
    static void setGLContextAttrs(GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const Size& getFrameSize() const { return _frameSize; }
    virtual void setFrameSize(float width, float height) { _frameSize = Size(width, height); }
    virtual void setFrameZoomFactor(float zoomFactor) { _frameZoomFactor = zoomFactor; }
    float getFrameZoomFactor() const { return _frameZoomFactor; }
    const std::string& getViewName() const { return _viewName; }

protected:
    GLView() = default;

    Size _frameSize;
    float _frameZoomFactor = 1.0f;
    std::string _viewName;
};

// The desktop view: a top-level window of the frame size times the zoom.
class GLViewImpl : public GLView {
public:
    static GLViewImpl* createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor = 1.0f);
    ~GLViewImpl() override;

    HWND getWin32Window() const { return _window; }
    void setFrameZoomFactor(float zoomFactor) override;

private:
    GLViewImpl() = default;
    void resizeWindow();

    HWND _window = nullptr;
};

}  // namespace cocos2d
