#pragma once
// The base of the extension controls: a layer that sends its control events to the script
// handlers registered under it (one handler kind per event bit).
#include "2d/Layer.h"

namespace cocos2d {
namespace extension {

class Control : public Layer {
public:
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8
    };

    static Control* create();

    // Hands the events (a mask of EventType bits) to the handlers of each set bit.
    virtual void sendActionsForControlEvents(int events);
};

}  // namespace extension
}  // namespace cocos2d
