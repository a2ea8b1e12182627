#pragma once
// The base of the widgets: a protected node with a size policy (absolute or a percentage of the
// parent), a position policy, bright and highlight styles, and the widget touch system: with
// touch enabled, a one-by-one touch listener on the event dispatcher hit-tests the widget's
// rectangle, reports began / moved / ended / cancelled to the touch callback (and a click on
// release inside), and offers the touch to the parent widgets (scroll views take it to scroll).
// One widget at a time holds the focus; focus moves are dispatched as focus events. With d-pad
// navigation on, a released d-pad key moves the focus to the next widget its layouts give in the
// key's direction.

#include <functional>
#include <map>
#include <string>

#include "2d/ProtectedNode.h"
#include "base/EventListener.h"
#include "base/Vector.h"

namespace cocos2d {
class Touch;
class Event;
}  // namespace cocos2d

namespace cocos2d::ui {

class LayoutParameter;

class Widget : public ProtectedNode {
public:
    enum class FocusDirection { LEFT, RIGHT, UP, DOWN };
    enum class PositionType { ABSOLUTE, PERCENT };
    enum class SizeType { ABSOLUTE, PERCENT };
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    Widget();
    ~Widget() override;
    static Widget* create();
    static Ref* createInstance();
    bool init() override;

    // ---- state and styles
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    // ---- size and position policies
    using ProtectedNode::setPosition;
    void setPosition(float x, float y) override;
    void setContentSize(const Size& size) override;
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    const Size& getCustomSize() const { return _customSize; }
    virtual const Size& getLayoutSize() { return _contentSize; }
    virtual void ignoreContentAdaptWithSize(bool ignore);
    // Nine-slice renderers (buttons, images, bars, sliders): on, the widget keeps the size it is
    // given; off, it adapts to its texture again if it did before.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setUnifySizeEnabled(bool enable) { _unifySize = enable; }
    bool isUnifySizeEnabled() const { return _unifySize; }
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual Node* getVirtualRenderer() { return this; }
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }
    float getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }
    Vec2 getWorldPosition() const;

    // ---- touches
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    virtual bool hitTest(const Vec2& point) const;
    bool isClippingParentContainsPoint(const Vec2& point) const;
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickCallback = callback; }
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A child widget offers its touches here first; widgets pass them on to their parent.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // ---- focus
    void setFocused(bool focus);
    bool isFocused() const { return _focused; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    bool isFocusEnabled() const { return _focusEnabled; }
    void requestFocus();
    Widget* getCurrentFocusedWidget() const { return _focusedWidget; }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    // On, a keyboard listener of fixed priority 1 on the director's event dispatcher hears the
    // d-pad keys; off, it is removed.
    static void enableDpadNavigation(bool enable);
    static bool isDpadNavigationEnabled() { return _dpadNavigationListener != nullptr; }

    // ---- layout parameters, copies and script-facing names
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const;
    LayoutParameter* getLayoutParameter(int type) const;
    Widget* clone();
    virtual Widget* createCloneInstance() { return Widget::create(); }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }
    void setLayoutComponentEnabled(bool enable) { _usingLayoutComponent = enable; }
    bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }

    void onEnter() override;

    // Shows a renderer of the widget as a protected child and holds it while the widget lives, so
    // the widget's pointer to it stays good when a script takes its protected children away.
    void addRendererChild(Node* renderer, int zOrder);

protected:
    // A flip changed: the widget mirrors what it draws.
    virtual void flipsChanged() {}
    virtual void onSizeChanged();
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // Copies what a clone carries: the widget's own state, then the subclass's (copySpecial).
    void copyProperties(Widget* model);
    virtual void copySpecialProperties(Widget*) {}
    // A clone takes the model's slicing, and then what the model will adapt to once unsliced
    // (slicing saves the clone's own setting, which is not the model's).
    void copySlicing(const Widget* model);
    // Clones the model's widget children into this copy (a list view copies its items itself).
    virtual void copyClonedWidgetChildren(Widget* model);
    virtual void adaptRenderers() {}
    // Sets the content size from a renderer's natural size when the widget adapts to it, and keeps
    // it as the custom size (the size once it stops adapting).
    void updateContentSizeWithTextureSize(const Size& size);
    Widget* getWidgetParent() const;
    Size parentSizeForPolicies() const;
    Vec2 sizePercentIn(const Size& parent) const;
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void dispatchFocusEvent(Widget* lost, Widget* gained);

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _hitted = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _ignoreSize = false;
    bool _unifySize = false;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    bool _propagateTouchEvents = true;
    bool _swallowTouches = true;
    bool _focused = false;
    bool _focusEnabled = true;
    bool _usingLayoutComponent = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    int _actionTag = 0;
    std::string _callbackName, _callbackType;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    ccWidgetTouchCallback _touchCallback;
    ccWidgetClickCallback _clickCallback;
    std::map<int, LayoutParameter*> _layoutParameters;  // retained, by parameter type
    int _layoutParameterType = 0;

    Vector<Node*> _heldRenderers;

    static Widget* _focusedWidget;

private:
    static void moveFocusByDpad(int keyCode);
    static EventListenerKeyboard* _dpadNavigationListener;  // held while d-pad navigation is on
};

}  // namespace cocos2d::ui
