#pragma once
// A textured quad node: its texture, the texture rectangle it shows (with rotation and the
// untrimmed size), its frame, flips, blend function and batch state. Made from an image file
// (through the director's texture cache, so its size is the image's), a frame, a frame name
// of the frame cache or a texture.

#include <string>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "math/Rect.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node {
public:
    static Sprite* create();
    // A file that does not load as an image makes no sprite (null).
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    ~Sprite() override;
    // "<Sprite | Tag = 3, TextureID = 7>": the name of the texture it draws with, a batch's when
    // batched.
    std::string getDescription() const override;

    bool initWithFile(const std::string& filename);

    // Children of a sprite drawn by a batch node are sprites (anything else is refused with a log
    // line) that the batch draws too, in their place in the tree, from when they are added until
    // they are removed.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    const std::string& getFileName() const { return _fileName; }

    Texture2D* getTexture() const { return _texture; }
    // Null shows the cache's 2 x 2 white texture: the rectangle in the sprite's colour.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    // The frame set last; for a sprite never given one, a new frame of its texture and rectangle.
    SpriteFrame* getSpriteFrame() const;
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    const Rect& getTextureRect() const { return _rect; }
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setVertexRect(const Rect& rect) { _rect = rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // The lower left corner of the rectangle's quad inside the untrimmed content: the frame's
    // offset from the centre, mirrored by the flips.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flipped);
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flipped);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t index) {
        _atlasIndex = index;
        ++s_atlasIndexWrites;
    }
    // Counts the atlas indices set through setAtlasIndex on any sprite: a batch that knew its
    // sprites in atlas order knows it still holds while the count stays.
    static unsigned long atlasIndexWrites() { return s_atlasIndexWrites; }
    SpriteBatchNode* getBatchNode() const { return _batchNode; }
    // A batch given here (not one that holds the sprite among its own) is forgotten when it goes.
    void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { _textureAtlas = atlas; }

    // Queues the sprite's quad (texture rectangle, flips, displayed colour and opacity) with its
    // program (the engine's position-texture-colour one unless set) and blend function. A sprite
    // drawn by a batch node queues nothing.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The quad in the sprite's own space.
    V3F_C4B_T2F_Quad getQuad() const;

protected:
    const char* defaultGLProgramName() const override;
    Sprite() = default;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    // The blend function and opacity-modifies-RGB flag by the texture's alpha: premultiplied
    // or not (a sprite without texture counts as not).
    void updateBlendFunc();
    void updateOffsetPosition();
    // False, with a log line, for a child a batched sprite cannot take.
    bool acceptsChild(Node* child) const;

    std::string _fileName;
    Texture2D* _texture = nullptr;
    SpriteFrame* _frame = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset;  // the frame's offset of the rectangle's centre from the content's
    Vec2 _offsetPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _dirty = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    ssize_t _atlasIndex = -1;
    SpriteBatchNode* _batchNode = nullptr;
    TextureAtlas* _textureAtlas = nullptr;

private:
    friend class SpriteBatchNode;
    // The batch that holds the sprite among its own sets both without the link below.
    void joinBatch(SpriteBatchNode* batchNode, TextureAtlas* atlas) {
        _batchNode = batchNode;
        _textureAtlas = atlas;
    }
    // The batch's own index writes, whose effect on its order it follows itself.
    void placeInAtlas(ssize_t index) { _atlasIndex = index; }
    static inline unsigned long s_atlasIndexWrites = 0;
    SpriteBatchNode* _linkedBatch = nullptr;  // set through setBatchNode; told when the sprite goes
    // How many batches list the sprite among the descendants they draw, and the last one to take
    // it while it still does: a batch knows at once whether it draws the sprite.
    int _drawingBatches = 0;
    SpriteBatchNode* _drawnBy = nullptr;
};

}  // namespace cocos2d
