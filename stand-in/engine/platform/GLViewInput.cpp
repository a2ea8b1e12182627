// The view's input: window touches and keys become engine events for the director's event
// dispatcher.

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventTypes.h"
#include "base/IMEDispatcher.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "platform/GLView.h"

namespace cocos2d {

namespace {

// An event whose ids were all skipped sends nothing. Without a dispatcher the event is dropped,
// but the caller has already updated the touch slots.
void dispatch_touches(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    dispatcher->dispatchEvent(&event);
}

// Keeps the touches of one event alive while listeners see them.
struct HeldTouches {
    // Each add takes a reference that the destructor gives back. Each handler's HeldTouches
    // outlives its dispatch_touches call, so a touch freed from its slot survives the dispatch.
    std::vector<Touch*> touches;
    void add(Touch* touch) {
        touch->retain();
        touches.push_back(touch);
    }
    ~HeldTouches() {
        for (Touch* touch : touches) touch->release();
    }
};

}  // namespace

Vec2 GLView::frameToView(float x, float y) const {
    // Frame pixels minus the viewport offset, over the scale, with y not flipped. With viewport x
    // 150 and scale 0.9375, frame x 300 becomes view x 160.
    const float sx = _scaleX != 0 ? _scaleX : 1.0f;
    const float sy = _scaleY != 0 ? _scaleY : 1.0f;
    return Vec2((x - _viewPortRect.origin.x) / sx, (y - _viewPortRect.origin.y) / sy);
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
    HeldTouches began;
    for (int i = 0; i < num; ++i) {
        // A second began for a finger already down neither moves it nor dispatches it.
        if (_touchesDown.count(ids[i])) continue;  // that finger keeps its slot
        // The lowest free slot is taken, so ids are reused: if slots 0 and 1 are down and 0 ends,
        // the next finger becomes touch 0.
        const auto free = std::find(_touchSlots.begin(), _touchSlots.end(), nullptr);
        if (free == _touchSlots.end()) {
            log("GLView: more than %d touches at once; touch %ld is ignored", kMaxTouches,
                static_cast<long>(ids[i]));
            continue;
        }
        auto* touch = new (std::nothrow) Touch();
        // A failed allocation skips the finger without taking a slot.
        if (!touch) continue;
        // A touch is known to scripts by its slot, not by the platform's id for its finger.
        const int slot = static_cast<int>(free - _touchSlots.begin());
        const Vec2 p = frameToView(xs[i], ys[i]);
        touch->setTouchInfo(slot, p.x, p.y);
        *free = touch;  // the new touch's one reference
        _touchesDown[ids[i]] = slot;
        // A second reference for the dispatch, on top of the slot's.
        began.add(touch);
    }
    dispatch_touches(EventTouch::EventCode::BEGAN, began.touches);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
    HeldTouches moved;
    for (int i = 0; i < num; ++i) {
        auto found = _touchesDown.find(ids[i]);
        if (found == _touchesDown.end()) continue;
        Touch* touch = _touchSlots[found->second];
        const Vec2 p = frameToView(xs[i], ys[i]);
        // Only the position changes; the touch keeps its slot as its id.
        touch->setTouchInfo(found->second, p.x, p.y);
        moved.add(touch);
    }
    dispatch_touches(EventTouch::EventCode::MOVED, moved.touches);
}

void GLView::handleTouchesOfEndOrCancel(int code, int num, intptr_t ids[], float xs[], float ys[]) {
    HeldTouches done;
    for (int i = 0; i < num; ++i) {
        auto found = _touchesDown.find(ids[i]);
        if (found == _touchesDown.end()) continue;
        const int slot = found->second;
        Touch* touch = _touchSlots[slot];
        const Vec2 p = frameToView(xs[i], ys[i]);
        touch->setTouchInfo(slot, p.x, p.y);
        done.add(touch);
        // The slot is freed before the dispatch, so listeners that call getAllTouches no longer
        // see the touches that are ending.
        _touchesDown.erase(found);
        _touchSlots[slot] = nullptr;  // free for the next touch that begins
        touch->release();  // the view's reference; the event's one keeps it until the dispatch ends
    }
    // Only ENDED or CANCELLED reach here, through the two wrappers below.
    dispatch_touches(static_cast<EventTouch::EventCode>(code), done.touches);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs,
                               ys);
}

std::vector<Touch*> GLView::getAllTouches() const {
    std::vector<Touch*> touches;
    // Listed in slot order, which is not always the order in which the fingers went down.
    for (Touch* touch : _touchSlots)
        if (touch) touches.push_back(touch);
    return touches;
}

namespace {
constexpr int kKeyBackspace = 7;
constexpr int kKeyEnter = 35;
// The window's mouse buttons.
constexpr int kMouseButtonLeft = 0;
constexpr int kMouseButtonRight = 1;
constexpr int kMouseButtonMiddle = 2;
}  // namespace

void GLView::handleKeyEvent(int keyCode, bool isPressed, bool isRepeat) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // A repeat skips the keyboard event but still reaches the input method below.
    if (dispatcher && !isRepeat) {
        EventKeyboard event(keyCode, isPressed);
        dispatcher->dispatchEvent(&event);
    }
    if (!isPressed) return;
    // Both branches run only on presses, repeats included; releases stop at the return above.
    if (keyCode == kKeyBackspace) IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    if (keyCode == kKeyEnter) IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
}

void GLView::handleMouseEvent(int type, int button, float scrollX, float scrollY) {
    using Type = EventMouse::MouseEventType;
    const auto kind = static_cast<Type>(type);
    // Buttons outside 0..31 give no bit, so they leave the held mask unchanged and never shift out
    // of range.
    const unsigned bit = button >= 0 && button < 32 ? 1u << button : 0u;
    if (kind == Type::MOUSE_DOWN) _mouseButtonsDown |= bit;
    if (kind == Type::MOUSE_UP) _mouseButtonsDown &= ~bit;
    if (kind == Type::MOUSE_MOVE) {
        button = -1;
        // The first held button in this order wins: with right and middle held, a move reports
        // right.
        for (int held : {kMouseButtonLeft, kMouseButtonRight, kMouseButtonMiddle}) {
            if (_mouseButtonsDown & (1u << held)) {
                button = held;
                break;
            }
        }
    }
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
    const float sx = _scaleX != 0 ? _scaleX : 1.0f;
    const float sy = _scaleY != 0 ? _scaleY : 1.0f;
    EventMouse event(kind);
    // The cursor is in window pixels; dividing by the zoom gives frame pixels. y is then measured
    // up from the viewport's bottom: at zoom 2, cursor y 400, viewport 0..600 and scale 1, the
    // event's y is 600 - 200 = 400.
    event.setCursorPosition(
        (_mouseX / zoom - _viewPortRect.origin.x) / sx,
        (_viewPortRect.origin.y + _viewPortRect.size.height - _mouseY / zoom) / sy);
    event.setMouseButton(button);
    // Only scroll events carry scroll amounts.
    if (kind == Type::MOUSE_SCROLL) event.setScrollData(scrollX, scrollY);
    dispatcher->dispatchEvent(&event);
}

void GLView::handleCharInput(const std::string& text) {
    // Passes the byte length of the UTF-8 text, not a count of characters.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

}  // namespace cocos2d
