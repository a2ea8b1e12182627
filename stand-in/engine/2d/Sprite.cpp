/*
 * Builds, textures and draws sprites. The factories construct with nothrow new, run one init step,
 * and hand back an autoreleased sprite or null. The texture, the frame, the texture rectangle, the
 * flips and the offset are kept in step: setting a rectangle, frame or flip recomputes
 * _offsetPosition, getQuad turns that and the rectangle into vertices and texture coordinates, and
 * draw queues the quad unless a batch node draws the sprite. A batched sprite passes the sprite
 * children it gains or loses on to its batch's atlas.
 */
#include "2d/Sprite.h"

#include <new>
#include <utility>

#include "2d/Animation.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrameCache.h"
#include "2d/SpriteTint.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

// Shared factory tail. A null sprite or a failed init ends in delete (a no-op on null), so callers
// get null and no leak. On success the sprite is autoreleased.
template <class Init>
Sprite* make(Sprite* sprite, Init&& init) {
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// The rectangle of the whole texture in content size; a null texture gives an empty rectangle, so
// the sprite gets zero size.
Rect whole(Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect();
}

// What a sprite shows without a texture of its own: 2 x 2 white pixels, kept by the director's
// cache under the engine's key, so its rectangle shows in the sprite's colour.
Texture2D* white_texture() {
    static const char kKey[] = "/cc_2x2_white_image";
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    // The cache is looked up first, so the white image is built at most once per cache.
    if (Texture2D* cached = cache->getTextureForKey(kKey)) return cached;
    // Two by two pixels of four channels each, all at full value.
    const unsigned char white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255, 255};
    Image image;
    if (!image.initWithRawData(white, 2, 2, 4)) return nullptr;
    // Added under the key, so the lookup above finds this texture on later calls.
    return cache->addImage(&image, kKey);
}

}  // namespace

Sprite* Sprite::create() {
    // The null texture falls back to the white texture, and the empty rectangle gives a zero-size
    // sprite until a rectangle is set.
    return make(new (std::nothrow) Sprite(),
                [](Sprite* s) { return s->initWithTexture(nullptr, Rect(), false); });
}

Sprite* Sprite::create(const std::string& filename) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) {
        if (!s->initWithFile(filename)) return false;
        // The given rectangle replaces the whole-image one that initWithFile set; the content size
        // becomes rect.size, unrotated.
        s->setTextureRect(rect);
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) {
        // A null texture is refused here rather than shown as white, unlike create().
        return texture && s->initWithTexture(texture, whole(texture), false);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new (std::nothrow) Sprite(),
                [&](Sprite* s) { return texture && s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) {
        // Init runs first with the white texture, then the frame replaces the texture, rectangle,
        // offset and size.
        if (!frame || !s->initWithTexture(nullptr, Rect(), false)) return false;
        s->setSpriteFrame(frame);
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// Removes itself from the linked batch's list, so that list keeps no pointer to a gone sprite. It
// then drops the references setSpriteFrame and setTexture took.
Sprite::~Sprite() {
    if (_linkedBatch) _linkedBatch->forgetLinkedSprite(this);
    if (_frame) _frame->release();
    if (_texture) _texture->release();
}

std::string Sprite::getDescription() const {
    // A batched sprite reports its batch's texture, which is what it draws with; -1 means no
    // texture at all.
    const Texture2D* texture = _batchNode ? _batchNode->getTexture() : _texture;
    const int textureId = texture ? static_cast<int>(texture->getName()) : -1;
    return "<Sprite | Tag = " + std::to_string(_tag) +
           ", TextureID = " + std::to_string(textureId) + ">";
}

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    // The link list changes only when the batch differs, so setting the same batch twice adds no
    // duplicate entry; _batchNode is set either way.
    if (batchNode != _linkedBatch) {
        if (_linkedBatch) _linkedBatch->forgetLinkedSprite(this);
        _linkedBatch = batchNode;
        if (batchNode) batchNode->_linkedSprites.push_back(this);
    }
    _batchNode = batchNode;
}

bool Sprite::acceptsChild(Node* child) const {
    // An unbatched sprite takes any child, and null passes through to Node. Only a batched sprite
    // checks the type.
    if (!_batchNode || !child || dynamic_cast<Sprite*>(child)) return true;
    log("Sprite::addChild - a sprite drawn by a batch node takes only sprites as children");
    return false;
}

void Sprite::addChild(Node* child, int localZOrder, int tag) {
    if (!acceptsChild(child)) return;
    Node::addChild(child, localZOrder, tag);
    // The batch is told only once the child really has this sprite as parent. The cast holds
    // because acceptsChild let only sprites through while _batchNode is set.
    if (_batchNode && child && child->getParent() == this)
        _batchNode->appendChild(static_cast<Sprite*>(child));
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!acceptsChild(child)) return;
    Node::addChild(child, localZOrder, name);
    if (_batchNode && child && child->getParent() == this)
        _batchNode->appendChild(static_cast<Sprite*>(child));
}

void Sprite::removeChild(Node* child, bool cleanup) {
    // The child leaves the atlas while it is still in _children, before Node drops it;
    // removeSpriteFromAtlas also takes its sprite descendants out.
    if (_batchNode && child && _children.contains(child))
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (SpriteBatchNode* batch = _batchNode) {
        // Iterates over a copy, so the atlas removals cannot disturb the loop over the children.
        const Vector<Node*> children = _children;
        for (Node* child : children)
            if (auto* sprite = dynamic_cast<Sprite*>(child)) batch->removeSpriteFromAtlas(sprite);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder) {
    Node::reorderChild(child, localZOrder);
    // The batch is asked to reorder only if the child is still this sprite's after Node's reorder.
    if (_batchNode && child && child->getParent() == this) _batchNode->reorderBatch(true);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTexture(texture);
    // setTexture returns early when the texture does not change (both null when there is no
    // cache), so the blend function is set here in every case.
    updateBlendFunc();  // a sprite without texture blends by source alpha too
    // The untrimmed size equals the rectangle's size, so the offset position starts at zero.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) return false;
    _fileName = filename;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    // Texture cache failure ends the init; _fileName has already been recorded by then.
    if (!texture) return false;  // a file that does not load as an image makes no sprite
    return initWithTexture(texture, whole(texture), false);
}

void Sprite::setTexture(Texture2D* texture) {
    // Null is replaced by the white texture, which can itself be null when the director has no
    // texture cache.
    if (!texture) texture = white_texture();
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, so the old one never goes away
    // while still in use.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    // A batched sprite leaves its blend function unchanged here.
    if (!_batchNode) updateBlendFunc();
}

void Sprite::updateBlendFunc() {
    // A premultiplied texture gives ALPHA_PREMULTIPLIED and opacity-modifies-RGB; anything else,
    // including no texture, gives the non-premultiplied pair.
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    _blendFunc =
        premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    // A file that fails to load leaves the white texture, and whole(null) gives an empty
    // rectangle, so nothing shows.
    setTexture(texture);
    _unflippedOffset = Vec2::ZERO;  // the whole image, centred: no frame's trim
    setTextureRect(whole(texture));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The match uses the texture, the rectangle and the rotation. The offset is not compared,
    // unlike in isFrameDisplayed.
    if (_frame && _frame->getTexture() == _texture && _frame->getRect().equals(_rect) &&
        _frame->isRotated() == _rectRotated)
        return _frame;
    // A sprite not shown from a frame, or shown another texture or part since, answers a new one
    // of what it shows.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset,
                                          _contentSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // The new frame is retained before the old one is released, so passing in the frame already
    // set does not free it.
    frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
    setTexture(frame->getTexture());
    // The offset must be set before setTextureRect, because updateOffsetPosition reads it there.
    _unflippedOffset = frame->getOffset();
    // Example: a frame with a 50 x 40 rectangle, an original size of 64 x 64 and an offset of (3,
    // -2) gives content 64 x 64 and an offset position of (3 + 7, -2 + 12), which is (10, 10).
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect) &&
           frame->getOffset() == _unflippedOffset;
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName,
                                              ssize_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation named '%s' in the animation cache", animationName.c_str());
        return;
    }
    const auto& frames = animation->getFrames();
    // A negative index or one past the end logs and leaves the sprite as it is.
    if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= frames.size()) {
        log("Sprite: animation '%s' has no frame %zd", animationName.c_str(), frameIndex);
        return;
    }
    // A frame entry with no sprite frame is skipped silently.
    if (SpriteFrame* frame = frames.at(static_cast<std::size_t>(frameIndex))->getSpriteFrame()) {
        setSpriteFrame(frame);
    }
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // The content size is the untrimmed size, while _rect stays the trimmed part that is drawn;
    // the offset then places one inside the other.
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    updateOffsetPosition();
}

void Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    // The rectangle is centred in the content, then shifted by the offset, which is mirrored by a
    // flip. Example: content 64 wide, rectangle 50 wide and offset x of 3 give x = 3 + 7 = 10, or
    // -3 + 7 = 4 when flipped.
    _offsetPosition.x = (_flippedX ? -_unflippedOffset.x : _unflippedOffset.x) +
                        (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = (_flippedY ? -_unflippedOffset.y : _unflippedOffset.y) +
                        (_contentSize.height - _rect.size.height) / 2;
}

V3F_C4B_T2F_Quad Sprite::getQuad() const {
    V3F_C4B_T2F_Quad quad;
    const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    // The vertices span the trimmed rectangle, not the content size, starting at the offset
    // position.
    const float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    quad.bl.vertices = Vec3(x1, y1, 0);
    quad.br.vertices = Vec3(x2, y1, 0);
    quad.tl.vertices = Vec3(x1, y2, 0);
    quad.tr.vertices = Vec3(x2, y2, 0);

    // Without a texture the divisors are 1, so the rectangle's own numbers become the texture
    // coordinates.
    const float w = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
    const float h = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
    // Example: a rotated rectangle at (10, 20) of size 30 x 40 in a 100 x 100 texture covers 40
    // across and 30 down, so u runs 0.1..0.5 and v runs 0.2..0.5.
    const float across = _rectRotated ? _rect.size.height : _rect.size.width;
    const float down = _rectRotated ? _rect.size.width : _rect.size.height;
    float left = _rect.origin.x / w, right = (_rect.origin.x + across) / w;
    float top = _rect.origin.y / h, bottom = (_rect.origin.y + down) / h;
    // A rotated rectangle lies a quarter turn round in the texture: the sprite's x runs down it.
    if (_rectRotated ? _flippedY : _flippedX) std::swap(left, right);
    if (_rectRotated ? _flippedX : _flippedY) std::swap(top, bottom);
    // In a rotated rectangle the sprite's bottom edge runs down the texture's left column, so bl
    // and br share left and differ in v.
    const Vec2 bl = _rectRotated ? Vec2(left, top) : Vec2(left, bottom);
    const Vec2 br = _rectRotated ? Vec2(left, bottom) : Vec2(right, bottom);
    const Vec2 tl = _rectRotated ? Vec2(right, top) : Vec2(left, top);
    const Vec2 tr = _rectRotated ? Vec2(right, bottom) : Vec2(right, top);
    for (auto [corner, uv] :
         {std::pair{&quad.bl, bl}, {&quad.br, br}, {&quad.tl, tl}, {&quad.tr, tr}}) {
        corner->texCoords.u = uv.x;
        corner->texCoords.v = uv.y;
    }

    // All four corners get one colour, built from the displayed colour, the opacity and the
    // opacity-modifies-RGB flag.
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors =
        spriteTint(_displayedColor, _displayedOpacity, isOpacityModifyRGB());
    return quad;
}

const char* Sprite::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Node::draw runs first in every case. The quad is queued only with a renderer, a texture, no
    // batch and a current GL context.
    if (!renderer || !_texture || _batchNode || !HeadlessGLContext::isAnyCurrent()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;  // no context to draw on
    const V3F_C4B_T2F_Quad quad = getQuad();
    // The single quad is in sprite space; the renderer receives the node's transform with it.
    renderer->addQuads(_globalZOrder, _texture->getName(), state, _blendFunc, &quad, 1, transform);
}

}  // namespace cocos2d
