#pragma once
// A widget container that places its widget children by its layout type: where they stand
// (absolute), stacked top to bottom (vertical) or left to right (horizontal) with their linear
// parameters' gravity and margins, or aligned to the layout or to named siblings (relative). The
// placing runs on the next visit after a change, or at once with forceDoLayout. A layout also
// draws a background colour or image and may clip its children to its rectangle. Flipped, it
// draws its background image and gradient mirrored; its children keep their own flips.

#include "renderer/CCCustomCommand.h"
#include "renderer/ScissorClip.h"
#include "ui/UIWidget.h"

namespace cocos2d {
class LayerColor;
class LayerGradient;
}  // namespace cocos2d

namespace cocos2d::ui {

class Scale9Sprite;

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    Layout() = default;
    ~Layout() override;
    static Layout* create();
    static Ref* createInstance();
    bool init() override;

    using Widget::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    void requestDoLayout() { _doLayoutDirty = true; }
    virtual void forceDoLayout();
    virtual void doLayout();
    bool isLayoutDirty() const { return _doLayoutDirty; }

    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type) { _clippingType = type; }
    ClippingType getClippingType() const { return _clippingType; }

    // The background: nothing, a solid colour or a gradient over the layout's rectangle.
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return _color; }
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }

    void setBackGroundImage(const std::string& fileName,
                            TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    // The image at the layout's centre in its own size; nine-sliced, stretched to the layout.
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }

    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    Widget* createCloneInstance() override { return Layout::create(); }

    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Widget* focusAfter(FocusDirection direction, const Widget* child, const Widget* focused);
    void flipsChanged() override;
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    void supplyTheLayoutParameterLackToChild(Widget* child);
    void doLinearLayout(bool vertical);
    void doRelativeLayout();
    // The background colour's renderer made, dropped and dressed as the colour type has it.
    void updateBackGroundColorRenderer();
    void updateBackGroundImageSize();
    void addClippedVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);

    Type _layoutType = Type::ABSOLUTE;
    bool _doLayoutDirty = true;
    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _color = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    uint8_t _colorOpacity = 255;
    LayerColor* _colorRenderer = nullptr;      // a protected child while the colour type shows one
    Scale9Sprite* _backGroundImage = nullptr;  // a protected child while shown
    std::string _backGroundImageFileName;
    TextureResType _backGroundImageTexType = TextureResType::LOCAL;
    Rect _backGroundImageCapInsets;
    bool _backGroundScale9Enabled = false;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;
    Size _backGroundImageTextureSize;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    // Clipping: the scissor box, or the stencil drawn as the layout's rectangle.
    CustomCommand _beforeClip, _afterStencil, _afterClip;
    ScissorClip _scissor;
    LayerColor* _clippingStencil = nullptr;  // held, made when first needed
};

// A layout of a fixed type from its creation.
class HBox : public Layout {
public:
    static HBox* create();
    static HBox* create(const Size& size);
    bool init() override;
};

class VBox : public Layout {
public:
    static VBox* create();
    static VBox* create(const Size& size);
    bool init() override;
};

class RelativeBox : public Layout {
public:
    static RelativeBox* create();
    static RelativeBox* create(const Size& size);
    bool init() override;
};

}  // namespace cocos2d::ui
