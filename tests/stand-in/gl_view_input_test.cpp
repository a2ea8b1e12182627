// The view's window input: frame points become view points, a touch takes the first free slot
// and has its index as id while its finger is down, and each call dispatches one event through
// the director's event dispatcher.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/EventTypes.h"
#include "base/IMEDispatcher.h"
#include "base/Touch.h"
#include "platform/GLView.h"

namespace {

using namespace cocos2d;

// Records every touch event as "phase id:x,y ..." in view coordinates.
struct TouchRecorder {
    std::vector<std::string> events;
    // One line per dispatched touch event, in the order the dispatcher delivers them; the tests
    // compare the whole vector, so an extra or missing dispatch fails them.
    EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();

    // Each phase gets its own callback that writes the phase name, then every touch as slot id and
    // view location truncated to whole numbers.
    TouchRecorder() {
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                std::string line = phase;
                for (Touch* t : touches) {
                    const Vec2 p = t->getLocationInView();
                    // The id printed is the slot the view gave the touch, not the id the window
                    // passed in: window id 7 shows up as 0.
                    line += " " + std::to_string(t->getID()) + ":" +
                            std::to_string(static_cast<int>(p.x)) + "," +
                            std::to_string(static_cast<int>(p.y));
                }
                events.push_back(line);
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        // With a fixed priority the listener gets every touch event without being attached to a
        // node in a running scene.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                         1);
    }
    // The listener is removed here because its callbacks capture this recorder, which lives on the
    // test's stack.
    ~TouchRecorder() {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    }
};

struct GLViewInput : ::testing::Test {
    GLView* view = GLViewImpl::createWithRect("input", Rect(0, 0, 480, 320));
    // Draining the pool after each test frees the autoreleased objects it created, so the next
    // test starts without them.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(GLViewInput, FingerSequencesBecomeTouchEvents) {
    TouchRecorder recorder;
    intptr_t ids[] = {7, 3};
    float xs[] = {10, 20}, ys[] = {30, 40};
    // Window id 7 takes slot 0 and id 3 takes slot 1, so both are dispatched in one began event.
    view->handleTouchesBegin(2, ids, xs, ys);
    view->handleTouchesBegin(1, ids, xs, ys);  // 7 is down already: nothing
    float mx[] = {11}, my[] = {31};
    // With a count of 1 only the first id is read, so only id 7 moves.
    view->handleTouchesMove(1, ids, mx, my);
    intptr_t unknown[] = {9};
    view->handleTouchesMove(1, unknown, mx, my);  // never began: nothing
    // The repeated begin and the move of an id that never began added nothing: the same two
    // touches are still down.
    ASSERT_EQ(view->getAllTouches().size(), 2u);
    // Ending id 7 frees slot 0 and leaves id 3 in slot 1.
    view->handleTouchesEnd(1, ids, mx, my);
    intptr_t later[] = {5, 3};  // 5 takes the slot 7 left; 3 keeps its own
    float lx[] = {50}, ly[] = {60};
    // Only id 5 begins, at slot 0, which is free again; id 3 is not begun a second time.
    view->handleTouchesBegin(1, later, lx, ly);
    float cx[] = {50, 20}, cy[] = {60, 40};
    // Both touches are cancelled in the order given, and every slot is then free.
    view->handleTouchesCancel(2, later, cx, cy);
    EXPECT_TRUE(view->getAllTouches().empty());
    const std::vector<std::string> want = {"began 0:10,30 1:20,40", "moved 0:11,31",
                                           "ended 0:11,31", "began 0:50,60",
                                           "cancelled 0:50,60 1:20,40"};
    EXPECT_EQ(recorder.events, want);
}

TEST_F(GLViewInput, FramePointsAreScaledIntoTheDesignResolution) {
    TouchRecorder recorder;
    // EXACT_FIT maps the 480x320 frame onto 960x640, so each frame point doubles: 100,50 becomes
    // 200,100.
    view->setDesignResolutionSize(960, 640, static_cast<int>(ResolutionPolicy::EXACT_FIT));
    intptr_t id[] = {1};
    float x[] = {100}, y[] = {50};
    view->handleTouchesBegin(1, id, x, y);
    // Ending the touch frees its slot, so the finger does not stay down.
    view->handleTouchesEnd(1, id, x, y);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.front(), "began 0:200,100");
}

TEST_F(GLViewInput, NoMoreThanTheMaximumOfFingersAreDown) {
    TouchRecorder recorder;
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    // Two more distinct ids than there are slots go down at once, so the last two find no free
    // slot.
    for (int i = 0; i < GLView::kMaxTouches + 2; ++i) {
        ids.push_back(i);
        xs.push_back(1);
        ys.push_back(1);
    }
    view->handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    EXPECT_EQ(view->getAllTouches().size(), static_cast<size_t>(GLView::kMaxTouches));
    view->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    EXPECT_TRUE(view->getAllTouches().empty());
    // One began and one cancelled event, each listing only the touches that got a slot.
    ASSERT_EQ(recorder.events.size(), 2u);
}

TEST_F(GLViewInput, KeysReachKeyboardListeners) {
    std::vector<std::string> keys;
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    // The lambdas capture keys by reference, so the listener is removed before keys goes out of
    // scope.
    listener->onKeyPressed = [&](int code, Event*) {
        keys.push_back("down " + std::to_string(code));
    };
    listener->onKeyReleased = [&](int code, Event*) {
        keys.push_back("up " + std::to_string(code));
    };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    view->handleKeyEvent(59, true);
    // The third argument marks a repeat; the expected result shows that repeats reach no
    // onKeyPressed handler.
    view->handleKeyEvent(59, true, true);  // held down: the window repeats the press
    view->handleKeyEvent(59, true, true);
    view->handleKeyEvent(59, false);
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(keys, (std::vector<std::string>{"down 59", "up 59"}));
}

// The text being edited hears the delete and return keys as they go down (repeats too), never as
// they come up, and the window's typed characters as they are.
TEST_F(GLViewInput, DeleteAndReturnKeysTypeIntoTheAttachedText) {
    // Typist appends every insertion and writes "<" for each delete, so the order of edits can be
    // read from one string.
    struct Typist : IMEDelegate {
        std::string typed;
        bool canAttachWithIME() override { return true; }
        bool canDetachWithIME() override { return true; }
        void insertText(const char* text, std::size_t length) override {
            typed.append(text, length);
        }
        void deleteBackward() override { typed += "<"; }
    } typist;
    // Attaching makes this object the text that receives the key and character input below.
    ASSERT_TRUE(typist.attachWithIME());
    const int kBackspace = 7, kEnter = 35, kOther = 59;
    // Backspace deletes on its press and on its repeat, giving "<<", and its release adds nothing.
    view->handleKeyEvent(kBackspace, true);
    view->handleKeyEvent(kBackspace, true, true);
    view->handleKeyEvent(kBackspace, false);
    // The two bytes are inserted unchanged.
    view->handleCharInput("\xC3\xA9");
    // The press of enter inserts a newline.
    view->handleKeyEvent(kEnter, true);
    view->handleKeyEvent(kEnter, false);
    // Any other key types nothing into the text.
    view->handleKeyEvent(kOther, true);
    view->handleKeyEvent(kOther, false);
    EXPECT_EQ(typist.typed, "<<\xC3\xA9\n");
    // Detaching stops the IME from sending more input to this stack object after the test.
    EXPECT_TRUE(typist.detachWithIME());
}

// A move carries the button held down (left before right before middle), none once all are up.
TEST_F(GLViewInput, MouseMovesCarryTheButtonHeldDown) {
    using Type = EventMouse::MouseEventType;
    std::vector<std::string> events;
    EventListenerMouse* listener = EventListenerMouse::create();
    listener->onMouseDown = [&](EventMouse* e) {
        events.push_back("down " + std::to_string(e->getMouseButton()));
    };
    listener->onMouseUp = [&](EventMouse* e) {
        events.push_back("up " + std::to_string(e->getMouseButton()));
    };
    listener->onMouseMove = [&](EventMouse* e) {
        events.push_back("move " + std::to_string(e->getMouseButton()));
    };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // Each step is an event type and a button; moves pass -1 because the button they report comes
    // from the buttons held down.
    const struct {
        Type type;
        int button;
    } steps[] = {{Type::MOUSE_MOVE, -1}, {Type::MOUSE_DOWN, 1},  {Type::MOUSE_MOVE, -1},
                 {Type::MOUSE_DOWN, 0},  {Type::MOUSE_MOVE, -1}, {Type::MOUSE_UP, 0},
                 {Type::MOUSE_DOWN, 2},  {Type::MOUSE_MOVE, -1}, {Type::MOUSE_UP, 1},
                 {Type::MOUSE_MOVE, -1}, {Type::MOUSE_UP, 2},    {Type::MOUSE_MOVE, -1}};
    // Trace: with nothing held a move reports -1. Holding 1 it reports 1. Holding 0 and 1 it
    // reports 0, since left comes first. Holding 1 and 2 it reports 1. Holding only 2 it reports
    // 2. With all released it reports -1 again.
    for (const auto& step : steps) view->handleMouseEvent(static_cast<int>(step.type), step.button);
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(events,
              (std::vector<std::string>{"move -1", "down 1", "move 1", "down 0", "move 0", "up 0",
                                        "down 2", "move 1", "up 1", "move 2", "up 2", "move -1"}));
}

}  // namespace
