/*
 * Scrolls a held inner Layout, the container, inside a clipping Layout. Children added or removed
 * go to the container, and scrolling only moves it, between minContainerPosition (top or right
 * edge shown) and 0 (bottom or left edge shown), or up to a view size beyond either end while
 * bounce is on. Touches arrive directly or, for a child's touch, through interceptTouchEvent: a
 * press stops motion, a move drags, and a release bounces back or starts a fling. update,
 * scheduled in onEnter, advances the single motion named in _motion each frame, and scrollEvent
 * reports moves and edges to the callback.
 */
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Touch.h"
#include "ui/UICreate.h"

namespace cocos2d::ui {

ScrollView::~ScrollView() {
    // Balances the retain in init, which holds the container through the field as well as through
    // the child list.
    if (_innerContainer) _innerContainer->release();
}

ScrollView* ScrollView::create() { return createDefault<ScrollView>(); }

Ref* ScrollView::createInstance() { return create(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _innerContainer = Layout::create();
    if (!_innerContainer) return false;
    _innerContainer->retain();
    // The container starts as large as the view, so there is nothing to scroll until
    // setInnerContainerSize grows it.
    _innerContainer->setContentSize(_contentSize);
    addProtectedChild(_innerContainer, 1, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    // Children go into the container so that they move with it; if init failed before making the
    // container, they are ignored.
    if (_innerContainer) _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_innerContainer) _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Only the container's children are removed, matching where addChild put them.
    if (_innerContainer) _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (_innerContainer) _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<ScrollView*>(model);
    // Copies the model container's children through this view's redirected addChild, so the clones
    // land in this container.
    if (view && view->_innerContainer) Widget::copyClonedWidgetChildren(view->_innerContainer);
}

void ScrollView::setLayoutType(Type type) {
    if (_innerContainer) _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const {
    return _innerContainer ? _innerContainer->getLayoutType() : Type::ABSOLUTE;
}

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    const Type type = getLayoutType();
    if (_innerContainer && (type == Type::VERTICAL || type == Type::HORIZONTAL))
        return _innerContainer->findNextFocusedWidget(direction, current);
    return Widget::findNextFocusedWidget(direction, current);
}

void ScrollView::doLayout() {
    Layout::doLayout();
    // The container's children are laid out after the view itself.
    if (_innerContainer) _innerContainer->doLayout();
}

namespace {
// A static default size, so getInnerContainerSize can return a reference even without a container.
const Size kNoContainer;
}  // namespace

const Size& ScrollView::getInnerContainerSize() const {
    return _innerContainer ? _innerContainer->getContentSize() : kNoContainer;
}

// The container keeps its top edge where it was and stays inside its bounds.
void ScrollView::setInnerContainerSize(const Size& size) {
    // Example: a view 100 high holds a container 300 high at y -200, with its top at 100; resizing
    // to 500 gives y = 100 - 500 = -400, inside [-400, 0], so the top stays in view. A size below
    // the view's is grown to the view's. The move raises no scroll events.
    if (!_innerContainer) return;
    const Size view = _contentSize;
    const Size inner(std::max(size.width, view.width), std::max(size.height, view.height));
    const float oldTop =
        _innerContainer->getPosition().y + _innerContainer->getContentSize().height;
    _innerContainer->setContentSize(inner);
    moveContainerTo(clampToBounds(Vec2(_innerContainer->getPosition().x, oldTop - inner.height)));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!_innerContainer) return;
    const Size inner = _innerContainer->getContentSize();
    // The container grows to cover the view, never shrinks, and is moved to show its top-left
    // corner: a view 100 high with a container 300 high gives position (0, -200).
    const Size grown(std::max(inner.width, _contentSize.width),
                     std::max(inner.height, _contentSize.height));
    _innerContainer->setContentSize(grown);
    moveContainerTo(Vec2(0, _contentSize.height - grown.height));
}

namespace {
// A fling never starts faster than this (points per second) and loses this much speed every
// second; past an edge it slows ten times faster. A bounce moves back in this time.
constexpr float kInertiaMaxSpeed = 1000.0f;
constexpr float kInertiaDeceleration = 1000.0f;
constexpr float kOvershootDecelerationFactor = 10.0f;
constexpr float kBounceBackTime = 0.2f;
}  // namespace

bool ScrollView::scrollsVertically() const {
    return _direction == Direction::VERTICAL || _direction == Direction::BOTH;
}

bool ScrollView::scrollsHorizontally() const {
    return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
}

Vec2 ScrollView::containerPosition() const {
    return _innerContainer ? _innerContainer->getPosition() : Vec2::ZERO;
}

// Never above 0, so the bounds stay ordered even for a view without its container.
Vec2 ScrollView::minContainerPosition() const {
    // Example: a view 100 by 100 with a container 400 by 300 gives (-300, -200).
    const Size inner = getInnerContainerSize();
    return Vec2(std::min(0.0f, _contentSize.width - inner.width),
                std::min(0.0f, _contentSize.height - inner.height));
}

Vec2 ScrollView::clampToBounds(const Vec2& position) const {
    const Vec2 low = minContainerPosition();
    // Bounds without overshoot; startBounceBack and stepInertia compare a position against these
    // to tell whether the container is past an edge.
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

Vec2 ScrollView::clampToOvershoot(const Vec2& position) const {
    const Vec2 low = minContainerPosition();
    const float w = std::max(0.0f, _contentSize.width), h = std::max(0.0f, _contentSize.height);
    // Bounce lets a drag go up to a whole view size past each end. Example: a view 100 high with
    // minimum -200 allows y from -300 to 100; a negative view size allows no overshoot.
    return Vec2(std::clamp(position.x, low.x - w, w), std::clamp(position.y, low.y - h, h));
}

void ScrollView::moveContainerTo(const Vec2& position) {
    // Moves without any scroll event; jumps, resizes and bounce steps use this directly.
    if (_innerContainer) _innerContainer->setPosition(position.x, position.y);
}

bool ScrollView::scrollContainerTo(const Vec2& to) {
    if (!_innerContainer) return false;
    const Vec2 from = _innerContainer->getPosition();
    // An unchanged position reports nothing.
    if (to == from) return false;
    moveContainerTo(to);
    retain();  // a listener may drop the last other reference
    scrollEvent(EventType::SCROLLING);
    const Vec2 low = minContainerPosition();
    // Edge events fire only when a move crosses onto an edge from inside, not on moves that stay
    // there. The container at minimum y shows the top, at 0 the bottom.
    if (scrollsVertically()) {
        if (from.y > low.y && to.y <= low.y) scrollEvent(EventType::SCROLL_TO_TOP);
        if (from.y < 0.0f && to.y >= 0.0f) scrollEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (scrollsHorizontally()) {
        if (from.x < 0.0f && to.x >= 0.0f) scrollEvent(EventType::SCROLL_TO_LEFT);
        if (from.x > low.x && to.x <= low.x) scrollEvent(EventType::SCROLL_TO_RIGHT);
    }
    release();
    return true;
}

Vec2 ScrollView::dragDestination(const Vec2& delta) const {
    const Vec2 from = containerPosition();
    // An axis the view does not scroll keeps its position.
    const Vec2 wanted(from.x + (scrollsHorizontally() ? delta.x : 0.0f),
                      from.y + (scrollsVertically() ? delta.y : 0.0f));
    return _bounceEnabled ? clampToOvershoot(wanted) : clampToBounds(wanted);
}

void ScrollView::scrollEvent(EventType event) {
    if (!_scrollCallback) return;
    // Keeps the view alive while the callback runs, since the callback may drop references to it.
    retain();
    _scrollCallback(this, event);
    release();
}

void ScrollView::jumpToTop() {
    // Jumps move at once and raise no scroll events.
    moveContainerTo(clampToBounds(Vec2(containerPosition().x, minContainerPosition().y)));
}
void ScrollView::jumpToBottom() { moveContainerTo(Vec2(containerPosition().x, 0)); }
void ScrollView::jumpToLeft() { moveContainerTo(Vec2(0, containerPosition().y)); }
void ScrollView::jumpToRight() {
    moveContainerTo(Vec2(minContainerPosition().x, containerPosition().y));
}
// The corners and the percents of both directions move a view that scrolls both ways only; on
// another view they would shift the content along an axis no drag can bring it back on.
bool ScrollView::scrollsBothWays(const char* what) const {
    if (_direction == Direction::BOTH) return true;
    log("ScrollView: %s needs a view that scrolls both ways", what);
    return false;
}

void ScrollView::jumpToTopLeft() {
    if (scrollsBothWays("jumpToTopLeft")) moveContainerTo(Vec2(0, minContainerPosition().y));
}
void ScrollView::jumpToTopRight() {
    if (scrollsBothWays("jumpToTopRight")) moveContainerTo(minContainerPosition());
}
void ScrollView::jumpToBottomLeft() {
    if (scrollsBothWays("jumpToBottomLeft")) moveContainerTo(Vec2::ZERO);
}
void ScrollView::jumpToBottomRight() {
    if (scrollsBothWays("jumpToBottomRight")) moveContainerTo(Vec2(minContainerPosition().x, 0));
}

// Percent 0 shows the top (or left) edge, 100 the bottom (or right) edge; a percent beyond
// them stops at the edge, so the content never leaves the view blank on one side.
Vec2 ScrollView::destinationForPercent(float vertical, float horizontal) const {
    // Example: minimum y -200 with vertical 25 gives -200 + 50 = -150; minimum x -300 with
    // horizontal 50 gives -150. NaN leaves that axis where it is, which the single-axis percent
    // calls pass for the other axis.
    const Vec2 low = minContainerPosition();
    const Vec2 at = containerPosition();
    if (!std::isnan(vertical)) vertical = std::clamp(vertical, 0.0f, 100.0f);
    if (!std::isnan(horizontal)) horizontal = std::clamp(horizontal, 0.0f, 100.0f);
    const float y = std::isnan(vertical) ? at.y : low.y - low.y * vertical / 100.0f;
    const float x = std::isnan(horizontal) ? at.x : low.x * horizontal / 100.0f;
    return Vec2(x, y);
}

void ScrollView::jumpToPercentVertical(float percent) {
    moveContainerTo(destinationForPercent(percent, NAN));
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    moveContainerTo(destinationForPercent(NAN, percent));
}
void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    if (!scrollsBothWays("jumpToPercentBothDirection")) return;
    moveContainerTo(destinationForPercent(percent.y, percent.x));
}

void ScrollView::stopMotion() {
    // Also drops pending bounce reports, so a bounce stopped by a press never reports its edges.
    _motion = Motion::NONE;
    _inertiaSpeed = 0;
    _bounceEvents.clear();
}

void ScrollView::startAutoScroll(const Vec2& destination, float time, bool attenuated) {
    if (!_innerContainer) return;
    stopMotion();
    // A zero, negative or NaN time moves at once through scrollContainerTo, with its events, and
    // leaves no motion running.
    if (!(time > 0)) {
        scrollContainerTo(destination);
        return;
    }
    _motion = Motion::TIMED;
    // stepTimed interpolates from here to the destination, which is not clamped, so an auto-scroll
    // goes wherever it is sent.
    _motionStart = _innerContainer->getPosition();
    _motionDestination = destination;
    _motionTime = time;
    _motionElapsed = 0;
    _motionAttenuated = attenuated;
}

// Past an edge, the container moves back inside its bounds; the edges it was past are reported
// when it arrives. False when it is inside already.
bool ScrollView::startBounceBack() {
    const Vec2 at = containerPosition();
    const Vec2 inside = clampToBounds(at);
    if (!_innerContainer || !_bounceEnabled || inside == at) return false;
    std::vector<EventType> events;
    // The event named follows the side of the bounds the container is past: below the minimum y
    // counts as the top, above 0 as the bottom.
    if (at.y < inside.y) events.push_back(EventType::BOUNCE_TOP);
    if (at.y > inside.y) events.push_back(EventType::BOUNCE_BOTTOM);
    if (at.x > inside.x) events.push_back(EventType::BOUNCE_LEFT);
    if (at.x < inside.x) events.push_back(EventType::BOUNCE_RIGHT);
    // startAutoScroll clears _bounceEvents and sets a timed motion, so the motion kind and the
    // events must be set after it.
    startAutoScroll(inside, kBounceBackTime, true);
    _motion = Motion::BOUNCE;
    _bounceEvents = std::move(events);
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Motion advances only in update, scheduled here.
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    // While pressed no motion runs; only the slide time grows, which handleReleaseLogic divides
    // by.
    if (_pressed) {
        _slidTime += dt;
        return;
    }
    switch (_motion) {
        case Motion::TIMED:
        case Motion::BOUNCE:
            stepTimed(dt);
            break;
        case Motion::INERTIA:
            stepInertia(dt);
            break;
        case Motion::NONE:
            break;
    }
}

void ScrollView::stepTimed(float dt) {
    _motionElapsed += dt;
    const bool arrived = _motionElapsed >= _motionTime;
    float t = arrived ? 1.0f : _motionElapsed / _motionTime;
    // Ease-out: t 0.5 becomes 0.75, so the move slows toward its end.
    if (_motionAttenuated) t = 1.0f - (1.0f - t) * (1.0f - t);
    const Vec2 to =
        arrived ? _motionDestination : _motionStart + (_motionDestination - _motionStart) * t;
    // A bounce steps without edge events, since its edges are reported as bounce events on
    // arrival; a timed scroll reports the edges it crosses.
    if (_motion == Motion::BOUNCE) {
        moveContainerTo(to);
        scrollEvent(EventType::SCROLLING);
    } else {
        scrollContainerTo(to);
    }
    if (!arrived || _motion == Motion::NONE) return;  // a listener may have stopped it
    // The events are taken out before stopMotion would clear them, then reported with the view
    // kept alive across the callbacks.
    const std::vector<EventType> bounced = std::move(_bounceEvents);
    stopMotion();
    retain();
    for (EventType event : bounced) scrollEvent(event);
    release();
}

// The fling slows down by a constant deceleration (much stronger past an edge); it stops at an
// edge without bounce, and with bounce once it has lost its speed, then moves back.
void ScrollView::stepInertia(float dt) {
    const Vec2 at = containerPosition();
    const float deceleration = clampToBounds(at) == at
                                   ? kInertiaDeceleration
                                   : kInertiaDeceleration * kOvershootDecelerationFactor;
    // The step uses the mean of the old and new speed. Example: speed 1000 inside the bounds with
    // dt 0.1 gives a new speed of 900 and a step of 95 points; past an edge the deceleration is
    // 10000, so the speed drops to 0 after a 50-point step.
    const float speed = std::max(0.0f, _inertiaSpeed - deceleration * dt);
    const Vec2 step = _inertiaDirection * ((_inertiaSpeed + speed) * 0.5f * dt);
    _inertiaSpeed = speed;
    const Vec2 wanted = at + step;
    // The step is clamped like a drag, so a clamped step shows the fling has reached the end of
    // its range.
    const Vec2 to = dragDestination(step);
    retain();
    scrollContainerTo(to);
    // Rechecking _motion keeps any motion a listener started. The fling ends when it has no speed
    // left or its step was clamped, and it bounces back if past an edge.
    if (_motion == Motion::INERTIA && (speed <= 0.0f || to != wanted)) {
        stopMotion();
        startBounceBack();
    }
    release();
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll(Vec2(containerPosition().x, minContainerPosition().y), time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(Vec2(containerPosition().x, 0), time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll(Vec2(0, containerPosition().y), time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minContainerPosition().x, containerPosition().y), time, attenuated);
}
void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    if (!scrollsBothWays("scrollToTopLeft")) return;
    startAutoScroll(Vec2(0, minContainerPosition().y), time, attenuated);
}
void ScrollView::scrollToTopRight(float time, bool attenuated) {
    if (!scrollsBothWays("scrollToTopRight")) return;
    startAutoScroll(minContainerPosition(), time, attenuated);
}
void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    if (!scrollsBothWays("scrollToBottomLeft")) return;
    startAutoScroll(Vec2::ZERO, time, attenuated);
}
void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    if (!scrollsBothWays("scrollToBottomRight")) return;
    startAutoScroll(Vec2(minContainerPosition().x, 0), time, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(destinationForPercent(percent, NAN), time, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(destinationForPercent(NAN, percent), time, attenuated);
}
void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    if (!scrollsBothWays("scrollToPercentBothDirection")) return;
    startAutoScroll(destinationForPercent(percent.y, percent.x), time, attenuated);
}

// A press stops whatever moves the container and starts timing the slide.
void ScrollView::handlePressLogic(Touch* touch) {
    stopMotion();
    // Clearing the last move makes sure the first move after a press is never taken for a repeat.
    _movedTouch = nullptr;
    _pressed = true;
    _slidTime = 0;
    _slideBeganLocation = touch->getLocation();
}

// The move seen in the view's own space, so that the content follows the finger over a turned or
// scaled view.
void ScrollView::handleMoveLogic(Touch* touch) {
    // A move already applied for the same touch and the same locations is skipped, so a move that
    // reaches this through both onTouchMoved and interceptTouchEvent drags only once.
    if (touch == _movedTouch && touch->getPreviousLocation() == _movedFrom &&
        touch->getLocation() == _movedTo)
        return;
    _movedTouch = touch;
    _movedFrom = touch->getPreviousLocation();
    _movedTo = touch->getLocation();
    const Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    scrollContainerTo(dragDestination(delta));
}

// A release past an edge bounces back; otherwise, with inertia, the container keeps the slide's
// mean speed (from press to release) and slows down over the next frames.
void ScrollView::handleReleaseLogic(Touch* touch) {
    // A second release for the same press does nothing.
    if (!_pressed) return;
    _pressed = false;
    // A slide time above 0 is needed to divide by, so a press and release within one frame starts
    // no fling.
    if (startBounceBack() || !_inertiaScrollEnabled || !(_slidTime > 0.0f)) return;
    const Vec2 slide = touch->getLocation() - _slideBeganLocation;
    const Vec2 along(scrollsHorizontally() ? slide.x : 0.0f, scrollsVertically() ? slide.y : 0.0f);
    const float length = along.length();
    if (length <= 0.0f) return;
    _inertiaDirection = along * (1.0f / length);
    // Example: 300 points over 0.5 seconds gives 600 points per second; 300 points over 0.2
    // seconds would give 1500, capped at 1000.
    _inertiaSpeed = std::min(length / _slidTime, kInertiaMaxSpeed);
    _motion = Motion::INERTIA;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    // Only a touch the layout accepts starts a press; moves and releases are handled regardless,
    // with the release guarded by _pressed.
    if (pass) handlePressLogic(touch);
    return pass;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancel releases like an end, so it may also start a fling or a bounce.
    handleReleaseLogic(touch);
}

// A view whose touch is off does not scroll for its children's touches; it passes them on.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    switch (event) {
        case TouchEventType::BEGAN:
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            // A child's press that wanders a few points stays a press; beyond, the view scrolls.
            if (sender->getTouchBeganPosition().distance(touch->getLocation()) >
                _childFocusCancelOffset) {
                // The child loses its highlight once its touch turns into a scroll.
                sender->setHighlighted(false);
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) return;
    // The inner size is clamped to this view's current size and keeps the top edge, as
    // setInnerContainerSize does.
    setInnerContainerSize(view->getInnerContainerSize());
    setDirection(view->_direction);
    _bounceEnabled = view->_bounceEnabled;
    _inertiaScrollEnabled = view->_inertiaScrollEnabled;
    // The clone reports to the same callback as the model.
    _scrollCallback = view->_scrollCallback;
}

}  // namespace cocos2d::ui
