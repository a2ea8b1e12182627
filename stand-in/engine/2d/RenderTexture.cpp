/*
 * Builds and drives an off-screen framebuffer target. Init makes the texture, the framebuffer and
 * the sprite that shows the texture. begin pushes the director's matrices and opens a renderer
 * group, and end closes that group with the framebuffer bound, then pops the matrices. Clears, the
 * group close and pixel read-back all go through inTarget, which saves the current framebuffer
 * binding and viewport, binds the target, sets the viewport from the virtual-viewport fields and
 * restores both afterwards. inTarget does nothing when the target's context is not current.
 * newImage and saveToFile build on the read-back.
 */
#include "2d/RenderTexture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/PixelStoreScope.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {

// Shared ending for the creates: a built and initialised target is autoreleased and returned; a
// failed one is deleted and null is returned.
RenderTexture* made(RenderTexture* rt, bool ok) {
    if (rt && ok) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

// Clears the bound target with these values, leaving GL's clear values as they were (the
// window's frames clear with theirs).
void clearWith(const Color4F& colour, float depth, int stencil, GLbitfield mask) {
    GLfloat oldColour[4] = {}, oldDepth = 1;
    GLint oldStencil = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClearDepth(depth);
    glClearStencil(stencil);
    glClear(mask);
    glClearColor(oldColour[0], oldColour[1], oldColour[2], oldColour[3]);
    glClearDepth(oldDepth);
    glClearStencil(oldStencil);
}

// The name's extension in lower case ("" for none).
std::string lowerExtension(const std::string& name) {
    // rfind takes the last dot: "shot.v2.PNG" gives ".png", and "shot" gives "", so saveToFile
    // appends the format's extension.
    const auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool namesJpeg(const std::string& ext) { return ext == ".jpg" || ext == ".jpeg"; }

// Whole pixels of a script's viewport value, bounded (not a number: 0).
GLint pixels(float value) {
    // 1 << 20 is 1048576. Clamping before the cast keeps any value, infinities included, within
    // GLint's range. NaN is handled first, since clamp would pass it through.
    constexpr float kBound = 1 << 20;
    return std::isnan(value) ? 0 : static_cast<GLint>(std::clamp(value, -kBound, kBound));
}

}  // namespace

RenderTexture::~RenderTexture() {
    // Freed while begun: the director's matrices are popped as end pops them (what was visited
    // since is left to the frame, the target being gone), unless that director is gone too.
    if (_inGroup && _begunOn && _begunOn == Director::getInstanceIfAny()) {
        _begunOn->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        _begunOn->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    // Released after the matrix pop, together with the texture and sprite references this target
    // holds.
    _target.release();
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
}

RenderTexture* RenderTexture::create(int w, int h, int format) {
    auto* rt = new (std::nothrow) RenderTexture();
    // Any failed allocation or init ends in made, which returns null and leaves nothing partly
    // built.
    return made(rt, rt && rt->initWithWidthAndHeight(w, h, format));
}

RenderTexture* RenderTexture::create(int w, int h, int format, unsigned int depthStencilFormat) {
    auto* rt = new (std::nothrow) RenderTexture();
    return made(rt, rt && rt->initWithWidthAndHeight(w, h, format, depthStencilFormat));
}

RenderTexture* RenderTexture::create(int w, int h) {
    return create(w, h, 2);  // RGBA8888
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, int format) {
    return initWithWidthAndHeight(w, h, format, 0);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, int format,
                                           unsigned int depthStencilFormat) {
    // Each side must be from 1 to 16384: 0 x 10 or 20000 x 10 fails before any GL work.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    if (!FramebufferTarget::takesDepthStencilFormat(depthStencilFormat)) {
        log("RenderTexture: depth-stencil format 0x%X is none a render texture takes",
            depthStencilFormat);
        return false;
    }
    if (!GL::ensureContext()) return false;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture || !texture->initAsRenderTarget(w, h)) {
        if (texture) texture->release();
        return false;
    }
    // The previous target and texture are dropped only after the new texture exists, so the
    // earlier failures leave them in place.
    _target.release();
    if (_texture) _texture->release();
    _texture = texture;
    _width = w;
    _height = h;
    _format = format;
    setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    _rtBegin = Vec2::ZERO;
    _fullRect = _fullViewport = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));

    GLint old = 0;
    // The caller's framebuffer binding is saved and restored around making the target. A complete
    // target is cleared to transparent black in all its buffers.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    const bool complete = _target.make(texture->getName(), w, h, depthStencilFormat);
    if (complete) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    if (!complete) return false;

    Sprite* sprite = Sprite::createWithTexture(texture);
    if (!sprite) return false;
    sprite->setFlippedY(true);  // GL's rows run bottom up
    sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    sprite->setOpacityModifyRGB(true);
    // On re-init, the previous sprite leaves the children before the new one replaces it.
    if (_sprite && _sprite->getParent() == this) removeChild(_sprite, true);
    setSprite(sprite);
    // A child, so that it runs with the target (its actions play); the target draws it itself.
    addChild(sprite);
    return true;
}

template <class Fn>
void RenderTexture::inTarget(Fn&& fn) {
    // Without a framebuffer, or while another context is current, fn never runs; callers can tell
    // by fn not running, as newImage's read flag shows.
    if (!_target.fbo || _target.context != HeadlessGLContext::currentHandle()) return;
    GLint old = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, _target.fbo);
    // sx converts fullRect points to fullViewport pixels. With a fullRect width of 480 and a
    // viewport width of 960, sx is 2; rtBegin x 100 with fullRect x 0 puts the viewport at x -200,
    // so point 100 lands on the target's left edge. A rect of zero width gives a scale of 1.
    const float sx = _fullRect.size.width > 0 ? _fullViewport.size.width / _fullRect.size.width : 1;
    const float sy =
        _fullRect.size.height > 0 ? _fullViewport.size.height / _fullRect.size.height : 1;
    glViewport(pixels((_fullRect.origin.x - _rtBegin.x) * sx),
               pixels((_fullRect.origin.y - _rtBegin.y) * sy),
               std::max(0, pixels(_fullViewport.size.width)),
               std::max(0, pixels(_fullViewport.size.height)));
    fn();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void RenderTexture::begin() {
    // A begin while begun ends the drawing open before starting anew: what was visited since is
    // drawn into the target, and the matrices pushed for it are popped.
    if (_inGroup) end();
    // Every begin is counted, and getBeginCount reports it; every effective end is counted in
    // _ends.
    ++_begins;
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (!_keepMatrix) {
        // The window's projection, scaled so that the target shows the points (0, 0) to its
        // size one to one (a point a pixel of the target, whatever the content scale).
        director->setProjection(director->getProjection());
        const Size win = director->getWinSize();
        Mat4 scale;
        // Example: a 960 x 640 window and a 480 x 320 target give scale factors of 2 and 2.
        scale.m[0] = win.width / static_cast<float>(_width);
        scale.m[5] = win.height / static_cast<float>(_height);
        director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, scale);
    }
    // The mark beginGroup returns is handed back to endGroup in end, which closes the commands
    // issued since this begin.
    _groupMark = director->getRenderer()->beginGroup();
    _inGroup = true;
    // Remembered so that the destructor pops matrices only on the director that pushed them.
    _begunOn = director;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(Color4F(r, g, b, a), 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    beginWithClear(Color4F(r, g, b, a), depth, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    beginWithClear(Color4F(r, g, b, a), depth, stencil,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(const Color4F& color, float depth, int stencil,
                                   unsigned int flags) {
    _clearColor = color;
    _clearDepth = depth;
    _clearStencil = stencil;
    _clearFlags = flags;
    begin();
    // Runs after begin, so a begin while begun closes the previous group first. The clear goes
    // straight to GL at once, rather than waiting for end.
    inTarget([&] { clearWith(_clearColor, _clearDepth, _clearStencil, _clearFlags); });
}

void RenderTexture::clearDepth(float depth) {
    _clearDepth = depth;
    // Runs immediately, whether or not the target is begun.
    inTarget([&] { clearWith(_clearColor, depth, _clearStencil, GL_DEPTH_BUFFER_BIT); });
}

void RenderTexture::clearStencil(int stencil) {
    inTarget([&] { clearWith(_clearColor, _clearDepth, stencil, GL_STENCIL_BUFFER_BIT); });
}

void RenderTexture::end() {
    // An end without a begin does nothing and is not counted.
    if (!_inGroup) return;
    ++_ends;
    _inGroup = false;
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    // (A target whose context is gone leaves its commands to the frame.)
    inTarget([&] { renderer->endGroup(_groupMark); });
    // The matrices are popped even when the target's context is gone, which keeps the director's
    // stacks balanced with begin.
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !renderer) return;
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const bool seen = isVisitableByVisitingCamera();
    const uint32_t flags = processParentFlags(parentFlags, seen);
    // The sprite is visited in the normal pass, not into the target, since it shows the target's
    // own texture.
    if (_sprite) _sprite->visit(renderer, transform, flags);
    if (seen) draw(renderer, transform, flags);
    if (!_autoDraw) return;
    // Auto draw: the children are drawn into the target, cleared as the clear flags say.
    begin();
    inTarget([&] {
        // With clear flags of 0, auto draw adds onto the previous contents.
        if (_clearFlags) clearWith(_clearColor, _clearDepth, _clearStencil, _clearFlags);
    });
    sortAllChildren();
    // Iterates over a copy because a child's visit may change the children; skipping the sprite
    // keeps the target from drawing itself into itself.
    const Vector<Node*> children = _children;
    for (Node* child : children)
        if (child != _sprite) child->visit(renderer, transform, flags);
    end();
}

void RenderTexture::setSprite(Sprite* sprite) { retain_into(_sprite, sprite); }

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect,
                                       const Rect& fullViewport) {
    _rtBegin = rtBegin;
    _fullRect = fullRect;
    _fullViewport = fullViewport;
}

Image* RenderTexture::newImage(bool flipImage) {
    if (_width <= 0 || _height <= 0) return nullptr;
    // 4 bytes per RGBA pixel: a 100 x 50 target reads 20000 bytes.
    const size_t row = static_cast<size_t>(_width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(_height));
    bool read = false;
    inTarget([&] {
        const PixelStoreScope plain(PixelStoreScope::Direction::Pack);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        read = true;
    });
    // Null when the target could not be bound, because there is no framebuffer or its context is
    // not current.
    if (!read) return nullptr;
    if (flipImage) {  // GL's rows run bottom up; the image's top down
        std::vector<unsigned char> swap(row);
        // Swaps row y with row height-1-y; for an odd height the middle row stays, so height 5
        // swaps rows 0 and 4, then 1 and 3.
        for (int y = 0; y < _height / 2; ++y) {
            unsigned char* a = &pixels[static_cast<size_t>(y) * row];
            unsigned char* b = &pixels[static_cast<size_t>(_height - 1 - y) * row];
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
    }
    auto* image = new (std::nothrow) Image();
    // Null is returned when allocation fails (image is null) or when init fails.
    if (image && !image->initWithRawData(pixels.data(), _width, _height, 4)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& filename, int format, bool isRGBA,
                               SaveCallback callback) {
    // A name of a kind of picture (in any case) is kept; another gets the format's extension.
    const std::string ext = lowerExtension(filename);
    const std::string name =
        ext == ".png" || namesJpeg(ext) ? filename : filename + (format == 0 ? ".jpg" : ".png");
    Image* image = newImage(true);
    const std::string full = FileUtils::getInstance()->getWritablePath() + name;
    const bool ok = image && image->saveToFile(full, !isRGBA);
    if (image) image->release();
    // The callback runs only after a successful save, and it receives the full written path.
    if (ok && callback) callback(this, full);
    return ok;
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA, SaveCallback callback) {
    // JPEG names get format 0 and every other name gets 1, so a name that is neither a .png nor a
    // JPEG name gets ".png" appended.
    return saveToFile(filename, namesJpeg(lowerExtension(filename)) ? 0 : 1, isRGBA,
                      std::move(callback));
}

}  // namespace cocos2d
