/*
 * Draws items of one size cut from a single texture. Initialisation loads or takes the texture and
 * wraps it in a retained TextureAtlas with room for the given number of items. It then takes the
 * blend function and opacity mode from the texture's alpha and works out how many items fit across
 * and down the image. Drawing sends the first _quadsToDraw quads of the atlas, either straight
 * from the atlas or, given a renderer, as a recoloured copy queued to it.
 */
#include "2d/AtlasNode.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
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
    // An empty name fails at once; a name that does not load passes null on, and the atlas then
    // refuses it.
    if (tile.empty()) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(tile);
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight,
                                int itemsToRender) {
    if (!Node::init()) return false;
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    // These defaults suit a premultiplied texture; updateBlendFunc replaces them once the atlas
    // holds the texture.
    setOpacityModifyRGB(true);
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, itemsToRender);
    if (!atlas) {
        log("cocos2d: Could not initialize TextureAtlas. Invalid texture.");
        return false;
    }
    // The atlas must be set before updateBlendFunc and calculateMaxItems, because both reach the
    // texture through it.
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
    // Retaining before releasing keeps alive an atlas that might otherwise be freed when the old
    // one goes.
    if (atlas) atlas->retain();
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = atlas;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    // A zero item size would divide by zero, so both counts are set to 0 instead.
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) {
        _itemsPerRow = _itemsPerColumn = 0;
        return;
    }
    const Size size = texture->getContentSize();
    // Only whole items count: a 256 by 64 image with 16 by 16 items holds 16 per row and 4 per
    // column.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    if (!texture) return;
    // Follows the texture both ways: a node made with a straight-alpha texture and given a
    // premultiplied one blends and colours for premultiplied texels again.
    const bool premultiplied = texture->hasPremultipliedAlpha();
    _blendFunc =
        premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

Color3B AtlasNode::getQuadColor() const {
    const Color3B& c = getDisplayedColor();
    if (!isOpacityModifyRGB()) return c;
    const unsigned a = getDisplayedOpacity();
    // Colour (200, 100, 50) at opacity 128 becomes (100, 50, 25), with the division truncating.
    return Color3B(static_cast<GLubyte>(c.r * a / 255), static_cast<GLubyte>(c.g * a / 255),
                   static_cast<GLubyte>(c.b * a / 255));
}

void AtlasNode::draw() {
    Node::draw();
    if (_textureAtlas && _quadsToDraw > 0) _textureAtlas->drawQuads();
}

const char* AtlasNode::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    Texture2D* texture = getTexture();
    // Nothing is queued without a renderer, a texture, quads to draw or a current GL context.
    if (!renderer || !texture || _quadsToDraw <= 0 || !HeadlessGLContext::isAnyCurrent()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    const auto& all = _textureAtlas->getQuads();
    // A copy of the first quads, never more than the atlas has, so recolouring leaves the atlas's
    // own quads untouched.
    std::vector<V3F_C4B_T2F_Quad> quads(
        all.begin(), all.begin() + std::min<std::ptrdiff_t>(_quadsToDraw, std::ssize(all)));
    const Color4B color(getQuadColor(), getDisplayedOpacity());
    for (V3F_C4B_T2F_Quad& q : quads) q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = color;
    renderer->addQuads(_globalZOrder, texture->getName(), state, _blendFunc, quads.data(),
                       quads.size(), transform);
}

}  // namespace cocos2d
