/*
 * Builds a nine-slice node around one held Sprite. Every create, initWithFile and
 * initWithSpriteFrame overload funnels into init with a sprite, which passes it to
 * updateWithSprite. That call records the texture rectangle, rotation, trim offset and original
 * size, derives the cap insets, and resets the content size to the original size. Cap insets live
 * in two linked forms, the rectangle _capInsets and the four side widths, kept in step by
 * setInsetsFrom and updateCapInsets; both read _originalSize, so the size must be set before
 * insets are derived. At draw time getQuads cuts the original image and the node along matching
 * lines and maps each part onto the other, and draw submits them in one addQuads call.
 */
#include "ui/UIScale9Sprite.h"

#include <algorithm>
#include <array>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/SpriteTint.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "ui/UICreate.h"

namespace cocos2d::ui {

namespace {

// Where the parts meet along one axis: the two fixed edges keep their length while the whole
// holds them, and shrink in proportion when it does not.
std::array<float, 4> cuts(float whole, float low, float high) {
    // Example: whole 100, low 20, high 30 gives {0, 20, 70, 100}; whole 40 gives scale 0.8 and {0,
    // 16, 16, 40}, where the middle part collapses to zero width and getQuads skips it. The scale
    // guard only matters for a negative whole with both edges 0, which would otherwise divide by
    // zero.
    if (whole >= low + high) return {0, low, whole - high, whole};
    const float scale = low + high > 0 ? whole / (low + high) : 0;
    return {0, low * scale, low * scale, whole};
}

// The value kept between 0 and the limit (0 for a limit below it).
float within(float value, float limit) { return std::max(0.0f, std::min(value, limit)); }

// The result goes straight to initWithSpriteFrame or createWithSpriteFrame, whose null check makes
// the creation fail when no frame comes back.
SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

}  // namespace

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite() {
    // Balances the hold taken in updateWithSprite; a node made by init() alone holds no sprite and
    // releases nothing.
    if (_scale9Image) _scale9Image->release();
}

// ---- creates

Scale9Sprite* Scale9Sprite::create() { return createDefault<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect,
                                   const Rect& capInsets) {
    return createWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return createWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, rect); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    // Zero cap insets, so slicingInsets cuts the frame into thirds.
    return createWithSpriteFrame(spriteFrame, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    return createWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    return createWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName,
                                                      const Rect& capInsets) {
    return createWithSpriteFrame(frameNamed(spriteFrameName), capInsets);
}

// ---- initialisation

bool Scale9Sprite::init() { return init(nullptr, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& originalSize, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // A null sprite still succeeds and gives an empty node, which getQuads and draw render as
    // nothing until updateWithSprite or setSpriteFrame supplies a sprite.
    return !sprite || updateWithSprite(sprite, rect, rotated, offset, originalSize, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Sprite* sprite = Sprite::create(file);
    // The rect is passed on as given; a zero rect becomes the whole texture in updateWithSprite,
    // so the overloads without a rect cover the full file.
    return sprite && init(sprite, rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file) {
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!spriteFrame) return false;
    Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
    // Passing the frame's rectangle, rotation, offset and original size lets getQuads cut a
    // trimmed frame as its untrimmed image.
    return sprite && init(sprite, spriteFrame->getRect(), spriteFrame->isRotated(),
                          spriteFrame->getOffset(), spriteFrame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    return initWithSpriteFrame(frameNamed(spriteFrameName), Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName,
                                           const Rect& capInsets) {
    return initWithSpriteFrame(frameNamed(spriteFrameName), capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated,
                                    const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated,
                                    const Vec2& offset, const Size& originalSize,
                                    const Rect& capInsets) {
    if (!sprite) return false;
    // The old sprite is let go of last: its end may end this one (as its user object).
    RetainScope<Sprite> previous(_scale9Image);
    retain_into(_scale9Image, sprite);
    // A zero rect means the whole texture; with no texture it stays zero, and so does the original
    // size unless one is given.
    Rect textureRect = rect;
    if (textureRect.equals(Rect::ZERO) && sprite->getTexture())
        textureRect = Rect(Vec2::ZERO, sprite->getTexture()->getContentSize());
    _spriteRect = textureRect;
    _spriteFrameRotated = rotated;
    _offset = offset;
    // Must come before setInsetsFrom, which derives the right and bottom insets from it, and
    // before setContentSize, which resets the shown and preferred size to it.
    _originalSize = originalSize.equals(Size::ZERO) ? textureRect.size : originalSize;
    _blendFunc = sprite->getBlendFunc();
    setOpacityModifyRGB(sprite->isOpacityModifyRGB());
    setInsetsFrom(capInsets);
    setContentSize(_originalSize);
    return true;
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) {
        // The new node shares this node's held sprite and its rect, rotation, offset and original
        // size, so only the cap insets differ; on a node without a sprite it comes out empty.
        return s->init(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize,
                       capInsets);
    });
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    // A null frame changes nothing; if the sprite cannot be made, updateWithSprite returns false
    // before touching any state.
    if (!spriteFrame) return;
    updateWithSprite(Sprite::createWithSpriteFrame(spriteFrame), spriteFrame->getRect(),
                     spriteFrame->isRotated(), spriteFrame->getOffset(),
                     spriteFrame->getOriginalSize(), capInsets);
}

// ---- size and insets

void Scale9Sprite::setContentSize(const Size& size) {
    // The content size doubles as the preferred size: getQuads stretches to _contentSize and
    // getPreferredSize reports the same value.
    Node::setContentSize(size);
    _preferredSize = size;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) { setInsetsFrom(capInsets); }

void Scale9Sprite::setInsetsFrom(const Rect& capInsets) {
    _capInsets = capInsets;
    if (capInsets.equals(Rect::ZERO)) {
        _insetLeft = _insetTop = _insetRight = _insetBottom = 0;
        return;
    }
    // Example: original 90 by 60 with cap insets (30, 20, 30, 20) gives left 30, top 20, right 90
    // - 30 - 30 = 30 and bottom 60 - 20 - 20 = 20.
    _insetLeft = capInsets.origin.x;
    _insetTop = capInsets.origin.y;
    _insetRight = _originalSize.width - _insetLeft - capInsets.size.width;
    _insetBottom = _originalSize.height - _insetTop - capInsets.size.height;
}

// Insets all 0 stand for none: the sprite is sliced in thirds.
void Scale9Sprite::updateCapInsets() {
    // Each side setter keeps the other sides; once all four are 0 the rectangle returns to zero,
    // which slicingInsets reads as thirds. Example: original 90 by 60, left 10, right 20, top and
    // bottom 5 gives (10, 5, 60, 50).
    if (_insetLeft == 0 && _insetTop == 0 && _insetRight == 0 && _insetBottom == 0) {
        _capInsets = Rect::ZERO;
        return;
    }
    _capInsets = Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - _insetRight,
                      _originalSize.height - _insetTop - _insetBottom);
}

void Scale9Sprite::setInsetLeft(float inset) {
    _insetLeft = inset;
    updateCapInsets();
}

void Scale9Sprite::setInsetTop(float inset) {
    _insetTop = inset;
    updateCapInsets();
}

void Scale9Sprite::setInsetRight(float inset) {
    _insetRight = inset;
    updateCapInsets();
}

void Scale9Sprite::setInsetBottom(float inset) {
    _insetBottom = inset;
    updateCapInsets();
}

Rect Scale9Sprite::slicingInsets() const {
    const float w = _originalSize.width, h = _originalSize.height;
    // Example: 90 by 60 with no insets gives (30, 20, 30, 20).
    if (_capInsets.equals(Rect::ZERO)) return Rect(w / 3, h / 3, w / 3, h / 3);
    // Kept inside the rectangle.
    const float x = within(_capInsets.origin.x, w), y = within(_capInsets.origin.y, h);
    // Example: on a 90-wide image an origin x of 100 becomes 90 and the width becomes 0.
    return Rect(x, y, within(_capInsets.size.width, w - x), within(_capInsets.size.height, h - y));
}

// ---- look

std::vector<V3F_C4B_T2F_Quad> Scale9Sprite::getQuads() const {
    std::vector<V3F_C4B_T2F_Quad> quads;
    Texture2D* texture = _scale9Image ? _scale9Image->getTexture() : nullptr;
    // No sprite or no texture yields an empty list, which draw treats as nothing to draw.
    if (!texture) return quads;
    // The parts are cut from the sprite's original (untrimmed) image; the rectangle the texture
    // holds lies in it by the frame's offset from the centre, the rest of it is empty.
    const float w = _spriteRect.size.width, h = _spriteRect.size.height;
    const float ow = _originalSize.width, oh = _originalSize.height;
    // ml and mb are the left and bottom margins of the trimmed rectangle inside the original
    // image. Example: original width 100, rect width 80 and offset x 5 give ml = 15, so the
    // texture covers u from 15 to 95.
    const float ml = (ow - w) / 2 + _offset.x, mb = (oh - h) / 2 + _offset.y;
    const float W = _contentSize.width, H = _contentSize.height;
    // Cuts in the original image (u from its left, v from its bottom) and in the node.
    std::array<float, 4> us{0, 0, ow, ow}, vs{0, 0, oh, oh}, xs{0, 0, W, W}, ys{0, 0, H, H};
    // Without slicing, the default cuts put the whole image and node in the middle part, and parts
    // 0 and 2 have zero width, so at most one quad stretches over the node.
    if (_scale9Enabled && _renderingType == RenderingType::SLICE) {
        const Rect in = slicingInsets();
        const float left = in.origin.x, right = ow - in.origin.x - in.size.width;
        const float top = in.origin.y, bottom = oh - in.origin.y - in.size.height;
        us = {0, left, ow - right, ow};
        // Insets are measured from the top while v runs from the bottom, so the bottom inset comes
        // first in vs and ys.
        vs = {0, bottom, oh - top, oh};
        xs = cuts(W, left, right);
        ys = cuts(H, bottom, top);
    }

    // A point of the texture's rectangle (u from its left, v from its bottom) in texture
    // coordinates: a rotated rectangle lies a quarter turn round in the texture, the sprite's x
    // running down it.
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const Vec2 origin = _spriteRect.origin;
    // Texture rows run downward, hence h - v for an unrotated rectangle; a rotated one swaps the
    // axes instead.
    auto texel = [&](float u, float v) {
        const Vec2 t = _spriteFrameRotated ? Vec2(origin.x + v, origin.y + u)
                                           : Vec2(origin.x + u, origin.y + (h - v));
        return Tex2F{t.x / tw, t.y / th};
    };
    // Flips mirror the corner positions inside the content size while the texture coordinates stay
    // put, so the image is drawn reversed in place.
    auto place = [&](float x, float y) {
        return Vec3(_flippedX ? W - x : x, _flippedY ? H - y : y, 0);
    };

    // The same tint goes on all four corners of every part.
    const Color4B color = spriteTint(_partsColor, _partsOpacity, isOpacityModifyRGB());
    // Where a point of the original image lands in the node, inside the part it belongs to.
    auto along = [](const std::array<float, 4>& from, const std::array<float, 4>& to, int part,
                    float at) {
        // Maps a point linearly from a stretch between image cuts to the matching node stretch.
        // Example: us {0, 20, 80, 100}, xs {0, 20, 180, 200}, part 1, at 50 gives 20 + 30 * 160 /
        // 60 = 100.
        return to[part] +
               (at - from[part]) * (to[part + 1] - to[part]) / (from[part + 1] - from[part]);
    };
    // Rows start at the bottom, following vs and ys.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Node parts shrunk to nothing are skipped: a centre squeezed out by cuts, or the
            // outer parts when not slicing.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            // The part of the texture's rectangle inside this part of the image.
            const float u0 = std::max(us[col], ml), u1 = std::min(us[col + 1], ml + w);
            const float v0 = std::max(vs[row], mb), v1 = std::min(vs[row + 1], mb + h);
            // Parts lying wholly in the trimmed margins stay empty; this check also guarantees
            // from[part + 1] > from[part] before along divides by it.
            if (u1 <= u0 || v1 <= v0) continue;
            const float x0 = along(us, xs, col, u0), x1 = along(us, xs, col, u1);
            const float y0 = along(vs, ys, row, v0), y1 = along(vs, ys, row, v1);
            V3F_C4B_T2F_Quad quad;
            // Texture coordinates are taken relative to the trimmed rectangle by subtracting the
            // margins.
            quad.bl = {place(x0, y0), color, texel(u0 - ml, v0 - mb)};
            quad.br = {place(x1, y0), color, texel(u1 - ml, v0 - mb)};
            quad.tl = {place(x0, y1), color, texel(u0 - ml, v1 - mb)};
            quad.tr = {place(x1, y1), color, texel(u1 - ml, v1 - mb)};
            quads.push_back(quad);
        }
    }
    return quads;
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    // Each recomputation of the displayed colour is copied into the parts, whatever the cascade
    // flag.
    _partsColor = _displayedColor;
}

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    _partsOpacity = _displayedOpacity;
}

void Scale9Sprite::disableCascadeColor() {
    Node::disableCascadeColor();
    // The parts draw untinted until the next updateDisplayedColor.
    _partsColor = Color3B::WHITE;
}

void Scale9Sprite::disableCascadeOpacity() {
    Node::disableCascadeOpacity();
    _partsOpacity = 255;
}

const char* Scale9Sprite::defaultGLProgramName() const {
    return _brightState == State::GRAY ? GLProgram::SHADER_NAME_POSITION_GRAYSCALE
                                       : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Nothing is submitted without a renderer, a sprite with a texture, and a current GL context.
    if (!renderer || !_scale9Image || !_scale9Image->getTexture() ||
        !HeadlessGLContext::isAnyCurrent())
        return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    const std::vector<V3F_C4B_T2F_Quad> quads = getQuads();
    if (quads.empty()) return;
    // All parts go in one submission with the node's global z order, blend function and transform.
    renderer->addQuads(_globalZOrder, _scale9Image->getTexture()->getName(), state, _blendFunc,
                       quads.data(), quads.size(), transform);
}

}  // namespace cocos2d::ui
