#include "2d/Sprite.h"

#include <new>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

template <class Init>
Sprite* make(Sprite* sprite, Init&& init) {
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Rect whole(Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect();
}

}  // namespace

Sprite* Sprite::create() {
    return make(new (std::nothrow) Sprite(),
                [](Sprite* s) { return s->initWithTexture(nullptr, Rect(), false); });
}

Sprite* Sprite::create(const std::string& filename) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) {
        if (!s->initWithFile(filename)) return false;
        s->setTextureRect(rect);
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) {
        return texture && s->initWithTexture(texture, whole(texture), false);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new (std::nothrow) Sprite(),
                [&](Sprite* s) { return texture && s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) {
        if (!frame || !s->initWithTexture(nullptr, Rect(), false)) return false;
        s->setSpriteFrame(frame);
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

Sprite::~Sprite() {
    if (_frame) _frame->release();
    if (_texture) _texture->release();
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) return false;
    _fileName = filename;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) return false;  // a file that does not load as an image makes no sprite
    return initWithTexture(texture, whole(texture), false);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    setTexture(texture);
    setTextureRect(whole(texture));
}

SpriteFrame* Sprite::getSpriteFrame() const { return _frame; }

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    _offsetPosition = frame->getOffset();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string&, ssize_t) {
    // Animations come with the animation cache; until it holds one, nothing changes.
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
}

}  // namespace cocos2d
