/*
 * Implements the base control. init resets the state flags, centres the anchor and creates one
 * retained touch listener whose four callbacks forward to the virtual touch methods. The listener
 * is registered with scene-graph priority on this node. Each of the three setters stores its flag,
 * recomputes _state by priority and calls needsLayout. acceptsTouch joins the hit test with the
 * enabled flag and visibility up the parent chain. sendActionsForControlEvents tells the native
 * observer first and then the script engine.
 */
#include "extensions/Control.h"

#include <new>

#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"
#include "base/Touch.h"

namespace cocos2d::extension {

Control* Control::create() {
    auto* control = new (std::nothrow) Control();
    if (control && control->init()) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

Control::Control() = default;

Control::~Control() {
    // The listener is removed before the release that balances init's retain, since its callbacks
    // capture this.
    if (_controlListener) {
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->removeEventListener(_controlListener);
        _controlListener->release();
    }
}

bool Control::init() {
    if (!Layer::init()) return false;
    _enabled = true;
    _selected = false;
    _highlighted = false;
    _state = State::NORMAL;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Guards against a second listener being created and registered when init runs again on the
    // same control.
    if (!_controlListener) {
        _controlListener = EventListenerTouchOneByOne::create();
        if (!_controlListener) return false;
        _controlListener->retain();
        // A touch this control claims is not passed on to nodes beneath it.
        _controlListener->setSwallowTouches(true);
        _controlListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _controlListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _controlListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _controlListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->addEventListenerWithSceneGraphPriority(_controlListener, this);
    }
    return true;
}

void Control::sendActionsForControlEvents(int events) {
    // 0x1FF covers the nine EventType bits 0 to 8; a mask with none of them set sends nothing.
    if ((events & 0x1FF) == 0) return;
    retain();  // a handler may remove the control
    if (_observer) _observer(this, events);
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        // The payload takes a pointer, so the mask is copied into a local that outlives the
        // dispatch.
        int mask = events;
        ScriptTargetPayload payload{this, &mask};
        ScriptEventPacket packet{kControlEvent, &payload};
        engine->dispatchEngineEvent(&packet);
    }
    release();
}

void Control::updateState() {
    // Disabled wins over selected, which wins over highlighted; for example, a disabled and
    // selected control is DISABLED.
    if (!_enabled)
        _state = State::DISABLED;
    else if (_selected)
        _state = State::SELECTED;
    else if (_highlighted)
        _state = State::HIGH_LIGHTED;
    else
        _state = State::NORMAL;
}

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    updateState();
    needsLayout();
}

void Control::setSelected(bool selected) {
    _selected = selected;
    updateState();
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    updateState();
    needsLayout();
}

bool Control::hasVisibleParents() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

bool Control::isTouchInside(Touch* touch) {
    if (!touch) return false;
    Vec2 location = touch->getLocation();
    // The bounding box is in the parent's space, so the touch is converted there; without a
    // parent, the world location is used as is.
    if (Node* parent = getParent()) location = parent->convertToNodeSpace(location);
    return getBoundingBox().containsPoint(location);
}

Vec2 Control::getTouchLocation(Touch* touch) {
    if (!touch) return Vec2::ZERO;
    return convertToNodeSpace(touch->getLocation());
}

bool Control::acceptsTouch(Touch* touch) {
    // The hit test runs first, and a null touch fails there.
    return isTouchInside(touch) && isEnabled() && isVisible() && hasVisibleParents();
}

}  // namespace cocos2d::extension
