#pragma once
// A node that draws items of one size cut from a grid image (a character map, a tile sheet):
// its texture held through its texture atlas, the item size, the items per row and column the
// image holds, the quads to draw, a colour premultiplied by opacity when the texture asks for it,
// and a blend function that follows the texture's alpha.

#include <string>
#include <sys/types.h>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "renderer/TextureAtlas.h"

namespace cocos2d {

class Texture2D;

class AtlasNode : public Node {
public:
    // Null when the image does not load.
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight,
                             int itemsToRender);
    ~AtlasNode() override;

    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight,
                          int itemsToRender);
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(ssize_t quads) { _quadsToDraw = quads; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }

    // The colour the quads are drawn with: the node's colour (as set) premultiplied by its
    // opacity while the node modifies RGB by opacity (the default for a premultiplied texture).
    Color3B getQuadColor() const;

    // Rebuilds the quads from the node's content; nothing to build in a bare atlas node.
    virtual void updateAtlasValues() {}
    void draw() override;
    // Queues the first quads to draw of the atlas, in the node's colour and opacity.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    const char* defaultGLProgramName() const override;
    AtlasNode() = default;
    void calculateMaxItems();
    void updateBlendFunc();

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    ssize_t _quadsToDraw = 0;
};

}  // namespace cocos2d
