#pragma once
// A headless OpenGL context: Mesa's software renderer through EGL on the surfaceless platform,
// drawing into a pbuffer of the requested size, with the GL entry points loaded through GLEW.
// Creation fails cleanly (a null result and a logged reason) on a machine without EGL or Mesa,
// and when the environment sets HOST_NO_GL (to run without any GL).

#include <memory>
#include <string>

namespace cocos2d {

class HeadlessGLContext {
public:
    // Creates the context and makes it current; null when no context can be had.
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    ~HeadlessGLContext();
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    bool makeCurrent() const;
    int width() const { return _width; }
    int height() const { return _height; }

    // True when some context is current on this thread (the GL entry points may be called).
    static bool isAnyCurrent();
    // An identity of the current context (null for none): GL objects made for one context are
    // no use in another.
    static const void* currentHandle();
    // Why the last create failed ("" after a success).
    static const std::string& lastError();

private:
    HeadlessGLContext() = default;
    void* _display = nullptr;
    void* _surface = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
};

}  // namespace cocos2d
