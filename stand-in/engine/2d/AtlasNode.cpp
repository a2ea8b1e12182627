#include "2d/AtlasNode.h"

#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight,
                             int itemsToRender) {
    auto* node = new (std::nothrow) AtlasNode();
    if (node && node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

AtlasNode::~AtlasNode() {
    if (_textureAtlas) _textureAtlas->release();
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight,
                                 int itemsToRender) {
    if (tile.empty()) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(tile);
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight,
                                int itemsToRender) {
    if (!Node::init()) return false;
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    setOpacityModifyRGB(true);
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, itemsToRender);
    if (!atlas) {
        log("cocos2d: Could not initialize TextureAtlas. Invalid texture.");
        return false;
    }
    setTextureAtlas(atlas);
    updateBlendFunc();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    return true;
}

Texture2D* AtlasNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    calculateMaxItems();
}

void AtlasNode::setTextureAtlas(TextureAtlas* atlas) {
    if (atlas == _textureAtlas) return;
    if (atlas) atlas->retain();
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = atlas;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) {
        _itemsPerRow = _itemsPerColumn = 0;
        return;
    }
    const Size size = texture->getContentSize();
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

Color3B AtlasNode::getQuadColor() const {
    const Color3B& c = getDisplayedColor();
    if (!isOpacityModifyRGB()) return c;
    const unsigned a = getDisplayedOpacity();
    return Color3B(static_cast<GLubyte>(c.r * a / 255), static_cast<GLubyte>(c.g * a / 255),
                   static_cast<GLubyte>(c.b * a / 255));
}

void AtlasNode::draw() {
    Node::draw();
    if (_textureAtlas && _quadsToDraw > 0) _textureAtlas->drawQuads();
}

}  // namespace cocos2d
