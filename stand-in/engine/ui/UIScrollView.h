#pragma once
// A scrolling view: its children live in an inner container, at least the view's size, moved by
// dragging or by the jump and timed scroll functions. Touches that begin on a child widget are
// offered to the view too, so a drag over buttons that goes beyond a few points scrolls and takes
// the press from the button; with the view's touch off they are only passed on.
//
// Over frames: a drag released with speed keeps scrolling (inertia) and slows down until it stops
// or meets an edge. Without bounce the container never leaves its bounds; with bounce a drag or a
// fling may carry it past an edge (by at most the view's size) and it moves back once released,
// reporting the bounce at that edge when it arrives. Timed scrolls move over the given time
// (slowing towards the end when attenuated). Every frame that moves the container reports
// SCROLLING, then any edge it reached from inside.

#include <vector>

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
    // In a view laid out as a row or a column the focus moves along its items.
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    void doLayout() override;
    // The children added to a scroll view live in its inner container; a clone copies them.
    void copyClonedWidgetChildren(Widget* model) override;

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
    void onEnter() override;

    Widget* createCloneInstance() override { return ScrollView::create(); }

protected:
    // What moves the container between frames.
    enum class Motion { NONE, TIMED, INERTIA, BOUNCE };

    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    // True for a view that scrolls both ways; otherwise logs that `what` needs one.
    bool scrollsBothWays(const char* what) const;
    // The container's lowest and highest positions: content's top (or left) edge at the view's.
    Vec2 minContainerPosition() const;
    Vec2 containerPosition() const;
    Vec2 clampToBounds(const Vec2& position) const;
    // The bounds widened by the view's size, how far a bounce may carry the container.
    Vec2 clampToOvershoot(const Vec2& position) const;
    void moveContainerTo(const Vec2& position);
    // Moves the container and reports SCROLLING and the edges reached; false when it stayed.
    bool scrollContainerTo(const Vec2& position);
    // A drag or an inertia step along the view's directions, inside the bounds or, with bounce,
    // inside the overshoot.
    Vec2 dragDestination(const Vec2& delta) const;
    void startAutoScroll(const Vec2& destination, float time, bool attenuated);
    bool startBounceBack();
    void stopMotion();
    void stepTimed(float dt);
    void stepInertia(float dt);
    void scrollEvent(EventType event);
    Vec2 destinationForPercent(float vertical, float horizontal) const;
    void handlePressLogic(Touch* touch);
    void handleMoveLogic(Touch* touch);
    void handleReleaseLogic(Touch* touch);

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
    float _childFocusCancelOffset = 5.0f;
    ccScrollViewCallback _scrollCallback;

    bool _pressed = false;
    // The last move applied: a touch the view hears both itself and through a child that lets it
    // through moves the container once.
    const Touch* _movedTouch = nullptr;
    Vec2 _movedFrom, _movedTo;
    float _slidTime = 0;
    Vec2 _slideBeganLocation;
    Motion _motion = Motion::NONE;
    Vec2 _motionStart, _motionDestination;
    float _motionTime = 0, _motionElapsed = 0;
    bool _motionAttenuated = false;
    Vec2 _inertiaDirection;
    float _inertiaSpeed = 0;
    std::vector<EventType> _bounceEvents;  // reported when the bounce back arrives
};

}  // namespace cocos2d::ui
