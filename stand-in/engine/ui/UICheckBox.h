#pragma once
// A check box: a background box and a front cross shown while selected, stretched to the box's
// size; pressed without a selected background, they grow by the zoom scale; disabled, its disabled
// images show, or without both of them its own images in gray. A release inside the box flips the
// selection and reports it (after the touch callback) to the event listener.

#include "2d/Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    CheckBox() = default;
    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& cross,
                            TextureResType texType = TextureResType::LOCAL);
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled,
                            TextureResType texType = TextureResType::LOCAL);
    static Ref* createInstance();
    bool init() override;

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                      const std::string& cross, const std::string& backGroundDisabled,
                      const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file,
                               TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file,
                                       TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file,
                               TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file,
                                       TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file,
                                       TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxCallback = callback; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    Size getVirtualRendererSize() const override { return _backGroundTextureSize; }
    Node* getVirtualRenderer() override { return _parts[kBackGround]; }
    Widget* createCloneInstance() override { return CheckBox::create(); }

protected:
    void flipsChanged() override;
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void copySpecialProperties(Widget* model) override;
    void showCross();
    bool hasDisabledImages() const;
    // Shows the background (or the selected or disabled one), the cross while selected, the
    // background and cross in gray or not.
    void showLook(bool selectedBackGround, bool disabledBackGround, bool gray);
    // Scales each image to the box's size (its own size while the box adapts), plus the zoom.
    void scaleParts(float zoom);

    enum Part {
        kBackGround,
        kBackGroundSelected,
        kCross,
        kBackGroundDisabled,
        kCrossDisabled,
        kParts
    };
    void loadPart(int part, const std::string& file, TextureResType type);

    Sprite* _parts[kParts] = {};
    std::string _files[kParts];
    TextureResType _types[kParts] = {};
    Size _partSizes[kParts];
    Size _backGroundTextureSize;
    bool _isSelected = false;
    float _zoomScale = 0.1f;
    ccCheckBoxCallback _checkBoxCallback;
};

}  // namespace cocos2d::ui
