#pragma once
// A scrolling view: its children live in an inner container, at least the view's size, moved by
// dragging (inside the container's bounds) or by the jump and timed scroll functions. Touches
// that begin on a child widget are offered to the view too, so dragging over buttons scrolls and
// takes the press from the button once the drag goes beyond a few points.

#include "ui/UILayout.h"

namespace cocos2d::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    ScrollView() = default;
    ~ScrollView() override;
    static ScrollView* create();
    static Ref* createInstance();
    bool init() override;

    using Layout::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void addEventListener(const ccScrollViewCallback& callback) { _scrollCallback = callback; }
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;

    Widget* createCloneInstance() override { return ScrollView::create(); }

protected:
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    // The container's lowest and highest positions: content's top (or left) edge at the view's.
    Vec2 minContainerPosition() const;
    Vec2 containerPosition() const;
    Vec2 clampToBounds(const Vec2& position) const;
    void moveContainerTo(const Vec2& position);
    void moveBy(const Vec2& delta);
    void startAutoScroll(const Vec2& destination, float time, bool attenuated);
    void scrollEvent(EventType event);
    Vec2 destinationForPercent(float vertical, float horizontal) const;

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
    float _childFocusCancelOffset = 5.0f;
    ccScrollViewCallback _scrollCallback;
    bool _autoScrolling = false;
    Vec2 _autoScrollStart, _autoScrollDestination;
    float _autoScrollTime = 0, _autoScrollElapsed = 0;
    bool _autoScrollAttenuated = false;
};

}  // namespace cocos2d::ui
