/*
 * Describes a rectangle of a texture together with its rotation flag, offset and untrimmed
 * original size, and holds a reference to that texture. Rect, offset and original size are each
 * stored twice, as points and as pixels, and each of their setters writes both copies, so the two
 * always read the same. Frames come only from the static create functions and clone, which
 * autorelease them. The texture is either given and retained at once, or named by file and loaded
 * on the first getTexture call.
 */
#pragma once
// A rectangle of a texture with its rotation flag, offset and original (untrimmed) size.

#include <string>

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // Builds a frame from a file, leaving the texture unloaded until getTexture; rotation is off,
    // the offset is zero and the original size equals the rect's size.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // Builds a frame from a texture, retaining it at once, with the same defaults as the file
    // version.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    // The copy shares this frame's texture, with one more reference on it, and comes back
    // autoreleased.
    SpriteFrame* clone() const;

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) {
        _rect = rect;
        _rectInPixels = rect;
    }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rect) {
        _rectInPixels = rect;
        _rect = rect;
    }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) {
        _offset = offset;
        _offsetInPixels = offset;
    }
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offset) {
        _offsetInPixels = offset;
        _offset = offset;
    }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) {
        _originalSize = size;
        _originalSizeInPixels = size;
    }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& size) {
        _originalSizeInPixels = size;
        _originalSize = size;
    }
    // The texture, loaded through the director's cache on first use when the frame was made from a
    // file.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

private:
    // Private, so frames are built only through create, createWithTexture and clone.
    SpriteFrame() = default;
    void init(Texture2D* texture, const std::string& filename, const Rect& rect, bool rotated,
              const Vec2& offset, const Size& originalSize);

    // Holds a reference while it is non-null; the destructor releases it.
    Texture2D* _texture = nullptr;
    // Empty for frames made from a texture, so getTexture never loads anything for them.
    std::string _textureFilename;
    Rect _rect, _rectInPixels;
    bool _rotated = false;
    Vec2 _offset, _offsetInPixels;
    Size _originalSize, _originalSizeInPixels;
};

}  // namespace cocos2d
