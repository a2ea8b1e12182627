/*
 * Out-of-line parts of two events. The focus event holds its two widgets for its whole lifetime.
 * The mouse event tracks its start, current and previous cursor points in view coordinates and
 * converts them to GL coordinates through the Director when read.
 */
#include "base/EventTypes.h"

#include "base/Director.h"
#include "ui/UIWidget.h"

namespace cocos2d {

EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetLoseFocus(widgetLoseFocus), _widgetGetFocus(widgetGetFocus) {
    // Each non-null widget is retained here and released in the destructor. Copying is deleted so
    // that no second release can happen.
    if (_widgetLoseFocus) _widgetLoseFocus->retain();
    if (_widgetGetFocus) _widgetGetFocus->retain();
}

EventFocus::~EventFocus() {
    if (_widgetGetFocus) _widgetGetFocus->release();
    if (_widgetLoseFocus) _widgetLoseFocus->release();
}

void EventMouse::setCursorPosition(float x, float y) {
    _x = x;
    _y = y;
    // The previous point takes the old value before it is overwritten. For (10,20) then (15,25),
    // previous becomes (10,20) and start stays at (10,20).
    _prevPoint = _point;
    _point = Vec2(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 EventMouse::getLocation() const { return Director::getInstance()->convertToGL(_point); }
Vec2 EventMouse::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(_prevPoint);
}
Vec2 EventMouse::getStartLocation() const {
    return Director::getInstance()->convertToGL(_startPoint);
}

}  // namespace cocos2d
