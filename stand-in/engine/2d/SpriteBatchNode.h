#pragma once
// A node that draws its sprite children from one texture in one batch. It holds its texture
// through its texture atlas (both with a reference), takes only sprites as children, keeps the
// sprites it draws in atlas order (its descendants) with one quad each, and has a blend function
// that follows the texture's alpha.

#include <string>
#include <sys/types.h>
#include <vector>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "base/BlendFunc.h"
#include "renderer/TextureAtlas.h"

namespace cocos2d {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr ssize_t DEFAULT_CAPACITY = 29;

    // Null when the file does not load as an image.
    static SpriteBatchNode* create(const std::string& file, ssize_t capacity = DEFAULT_CAPACITY);
    // Null for a null texture.
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              ssize_t capacity = DEFAULT_CAPACITY);
    ~SpriteBatchNode() override;
    std::string getDescription() const override;

    bool initWithFile(const std::string& file, ssize_t capacity = DEFAULT_CAPACITY);
    bool initWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    // Without a texture: an atlas with no texture (what a label starts from).
    bool init() override;

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    ssize_t getCapacity() const;
    const Vector<Sprite*>& getDescendants() const { return _descendants; }

    // Children: sprites only (anything else is refused with a log line).
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChildAtIndex(ssize_t index, bool cleanup);
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

    // The batch draws its visible sprites, in atlas order, in one command of its own; the
    // sprites themselves are not visited.
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Atlas bookkeeping.
    void appendChild(Sprite* sprite);
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int aTag);
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    void removeSpriteFromAtlas(Sprite* sprite);
    void increaseAtlasCapacity();
    ssize_t rebuildIndexInOrder(Sprite* parent, ssize_t index);
    ssize_t highestAtlasIndexInChild(Sprite* sprite);
    ssize_t lowestAtlasIndexInChild(Sprite* sprite);
    ssize_t atlasIndexForChild(Sprite* sprite, int z);

    // A quad showing a rectangle of the texture (in pixels) with its lower left corner at the
    // origin, in one colour, flipped as asked.
    static V3F_C4B_T2F_Quad rectQuad(const Texture2D* texture, const Rect& rect, const Vec2& origin,
                                     const Color4B& color, bool flipX = false, bool flipY = false);

protected:
    const char* defaultGLProgramName() const override;
    SpriteBatchNode() = default;
    // Whether a node may be a child (sprites only here; a label takes any node).
    virtual bool acceptsChild(Node* child) const;
    void updateBlendFunc();
    static V3F_C4B_T2F_Quad quadOf(Sprite* sprite);
    // The sprite's quad in the batch's space; false when it or one of its parents up to the
    // batch is hidden.
    bool shownQuadOf(Sprite* sprite, V3F_C4B_T2F_Quad* quad) const;
    // The quads the batch draws now, in the batch's space.
    virtual void collectQuads(std::vector<V3F_C4B_T2F_Quad>* quads) const;

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vector<Sprite*> _descendants;  // held: a removed sprite never dangles here

private:
    friend class Sprite;
    void detachSprite(Sprite* sprite);
    // Whether the sprite is among the descendants, known at once in all but odd cases (a sprite
    // that a script appended to several batches).
    bool draws(const Sprite* sprite) const;
    // Kept with every change of the descendants.
    void takeDescendant(Sprite* sprite);
    void letDescendantGo(Sprite* sprite);
    void forgetLinkedSprite(Sprite* sprite);
    // The position of the first descendant whose atlas index is z or more (or the end).
    size_t firstDescendantFrom(ssize_t z);
    // Whether the descendants run in atlas order, as known when the sprites' count of index writes
    // stood at `_orderSeenAt`.
    bool _descendantsInOrder = true;
    unsigned long _orderSeenAt = 0;
    std::vector<Sprite*> _linkedSprites;  // sprites given this batch by setBatchNode, not held
};

}  // namespace cocos2d
