#pragma once
// A sprite cut by its cap insets into nine parts: stretched to its preferred (content) size, the
// four corners keep their size, the edges stretch along their side and the centre both ways
// (smaller than its corners, the corners shrink to fit). Cap insets are given in the sprite's
// original image (x, y from its top left, width, height of the centre); zero insets cut the
// sprite into thirds. A trimmed sprite frame is cut as its original image: the trimmed margins
// (the original size around the frame's rectangle, placed by its offset) stay empty. The insets
// (left, top, right, bottom) are the widths of the edge parts. With nine-slicing off, or the simple
// rendering type, the whole sprite stretches. The gray state draws through the grayscale program.
// Drawn through the renderer as one batch of quads.

#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "math/Rect.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

namespace cocos2d::ui {

class Scale9Sprite : public Node {
public:
    enum class State { NORMAL, GRAY };
    enum class RenderingType { SIMPLE, SLICE };

    Scale9Sprite();
    ~Scale9Sprite() override;

    // A file or frame that does not load makes no sprite (null).
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName,
                                                   const Rect& capInsets);

    // An empty nine-slice sprite, or one over the sprite's texture rectangle (the whole texture
    // for a zero rectangle); the original size is the rectangle's unless given.
    bool init() override;
    bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize, const Rect& capInsets);
    bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithFile(const Rect& capInsets, const std::string& file);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool initWithSpriteFrameName(const std::string& spriteFrameName);
    bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    // Takes the sprite (held) and its rectangle; the size becomes the original size. False for
    // no sprite.
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                          const Size& originalSize, const Rect& capInsets);
    // A new nine-slice sprite over the same sprite with other cap insets.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;
    void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    Sprite* getSprite() const { return _scale9Image; }

    // ---- size and insets
    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _preferredSize; }
    const Size& getOriginalSize() const { return _originalSize; }
    // Keeps the present content size.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    // ---- look
    void setScale9Enabled(bool enabled) { _scale9Enabled = enabled; }
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setRenderingType(RenderingType type) { _renderingType = type; }
    RenderingType getRenderingType() const { return _renderingType; }
    void setState(State state) { _brightState = state; }
    State getState() const { return _brightState; }
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    // The parts take the sprite's colour and opacity whenever these change, whatever the cascade
    // flags; turning a cascade off (or disabling it) draws them plain until the next change.
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void disableCascadeColor() override;
    void disableCascadeOpacity() override;

    // The quads drawn, in the node's space: nine parts (fewer where a part is empty), or one.
    std::vector<V3F_C4B_T2F_Quad> getQuads() const;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    const char* defaultGLProgramName() const override;
    // The cap insets the parts are cut by: the given ones inside the rectangle, thirds for none.
    Rect slicingInsets() const;
    void setInsetsFrom(const Rect& capInsets);
    void updateCapInsets();

    Sprite* _scale9Image = nullptr;  // held
    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Vec2 _offset;
    Size _originalSize;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0, _insetTop = 0, _insetRight = 0, _insetBottom = 0;
    bool _scale9Enabled = true;
    RenderingType _renderingType = RenderingType::SLICE;
    State _brightState = State::NORMAL;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Color3B _partsColor = Color3B::WHITE;
    uint8_t _partsOpacity = 255;
};

}  // namespace cocos2d::ui
