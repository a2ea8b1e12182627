#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/Touch.h"
#include "ui/UICreate.h"

namespace cocos2d::ui {

ScrollView::~ScrollView() {
    if (_innerContainer) _innerContainer->release();
}

ScrollView* ScrollView::create() { return createDefault<ScrollView>(); }

Ref* ScrollView::createInstance() { return create(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _innerContainer = Layout::create();
    if (!_innerContainer) return false;
    _innerContainer->retain();
    _innerContainer->setContentSize(_contentSize);
    addProtectedChild(_innerContainer, 1, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (_innerContainer) _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_innerContainer) _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (_innerContainer) _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (_innerContainer) _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::setLayoutType(Type type) {
    if (_innerContainer) _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const {
    return _innerContainer ? _innerContainer->getLayoutType() : Type::ABSOLUTE;
}

void ScrollView::doLayout() {
    Layout::doLayout();
    if (_innerContainer) _innerContainer->doLayout();
}

namespace {
const Size kNoContainer;
}  // namespace

const Size& ScrollView::getInnerContainerSize() const {
    return _innerContainer ? _innerContainer->getContentSize() : kNoContainer;
}

// The container keeps its top edge where it was and stays inside its bounds.
void ScrollView::setInnerContainerSize(const Size& size) {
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
    const Size grown(std::max(inner.width, _contentSize.width),
                     std::max(inner.height, _contentSize.height));
    _innerContainer->setContentSize(grown);
    moveContainerTo(Vec2(0, _contentSize.height - grown.height));
}

Vec2 ScrollView::containerPosition() const {
    return _innerContainer ? _innerContainer->getPosition() : Vec2::ZERO;
}

Vec2 ScrollView::minContainerPosition() const {
    const Size inner = getInnerContainerSize();
    return Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height);
}

Vec2 ScrollView::clampToBounds(const Vec2& position) const {
    const Vec2 low = minContainerPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

void ScrollView::moveContainerTo(const Vec2& position) {
    if (_innerContainer) _innerContainer->setPosition(position.x, position.y);
}

// A drag moves the container along the view's directions, inside its bounds; reaching an edge
// reports it.
void ScrollView::moveBy(const Vec2& delta) {
    if (!_innerContainer) return;
    const bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    const bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    const Vec2 from = _innerContainer->getPosition();
    const Vec2 wanted(from.x + (horizontal ? delta.x : 0.0f), from.y + (vertical ? delta.y : 0.0f));
    const Vec2 to = clampToBounds(wanted);
    if (to == from) return;
    moveContainerTo(to);
    const Vec2 low = minContainerPosition();
    if (vertical && to.y != from.y && to.y == low.y) scrollEvent(EventType::SCROLL_TO_TOP);
    if (vertical && to.y != from.y && to.y == 0.0f) scrollEvent(EventType::SCROLL_TO_BOTTOM);
    if (horizontal && to.x != from.x && to.x == 0.0f) scrollEvent(EventType::SCROLL_TO_LEFT);
    if (horizontal && to.x != from.x && to.x == low.x) scrollEvent(EventType::SCROLL_TO_RIGHT);
    scrollEvent(EventType::SCROLLING);
}

void ScrollView::scrollEvent(EventType event) {
    if (!_scrollCallback) return;
    retain();
    _scrollCallback(this, event);
    release();
}

void ScrollView::jumpToTop() {
    moveContainerTo(clampToBounds(Vec2(containerPosition().x, minContainerPosition().y)));
}
void ScrollView::jumpToBottom() { moveContainerTo(Vec2(containerPosition().x, 0)); }
void ScrollView::jumpToLeft() { moveContainerTo(Vec2(0, containerPosition().y)); }
void ScrollView::jumpToRight() {
    moveContainerTo(Vec2(minContainerPosition().x, containerPosition().y));
}
void ScrollView::jumpToTopLeft() { moveContainerTo(Vec2(0, minContainerPosition().y)); }
void ScrollView::jumpToTopRight() { moveContainerTo(minContainerPosition()); }
void ScrollView::jumpToBottomLeft() { moveContainerTo(Vec2::ZERO); }
void ScrollView::jumpToBottomRight() { moveContainerTo(Vec2(minContainerPosition().x, 0)); }

// Percent 0 shows the top (or left) edge, 100 the bottom (or right) edge.
Vec2 ScrollView::destinationForPercent(float vertical, float horizontal) const {
    const Vec2 low = minContainerPosition();
    const Vec2 at = _innerContainer ? _innerContainer->getPosition() : Vec2::ZERO;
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
    moveContainerTo(destinationForPercent(percent.y, percent.x));
}

void ScrollView::startAutoScroll(const Vec2& destination, float time, bool attenuated) {
    if (!_innerContainer) return;
    if (time <= 0) {
        moveContainerTo(destination);
        return;
    }
    _autoScrolling = true;
    _autoScrollStart = _innerContainer->getPosition();
    _autoScrollDestination = destination;
    _autoScrollTime = time;
    _autoScrollElapsed = 0;
    _autoScrollAttenuated = attenuated;
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (!_autoScrolling) return;
    _autoScrollElapsed += dt;
    float t = std::min(1.0f, _autoScrollElapsed / _autoScrollTime);
    if (_autoScrollAttenuated) t = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    moveContainerTo(_autoScrollStart + (_autoScrollDestination - _autoScrollStart) * t);
    scrollEvent(EventType::SCROLLING);
    if (_autoScrollElapsed >= _autoScrollTime) {
        _autoScrolling = false;
        unscheduleUpdate();
    }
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
    startAutoScroll(Vec2(0, minContainerPosition().y), time, attenuated);
}
void ScrollView::scrollToTopRight(float time, bool attenuated) {
    startAutoScroll(minContainerPosition(), time, attenuated);
}
void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    startAutoScroll(Vec2::ZERO, time, attenuated);
}
void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minContainerPosition().x, 0), time, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(destinationForPercent(percent, NAN), time, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(destinationForPercent(NAN, percent), time, attenuated);
}
void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    startAutoScroll(destinationForPercent(percent.y, percent.x), time, attenuated);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    if (pass) _autoScrolling = false;
    return pass;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    moveBy(touch->getDelta());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) { Layout::onTouchEnded(touch, event); }

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    switch (event) {
        case TouchEventType::BEGAN:
            _autoScrolling = false;
            break;
        case TouchEventType::MOVED:
            if (sender->getTouchBeganPosition().distance(touch->getLocation()) >
                _childFocusCancelOffset) {
                sender->setHighlighted(false);
            }
            moveBy(touch->getDelta());
            break;
        default:
            break;
    }
}

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) return;
    setInnerContainerSize(view->getInnerContainerSize());
    setDirection(view->_direction);
    _bounceEnabled = view->_bounceEnabled;
    _inertiaScrollEnabled = view->_inertiaScrollEnabled;
    _scrollCallback = view->_scrollCallback;
}

}  // namespace cocos2d::ui
