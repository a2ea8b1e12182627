/*
 * Drags a container node inside a clipped window of viewSize, keeps it moving with a decaying
 * speed after release, and settles it back within its offset range. The touch callbacks keep
 * _touches, _touchPoint and _scrollDistance. A release after a drag sets _deaccelerating and
 * starts per-frame scrollFrame, which steps deaccelerateScrolling until the motion dies or reaches
 * an inset; relocateContainer then animates the container back with the tagged MoveTo. The allowed
 * offsets run from minContainerOffset (view minus scaled content) to maxContainerOffset (zero),
 * and the insets widen that range by a fifth of the view. Two touches zoom instead, and
 * setContentOffset reports every immediate offset change to the delegate.
 */
#include "extensions/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/ActionInterval.h"
#include "2d/ActionTween.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/Touch.h"

namespace cocos2d::extension {

namespace {

// Each fling frame multiplies the remaining per-frame step by this: a 10-point step becomes 9.5,
// then 9.025, and so on.
constexpr float kScrollDeaccelRate = 0.95f;
// The fling ends once both axes' per-frame step is at most this many points.
constexpr float kScrollDeaccelDist = 1.0f;
// Seconds taken by animated offset and zoom changes, including the bounce back after a fling.
constexpr float kBounceDuration = 0.15f;
// Share of the view by which the insets extend the bounds: a view 200 wide lets a fling run 40
// points past either end.
constexpr float kInsetRatio = 0.2f;
// A drag starts once the touch has moved this far (7/160 inch at 160 points per inch).
constexpr float kMoveDistance = 7.0f;
// setContentOffsetInDuration stops only the container's earlier action with this tag, and
// scrollFrame uses the tag to see when the scroll has finished.
constexpr int kScrollActionTag = 0xCCB0002;  // the container's animated scroll
// The frames of a fling or an animated scroll, apart from the node's update (a script's own).
constexpr const char* kScrollFramesKey = "ScrollView::scroll";

// Whether the node can become the view's container: one the view holds already, or one that can
// become its child (no parent, not the view or one of its ancestors); logged when not.
bool takes_container(const Node* view, const Node* current, Node* container) {
    // Accepting the current container lets a view that is initialised again keep it.
    if (container == current) return true;
    // A node that is the view or one of its ancestors would end up beneath itself in the scene
    // graph.
    if (!container->getParent() && !container->isSelfOrAncestorOf(view)) return true;
    log("ScrollView - a container that has a parent, or is the view or one of its ancestors, is "
        "refused");
    return false;
}

}  // namespace

ScrollView* ScrollView::create() {
    // On a failed init the object is deleted here; after autorelease the caller owns no reference.
    auto* view = new (std::nothrow) ScrollView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView* ScrollView::create(Size size, Node* container) {
    auto* view = new (std::nothrow) ScrollView();
    if (view && view->initWithViewSize(size, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView::~ScrollView() {
    // The listener's callbacks capture the raw view pointer, so touch is switched off before the
    // view goes away; the held delegate and container are released too.
    setDelegate(nullptr);
    setTouchEnabled(false);
    retain_into<Node>(_container, nullptr);
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(Size size, Node* container) {
    if (!Layer::init()) return false;
    // A missing or refused container is replaced with an empty Layer, so a successful init always
    // leaves _container set.
    if (!container || !takes_container(this, _container, container)) {
        container = Layer::create();
        if (!container) return false;
    }
    setContainer(container);
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::ZERO);
    // Insets are computed only after the container is in place, since they depend on its size.
    setViewSize(size);
    setTouchEnabled(true);
    _touches.clear();
    setDelegate(nullptr);  // a view made again gives back the delegate it held
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(0.0f, 0.0f);
    // Zoom stays fixed at 1 until setMinScale and setMaxScale widen the range.
    _minScale = _maxScale = 1.0f;
    return true;
}

void ScrollView::setDelegate(ScrollViewDelegate* delegate) {
    // Gives the delegate as an engine object, except when it is the view itself: retaining itself
    // would keep the view alive.
    auto held = [this](ScrollViewDelegate* d) {
        Ref* ref = dynamic_cast<Ref*>(d);
        return ref == static_cast<Ref*>(this) ? nullptr : ref;
    };
    // The new delegate is retained before the old one is released, so setting the same delegate
    // again never drops its count to zero.
    if (Ref* ref = held(delegate)) ref->retain();
    if (Ref* old = held(_delegate)) old->release();
    _delegate = delegate;
}

bool ScrollView::isTouchEnabled() const { return _scrollListener != nullptr; }

void ScrollView::setTouchEnabled(bool enabled) {
    // Any existing listener is removed first, so enabling twice replaces the listener rather than
    // adding a second one.
    if (_scrollListener) {
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->removeEventListener(_scrollListener);
        retain_into<EventListenerTouchOneByOne>(_scrollListener, nullptr);
    }
    if (enabled) {
        auto* listener = EventListenerTouchOneByOne::create();
        if (!listener) return;
        // Swallowing keeps touches claimed by onTouchBegan from also reaching nodes below.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        retain_into(_scrollListener, listener);
        // Without a dispatcher the listener is still held but receives nothing.
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    } else {
        // Switching off forgets touches in progress, so the next touch starts a fresh gesture.
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container || !takes_container(this, _container, container))
        return;
    // The old container is removed with cleanup, which stops its actions, and is then released by
    // retain_into.
    if (_container) Layer::removeChild(_container, true);
    retain_into(_container, container);
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::ZERO);
    // Calls Layer::addChild directly, because the override would try to add the container to
    // itself.
    Layer::addChild(container, 0, container->getTag());
    // Recomputes the insets for the new container's size.
    setViewSize(_viewSize);
}

void ScrollView::setViewSize(Size size) {
    _viewSize = size;
    updateInset();
}

void ScrollView::setContentSize(const Size& size) {
    Layer::setContentSize(size);
    if (_container) {
        _container->setContentSize(size);
        // The minimum offset depends on the content size, so the insets follow it.
        updateInset();
    }
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    // Only the container itself becomes the view's own child; everything else goes into the
    // container and scrolls with it.
    if (_container && child != _container)
        _container->addChild(child, zOrder, tag);
    else
        Layer::addChild(child, zOrder, tag);
}

void ScrollView::addChild(Node* child, int zOrder, const std::string& name) {
    if (!child) return;
    if (_container && child != _container)
        _container->addChild(child, zOrder, name);
    else
        Layer::addChild(child, zOrder, name);
}

bool ScrollView::hasVisibleParents() const {
    // One hidden ancestor is enough for touches to be refused.
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

Rect ScrollView::getViewRect() {
    const Vec2 screen = convertToWorldSpace(Vec2::ZERO);
    // Only scales are accumulated: the view's scale times every ancestor's. A view scaled 2 under
    // a parent scaled 0.5 with viewSize 200x200 gives a 200x200 rectangle.
    float scaleX = getScaleX(), scaleY = getScaleY();
    for (Node* p = getParent(); p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    Rect rect(screen.x, screen.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
    // A negative scale gives a negative width; the origin moves so the width is positive: x 50
    // with width -100 becomes x -50 with width 100.
    if (scaleX < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (scaleY < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

bool ScrollView::isNodeVisible(Node* node) {
    if (!node || !_container) return false;
    const Vec2 offset = getContentOffset();
    const float scale = getZoomScale();
    // The visible window in container space starts at minus the offset and shrinks with zoom:
    // offset (-100,-50) at scale 2 in a 200x200 view gives (50,25,100,100); the node's bounding
    // box is in its parent's space.
    Rect view(-offset.x / scale, -offset.y / scale, _viewSize.width / scale,
              _viewSize.height / scale);
    return view.intersectsRect(node->getBoundingBox());
}

void ScrollView::pause(Ref*) {
    if (!_container) return;
    _container->pause();
    // Only the container and its direct children are paused; resume goes in the opposite order.
    for (Node* child : _container->getChildren()) child->pause();
}

void ScrollView::resume(Ref*) {
    if (!_container) return;
    for (Node* child : _container->getChildren()) child->resume();
    _container->resume();
}

void ScrollView::updateInset() {
    if (!_container) return;
    _maxInset = maxContainerOffset();
    // Example: view 200x100 and content 600x100 at scale 1 give min offset (-400,0), so the insets
    // are (-440,-20) and (40,20).
    _maxInset = Vec2(_maxInset.x + _viewSize.width * kInsetRatio,
                     _maxInset.y + _viewSize.height * kInsetRatio);
    _minInset = minContainerOffset();
    _minInset = Vec2(_minInset.x - _viewSize.width * kInsetRatio,
                     _minInset.y - _viewSize.height * kInsetRatio);
}

Vec2 ScrollView::maxContainerOffset() { return Vec2::ZERO; }

Vec2 ScrollView::minContainerOffset() {
    if (!_container) return Vec2::ZERO;
    const Size size = _container->getContentSize();
    // The container's scale is included, so zooming in widens the scroll range.
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::getContentOffset() { return _container ? _container->getPosition() : Vec2::ZERO; }

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!_container) return;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!_bounceable) {
        const Vec2 min = minContainerOffset(), max = maxContainerOffset();
        // Each axis is clamped to [min, max]; when content is narrower than the view, min is above
        // max and the result is min, e.g. view 200 and content 100 give x 100.
        offset.x = std::max(min.x, std::min(max.x, offset.x));
        offset.y = std::max(min.y, std::min(max.y, offset.y));
    }
    _container->setPosition(offset);
    // The delegate hears of every immediate change, even when the offset is unchanged.
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float dt) {
    if (!_container) return;
    _container->stopActionByTag(kScrollActionTag);  // the container's other actions run on
    Action* scroll = MoveTo::create(dt, offset);
    if (!scroll) return;
    scroll->setTag(kScrollActionTag);
    _container->runAction(scroll);
    // A running fling is abandoned, and each frame reports the animated scroll's progress to the
    // delegate.
    _animatedScroll = true;
    _deaccelerating = false;
    startFrames();
}

float ScrollView::getZoomScale() { return _container ? _container->getScale() : 1.0f; }

void ScrollView::setZoomScale(float scale) {
    if (!_container || _container->getScale() == scale) return;
    // Scale is clamped to [_minScale, _maxScale]; with both at their default of 1, zoom never
    // changes.
    scale = std::max(_minScale, std::min(_maxScale, scale));
    // A pinch keeps what lies between its touches in place, other zooms the view's middle.
    const bool pinch = _touches.size() == 2 && _touchLength > 0;
    const Vec2 centre = pinch ? _touchPoint : Vec2(_viewSize.width / 2, _viewSize.height / 2);
    const Vec2 before = _container->convertToNodeSpace(convertToWorldSpace(centre));
    _container->setScale(scale);
    const Vec2 after = _container->convertToNodeSpace(convertToWorldSpace(centre));
    // Finds the container point under the centre before and after scaling and moves the container
    // so that point stays put. Centre (100,100) at scale 1 maps to (100,100); at scale 2 to
    // (50,50); shift (-50,-50)*2 = (-100,-100), and -100+100*2 = 100.
    const Vec2 shift = (after - before) * scale;
    // Zoom is reported before the offset shift and its own scroll notification.
    if (_delegate) _delegate->scrollViewDidZoom(this);
    setContentOffset(_container->getPosition() + shift);
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, kBounceDuration);
    else
        setZoomScale(scale);
}

void ScrollView::setZoomScaleInDuration(float scale, float dt) {
    if (dt <= 0) {
        setZoomScale(scale);
        return;
    }
    // The tween runs on the view and feeds each intermediate scale to updateTweenAction under the
    // key "zoomScale".
    if (_container && _container->getScale() != scale)
        runAction(ActionTween::create(dt, "zoomScale", _container->getScale(), scale));
}

void ScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == "zoomScale") setZoomScale(value);
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 old = getContentOffset();
    const Vec2 min = minContainerOffset(), max = maxContainerOffset();
    float x = old.x, y = old.y;
    // Content smaller than the view rests at its left edge and at its top edge.
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL)
        x = std::min(std::max(x, min.x), max.x);
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL)
        y = std::max(std::min(y, max.y), min.y);
    // Only a change is applied, so a container already in bounds neither moves nor notifies.
    if (x != old.x || y != old.y) setContentOffset(Vec2(x, y), animated);
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // The clip gets the view's rectangle in the node's own space, its world transform and a
    // callback that draws the layer.
    if (!_visible || !renderer) return;
    if (!_clippingToBounds) {
        Layer::visit(renderer, parentTransform, parentFlags);
        return;
    }
    _clip.queue(renderer, this, Rect(Vec2::ZERO, _viewSize),
                parentTransform * getNodeToParentTransform(),
                [&] { Layer::visit(renderer, parentTransform, parentFlags); });
}

void ScrollView::startFrames() {
    if (Scheduler* scheduler = getScheduler())
        scheduler->schedule([this](float) { scrollFrame(); }, this, 0, !isRunning(),
                            kScrollFramesKey);
}

void ScrollView::scrollFrame() {
    RetainScope<ScrollView> hold(this);  // a delegate handler may drop the view
    if (_deaccelerating) deaccelerateScrolling();
    if (_animatedScroll) {
        if (_delegate) _delegate->scrollViewDidScroll(this);
        // The animated scroll counts as finished once the container no longer has the tagged
        // action.
        if (!_container || !_container->getActionByTag(kScrollActionTag)) _animatedScroll = false;
    }
    if (!_deaccelerating && !_animatedScroll) {
        if (Scheduler* scheduler = getScheduler()) scheduler->unschedule(kScrollFramesKey, this);
    }
}

void ScrollView::deaccelerateScrolling() {
    // A new drag ends the fling at once.
    if (_dragging || !_container) {
        _deaccelerating = false;
        return;
    }
    const Vec2 pos = _container->getPosition() + _scrollDistance;
    float x = pos.x, y = pos.y;
    // A fling stops at the insets of the axes it scrolls; content smaller than the view has no
    // room between them, and another axis stays where it is.
    if (_bounceable) {
        if (_direction != Direction::VERTICAL && _minInset.x <= _maxInset.x)
            x = std::max(_minInset.x, std::min(_maxInset.x, x));
        if (_direction != Direction::HORIZONTAL && _minInset.y <= _maxInset.y)
            y = std::max(_minInset.y, std::min(_maxInset.y, y));
    }
    _scrollDistance = _scrollDistance - Vec2(x - pos.x, y - pos.y);
    // A step of 10 needs 45 frames to fall to 1 or below (0.95^45 is about 0.099).
    _scrollDistance = _scrollDistance * kScrollDeaccelRate;
    setContentOffset(Vec2(x, y));
    const Vec2 min = minContainerOffset(), max = maxContainerOffset();
    // Stops on a tiny step, on reaching an inset along a scrolled axis when bounceable, or on
    // reaching the bounds on both axes when not; the container then bounces back.
    if ((std::fabs(_scrollDistance.x) <= kScrollDeaccelDist &&
         std::fabs(_scrollDistance.y) <= kScrollDeaccelDist) ||
        (_bounceable &&
         ((_direction != Direction::VERTICAL && (x <= _minInset.x || x >= _maxInset.x)) ||
          (_direction != Direction::HORIZONTAL && (y <= _minInset.y || y >= _maxInset.y)))) ||
        (!_bounceable && (x <= min.x || x >= max.x) && (y <= min.y || y >= max.y))) {
        _deaccelerating = false;
        relocateContainer(true);
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || !hasVisibleParents() || !_container) return false;
    // A third touch is accepted but only ends dragging; a fourth, any touch after a drag has
    // moved, and touches outside the view are refused.
    if (_touches.size() > 2 || _touchMoved || !getViewRect().containsPoint(touch->getLocation()))
        return false;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        _touches.push_back(touch);
    if (_touches.size() == 1) {
        // A first touch starts a drag and stops any fling.
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _deaccelerating = false;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0;
    } else if (_touches.size() == 2) {  // a pinch: the zoom follows the touches' distance
        _touchPoint =
            convertTouchToNodeSpace(_touches[0]).getMidpoint(convertTouchToNodeSpace(_touches[1]));
        // Later moves scale the zoom by the ratio of the current distance to this one.
        _touchLength = touchesDistance();
        _dragging = false;
    } else {
        _dragging = false;
    }
    return true;
}

float ScrollView::touchesDistance() {
    // Measured in container space, so the distance already reflects the zoom.
    return _container->convertTouchToNodeSpace(_touches[0])
        .distance(_container->convertTouchToNodeSpace(_touches[1]));
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || !_container) return;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;
    if (_touches.size() == 2 && !_dragging) {
        // Start at scale 1 with touches 100 apart: spreading to 200 on screen gives scale 2; the
        // next move measures 100 in container space at scale 2 and keeps 2.
        if (_touchLength > 0) setZoomScale(getZoomScale() * touchesDistance() / _touchLength);
        return;
    }
    if (_touches.size() != 1 || !_dragging) return;
    const Vec2 point = convertTouchToNodeSpace(touch);
    Vec2 move = point - _touchPoint;
    float distance = move.length();
    // For a one-axis view only movement along that axis counts, with its sign; for BOTH, the full
    // length.
    if (_direction == Direction::VERTICAL) distance = move.y;
    if (_direction == Direction::HORIZONTAL) distance = move.x;
    // Moves under 7 points are ignored. The move that passes the threshold gives a zero step, so
    // the content does not jump by the threshold.
    if (!_touchMoved && std::fabs(distance) < kMoveDistance) return;
    if (!_touchMoved) move = Vec2::ZERO;
    _touchPoint = point;
    _touchMoved = true;
    if (_direction == Direction::VERTICAL) move.x = 0;
    if (_direction == Direction::HORIZONTAL) move.y = 0;
    const Vec2 pos = _container->getPosition();
    // Only the last step is kept; on release it becomes the fling's starting per-frame step.
    _scrollDistance = move;
    setContentOffset(Vec2(pos.x + move.x, pos.y + move.y));
}

// A touch ends also on a view hidden meanwhile: kept, it would stop the view taking touches.
void ScrollView::onTouchEnded(Touch* touch, Event*) {
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it == _touches.end()) return;
    // A fling starts only when the sole remaining touch has dragged.
    if (_touches.size() == 1 && _touchMoved) {
        _deaccelerating = true;
        startFrames();
    }
    _touches.erase(it);
    // When the last touch leaves, the drag state is cleared for the next gesture.
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onExit() {
    Layer::onExit();
    _touches.clear();
    _dragging = false;
    _touchMoved = false;
}

// A cancelled touch is dropped without starting a fling.
void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it != _touches.end()) _touches.erase(it);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

}  // namespace cocos2d::extension
