/*
 * Gives every widget a size and a position kept both as absolute values and as shares of the
 * parent, touch handling, one shared focus, and copying. Each content-size change calls
 * onSizeChanged, which passes the new size to every child widget through updateSizeAndPosition, so
 * a change reaches the whole widget subtree. With touch on, a retained listener routes touches to
 * onTouchBegan/Moved/Ended/Cancelled. These hit-test, set the highlight, offer the touch up the
 * widget parents through interceptTouchEvent, and then call the touch and click callbacks. Focus
 * lives in one static pointer that dispatchFocusEvent updates before it sends a focus event. clone
 * builds the copy in a fixed order: its own state, then the subclass's, then the cloned children.
 */
#include "ui/UIWidget.h"

#include <utility>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventTypes.h"
#include "base/Touch.h"
#include "ui/UICreate.h"
#include "ui/UILayout.h"
#include "ui/UILayoutParameter.h"

namespace cocos2d::ui {

// The single focused widget of all widgets; setFocused(false) clears it, as does the destructor of
// the widget it points to.
Widget* Widget::_focusedWidget = nullptr;
// Null while d-pad navigation is off; only enableDpadNavigation sets or clears it.
EventListenerKeyboard* Widget::_dpadNavigationListener = nullptr;

Widget::Widget() = default;

Widget::~Widget() {
    // Clearing the shared pointer keeps it from pointing at a freed widget; turning touch off
    // removes the listener whose callbacks capture this widget.
    if (_focusedWidget == this) _focusedWidget = nullptr;
    setTouchEnabled(false);
    // Each parameter was retained once by setLayoutParameter, so each is released once here.
    for (auto& [type, parameter] : _layoutParameters) parameter->release();
}

Widget* Widget::create() { return createDefault<Widget>(); }

Ref* Widget::createInstance() { return create(); }

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    // Starting from NORMAL runs the subclass's normal-look hook; because _ignoreSize starts false,
    // the next call really turns adapting on and takes the renderer's size.
    setBright(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    // A widget's colour and opacity reach its renderers and child widgets.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- state and styles

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    // Disabling also gives the disabled look and enabling restores it; a later setBright alone can
    // make the look and the enabled state differ.
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // Resetting to NONE first gets past setBrightStyle's equality check, so the normal hook
        // runs even when the style was already NORMAL.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    // NONE is only recorded; only NORMAL and HIGHLIGHT call a hook.
    if (_brightStyle == style) return;
    _brightStyle = style;
    if (style == BrightStyle::NORMAL) onPressStateChangedToNormal();
    if (style == BrightStyle::HIGHLIGHT) onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool highlight) {
    // An unchanged value returns early, so the many moves inside the widget do not run the hooks
    // again.
    if (highlight == _highlight) return;
    _highlight = highlight;
    // While not bright, a highlight change only re-applies the disabled look and leaves
    // _brightStyle as it was.
    if (!_bright) {
        onPressStateChangedToDisabled();
    } else {
        setBrightStyle(highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    }
}

void Widget::setFlippedX(bool flippedX) {
    _flippedX = flippedX;
    flipsChanged();
}

void Widget::setFlippedY(bool flippedY) {
    _flippedY = flippedY;
    flipsChanged();
}

// ---- size and position policies

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

Size Widget::parentSizeForPolicies() const {
    // A widget parent gives its virtual layout size, another node its content size, and no parent
    // gives zero.
    if (Widget* parent = getWidgetParent()) return parent->getLayoutSize();
    if (getParent()) return getParent()->getContentSize();
    return Size::ZERO;
}

void Widget::setPosition(float x, float y) {
    if (getParent()) {
        const Size parent = parentSizeForPolicies();
        // Every absolute move also recomputes the share: a parent of 200x100 and a position (50,
        // 25) give (0.25, 0.25). A parent with a zero side gives a zero share, and without a
        // parent the share is left as it was.
        _positionPercent = (parent.width > 0 && parent.height > 0)
                               ? Vec2(x / parent.width, y / parent.height)
                               : Vec2::ZERO;
    }
    ProtectedNode::setPosition(x, y);
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    // Without a parent only the share is stored; onEnter applies it when the position type is
    // PERCENT and otherwise recomputes it from the position.
    if (getParent()) {
        const Size parent = parentSizeForPolicies();
        ProtectedNode::setPosition(parent.width * percent.x, parent.height * percent.y);
    }
}

void Widget::setContentSize(const Size& size) {
    // The custom size always takes the given size, even while adapting, so it is the size used
    // once adapting stops.
    _customSize = size;
    ProtectedNode::setContentSize(size);
    // A widget that adapts to its renderer keeps the renderer's size (a plain widget's renderer
    // is itself, so it takes the size).
    if (_ignoreSize && !_unifySize) ProtectedNode::setContentSize(getVirtualRendererSize());
    if (getParent()) {
        // The share is taken from the custom size, not from the content size that adapting may
        // have replaced.
        _sizePercent = sizePercentIn(parentSizeForPolicies());
    }
    onSizeChanged();
}

// Each side's share of the parent's side, 0 where the parent has none.
Vec2 Widget::sizePercentIn(const Size& parent) const {
    // For example, 50x30 in a parent of 200x0 gives (0.25, 0).
    return Vec2(parent.width > 0 ? _customSize.width / parent.width : 0.0f,
                parent.height > 0 ? _customSize.height / parent.height : 0.0f);
}

void Widget::setSizePercent(const Vec2& percent) {
    _sizePercent = percent;
    Size size = _customSize;
    // Without a parent the custom size stays and only the share is stored.
    if (getParent()) {
        const Size parent = parentSizeForPolicies();
        size = Size(parent.width * percent.x, parent.height * percent.y);
    }
    _customSize = size;
    // While adapting, the shown size stays the renderer's, but the custom size still takes the
    // share's size.
    ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_unifySize) {
        // With unified size the argument is ignored, and the custom size is applied again through
        // setContentSize.
        setContentSize(_customSize);
        return;
    }
    // While nine-slicing, a request to adapt is dropped, and it is not stored either.
    if (_scale9Enabled && ignore) return;
    // Each accepted request is recorded, even an unchanged one, for setScale9Enabled(false) to
    // restore.
    _prevIgnoreSize = ignore;
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    ProtectedNode::setContentSize(ignore ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    if (enabled) {
        const bool before = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        // The call above wrote false over the saved setting, so the earlier value is put back: an
        // adapting widget stops adapting when sliced and adapts again when unsliced.
        _prevIgnoreSize = before;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // Called even when the calls above returned early, so the renderers are fitted again in every
    // case.
    onSizeChanged();  // the renderers are sliced, or stretched whole, again
}

void Widget::copySlicing(const Widget* model) {
    // Slicing goes first because setScale9Enabled rewrites _prevIgnoreSize; the model's value then
    // overwrites it.
    setScale9Enabled(model->_scale9Enabled);
    _prevIgnoreSize = model->_prevIgnoreSize;
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    if (_unifySize || !_ignoreSize) {
        // The custom size stays; the renderers stretch to it.
        ProtectedNode::setContentSize(_customSize);
    } else {
        // Adapting, the renderer's size is also the size kept once the widget stops adapting.
        _customSize = size;
        ProtectedNode::setContentSize(size);
    }
    onSizeChanged();
}

void Widget::updateSizeAndPosition() { updateSizeAndPosition(parentSizeForPolicies()); }

void Widget::updateSizeAndPosition(const Size& parentSize) {
    // PERCENT derives the custom size from the parent: a parent of 300x200 with a share of (0.5,
    // 0.5) gives 150x100. ABSOLUTE instead derives the share from the custom size.
    if (_sizeType == SizeType::PERCENT) {
        const Size size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        _customSize = size;
        ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    } else {
        ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
        _sizePercent = sizePercentIn(parentSize);
    }
    // The children are resized to the new content size before this widget's own position is set.
    onSizeChanged();
    if (_positionType == PositionType::PERCENT) {
        ProtectedNode::setPosition(parentSize.width * _positionPercent.x,
                                   parentSize.height * _positionPercent.y);
    } else {
        const Vec2& at = getPosition();
        _positionPercent = (parentSize.width > 0 && parentSize.height > 0)
                               ? Vec2(at.x / parentSize.width, at.y / parentSize.height)
                               : Vec2::ZERO;
    }
}

void Widget::onSizeChanged() {
    // With a layout component nothing is pushed down. Otherwise each child widget runs its own
    // onSizeChanged, so the size reaches the whole widget subtree; non-widget children are
    // skipped.
    if (_usingLayoutComponent) return;
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition(_contentSize);
    }
}

float Widget::getLeftBoundary() const {
    // In the parent's space with the anchor: x 100, anchor 0.5 and width 40 give a left of 80 and
    // a right of 120.
    return getPosition().x - getAnchorPoint().x * _contentSize.width;
}

float Widget::getBottomBoundary() const {
    return getPosition().y - getAnchorPoint().y * _contentSize.height;
}

Vec2 Widget::getWorldPosition() const {
    // The anchor point in the widget's own space, carried into world space.
    return convertToWorldSpace(
        Vec2(getAnchorPoint().x * _contentSize.width, getAnchorPoint().y * _contentSize.height));
}

void Widget::onEnter() {
    // The policies are applied before ProtectedNode::onEnter, so the size is set before the
    // children, entered there, apply their own.
    if (!_usingLayoutComponent && getParent()) updateSizeAndPosition();
    ProtectedNode::onEnter();
}

// ---- touches

void Widget::setTouchEnabled(bool enabled) {
    // An unchanged state returns, so a listener is never made or removed twice.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // Held until touch is turned off; its callbacks capture this widget, which is why the
        // destructor turns touch off.
        _touchListener->retain();
        // The stored flag applies a setSwallowTouches call made before touch was enabled.
        _touchListener->setSwallowTouches(_swallowTouches);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener) {
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const {
    // Without a listener this reports false, even when _swallowTouches is set.
    return _touchListener ? _touchListener->isSwallowTouches() : false;
}

bool Widget::hitTest(const Vec2& point) const {
    // The world point is taken into the widget's space and tested against the rectangle from the
    // origin to the content size.
    const Vec2 local = convertToNodeSpace(point);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& point) const {
    // Every ancestor is checked; any clipping Layout that misses the point rejects it, and other
    // nodes are passed over.
    for (Node* up = getParent(); up; up = up->getParent()) {
        auto* layout = dynamic_cast<Layout*>(up);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(point)) return false;
    }
    return true;
}

namespace {

bool widget_shown_and_enabled(const Widget* widget) {
    // Any invisible ancestor, or any disabled widget ancestor, blocks touches.
    for (const Node* n = widget; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->isEnabled()) return false;
    }
    return true;
}

}  // namespace

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Reset on each touch so an earlier hit does not linger.
    _hitted = false;
    if (widget_shown_and_enabled(this)) {
        _touchBeganPosition = touch->getLocation();
        _hitted =
            hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
    }
    // Returning false leaves the touch unclaimed, so the moved, ended and cancelled calls for it
    // do not come here.
    if (!_hitted) return false;
    setHighlighted(true);
    retain();  // the callbacks may drop the last other reference
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    // The highlight follows whether the finger is inside, and that later decides between a release
    // and a cancel.
    setHighlighted(hitTest(_touchMovePosition));
    retain();
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    retain();
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read before setHighlighted(false) clears it; the parents have already seen ENDED by then.
    const bool inside = _highlight;
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    retain();
    // A cancel always reports CANCELED and never a click.
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
    release();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // Each level checks its own flag. The default interceptTouchEvent calls this again on the
    // parent, so the touch climbs until a widget with propagation off or a parent that is not a
    // widget; the sender stays the touched widget.
    if (!_propagateTouchEvents) return;
    Widget* parent = getWidgetParent();
    if (!parent) return;
    parent->retain();  // its listeners may drop the last other reference
    parent->interceptTouchEvent(event, sender, touch);
    parent->release();
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    propagateTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
    if (_touchCallback) _touchCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    if (_touchCallback) _touchCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    if (_touchCallback) _touchCallback(this, TouchEventType::ENDED);
    // The click comes after the touch callback's ENDED.
    if (_clickCallback) _clickCallback(this);
}

void Widget::cancelUpEvent() {
    if (_touchCallback) _touchCallback(this, TouchEventType::CANCELED);
}

void Widget::addRendererChild(Node* renderer, int zOrder) {
    // A null renderer is ignored; the renderer is added with tag -1.
    if (!renderer) return;
    _heldRenderers.pushBack(renderer);
    addProtectedChild(renderer, zOrder, -1);
}

// ---- focus

void Widget::setFocused(bool focus) {
    _focused = focus;
    // Alone, this replaces the shared pointer but leaves the old widget's flag set;
    // dispatchFocusEvent clears that flag first.
    if (focus) {
        _focusedWidget = this;
    } else if (_focusedWidget == this) {
        _focusedWidget = nullptr;
    }
}

void Widget::requestFocus() {
    if (this == _focusedWidget) return;
    // The current focused widget, if any, loses the focus.
    dispatchFocusEvent(_focusedWidget, this);
}

void Widget::dispatchFocusEvent(Widget* lost, Widget* gained) {
    // A widget given as losing that no longer holds the focus is replaced by the one that does;
    // the equality check also covers both being null.
    if (lost && !lost->isFocused()) lost = _focusedWidget;
    if (gained == lost) return;
    if (lost) lost->setFocused(false);
    if (gained) gained->setFocused(true);
    EventDispatcher* dispatcher = getEventDispatcher();
    // The focus flags have already changed; without a dispatcher only the event is skipped.
    if (!dispatcher) return;
    // The event holds both widgets: a focus handler that drops the last other reference to one
    // leaves the handlers after it hearing both.
    EventFocus event(lost, gained);
    dispatcher->dispatchEvent(&event);
}

void Widget::enableDpadNavigation(bool enable) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Enabling twice does nothing. If the listener or the dispatcher is missing, nothing is
    // stored, so navigation stays off.
    if (enable && !_dpadNavigationListener) {
        EventListenerKeyboard* listener = EventListenerKeyboard::create();
        if (!listener || !dispatcher) return;
        listener->onKeyReleased = [](int keyCode, Event*) { moveFocusByDpad(keyCode); };
        listener->retain();
        _dpadNavigationListener = listener;
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    } else if (!enable && _dpadNavigationListener) {
        // The listener is released even without a dispatcher.
        if (dispatcher) dispatcher->removeEventListener(_dpadNavigationListener);
        _dpadNavigationListener->release();
        _dpadNavigationListener = nullptr;
    }
}

void Widget::moveFocusByDpad(int keyCode) {
    // The engine's key codes of the d-pad.
    static constexpr std::pair<int, FocusDirection> kDpad[] = {{159, FocusDirection::LEFT},
                                                               {160, FocusDirection::RIGHT},
                                                               {161, FocusDirection::UP},
                                                               {162, FocusDirection::DOWN}};
    Widget* current = _focusedWidget;
    // With no focused widget, or any key outside the table, nothing happens; the retain keeps
    // current alive while the focus moves away from it.
    if (!current) return;
    for (const auto& [key, direction] : kDpad) {
        if (key != keyCode) continue;
        current->retain();
        current->findNextFocusedWidget(direction, current);  // moves the focus
        current->release();
        return;
    }
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // Only a focused widget, or a Layout as current, asks a layout: first its parent layout, then
    // current's own if it is not this one. Otherwise current is returned.
    if (isFocused() || dynamic_cast<Layout*>(current)) {
        if (auto* layout = dynamic_cast<Layout*>(getParent()))
            return layout->findNextFocusedWidget(direction, current);
        if (auto* own = dynamic_cast<Layout*>(current); own && own != this)
            return own->findNextFocusedWidget(direction, current);
    }
    return current;
}

// ---- layout parameters and copies

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    const int type = static_cast<int>(parameter->getLayoutType());
    // Retaining before the old one is released keeps a parameter alive when it replaces itself.
    parameter->retain();
    auto found = _layoutParameters.find(type);
    if (found != _layoutParameters.end()) {
        found->second->release();
        found->second = parameter;
    } else {
        _layoutParameters.emplace(type, parameter);
    }
    // The type just set becomes the one getLayoutParameter() returns, and a Layout parent is asked
    // to lay out again.
    _layoutParameterType = type;
    if (auto* layout = dynamic_cast<Layout*>(getParent())) layout->requestDoLayout();
}

LayoutParameter* Widget::getLayoutParameter() const {
    return getLayoutParameter(_layoutParameterType);
}

LayoutParameter* Widget::getLayoutParameter(int type) const {
    auto found = _layoutParameters.find(type);
    // An unknown type gives null.
    return found == _layoutParameters.end() ? nullptr : found->second;
}

Widget* Widget::clone() {
    // A failed instance gives null; its properties are copied before the children are cloned into
    // it.
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        // Children that are not widgets, and children whose clone fails, are not copied.
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* childCopy = widget->clone()) addChild(childCopy);
        }
    }
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    // Turning touch on makes the listener, so the swallow flag set below reaches it.
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // These are copied as fields, so no size change or layout is started here.
    _ignoreSize = model->_ignoreSize;
    _unifySize = model->_unifySize;
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    _propagateTouchEvents = model->_propagateTouchEvents;
    setSwallowTouches(model->_swallowTouches);
    _focusEnabled = model->_focusEnabled;
    _callbackName = model->_callbackName;
    _callbackType = model->_callbackType;
    setFlippedX(model->_flippedX);
    setFlippedY(model->_flippedY);
    _touchCallback = model->_touchCallback;
    _clickCallback = model->_clickCallback;
    // The copy has the model's size while its own parts are copied (a scroll view's container,
    // a page view's pages are fitted to it).
    ProtectedNode::setContentSize(model->getContentSize());
    copySpecialProperties(model);
    // A disabled look is decided by the images the copy has just taken (a disabled image, or
    // its normal one in gray).
    if (!model->isBright()) setBright(false);
    // Set again because the subclass's copies may change the size, for example while loading
    // textures that the copy adapts to.
    ProtectedNode::setContentSize(model->getContentSize());
    // This bypasses the widget's setPosition, so the share copied above is kept.
    ProtectedNode::setPosition(model->getPosition().x, model->getPosition().y);
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    for (auto& [type, parameter] : model->_layoutParameters) {
        // Each cloned parameter is retained by setLayoutParameter.
        if (LayoutParameter* p = parameter->clone()) setLayoutParameter(p);
    }
    // setLayoutParameter left the type of the last parameter in map order, so the model's current
    // type is put back.
    _layoutParameterType = model->_layoutParameterType;
}

}  // namespace cocos2d::ui
