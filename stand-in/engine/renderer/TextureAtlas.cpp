/*
 * Keeps the quads drawn from one retained texture, under a capacity that is clamped to
 * 0..kMaxCapacity. Both factories allocate the atlas, run an init on it and hand back either an
 * autoreleased atlas or null. The quad list grows by insertion, which raises the capacity when the
 * atlas is full, and by updates up to the capacity. It shrinks by removal or by a lower capacity.
 */
#include "renderer/TextureAtlas.h"

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

// Shared tail of both factories: a failed allocation or a failed init deletes the atlas (deleting
// null does nothing) and returns null, so a caller gets no half-initialised object.
TextureAtlas* made(TextureAtlas* atlas, bool ok) {
    if (atlas && ok) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

}  // namespace

TextureAtlas* TextureAtlas::create(const std::string& file, ssize_t capacity) {
    auto* atlas = new (std::nothrow) TextureAtlas();
    // The && keeps init from running on a null pointer when the allocation failed.
    return made(atlas, atlas && atlas->initWithFile(file, capacity));
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* atlas = new (std::nothrow) TextureAtlas();
    return made(atlas, atlas && atlas->initWithTexture(texture, capacity));
}

TextureAtlas::~TextureAtlas() {
    if (_texture) _texture->release();
}

bool TextureAtlas::initWithFile(const std::string& file, ssize_t capacity) {
    return initWithTexture(Director::getInstance()->getTextureCache()->addImage(file), capacity);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!texture) return false;
    setTexture(texture);
    // A negative request becomes 0, and one of 1 << 30 becomes 1 << 24.
    _capacity = std::clamp<ssize_t>(capacity, 0, kMaxCapacity);
    _quads.clear();
    // Room is made as quads arrive: a capacity asked for is not memory taken up front.
    _quads.reserve(static_cast<size_t>(std::min<ssize_t>(_capacity, 1024)));
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

bool TextureAtlas::resizeCapacity(ssize_t capacity) {
    if (capacity < 0) return false;
    capacity = std::min(capacity, kMaxCapacity);
    // Shrinking below the quads in use drops the tail: with 10 quads and capacity 6, indices 0..5
    // remain.
    if (capacity < getTotalQuads()) _quads.resize(static_cast<size_t>(capacity));
    _capacity = capacity;
    return true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index) {
    if (getTotalQuads() >= _capacity)
        resizeCapacity(std::max(_capacity, getTotalQuads() + 1) * 4 / 3 + 1);
    // A negative index inserts at the front, and one past the end appends.
    index = std::clamp<ssize_t>(index, 0, getTotalQuads());
    _quads.insert(_quads.begin() + index, quad);
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index) {
    if (index < 0 || index >= _capacity) return;
    // The gap is filled with value-initialised quads by the vector resize.
    if (index >= getTotalQuads()) _quads.resize(static_cast<size_t>(index) + 1);
    _quads[static_cast<size_t>(index)] = quad;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index) {
    if (index < 0 || index >= getTotalQuads()) return;
    _quads.erase(_quads.begin() + index);
}

}  // namespace cocos2d
