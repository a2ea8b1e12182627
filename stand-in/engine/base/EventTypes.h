/*
 * Each event passes its Event type to the base constructor and carries the data its listener
 * reads. A touch event carries its touches and an event code. A keyboard event carries a key code
 * and pressed flag. A mouse event carries its kind, button, scroll and three cursor points, stored
 * in view coordinates and converted on the location getters. The acceleration and focus events
 * carry a copied Acceleration and two held widgets.
 */
#pragma once
// The engine's input events beside the custom one: touch, keyboard, mouse, acceleration and focus.

#include <vector>

#include "base/Acceleration.h"
#include "base/Event.h"
#include "math/Vec2.h"

namespace cocos2d {

class Touch;
namespace ui {
class Widget;
}

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    // Copies the vector. The Touch objects themselves are shared, not copied.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    // BEGAN until set, so a touch event dispatched without setEventCode counts as beginning.
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(int keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}
    int getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    int _keyCode;
    bool _isPressed;
};

class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), _mouseEventType(type) {}
    MouseEventType getMouseEventType() const { return _mouseEventType; }

    void setScrollData(float scrollX, float scrollY) {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }
    // The cursor in view coordinates; the first position is also the start.
    void setCursorPosition(float x, float y);
    int getMouseButton() const { return _mouseButton; }
    void setMouseButton(int button) { _mouseButton = button; }
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // The difference is taken after both points are converted to GL coordinates.
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

private:
    MouseEventType _mouseEventType;
    // -1 until setMouseButton runs, so no button is reported by default.
    int _mouseButton = -1;
    float _x = 0, _y = 0;
    float _scrollX = 0, _scrollY = 0;
    // Set by the first setCursorPosition only. Later positions on the same event leave the start
    // point unchanged.
    bool _startPointCaptured = false;
    Vec2 _startPoint, _point, _prevPoint;
};

class EventAcceleration : public Event {
public:
    // Copies the four fields one by one, so the event keeps its own values after the source
    // changes.
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION) {
        _acc.x = acc.x;
        _acc.y = acc.y;
        _acc.z = acc.z;
        _acc.timestamp = acc.timestamp;
    }
    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

// Holds its two widgets: a script may keep the event and dispatch it after they lost every
// other holder.
class EventFocus : public Event {
public:
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);
    ~EventFocus() override;
    // Copying is deleted because both copies would release the same retained widgets.
    EventFocus(const EventFocus&) = delete;
    EventFocus& operator=(const EventFocus&) = delete;
    ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }
    ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }

private:
    ui::Widget* _widgetLoseFocus;
    ui::Widget* _widgetGetFocus;
};

}  // namespace cocos2d
