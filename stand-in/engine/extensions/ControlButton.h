#pragma once
// A push button: a title label and a background node per control state (falling back to the
// normal state's), zoom on touch down (to the scale ratio over 0.05 s while highlighted), and the
// touch events of a button: TOUCH_DOWN on a touch that starts inside, DRAG_ENTER / DRAG_EXIT /
// DRAG_INSIDE / DRAG_OUTSIDE while it moves, TOUCH_UP_INSIDE or TOUCH_UP_OUTSIDE when it ends,
// TOUCH_CANCEL when it is cancelled.

#include <map>
#include <string>

#include "base/Color.h"
#include "extensions/Control.h"

namespace cocos2d {
class Label;
class SpriteFrame;

namespace extension {

class ControlButton : public Control {
public:
    // An empty title over an empty nine-slice background.
    static ControlButton* create();
    // A button with the background node (a nine-slice sprite) and an empty title (30 points).
    static ControlButton* create(Node* background);
    static ControlButton* create(Node* label, Node* background);
    // The title over an empty nine-slice background.
    static ControlButton* create(const std::string& title, const std::string& fontName,
                                 float fontSize);
    ~ControlButton() override;

    bool init() override;
    bool initWithLabelAndBackgroundSprite(Node* label, Node* background);

    void needsLayout() override;
    void setHighlighted(bool highlighted) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    bool isPushed() const { return _isPushed; }

    std::string getTitleForState(int state) const;
    void setTitleForState(const std::string& title, int state);
    Color3B getTitleColorForState(int state) const;
    void setTitleColorForState(const Color3B& color, int state);
    Node* getTitleLabelForState(int state) const;
    void setTitleLabelForState(Node* label, int state);
    void setTitleTTFForState(const std::string& fontName, int state);
    std::string getTitleTTFForState(int state) const;
    void setTitleTTFSizeForState(float size, int state);
    float getTitleTTFSizeForState(int state) const;
    void setTitleBMFontForState(const std::string& fntFile, int state);
    std::string getTitleBMFontForState(int state) const;
    Node* getBackgroundSpriteForState(int state) const;
    void setBackgroundSpriteForState(Node* sprite, int state);
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, int state);

    std::string getCurrentTitle() const { return getTitleForState(getState()); }
    Color3B getCurrentTitleColor() const { return getTitleColorForState(getState()); }

    Node* getTitleLabel() const { return _titleLabel; }
    void setTitleLabel(Node* label);
    Node* getBackgroundSprite() const { return _backgroundSprite; }
    void setBackgroundSprite(Node* sprite);

    bool doesAdjustBackgroundImage() const { return _adjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    void setLabelAnchorPoint(const Vec2& point);
    const Size& getPreferredSize() const { return _preferredSize; }
    void setPreferredSize(const Size& size);
    float getScaleRatio() const { return _scaleRatio; }
    void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    int getHorizontalOrigin() const { return _marginH; }
    int getVerticalMargin() const { return _marginV; }
    void setMargins(int marginH, int marginV);

private:
    // The value of the state, else the normal state's.
    template <class Map>
    static auto stateValue(const Map& map, int state) -> typename Map::mapped_type;
    // The label of the state, made as a system-font label when it has none yet.
    Label* labelForState(int state);

    bool _isPushed = false;
    bool _adjustBackgroundImage = true;
    bool _zoomOnTouchDown = true;
    float _scaleRatio = 1.1f;
    int _marginH = 8;  // beside the title, when the background follows it
    int _marginV = 2;  // above and below it
    Vec2 _labelAnchorPoint{0.5f, 0.5f};
    Size _preferredSize;
    Node* _titleLabel = nullptr;        // held
    Node* _backgroundSprite = nullptr;  // held
    std::map<int, std::string> _titles;
    std::map<int, Color3B> _titleColors;
    std::map<int, Node*> _titleLabels;  // held
    std::map<int, Node*> _backgrounds;  // held
};

}  // namespace extension
}  // namespace cocos2d
