#pragma once
// The base of the extension controls: a layer with a state (enabled, selected, highlighted), a
// one-by-one touch listener of its own over its rectangle, and events sent by bit. Each event
// mask goes to the script engine as one control event of the control (the engine then calls
// the handler of each set bit); subclasses decide what their touches mean.

#include <functional>

#include "2d/Layer.h"

namespace cocos2d {
class Touch;
class Event;
class EventListenerTouchOneByOne;

namespace extension {

class Control : public Layer {
public:
    // Event bits, in the order of the script handler kinds 7..15.
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    enum class State { NORMAL = 1, HIGH_LIGHTED = 2, DISABLED = 4, SELECTED = 8 };

    static Control* create();
    Control();
    ~Control() override;
    bool init() override;

    // Sends the events of the mask; the control is kept alive for the call.
    virtual void sendActionsForControlEvents(int events);

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    // NORMAL, or DISABLED / SELECTED / HIGH_LIGHTED when that is the control's condition.
    int getState() const { return static_cast<int>(_state); }

    // Lays the control's parts out again after a change of state or content.
    virtual void needsLayout() {}
    // True when the node and all its ancestors are visible.
    bool hasVisibleParents() const;
    // Whether the touch lies in the control's bounding box (in its parent's space).
    virtual bool isTouchInside(Touch* touch);
    // The touch in the control's own space.
    virtual Vec2 getTouchLocation(Touch* touch);

    virtual bool onTouchBegan(Touch*, Event*) { return false; }
    virtual void onTouchMoved(Touch*, Event*) {}
    virtual void onTouchEnded(Touch*, Event*) {}
    virtual void onTouchCancelled(Touch*, Event*) {}

    EventListenerTouchOneByOne* getControlTouchListener() const { return _controlListener; }

    // A native observer of the events this control sends (its owner, for a control that is part
    // of another); called before the script handlers. Null removes it.
    using EventObserver = std::function<void(Ref* sender, int events)>;
    void setEventObserver(EventObserver observer) { _observer = std::move(observer); }

protected:
    // Whether a touch may start on this control now.
    bool acceptsTouch(Touch* touch);
    void updateState();

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    State _state = State::NORMAL;
    EventListenerTouchOneByOne* _controlListener = nullptr;
    EventObserver _observer;
};

}  // namespace extension
}  // namespace cocos2d
