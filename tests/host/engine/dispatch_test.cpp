// Engine events, handler events and queries reach the handler registered for their object and
// kind, with the specified arguments, and every dispatch leaves the Lua stack as it found it.
#include "engine_fixture.h"

#include "host/engine/ArmatureScriptEvent.h"

#include "base/Acceleration.h"
#include "base/Director.h"
#include "base/NotificationCenter.h"
#include "base/EventCustom.h"
#include "base/ScriptEventPayloads.h"
#include "base/Touch.h"
#include "math/Size.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <random>

namespace enginetest {
namespace {

using namespace cocos2d;
using K = ScriptHandlerKind;

// Fixture whose helpers wrap a payload in the packet or target struct each engine entry point
// takes and run the call through balanced, the wrapper every engine call in this file goes
// through; the created touches are kept in the fixture's objects list with the other heap objects.
class DispatchTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The window is 960 by 640, and touch y values reach Lua as 640 minus the touch's own y,
        // so a touch at 10,20 is reported as 10,620 and one at 30,40 as 30,600.
        Director::getInstance()->setWinSize(Size(960, 640));
    }

    int send(int kind, void* payload) {
        ScriptEventPacket packet{kind, payload};
        // The packet and its payload live on this frame only, so the engine has to be done with
        // them when dispatchEngineEvent returns; the handler's answer is passed back unchanged.
        return balanced([&] { return engine->dispatchEngineEvent(&packet); });
    }

    int sendTarget(int kind, void* target, void* value) {
        // Node, menu item, call func, accelerometer and control packets all carry this pair: the
        // object whose handler is looked up, and a kind-specific value that may be null.
        ScriptTargetPayload payload{target, value};
        return send(kind, &payload);
    }

    int handlerEvent(int kind, void* target, void* value) {
        ScriptTargetPayload payload{target, value};
        // Handler events take their kind as an argument instead of inside a packet, but use the
        // same target and value pair.
        return balanced([&] { return engine->dispatchHandlerEvent(kind, &payload); });
    }

    Touch* touch(int id, float x, float y) {
        // Each call makes a fresh Touch, so tests can build as many as they need without sharing
        // one between cases.
        auto* t = new Touch();
        t->setTouchInfo(id, x, y);
        objects.push_back(t);
        return t;
    }
};

// The node action number picks the word passed to the lifecycle handler, 0 to 4 in the order of
// the table. Numbers outside that range call nothing and answer 0 rather than the handler's 3.
TEST_F(DispatchTest, NodeActionsReachTheLifeCycleHandlerAsWords) {
    struct Case {
        int action;
        const char* calls;
        int answer;
    } cases[] = {
        {0, "n(enter)", 3},
        {1, "n(exit)", 3},
        {2, "n(enterTransitionFinish)", 3},
        {3, "n(exitTransitionStart)", 3},
        {4, "n(cleanup)", 3},
        {5, "", 0},
        {-1, "", 0},
    };
    Probe* node = probe("node");
    // The recorder answers 3, so every served action must answer 3 and every refused one 0.
    handle(node, K::HANDLER_NODE_LIFECYCLE, recorder("n", 3));
    for (const Case& c : cases) {
        int action = c.action;
        // The action is copied into a local because the payload holds its address, not its value.
        EXPECT_EQ(sendTarget(SCRIPT_EVENT_NODE, node, &action), c.answer) << "action " << c.action;
        EXPECT_EQ(takeCalls(), c.calls) << "action " << c.action;
    }
}

// One handler per packet kind, each answering 1, so every case must answer 1 and leave exactly the
// recorded call.
TEST_F(DispatchTest, EachPacketKindReachesItsHandlerWithItsArguments) {
    Probe* item = probe("item");
    // The menu item handler receives the item's tag first, so 7 must appear before the item
    // itself.
    item->setTag(7);
    Probe* action = probe("action");
    Probe* node = probe("node");
    Probe* layer = probe("layer");
    Probe* source = probe("source");
    handle(item, K::HANDLER_MENU_ITEM_ACTIVATE, recorder("m", 1));
    handle(action, K::HANDLER_CALL_FUNC_RUN, recorder("f", 1));
    handle(layer, K::HANDLER_LAYER_TOUCH, recorder("t", 1));
    handle(layer, K::HANDLER_LAYER_KEYPAD, recorder("k", 1));
    handle(layer, K::HANDLER_LAYER_ACCELERATION, recorder("a", 1));
    // Schedule and common events name their handler by id in the payload, so these recorders are
    // not bound to any object.
    int scheduled = recorder("s", 1);
    int common = recorder("c", 1);

    // Touch ids 4 and 9 appear third in each x y id triple of the multi-touch table.
    Touch* first = touch(4, 10, 20);
    Touch* second = touch(9, 30, 40);
    std::vector<Touch*> both{first, second};
    std::vector<Touch*> gapped{nullptr, first, nullptr, second};  // null touches are left out
    // Values that float conversion keeps exact, so the recorded text matches without rounding.
    Acceleration acc;
    acc.x = 0.5;
    acc.y = -0.25;
    acc.z = 1;
    acc.timestamp = 2;
    const std::string longName(63, 'n');  // a name's room: longer ones are cut
    const std::string longNameCall = "c(" + longName + ")";

    // Each case fires one packet through a closure, so payloads that must outlive the call are
    // built inside it.
    struct Case {
        const char* name;
        std::function<int()> fire;
        const char* calls;
    } cases[] = {
        {"menu item", [&] { return sendTarget(SCRIPT_EVENT_MENU_ITEM, item, nullptr); },
         "m(7,item:cc.MenuItem)"},
        {"call func with target", [&] { return sendTarget(SCRIPT_EVENT_CALL_FUNC, action, node); },
         "f(node:cc.Node)"},
        {"call func without target",
         [&] { return sendTarget(SCRIPT_EVENT_CALL_FUNC, action, nullptr); }, "f()"},
        {"schedule",
         [&] {
             // The handler id 0.5 seconds after the last tick; the handler sees the delta as its
             // only argument.
             ScheduleTickPayload tick{scheduled, 0.5f};
             return send(SCRIPT_EVENT_SCHEDULE, &tick);
         },
         "s(0.5)"},
        {"touch began",
         [&] {
             // Phase 0 is began; the single-touch form passes the phase word and the flipped
             // coordinates, not the id.
             TouchPhasePayload p{0, layer, first};
             return send(SCRIPT_EVENT_TOUCH, &p);
         },
         "t(began,10,620)"},
        {"touch cancelled",
         [&] {
             // Phase 3 is cancelled; y 40 becomes 600.
             TouchPhasePayload p{3, layer, second};
             return send(SCRIPT_EVENT_TOUCH, &p);
         },
         "t(cancelled,30,600)"},
        {"touches moved",
         [&] {
             // Phase 1 is moved; the multi-touch form passes one flat table of x, flipped y and id
             // for each touch.
             MultiTouchPhasePayload p{1, layer, &both};
             return send(SCRIPT_EVENT_TOUCHES, &p);
         },
         "t(moved,{10 620 4 30 600 9})"},
        {"touches ended",
         [&] {
             MultiTouchPhasePayload p{2, layer, &both};
             return send(SCRIPT_EVENT_TOUCHES, &p);
         },
         "t(ended,{10 620 4 30 600 9})"},
        {"touches with null touches among them",
         [&] {
             // The two null entries drop out, leaving the same table as for both touches alone.
             MultiTouchPhasePayload p{1, layer, &gapped};
             return send(SCRIPT_EVENT_TOUCHES, &p);
         },
         "t(moved,{10 620 4 30 600 9})"},
        {"key 7",
         [&] {
             // Key 7 is passed as the word backClicked.
             KeypadPayload p{7, layer};
             return send(SCRIPT_EVENT_KEYPAD, &p);
         },
         "k(backClicked)"},
        {"key 18",
         [&] {
             KeypadPayload p{18, layer};
             return send(SCRIPT_EVENT_KEYPAD, &p);
         },
         "k(menuClicked)"},
        {"another key",
         [&] {
             // A key code other than 7 or 18 still calls the handler, only with no arguments.
             KeypadPayload p{6, layer};
             return send(SCRIPT_EVENT_KEYPAD, &p);
         },
         "k()"},
        {"accelerometer", [&] { return sendTarget(SCRIPT_EVENT_ACCELEROMETER, layer, &acc); },
         "a(0.5,-0.25,1,2)"},
        {"common event with class name",
         [&] {
             // The class name given here labels the source in the call, shown as cc.Node.
             CommonEventPayload p(common, "opened", source, "cc.Node");
             return send(SCRIPT_EVENT_COMMON, &p);
         },
         "c(opened,source:cc.Node)"},
        // Pushed as "cc.Ref", the source keeps the more derived type its box already has.
        {"common event with empty class name",
         [&] {
             CommonEventPayload p(common, "closed", source, "");
             return send(SCRIPT_EVENT_COMMON, &p);
         },
         "c(closed,source:cc.Node)"},
        {"common event without source",
         [&] {
             // Without a source object only the event name is passed.
             CommonEventPayload p(common, "failed");
             return send(SCRIPT_EVENT_COMMON, &p);
         },
         "c(failed)"},
        {"common event with a name past 63 characters",
         [&] {
             // 66 characters go in; only the first 63 reach the handler, so the three-letter tail
             // is gone.
             CommonEventPayload p(common, (longName + "cut").c_str());
             return send(SCRIPT_EVENT_COMMON, &p);
         },
         longNameCall.c_str()},
    };
    // Each case both answers the recorder's 1 and leaves exactly one recorded call.
    for (const Case& c : cases) {
        EXPECT_EQ(c.fire(), 1) << c.name;
        EXPECT_EQ(takeCalls(), c.calls) << c.name;
    }
}

// Every case here must answer 0 and leave no recorded call: a null or out-of-range packet, missing
// data, no handler, or a handler id of 0.
TEST_F(DispatchTest, PacketsThatCannotBeServedCallNothing) {
    Probe* layer = probe("layer");
    Probe* bare = probe("bare");
    // The layer has touch and lifecycle handlers, so these refusals come from the payload and not
    // from a missing handler.
    handle(layer, K::HANDLER_LAYER_TOUCH, recorder("t"));
    handle(layer, K::HANDLER_NODE_LIFECYCLE, recorder("n"));
    Touch* finger = touch(1, 0, 0);
    std::vector<Touch*> none;
    // Action 0 would be enter, a served action, so the cases using it are refused for another
    // reason.
    int enter = 0;

    struct Case {
        const char* name;
        std::function<int()> fire;
    } cases[] = {
        {"null packet",
         [&] { return balanced([&] { return engine->dispatchEngineEvent(nullptr); }); }},
        {"kind outside 0 to 9", [&] { return sendTarget(10, layer, &enter); }},
        {"null payload", [&] { return send(SCRIPT_EVENT_NODE, nullptr); }},
        {"node without action", [&] { return sendTarget(SCRIPT_EVENT_NODE, layer, nullptr); }},
        {"object without handler", [&] { return sendTarget(SCRIPT_EVENT_NODE, bare, &enter); }},
        {"touch phase 4",
         [&] {
             // Phases run 0 to 3, so 4 is refused even with a handler and a touch.
             TouchPhasePayload p{4, layer, finger};
             return send(SCRIPT_EVENT_TOUCH, &p);
         }},
        {"touch without touch",
         [&] {
             // A single-touch payload without its touch calls nothing.
             TouchPhasePayload p{0, layer, nullptr};
             return send(SCRIPT_EVENT_TOUCH, &p);
         }},
        {"touches without touches",
         [&] {
             // An empty touch list calls nothing instead of passing an empty table.
             MultiTouchPhasePayload p{0, layer, &none};
             return send(SCRIPT_EVENT_TOUCHES, &p);
         }},
        {"schedule with handler 0",
         [&] {
             // Handler id 0 names no function and is refused before any lookup.
             ScheduleTickPayload tick{0, 1.0f};
             return send(SCRIPT_EVENT_SCHEDULE, &tick);
         }},
        {"common event with handler 0",
         [&] {
             CommonEventPayload p(0, "x");
             return send(SCRIPT_EVENT_COMMON, &p);
         }},
        {"control without mask", [&] { return sendTarget(SCRIPT_EVENT_CONTROL, layer, nullptr); }},
        // The caller's function below a handler that is gone is not called in its place.
        {"released handler over a caller's function",
         [&] {
             // The id is created and released at once, so it names a handler that no longer
             // exists.
             int gone = recorder("gone");
             engine->releaseHandler(gone);
             // Calling the Lua recorder with two arguments leaves one result on the stack,
             // standing for a function the caller still holds there.
             lua_getglobal(L, "recorder");
             lua_pushliteral(L, "caller's");
             lua_pushinteger(L, 1);
             lua_call(L, 2, 1);
             // A schedule tick for the released id must not run the value left beneath it.
             ScheduleTickPayload tick{gone, 1.0f};
             ScriptEventPacket packet{SCRIPT_EVENT_SCHEDULE, &tick};
             // Called without balanced because the stack starts with one value; the check below
             // does the stack test by hand instead.
             int answer = engine->dispatchEngineEvent(&packet);
             // Exactly the caller's value is left, with nothing pushed or popped by the failed
             // dispatch.
             EXPECT_EQ(lua_gettop(L), 1);
             lua_settop(L, 0);
             return answer;
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fire(), 0) << c.name;
        EXPECT_EQ(takeCalls(), "") << c.name;
    }
}

// A control mask calls the handler of each set bit, lowest bit first, and the answer is the last
// handler called. Bits without a handler are skipped, and only bits 0 to 8 count.
TEST_F(DispatchTest, ControlEventsCallOneHandlerPerSetBitInRisingOrder) {
    Probe* control = probe("ctl");
    // Bit 1 gets no handler, and each handler answers 10 plus its bit, so the answer shows which
    // handler ran last.
    for (int bit = 0; bit <= 8; ++bit)
        if (bit != 1)
            handle(control, K::HANDLER_CONTROL_BIT_0 + bit,
                   recorder("c" + std::to_string(bit), 10 + bit));
    // Mask 5 sets bits 0 and 2, so c0 then c2 run and the answer is c2's 12; mask 3 sets bits 0
    // and 1, and with bit 1 unserved the answer is c0's 10.
    struct Case {
        int mask;
        const char* calls;
        int answer;
    } cases[] = {
        {5, "c0(ctl:cc.Ref,5);c2(ctl:cc.Ref,5)", 12},
        {2, "", 0},  // bit 1 has no handler
        {3, "c0(ctl:cc.Ref,3)", 10},
        {256, "c8(ctl:cc.Ref,256)", 18},
        {512, "", 0},  // bit 9 is no control event
    };
    // The control object is passed as cc.Ref together with the whole mask, not only the bit that
    // matched.
    for (const Case& c : cases) {
        int mask = c.mask;
        EXPECT_EQ(sendTarget(SCRIPT_EVENT_CONTROL, control, &mask), c.answer) << "mask " << c.mask;
        EXPECT_EQ(takeCalls(), c.calls) << "mask " << c.mask;
    }
}

// Handler events for table views, asset managers, armatures and event listeners each pass their
// own arguments. A kind that is not served, or a payload without the data its kind needs, calls
// nothing and answers 0.
TEST_F(DispatchTest, HandlerEventsReachTheirHandlersWithTheirArguments) {
    Probe* view = probe("view");
    Probe* cell = probe("cell");
    Probe* manager = probe("manager");
    Probe* wrapper = probe("wrapper");
    Probe* armature = probe("armature");
    Probe* bone = probe("bone");
    Probe* listener = probe("listener");
    // The custom event is passed as the value itself, not inside a payload, and has no label, so
    // it is recorded as a question mark.
    auto* custom = new EventCustom("game.over");
    objects.push_back(custom);
    auto* event = new ProbeEvent();
    objects.push_back(event);
    // Labelling the event lets listener calls show it as event:cc.Event.
    label(event, "event", "cc.Event");
    // Every kind in the scroll view to table cell range gets its own recorder, tagged with its
    // kind number.
    for (int kind = K::HANDLER_SCROLL_VIEW_SCROLLED; kind <= K::HANDLER_TABLE_CELL_RECYCLE; ++kind)
        handle(view, kind, recorder("v" + std::to_string(kind), 1));
    for (int kind = K::HANDLER_ASSETS_PROGRESS; kind <= K::HANDLER_ASSETS_FAILED; ++kind)
        handle(manager, kind, recorder("m" + std::to_string(kind), 1));
    handle(wrapper, K::HANDLER_ARMATURE_NOTICE, recorder("arm", 1));
    for (int kind = K::HANDLER_LISTENER_ACCELERATION; kind <= K::HANDLER_LISTENER_MOUSE_WHEEL;
         ++kind)
        handle(listener, kind, recorder("l" + std::to_string(kind), 1));

    // Kind 24 with no cell calls nothing, while 21 and 22 are served with no cell and 23 and 26
    // pass the cell after the view.
    TableViewEventPayload withCell{cell};
    TableViewEventPayload noCell{nullptr};
    int percent = 40;
    int error = 3;
    // A movement event passes the armature, the movement type and the movement name, in that
    // order.
    ArmatureMovementEventArgs movement{armature, 1, "walk"};
    ArmatureFrameEventArgs frame{bone, "hit", 2, 5};
    float progress = 0.5f;
    // Armature notices call the handler but always answer 0 in these cases, even when the handler
    // returns 1.
    ArmatureScriptEvent movementEvent{ARMATURE_MOVEMENT, &movement};
    ArmatureScriptEvent frameEvent{ARMATURE_FRAME, &frame};
    ArmatureScriptEvent progressEvent{ARMATURE_LOAD_PROGRESS, &progress};
    // Type 3 matches none of the three armature event types, so nothing is called.
    ArmatureScriptEvent otherEvent{3, &progress};
    // A movement event with no data calls nothing.
    ArmatureScriptEvent noData{ARMATURE_MOVEMENT, nullptr};
    Acceleration acc;
    acc.x = 0.1;  // full precision, unlike the layer's accelerometer event
    acc.y = 2;
    acc.z = 3;
    acc.timestamp = 4;
    // Listener payloads pair the data with the event; the event is passed last, after the data.
    AccelerationListenerPayload accPayload{&acc, event};
    KeyListenerPayload keyPayload{12, event};
    Touch* finger = touch(1, 5, 6);
    TouchListenerPayload touchPayload{finger, event};
    TouchesListenerPayload touchesPayload{{finger, touch(2, 7, 8)}, event};
    // Null touches are dropped from the listener's table too, leaving the one real touch.
    TouchesListenerPayload gappedPayload{{nullptr, finger, nullptr}, event};
    // An empty touch list calls nothing and answers 0.
    TouchesListenerPayload noTouches{{}, event};
    MouseListenerPayload mousePayload{event};
    // The answer is 1 for each served case, since all the recorders answer 1.
    struct Case {
        int kind;
        void* target;
        void* value;
        const char* calls;
        int answer;
    } cases[] = {
        {21, view, &noCell, "v21(view:cc.TableView)", 1},
        {22, view, &noCell, "v22(view:cc.TableView)", 1},
        {23, view, &withCell, "v23(view:cc.TableView,cell:cc.TableViewCell)", 1},
        {26, view, &withCell, "v26(view:cc.TableView,cell:cc.TableViewCell)", 1},
        {24, view, &noCell, "", 0},
        {31, manager, &percent, "m31(40)", 1},
        {32, manager, &percent, "m32()", 1},
        {33, manager, &error, "m33(3)", 1},
        {35, wrapper, &movementEvent, "arm(armature:ccs.Armature,1,walk)", 0},
        {35, wrapper, &frameEvent, "arm(bone:ccs.Bone,hit,2,5)", 0},
        {35, wrapper, &progressEvent, "arm(0.5)", 0},
        {35, wrapper, &otherEvent, "", 0},
        {35, wrapper, &noData, "", 0},
        {36, listener, &accPayload, "l36(event:cc.Event,0.1,2,3,4)", 1},
        {37, listener, custom, "l37(?:cc.EventCustom)", 1},
        {38, listener, &keyPayload, "l38(12,event:cc.Event)", 1},
        {39, listener, &keyPayload, "l39(12,event:cc.Event)", 1},
        {40, listener, &touchPayload, "l40(?:cc.Touch,event:cc.Event)", 1},
        {43, listener, &touchPayload, "l43(?:cc.Touch,event:cc.Event)", 1},
        {44, listener, &touchesPayload, "l44({?:cc.Touch ?:cc.Touch},event:cc.Event)", 1},
        {47, listener, &touchesPayload, "l47({?:cc.Touch ?:cc.Touch},event:cc.Event)", 1},
        {45, listener, &gappedPayload, "l45({?:cc.Touch},event:cc.Event)", 1},
        {46, listener, &noTouches, "", 0},
        {48, listener, &mousePayload, "l48(event:cc.Event)", 1},
        {51, listener, &mousePayload, "l51(event:cc.Event)", 1},
        {52, listener, &mousePayload, "", 0},
        {30, listener, &mousePayload, "", 0},
        {40, listener, nullptr, "", 0},
    };
    // The handler event goes through balanced like the engine events, so the same stack rule holds
    // here.
    for (const Case& c : cases) {
        EXPECT_EQ(handlerEvent(c.kind, c.target, c.value), c.answer) << "kind " << c.kind;
        EXPECT_EQ(takeCalls(), c.calls) << "kind " << c.kind;
    }
}

// Table view queries call their handler with the view and, for size and cell, the index. They then
// give the collector a fixed number of results for the kind, whatever count above 0 the caller
// asks for.
TEST_F(DispatchTest, TableViewQueriesUseTheirFixedCountsAndCollectTheResults) {
    Probe* view = probe("view");
    // The size handler returns two values, so index 3 gives 43 and 100.
    handle(view, K::HANDLER_TABLE_CELL_SIZE, function("function(v, i) return 40 + i, 100 end"));
    handle(view, K::HANDLER_TABLE_CELL_FOR_INDEX,
           function("function(v, i) return 'cell ' .. i end"));
    // The count handler returns 12 only when the view is pushed as cc.TableView, so the count
    // check also checks the view's type.
    handle(view, K::HANDLER_TABLE_CELL_COUNT,
           function("function(v) return tolua.type(v) == 'cc.TableView' and 12 end"));
    // The index sits behind a pointer in the payload, so the payload can also carry no index at
    // all.
    ssize_t index = 3;
    TableViewEventPayload value{&index};

    // The asked-for count of 1 still yields two size values, and 5 still yields one cell value.
    // Asking for 0, or using the non-query kind 26, answers 0 and collects nothing.
    struct Case {
        int kind;
        int numResults;
        const char* collected;
        int answer;
    } cases[] = {
        {27, 1, "43 100", 1},  // two results whatever the caller asked above 0
        {28, 5, "cell 3", 1}, {29, 1, "12", 1}, {27, 0, "", 0}, {26, 1, "", 0},
    };
    for (const Case& c : cases) {
        std::string collected;
        // Reads the results from the deepest one up, so they are joined in the order the handler
        // returned them, then pops them all so the stack ends where it began.
        auto collector = [&](lua_State* state, int count) {
            for (int i = count; i >= 1; --i)
                collected += std::string(collected.empty() ? "" : " ") + lua_tostring(state, -i);
            lua_pop(state, count);
        };
        ScriptTargetPayload payload{view, &value};
        int answer = balanced([&] {
            // The collector is called with the state and the fixed count for the kind.
            return engine->dispatchHandlerQuery(c.kind, &payload, c.numResults, collector);
        });
        EXPECT_EQ(answer, c.answer) << "kind " << c.kind;
        EXPECT_EQ(collected, c.collected) << "kind " << c.kind;
    }

    // The size and cell queries need an index; the count query takes none.
    TableViewEventPayload noIndex{nullptr};
    // Without an index, the size and cell queries answer 0 and never call the collector, while the
    // count query runs once.
    for (int kind : {27, 28, 29}) {
        int calls = 0;
        ScriptTargetPayload payload{view, &noIndex};
        int answer = balanced([&] {
            return engine->dispatchHandlerQuery(kind, &payload, 1,
                                                [&](lua_State* state, int count) {
                                                    ++calls;
                                                    lua_pop(state, count);
                                                });
        });
        EXPECT_EQ(answer, kind == 29 ? 1 : 0) << "kind " << kind;
        EXPECT_EQ(calls, kind == 29 ? 1 : 0) << "kind " << kind;
    }
}

// A handler that raises answers 0 and passes its error message to the global __G__TRACKBACK__
// function once. A later dispatch on another object still works.
TEST_F(DispatchTest, ARaisingHandlerIsReportedThroughTheTracebackHookAndTheEngineGoesOn) {
    // The hook stores each message it gets, so the count and the text can both be checked
    // afterwards.
    run("reported = {}; __G__TRACKBACK__ = function(message) reported[#reported + 1] = message; "
        "return message end");
    Probe* node = probe("node");
    // The lifecycle handler's first argument is the action word, so the error text ends with
    // enter.
    handle(node, K::HANDLER_NODE_LIFECYCLE,
           function("function(word) error('broken on ' .. word) end"));
    Probe* other = probe("other");
    handle(other, K::HANDLER_NODE_LIFECYCLE, recorder("ok", 1));
    int enter = 0;
    // The raising handler answers 0 and the next dispatch is served normally.
    EXPECT_EQ(sendTarget(SCRIPT_EVENT_NODE, node, &enter), 0);
    EXPECT_EQ(sendTarget(SCRIPT_EVENT_NODE, other, &enter), 1);
    EXPECT_EQ(takeCalls(), "ok(enter)");
    // Exactly one message was reported, and it contains the handler's own error text.
    run("assert(#reported == 1 and reported[1]:find('broken on enter', 1, true), 'not reported')");
}

// Each runner answers the script's integer result, or 0 when the script fails or the function is
// missing. The config and assert runners answer a boolean.
TEST_F(DispatchTest, ScriptRunnersAnswerTheScriptsResultAndKeepTheStack) {
    // The config hook answers true only for kind 2 with the text cfg, so forwardConfig passes both
    // arguments through.
    run("function answer42() return 42 end; __onParseConfig = function(kind, text) return kind == "
        "2 and text == 'cfg' end");
    EXPECT_EQ(balanced([&] { return engine->runString("return 7"); }), 7);
    // A syntax error answers 0 instead of raising.
    EXPECT_EQ(balanced([&] { return engine->runString("syntax error here"); }), 0);
    EXPECT_EQ(balanced([&] { return engine->runGlobalFunction("answer42"); }), 42);
    EXPECT_EQ(balanced([&] { return engine->runGlobalFunction("missing"); }), 0);
    // forwardConfig gives back the hook's boolean, so kind 3 gives false.
    EXPECT_EQ(balanced([&] { return int(engine->forwardConfig(2, "cfg")); }), 1);
    EXPECT_EQ(balanced([&] { return int(engine->forwardConfig(3, "cfg")); }), 0);
    // An assert reported while no script call is running is refused and answers false.
    EXPECT_EQ(balanced([&] { return int(engine->reportAssert("outside a script")); }), 0);
    int scheduled = recorder("tick", 5);
    // The third argument is null here; the handler is called with only the delta 0.25.
    EXPECT_EQ(balanced([&] { return engine->runScheduleHandler(scheduled, 0.25f, nullptr); }), 5);
    EXPECT_EQ(balanced([&] { return engine->runScheduleHandler(0, 0.25f, nullptr); }), 0);
    EXPECT_EQ(takeCalls(), "tick(0.25)");
}

// Games often make undefined globals raise; a global the engine looks for and does not find must
// not raise outside a script call (that would end the process).
TEST_F(DispatchTest, StrictGlobalsDoNotRaiseFromTheEnginesOwnLookups) {
    // The metatable makes any read of an undefined global raise, so each lookup below would fail
    // if it read through normal global access.
    run("__onParseConfig = nil; missing = nil; setmetatable(_G, {__index = function(_, name) "
        "error('undefined ' .. name, 2) end})");
    // With the hook unset, forwardConfig answers false instead of raising.
    EXPECT_EQ(balanced([&] { return int(engine->forwardConfig(2, "cfg")); }), 0);
    EXPECT_EQ(balanced([&] { return engine->runGlobalFunction("missing"); }), 0);
    EXPECT_EQ(balanced([&] { return engine->runString("return 3"); }), 3);
    Probe* node = probe("node");
    handle(node, K::HANDLER_NODE_LIFECYCLE, recorder("node", 2));
    int enter = 0;
    EXPECT_EQ(sendTarget(SCRIPT_EVENT_NODE, node, &enter), 2);
    // Normal global reads are restored, so the Lua run after this test sees ordinary globals.
    run("setmetatable(_G, nil)");
    EXPECT_EQ(takeCalls(), "node(enter)");
}

// A notification name calls the script handler registered for it with that name, either through
// runNotificationHandler or through postNotification. Unregistering releases the handler, so later
// calls answer 0.
TEST_F(DispatchTest, NotificationsReachTheScriptObserverOfTheirName) {
    auto* center = new __NotificationCenter();
    objects.push_back(center);
    Probe* observer = probe("observer");
    int handler = recorder("note", 4);
    // The observer is tied to one name, so another name finds nothing and answers 0.
    center->registerScriptObserver(observer, handler, "game.saved");
    EXPECT_EQ(balanced([&] { return engine->runNotificationHandler(center, "game.saved"); }), 4);
    EXPECT_EQ(balanced([&] { return engine->runNotificationHandler(center, "game.lost"); }), 0);
    // Posting calls the same handler again, giving the second recorded call.
    center->postNotification("game.saved");
    EXPECT_EQ(takeCalls(), "note(game.saved);note(game.saved)");
    // Unregistering frees the handler id as well as removing the observer.
    center->unregisterScriptObserver(observer, "game.saved");
    EXPECT_FALSE(handlerAlive(handler));
    EXPECT_EQ(balanced([&] { return engine->runNotificationHandler(center, "game.saved"); }), 0);
}

// An assert reported from native code called by a handler ends that handler at once. The hook gets
// the assert text with its prefix, and the error after the native call never runs.
TEST_F(DispatchTest, AnAssertReportedInsideAHandlerEndsItWithItsMessage) {
    // A non-capturing lambda converts to a lua_CFunction; it reaches the engine through
    // getInstance because it cannot capture the fixture.
    lua_pushcfunction(L, [](lua_State*) -> int {
        cocos2d::LuaEngine::getInstance()->reportAssert("broken invariant");
        return 0;
    });
    lua_setglobal(L, "nativeCheck");
    run("reported = nil; __G__TRACKBACK__ = function(message) reported = message; return message "
        "end");
    // If the assert did not end the handler, the hook would get 'not reached' instead of the
    // assert text.
    int handler = function("function() nativeCheck(); error('not reached') end");
    // The handler ended by the assert answers 0.
    EXPECT_EQ(balanced([&] { return engine->runScheduleHandler(handler, 0, nullptr); }), 0);
    run("assert(reported:find('ASSERT FAILED ON LUA EXECUTE: broken invariant', 1, true), "
        "tostring(reported))");
}

// A copy is a new, larger handler id that calls the same function and stays alive after the
// original is released. A released id cannot be copied, and -1 is answered.
TEST_F(DispatchTest, CopiedHandlersCallTheSameFunctionAndLiveOnTheirOwn) {
    int original = recorder("h", 2);
    // The copy is made through balanced, so copying leaves the stack as it was.
    int copy = balanced([&] { return engine->copyHandler(original); });
    EXPECT_GT(copy, original);
    engine->releaseHandler(original);
    EXPECT_FALSE(handlerAlive(original));
    EXPECT_EQ(balanced([&] { return engine->runScheduleHandler(copy, 1.0f, nullptr); }), 2);
    EXPECT_EQ(takeCalls(), "h(1)");
    // Copying an id that is no longer alive gives -1.
    EXPECT_EQ(balanced([&] { return engine->copyHandler(original); }), -1);
}

// Calls made from inside handlers: a runner or a dispatch nested in a handler answers on its own,
// an error in the inner call or in the traceback hook ends only that call, and every level keeps
// its own stack and the call depth (an assert outside any call is refused again afterwards).
TEST_F(DispatchTest, NestedCallsAndFailingTracebacksEndOnlyTheirOwnCall) {
    // nativeRun lets Lua code start a runString from inside a script call, giving the nested
    // runner level.
    lua_pushcfunction(L, [](lua_State* state) -> int {
        std::string code = luaL_checkstring(state, 1);
        lua_pushinteger(state, cocos2d::LuaEngine::getInstance()->runString(code.c_str()));
        return 1;
    });
    lua_setglobal(L, "nativeRun");
    // nativeAssert reports an assert and would then return a string, but the assert ends the call
    // first.
    lua_pushcfunction(L, [](lua_State* state) -> int {
        cocos2d::LuaEngine::getInstance()->reportAssert("inner");
        lua_pushliteral(state, "assert came back");
        return 1;
    });
    lua_setglobal(L, "nativeAssert");
    Probe* inner = probe("inner");
    // The Probe's address is stored as light userdata, and nativeEnter reads it back as the
    // dispatch target.
    lua_pushlightuserdata(L, inner);
    lua_setglobal(L, "innerNode");
    // nativeEnter sends a lifecycle enter to the given object from inside Lua and returns the
    // dispatch's answer, giving the nested dispatch level.
    lua_CFunction nativeEnter = [](lua_State* state) -> int {
        int enter = 0;
        ScriptTargetPayload payload{lua_touserdata(state, 1), &enter};
        ScriptEventPacket packet{SCRIPT_EVENT_NODE, &payload};
        lua_pushinteger(state, cocos2d::LuaEngine::getInstance()->dispatchEngineEvent(&packet));
        return 1;
    };
    lua_pushcfunction(L, nativeEnter);
    lua_setglobal(L, "nativeEnter");

    // For example, nativeRun('error(1)') answers 0 and reports 1, so the outer a + 2 answers 2. A
    // syntax error inside nativeRun answers 0 without reaching the hook. A hook that raises is
    // logged once, and the outer call still goes on to its own result.
    struct Case {
        const char* traceback;  // Lua text run before the case
        const char* innerHandler;
        const char* code;  // run by runString; its answer is compared
        int answer;
        const char* reported;  // the hook's log, joined by "|"
    } cases[] = {
        {"", "", "return nativeRun('return 5') + 1", 6, ""},
        {"", "", "local a = nativeRun('error(1)'); return a + 2", 2, "1"},
        {"", "", "local a = nativeRun('return ('); return a + 3", 3, ""},
        {"", "function() error('deep', 0) end", "return nativeEnter(innerNode) + 4", 4, "deep"},
        {"", "function(w) return nativeRun('return 8') end", "return nativeEnter(innerNode)", 8,
         ""},
        {"", "function(w) return select('#', nativeAssert()) end", "return nativeEnter(innerNode)",
         0, "ASSERT FAILED ON LUA EXECUTE: inner"},
        {"__G__TRACKBACK__ = function(m) log[#log + 1] = 'hook'; error('hook broke') end", "",
         "return nativeRun('error(0)') + 9", 9, "hook"},
        {"__G__TRACKBACK__ = function(m) log[#log + 1] = 'hook'; error('hook broke') end", "",
         "error('outer')", 0, "hook"},
        {"__G__TRACKBACK__ = function(m) log[#log + 1] = 'hook'; return nil end", "",
         "error('no message')", 0, "hook"},
    };
    // The inner node's handler is set per case, and the hook and log are reset, so no case sees
    // another's state.
    for (const Case& c : cases) {
        // The hook logs each message with its leading chunk and line prefix removed, so only the
        // message text is compared.
        run("log = {}; __G__TRACKBACK__ = function(m) log[#log + 1] = tostring(m):gsub('^.-:%d+: "
            "', "
            "''); return m end");
        run(c.traceback);
        // Clears the previous case's inner handler; an empty innerHandler then leaves the node
        // with none.
        ScriptHandlerMgr::getInstance()->unregisterScriptHandler(inner, K::HANDLER_NODE_LIFECYCLE);
        if (*c.innerHandler) handle(inner, K::HANDLER_NODE_LIFECYCLE, function(c.innerHandler));
        // The outer runString's answer is compared whatever the inner levels did.
        EXPECT_EQ(balanced([&] { return engine->runString(c.code); }), c.answer) << c.code;
        run("reported = table.concat(log, '|')");
        lua_getglobal(L, "reported");
        EXPECT_STREQ(lua_tostring(L, -1), c.reported) << c.code;
        lua_settop(L, 0);
        // After every case, an assert outside any call is refused again, so the call depth went
        // back to zero.
        EXPECT_FALSE(engine->reportAssert("outside")) << c.code;
    }

    // Script calls nest 200 deep; the next one raises instead of running.
    run("__G__TRACKBACK__ = nil; deepest = 0; "
        "function again(n) deepest = n; nativeRun('again(' .. (n + 1) .. ')') end");
    // Each level runs the next through nativeRun; deepest shows the last level that ran, and the
    // whole chain answers 0.
    EXPECT_EQ(balanced([&] { return engine->runString("again(1)"); }), 0);
    lua_getglobal(L, "deepest");
    // Level 200 runs, and its nested call is refused, so deepest stops there.
    EXPECT_EQ(lua_tointeger(L, -1), 200);
    lua_settop(L, 0);
}

// Seeded sequences of registrations, removals and engine events of every kind against a model of
// the registry: each event reaches the handler of its object and kind with the model's
// arguments, a raising handler answers 0, and the answer is the handler's own.
TEST_F(DispatchTest, SeededEventsReachTheModelsHandlers) {
    // rec builds a handler that records its tag and arguments in the calls table. Labelled
    // userdata shows as its label and unlabelled as a question mark, and tables are joined by
    // spaces. It then raises or returns its answer.
    run(R"(
        function rec(tag, answer, raises)
          return function(...)
            local parts = {}
            for i = 1, select('#', ...) do
              local v = select(i, ...)
              if type(v) == 'userdata' then v = labels[v] or '?'
              elseif type(v) == 'table' then v = '{' .. table.concat(v, ' ') .. '}' end
              parts[i] = tostring(v)
            end
            calls[#calls + 1] = tag .. '(' .. table.concat(parts, ',') .. ')'
            if raises then error('raised') end
            return answer
          end
        end
    )");
    // The tags 10, 11 and 12 are what menu item calls must pass for o0, o1 and o2.
    Probe* objects3[] = {probe("o0"), probe("o1"), probe("o2")};
    for (int i = 0; i < 3; ++i) objects3[i]->setTag(10 + i);
    auto* registry = ScriptHandlerMgr::getInstance();
    // Handler kinds the model checks: 0 lifecycle, 1 menu item, 2 call func, 4 touch, 5 keypad, 6
    // accelerometer, and 7 to 15 for control bits 0 to 8, matching the find calls below; 3 is
    // never registered.
    const int kinds[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    struct Entry {
        int kind;
        std::string tag;
        // Non-raising answers run from -3 to 9, so an answer of 0 alone does not show that no
        // handler ran.
        int answer;  // what a call answers: 0 for a raising handler
    };
    // Formats numbers in the same %.14g form Lua uses when printing them, so the expected text
    // matches the recorded arguments.
    auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.14g", value);
        return std::string(text);
    };
    // Each seed replays the same 30 steps, so a failure can be reproduced from its seed and trail.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        // Every pick draws from the generator, so the order of picks is part of each seed's
        // sequence.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // The model keeps at most one entry per kind for each object, as registering replaces and
        // unregistering removes.
        std::map<int, std::vector<Entry>> model;  // object index -> its entries
        // Reading model[object] creates an empty list for an object with no entries, which finds
        // nothing.
        auto find = [&](int object, int kind) -> const Entry* {
            for (const Entry& e : model[object])
                if (e.kind == kind) return &e;
            return nullptr;
        };
        // Records each op and packet kind in order, for the failure message.
        std::string trail;
        for (int step = 0; step < 30; ++step) {
            const int object = pick(3);
            Probe* target = objects3[object];
            // Of the ten values, 0 to 2 register, 3 unregisters, and 4 clears all of the object's
            // handlers one time in three; every other draw, 4 included when that pick fails, sends
            // a packet.
            const int op = pick(10);
            std::string expectedCalls;
            int expected = 0;
            int answer = 0;
            if (op < 3) {  // register: replaces the object's handler of that kind
                const int kind = kinds[pick(static_cast<int>(std::size(kinds)))];
                const bool raises = pick(5) == 0;
                // The tag holds the seed and step, so each registration has a unique name in the
                // recorded calls.
                Entry entry{kind, "h" + std::to_string(seed) + "_" + std::to_string(step),
                            raises ? 0 : pick(13) - 3};
                lua_getglobal(L, "rec");
                lua_pushstring(L, entry.tag.c_str());
                // A raising handler is given 0; its entry's answer is already 0 to match.
                lua_pushinteger(L, raises ? 0 : entry.answer);
                lua_pushboolean(L, raises);
                lua_call(L, 3, 1);
                // Stores the function left at stack index 1 as a handler id; the stack is then
                // cleared.
                const int handler = toluafix_store_function(L, 1);
                lua_settop(L, 0);
                // Registering the same kind again replaces the older handler, so the model drops
                // its old entry for that kind before adding the new one.
                registry->registerScriptHandler(target, handler, kind);
                auto& entries = model[object];
                for (auto it = entries.begin(); it != entries.end(); ++it)
                    if (it->kind == kind) {
                        entries.erase(it);
                        break;
                    }
                entries.push_back(entry);
                trail += "r" + std::to_string(kind) + " ";
                continue;
            }
            // Unregistering a kind the object doesn't have changes nothing in the registry or the
            // model.
            if (op == 3) {
                const int kind = kinds[pick(static_cast<int>(std::size(kinds)))];
                registry->unregisterScriptHandler(target, kind);
                auto& entries = model[object];
                for (auto it = entries.begin(); it != entries.end(); ++it)
                    if (it->kind == kind) {
                        entries.erase(it);
                        break;
                    }
                trail += "u" + std::to_string(kind) + " ";
                continue;
            }
            // Clearing all handlers is matched by removing the object's whole list from the model.
            if (op == 4 && pick(3) == 0) {
                registry->removeObjectAllHandlers(target);
                model.erase(object);
                trail += "x ";
                continue;
            }
            // Appends the entry's expected call and sets the expected answer to that entry's, so
            // with several calls the last one wins. A missing entry adds nothing and leaves the
            // answer at 0.
            auto call = [&](const Entry* e, const std::string& args) {
                if (!e) return false;
                expectedCalls += (expectedCalls.empty() ? "" : ";") + e->tag + "(" + args + ")";
                expected = e->answer;
                return true;
            };
            const std::string label = "o" + std::to_string(object);
            // Packet numbers without their own case below fall to the control branch.
            const int packet = pick(9);
            trail += "p" + std::to_string(packet) + " ";
            switch (packet) {
                case SCRIPT_EVENT_NODE: {
                    // Picks -1 to 5, so some actions fall outside the served 0 to 4.
                    int action = pick(7) - 1;
                    const char* words[] = {"enter", "exit", "enterTransitionFinish",
                                           "exitTransitionStart", "cleanup"};
                    answer = sendTarget(SCRIPT_EVENT_NODE, target, &action);
                    // Out-of-range actions expect no call and answer 0.
                    if (action >= 0 && action <= 4) call(find(object, 0), words[action]);
                    break;
                }
                case SCRIPT_EVENT_MENU_ITEM:
                    answer = sendTarget(SCRIPT_EVENT_MENU_ITEM, target, nullptr);
                    // The menu item call passes the object's tag and then the object itself.
                    call(find(object, 1), std::to_string(10 + object) + "," + label);
                    break;
                case SCRIPT_EVENT_CALL_FUNC: {
                    // A pick of 3 sends no target object, and the call gets no arguments.
                    const int other = pick(4);
                    answer = sendTarget(SCRIPT_EVENT_CALL_FUNC, target,
                                        other < 3 ? objects3[other] : nullptr);
                    call(find(object, 2), other < 3 ? "o" + std::to_string(other) : "");
                    break;
                }
                case SCRIPT_EVENT_TOUCH: {
                    // Picks -1 to 4; only phases 0 to 3 expect a call, and the y value is expected
                    // as 640 minus y.
                    const int phase = pick(6) - 1;
                    const int x = pick(900), y = pick(600);
                    TouchPhasePayload p{phase, target, touch(pick(10), x, y)};
                    answer = send(SCRIPT_EVENT_TOUCH, &p);
                    const char* words[] = {"began", "moved", "ended", "cancelled"};
                    if (phase >= 0 && phase <= 3)
                        call(find(object, 4), std::string(words[phase]) + "," + std::to_string(x) +
                                                  "," + std::to_string(640 - y));
                    break;
                }
                case SCRIPT_EVENT_TOUCHES: {
                    // Picks 0 to 4, so phase 4 and an empty touch list both expect no call.
                    const int phase = pick(5);
                    std::vector<Touch*> touches;
                    std::string table;
                    // Zero, one or two touches, each added to the expected table as x, flipped y
                    // and id.
                    for (int n = pick(3); n > 0; --n) {
                        const int x = pick(900), y = pick(600), id = pick(20);
                        touches.push_back(touch(id, x, y));
                        table += (table.empty() ? "" : " ") + std::to_string(x) + " " +
                                 std::to_string(640 - y) + " " + std::to_string(id);
                    }
                    MultiTouchPhasePayload p{phase, target, &touches};
                    answer = send(SCRIPT_EVENT_TOUCHES, &p);
                    const char* words[] = {"began", "moved", "ended", "cancelled"};
                    if (phase <= 3 && !touches.empty())
                        call(find(object, 4), std::string(words[phase]) + ",{" + table + "}");
                    break;
                }
                case SCRIPT_EVENT_KEYPAD: {
                    // Only 7 and 18 have words; the other codes expect a call with no arguments.
                    const int codes[] = {7, 18, 6, 0, 19};
                    KeypadPayload p{codes[pick(5)], target};
                    answer = send(SCRIPT_EVENT_KEYPAD, &p);
                    call(find(object, 5), p.actionType == 7    ? "backClicked"
                                          : p.actionType == 18 ? "menuClicked"
                                                               : "");
                    break;
                }
                case SCRIPT_EVENT_ACCELEROMETER: {
                    Acceleration acc;
                    // Quarters and eighths survive float conversion exactly, so the printed values
                    // match.
                    acc.x = (pick(17) - 8) / 4.0;
                    acc.y = (pick(17) - 8) / 4.0;
                    acc.z = pick(5);
                    acc.timestamp = pick(100) / 8.0;
                    answer = sendTarget(SCRIPT_EVENT_ACCELEROMETER, target, &acc);
                    call(find(object, 6), number(acc.x) + "," + number(acc.y) + "," +
                                              number(acc.z) + "," + number(acc.timestamp));
                    break;
                }
                default: {  // control events: one call per set bit that has a handler
                    // Bit 9 may be set by the pick but is never a control event, so only bits 0 to
                    // 8 are checked.
                    int mask = pick(1024);
                    answer = sendTarget(SCRIPT_EVENT_CONTROL, target, &mask);
                    for (int bit = 0; bit <= 8; ++bit)
                        if (mask & (1 << bit))
                            call(find(object, 7 + bit), label + "," + std::to_string(mask));
                    break;
                }
            }
            // takeCalls is read before comparing, so each step starts with no recorded calls.
            const std::string calls = takeCalls();
            if (answer != expected || calls != expectedCalls) {
                ADD_FAILURE() << "seed " << seed << " step " << step << " ops " << trail
                              << "\nanswer " << answer << " expected " << expected << "\ncalls "
                              << calls << "\nmodel " << expectedCalls;
                // Stops at the first mismatch, since the registry and the model no longer agree
                // after it.
                return;
            }
        }
        // Clears every object's handlers, so the next seed starts as empty as its fresh model.
        for (Probe* o : objects3) registry->removeObjectAllHandlers(o);
    }
}

}  // namespace
}  // namespace enginetest
