/*
 * Builds sprite frames, each autoreleased on creation, and manages the one texture reference a
 * frame holds. Frames made from a file start with no texture and fetch it from the director's
 * texture cache the first time getTexture is called. Frames made from a texture retain it at once
 * through setTexture, and the destructor balances that with a release.
 */
#include "2d/SpriteFrame.h"

#include <new>

#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {
// Autoreleases a frame that was allocated; a failed nothrow allocation passes through as null.
SpriteFrame* finish(SpriteFrame* frame) {
    if (frame) frame->autorelease();
    return frame;
}
}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (frame) frame->init(nullptr, filename, rect, rotated, offset, originalSize);
    return finish(frame);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (frame) frame->init(texture, "", rect, rotated, offset, originalSize);
    return finish(frame);
}

// The point and pixel copies of rect, offset and original size all take the same values.
void SpriteFrame::init(Texture2D* texture, const std::string& filename, const Rect& rect,
                       bool rotated, const Vec2& offset, const Size& originalSize) {
    setTexture(texture);
    _textureFilename = filename;
    _rect = _rectInPixels = rect;
    _rotated = rotated;
    _offset = _offsetInPixels = offset;
    _originalSize = _originalSizeInPixels = originalSize;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

// The copy retains the same texture instead of loading it again, and keeps the file name as well.
SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new (std::nothrow) SpriteFrame();
    if (copy) copy->init(_texture, _textureFilename, _rect, _rotated, _offset, _originalSize);
    return finish(copy);
}

Texture2D* SpriteFrame::getTexture() {
    // A failed load leaves the texture null, so the next call asks the cache again.
    if (!_texture && !_textureFilename.empty()) {
        setTexture(Director::getInstance()->getTextureCache()->addImage(_textureFilename));
    }
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Setting the held texture again does nothing; otherwise the new one is retained before the
    // old one is released, so passing the same object never frees it midway.
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

}  // namespace cocos2d
