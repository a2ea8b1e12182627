// The hand-written entries: node handlers and updates, script timers, call-function actions and
// sequences, script listeners, the replaced getStringFromFile, user defaults, blend functions;
// and the three mended faults.

#include "tests/bindings/services/services_rows.h"

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventTypes.h"
#include "base/Touch.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "host/engine/ScriptHandlerMgr.h"

namespace bindings_test {
namespace {

class ServiceManual : public ServicesFixture {};

// Each row holds a name, a Lua chunk and the exact text expected: either the chunk's return value
// as a string, or the full error message. Error texts differ in trailing spacing ("expecting 1\n"
// against "expecting 1 \n"), so copy them exactly. Example: setAnchorPoint with a single number
// returns no values and leaves x at 0, which gives "0/0".
TEST_F(ServiceManual, NodeSceneSchedulerActions) {
    check_rows({
        {"registerScriptHandler count", "cc.Node:create():registerScriptHandler()",
         "cc.Node:registerScriptHandler has wrong number of arguments: 0, was expecting 1\n"},
        {"getPosition ignores placeholders",
         "local n = cc.Node:create(); n:setPosition(3, 4); local x, y = n:getPosition(5, 6); "
         "return x .. ',' .. y",
         "3,4"},
        {"getPosition count", "cc.Node:create():getPosition(1, 2, 3)",
         "cc.Node:getPosition function in Node has wrong number of arguments: 3, was expecting "
         "0\n"},
        {"setAnchorPoint one number changes nothing",
         "local n = cc.Node:create(); local r = select('#', n:setAnchorPoint(0.5)); return r .. "
         "'/' .. n:getAnchorPoint().x",
         "0/0"},
        {"setAnchorPoint two numbers",
         "local n = cc.Node:create(); return n:setAnchorPoint(0.25, 1) == n and "
         "n:getAnchorPoint().x",
         "0.25"},
        {"setContentSize table",
         "local n = cc.Node:create(); n:setContentSize({width = 4, height = 5}); return "
         "n:getContentSize().height",
         "5"},
        {"setContentSize count", "cc.Node:create():setContentSize()",
         "cc.Node:setContentSize has wrong number of arguments: 0, was expecting 1 \n"},
        {"enumerateChildren stops at true",
         "local p = cc.Node:create(); for i = 1, 3 do local c = cc.Node:create(); c:setName('k'); "
         "c:setTag(i); p:addChild(c) end"
         " local seen = {}; p:enumerateChildren('k', function(c) seen[#seen + 1] = c:getTag(); "
         "return #seen == 2 end);"
         " return table.concat(seen, ',')",
         "1,2"},
        {"enumerateChildren count", "cc.Node:create():enumerateChildren('a')",
         "enumerateChildren has wrong number of arguments: 1, was expecting 2 \n"},
        {"no physics body: nil passes",
         "local n = cc.Node:create(); return n:setPhysicsBody(nil) == n and "
         "n:removeFromPhysicsWorld() == n"
         " and n:getPhysicsBody() == nil",
         "true"},
        {"no physics body: boxes are refused", "cc.Node:create():setPhysicsBody(cc.Node:create())",
         "invalid arguments in function 'lua_cocos2dx_Node_setPhysicsBody'"},
        {"camera action reverse count", "cc.ActionCamera:new():reverse(1)",
         "cc.ActionCamera:reverse has wrong number of arguments: 1, was expecting 0 \n"},
        {"scene with physics",
         "return tolua.type(cc.Scene:createWithPhysics()) .. "
         "tostring(cc.Scene:create():getPhysicsWorld())",
         "cc.Scenenil"},
        {"scheduleScriptFunc count",
         "cc.Director:getInstance():getScheduler():scheduleScriptFunc(function() end)",
         "cc.Scheduler:scheduleScriptFunc has wrong number of arguments: 1, was expecting 3\n"},
        {"script entries are numbered",
         "local s = cc.Director:getInstance():getScheduler(); local a = "
         "s:scheduleScriptFunc(function() end, 1, false);"
         " local b = s:scheduleScriptFunc(function() end, 1, false); s:unscheduleScriptEntry(a); "
         "s:unscheduleScriptEntry(b);"
         " return b - a",
         "1"},
        {"CallFunc count", "cc.CallFunc:create()",
         "cc.CallFunc:create has wrong number of arguments: 0, was expecting 1\n"},
        {"Sequence skips nil and strings",
         "return cc.Sequence:create({cc.DelayTime:create(1), 'x', "
         "cc.DelayTime:create(2)}):getDuration()",
         "3"},
        {"Sequence of arguments",
         "return cc.Sequence:create(cc.DelayTime:create(1), nil, "
         "cc.DelayTime:create(0.5)):getDuration()",
         "1.5"},
        {"Sequence count", "cc.Sequence:create()",
         "cc.Sequence:create has wrong number of arguments: 0, was expecting 1\n"},
    });
}

// The chunk keeps its state in globals so that eval can read it after frames run. held is
// weak-valued, so it loses the update function once nothing else references it. The Sequence waits
// 0.02 s, then CallFunc calls its function with the node and the extra table {k = 7}.
TEST_F(ServiceManual, NodeHandlersAndUpdatesRunOnFrames) {
    ASSERT_EQ(run("events, updates, ticks = {}, 0, 0\n"
                  "scene = cc.Scene:create()\n"
                  "scene:registerScriptHandler(function(e) events[#events + 1] = e end)\n"
                  "local update = function(dt) updates = updates + 1 end\n"
                  "held = setmetatable({update}, {__mode = 'v'})\n"
                  "scene:scheduleUpdateWithPriorityLua(update, 5)\n"
                  "cc.Director:getInstance():getScheduler():scheduleScriptFunc(function(dt) ticks "
                  "= ticks + 1 end, 0, false)\n"
                  "cc.Director:getInstance():runWithScene(scene)\n"
                  "hit = nil\n"
                  "scene:runAction(cc.Sequence:create(cc.DelayTime:create(0.02), "
                  "cc.CallFunc:create(function(n, t) hit = {n, t.k} end, {k = 7})))"),
              "");
    frames(4);
    EXPECT_EQ(eval("return table.concat(events, ',')"), "enter,enterTransitionFinish");
    // The scene's update runs once it has entered (frames 2 to 4); the script function's first
    // update only starts its clock, so it runs on frames 2 to 4 as well.
    EXPECT_EQ(eval("return updates .. '/' .. ticks"), "3/3");
    // hit[1] == scene checks that CallFunc passed the node running the action. hit[2] is field k
    // of the extra table, so "7" shows that both arguments arrived.
    EXPECT_EQ(eval("return hit and hit[1] == scene and hit[2]"), "7");
    // Both calls must stop further work. The two frames that follow must leave updates at 3, and
    // the events list must stay at its two entries.
    ASSERT_EQ(run("scene:unscheduleUpdate(); scene:unregisterScriptHandler()"), "");
    frames(2);
    EXPECT_EQ(eval("return updates .. '/' .. #events"), "3/2");
    // The scheduler released the update function with its entry.
    EXPECT_EQ(eval("collectgarbage(); return held[1]"), "nil");
}

// Script functions of the scheduler run after the per-frame updates, newest first; one that an
// earlier one unschedules in the frame does not run, one scheduled in the frame starts its clock
// on the next (as every script function's first update only starts its clock) and runs from the
// one after.
TEST_F(ServiceManual, ScriptTimersRunAfterTheUpdatesNewestFirst) {
    // node is retained so that the autorelease pool does not free it between frames. resume() lets
    // its update run even though it is in no running scene. The global added guards the third
    // function, because it runs every frame and would otherwise schedule a new function each time.
    ASSERT_EQ(run("order = {}\n"
                  "local function add(name) order[#order + 1] = name end\n"
                  "local s = cc.Director:getInstance():getScheduler()\n"
                  "node = cc.Node:create()\n"
                  "node:retain()\n"
                  "node:scheduleUpdateWithPriorityLua(function() add('update') end, 0)\n"
                  "node:resume()\n"
                  "local first = s:scheduleScriptFunc(function() add('first') end, 0, false)\n"
                  "s:scheduleScriptFunc(function() add('second') end, 0, false)\n"
                  "s:scheduleScriptFunc(function()\n"
                  "  add('third')\n"
                  "  s:unscheduleScriptEntry(first)\n"
                  "  if not added then\n"
                  "    added = s:scheduleScriptFunc(function() add('added') end, 0, false)\n"
                  "  end\n"
                  "end, 0, false)"),
              "");
    // Returns the joined log and clears it, so each expectation sees the calls of one frame only.
    const char* const takeOrder = "local o = table.concat(order, ','); order = {}; return o";
    // Frame 1: only the node's update runs. This is the first update of all three script
    // functions, so each only starts its clock.
    frames(1);
    EXPECT_EQ(eval(takeOrder), "update");
    frames(1);
    // Frame 2, newest first: third runs and unschedules first, so first never appears. third also
    // schedules added, whose clock starts next frame. second still runs.
    EXPECT_EQ(eval(takeOrder), "update,third,second");
    frames(1);
    // Frame 3: added's first update only starts its clock, so it is absent. The added guard keeps
    // third from scheduling another function.
    EXPECT_EQ(eval(takeOrder), "update,third,second");
    frames(1);
    // Frame 4: added is the newest function, so it runs before third and second.
    EXPECT_EQ(eval(takeOrder), "update,added,third,second");
    // Balances the retain above, so the node can go with the pool.
    ASSERT_EQ(run("node:release()"), "");
}

// A node's update function replaced each frame by a callback that runs before it still runs in
// every frame, and each function it replaces is released.
TEST_F(ServiceManual, AnUpdateReplacedByAnEarlierCallbackRunsInItsFrame) {
    // Each frame, first's update builds a new function f and schedules it on second. That replaces
    // second's previous update function. held records each f under its count, weakly, so replaced
    // functions can be collected.
    ASSERT_EQ(run("calls, made = 0, 0\n"
                  "held = setmetatable({}, {__mode = 'v'})\n"
                  "local scene, first, second = cc.Scene:create(), cc.Node:create(), "
                  "cc.Node:create()\n"
                  "scene:addChild(first)\n"
                  "scene:addChild(second)\n"
                  "first:scheduleUpdateWithPriorityLua(function()\n"
                  "  local f = function() calls = calls + 1 end\n"
                  "  made = made + 1\n"
                  "  held[made] = f\n"
                  "  second:scheduleUpdateWithPriorityLua(f, 0)\n"
                  "end, 0)\n"
                  "cc.Director:getInstance():runWithScene(scene)"),
              "");
    // The scene enters at the end of the first frame; the second's update, first scheduled in the
    // second frame, runs from the third on.
    frames(4);
    // made counts first's update, which runs in frames 2, 3 and 4: 3. calls counts second's
    // updates, which run in frames 3 and 4: 2. So every replaced update still ran within its
    // frame.
    EXPECT_EQ(eval("return calls .. '/' .. made"), "2/3");
    // Only the newest f is still referenced, by the scheduler entry. The two functions it replaced
    // were released and collected, leaving one entry.
    EXPECT_EQ(
        eval("collectgarbage(); local n = 0; for _ in pairs(held) do n = n + 1 end; return n"),
        "1");
}

// A scheduler a script made and dropped lets go of the script functions it still had.
TEST_F(ServiceManual, ASchedulerThatGoesReleasesItsScriptFunctions) {
    // s and f are locals, so after collectgarbage the Lua side holds neither. The native scheduler
    // lives until the pool is cleared at the next frame.
    ASSERT_EQ(run("held = setmetatable({}, {__mode = 'v'})\n"
                  "do\n"
                  "  local s, f = cc.Scheduler:new(), function() end\n"
                  "  held[1] = f\n"
                  "  s:scheduleScriptFunc(f, 1, false)\n"
                  "end\n"
                  "collectgarbage()"),
              "");
    frames(1);  // the pool lets the scheduler go
    // held[1] is nil, so the scheduler's destruction released its reference to f.
    EXPECT_EQ(eval("collectgarbage(); return held[1]"), "nil");
}

TEST_F(ServiceManual, ScriptListeners) {
    // In the "foreign kind" row, registering with a kind the keyboard listener does not take
    // leaves it unavailable: checkAvailable returns false. The clone row checks that clone keeps
    // the subclass type, not the base EventListener.
    check_rows({
        {"keyboard create count", "cc.EventListenerKeyboard:create(1)",
         "cc.EventListenerKeyboard:create has wrong number of arguments: 1, was expecting 0\n"},
        {"register count", "cc.EventListenerMouse:create():registerScriptHandler(function() end)",
         "cc.EventListenerMouse:registerScriptHandler has wrong number of arguments: 1, was "
         "expecting 2\n"},
        {"foreign kind is ignored",
         "local l = cc.EventListenerKeyboard:create(); l:registerScriptHandler(function() end, "
         "45); return l:checkAvailable()",
         "false"},
        {"custom create count", "cc.EventListenerCustom:create('a')",
         "cc.EventListenerCustom:create has wrong number of arguments: 1, was expecting 2\n"},
        {"acceleration create",
         "return tolua.type(cc.EventListenerAcceleration:create(function() end))",
         "cc.EventListenerAcceleration"},
        {"clone keeps its class",
         "return tolua.type(cc.EventListenerTouchOneByOne:create():clone())",
         "cc.EventListenerTouchOneByOne"},
    });
}

// A clone gets its own handlers and callbacks for exactly the kinds its source has; a kind
// registered again replaces (and releases) the earlier function.
TEST_F(ServiceManual, ListenerClonesAndReplacedHandlers) {
    // The source registers two kinds, then is cloned. The copy registers a third kind twice, and
    // only the first function for it goes into the weak table replaced. copy is retained because
    // the source is released with the pool.
    ASSERT_EQ(run("local source = cc.EventListenerMouse:create()\n"
                  "source:registerScriptHandler(function() end, 48)\n"
                  "source:registerScriptHandler(function() end, 50)\n"
                  "copy = source:clone(); copy:retain()\n"
                  "local first = function() end\n"
                  "replaced = setmetatable({first}, {__mode = 'v'})\n"
                  "copy:registerScriptHandler(first, 49)\n"
                  "copy:registerScriptHandler(function() end, 49)"),
              "");
    frames(1);  // the source goes: the clone keeps its own handlers
    // Takes the native listener out of the global's box. The pop leaves the Lua stack as it was.
    lua_getglobal(L, "copy");
    auto* copy = static_cast<cocos2d::EventListenerMouse*>(
        static_cast<cocos2d::Ref*>(tolua_arg_object(L, -1, nullptr)));
    lua_pop(L, 1);
    ASSERT_NE(copy, nullptr);
    // Down, move and up are set and scroll is empty. This matches the three distinct kinds
    // registered on the source and the copy.
    EXPECT_TRUE(copy->onMouseDown && copy->onMouseMove && copy->onMouseUp);
    EXPECT_FALSE(copy->onMouseScroll);
    // The handler manager holds a handler under kind 48 for the copy itself. A result of 0 would
    // mean none was found.
    EXPECT_NE(cocos2d::ScriptHandlerMgr::getInstance()->findScriptHandler(
                  static_cast<cocos2d::EventListener*>(copy), 48),
              0);
    // replaced[1] is nil: registering kind 49 a second time released first.
    EXPECT_EQ(eval("collectgarbage(); return replaced[1]"), "nil");
    // Balances copy:retain().
    ASSERT_EQ(run("copy:release()"), "");
}

// The base class's clone gives any listener its own copy of the source's script function, so the
// clone still hears once the source is gone.
TEST_F(ServiceManual, BaseClonesHearAfterTheirSourceGoes) {
    // cc.EventListener.clone(keys) calls the base class's clone directly on a keyboard listener.
    // The loop gives the three clones fixed priorities 1, 2 and 3, in table order.
    ASSERT_EQ(run("heard = {}\n"
                  "local function note(word) return function() heard[#heard + 1] = word end end\n"
                  "local custom = cc.EventListenerCustom:create('ping', note('custom'))\n"
                  "local acc = cc.EventListenerAcceleration:create(note('acc'))\n"
                  "local keys = cc.EventListenerKeyboard:create()\n"
                  "keys:registerScriptHandler(note('key'), 38)\n"
                  "copies = {custom:clone(), acc:clone(), cc.EventListener.clone(keys)}\n"
                  "local d = cc.Director:getInstance():getEventDispatcher()\n"
                  "for i, c in ipairs(copies) do d:addEventListenerWithFixedPriority(c, i) end"),
              "");
    frames(1);  // the sources go; the dispatcher holds the clones
    // Each event type is dispatched from native code, so every clone's own stored function is what
    // answers.
    auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchCustomEvent("ping");
    cocos2d::Acceleration tilt;
    cocos2d::EventAcceleration acceleration(tilt);
    dispatcher->dispatchEvent(&acceleration);
    cocos2d::EventKeyboard key(5, true);
    dispatcher->dispatchEvent(&key);
    // One entry per clone, in priority order 1, 2, 3. This shows each clone heard the event after
    // its source was gone.
    EXPECT_EQ(eval("return table.concat(heard, ',')"), "custom,acc,key");
    // Removing the clones stops the dispatcher from calling the script's functions in later tests.
    ASSERT_EQ(run("local d = cc.Director:getInstance():getEventDispatcher()\n"
                  "for _, c in ipairs(copies) do d:removeEventListener(c) end"),
              "");
}

TEST_F(ServiceManual, TouchesKeysAndCustomEventsReachScripts) {
    // first claims a touch only when its id is 1, and it swallows what it claims. second is a
    // clone of first with its own handler. The custom listener removes keys during its own
    // dispatch, so a later key event must not reach keys.
    ASSERT_EQ(
        run("log = {}\n"
            "local d = cc.Director:getInstance():getEventDispatcher()\n"
            "local first = cc.EventListenerTouchOneByOne:create()\n"
            "first:registerScriptHandler(function(t, e) log[#log + 1] = 'first' .. t:getId(); "
            "return t:getId() == 1 end, 40.9)\n"
            "first:setSwallowTouches(true)\n"
            "local second = first:clone()\n"
            "second:registerScriptHandler(function(t, e) log[#log + 1] = 'second' .. t:getId(); "
            "return true end, 40)\n"
            "d:addEventListenerWithFixedPriority(first, -1)\n"
            "d:addEventListenerWithFixedPriority(second, 1)\n"
            "local keys = cc.EventListenerKeyboard:create()\n"
            "keys:registerScriptHandler(function(code, e) log[#log + 1] = 'key' .. code end, 38)\n"
            "d:addEventListenerWithFixedPriority(keys, 2)\n"
            "local custom = cc.EventListenerCustom:create('hit', function(e) log[#log + 1] = "
            "e:getEventName(); d:removeEventListener(keys) end)\n"
            "d:addEventListenerWithFixedPriority(custom, 3)\n"
            "local t1, t2 = cc.Touch:new(), cc.Touch:new(); t1:setTouchInfo(1, 0, 0); "
            "t2:setTouchInfo(2, 0, 0)\n"
            "touches = {t1, t2}"),
        "");
    // Dispatch touches from native code as the engine would.
    auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    // Reads the two Touch objects out of the global table. Each pop keeps the stack balanced for
    // the next rawgeti.
    lua_getglobal(L, "touches");
    std::vector<cocos2d::Touch*> touches;
    for (int i = 1; i <= 2; ++i) {
        lua_rawgeti(L, -1, i);
        touches.push_back(static_cast<cocos2d::Touch*>(tolua_arg_object(L, -1, nullptr)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // One BEGAN event carries both touches. One-by-one listeners see each touch in fixed-priority
    // order: -1 (first), then 1 (second).
    cocos2d::EventTouch touch;
    touch.setTouches(touches);
    touch.setEventCode(cocos2d::EventTouch::EventCode::BEGAN);
    dispatcher->dispatchEvent(&touch);
    cocos2d::EventKeyboard key(12, true);
    dispatcher->dispatchEvent(&key);
    dispatcher->dispatchCustomEvent("hit");
    dispatcher->dispatchEvent(&key);  // removed by the custom listener
    // Touch 1 is claimed and swallowed by the first listener; touch 2 reaches the clone.
    EXPECT_EQ(eval("return table.concat(log, ',')"), "first1,first2,second2,key12,hit");
}

TEST_F(ServiceManual, ServicesAndBlendFunctions) {
    // In the "does not read" row, a pair with a non-number leaves the earlier 770/771 in place. In
    // the Label row, Label's own metatable has no setBlendFunc, yet the call works and stores src
    // 1. The last blend row counts 8: each class either has a setBlendFunc of its own, distinct
    // from Sprite's, or is Sprite itself.
    check_rows({
        {"getStringFromFile reads text",
         "return #cc.FileUtils:getInstance():getStringFromFile('fixtures/sheet.plist') > 100",
         "true"},
        {"user defaults box has no reference count",
         "return tolua.type(cc.UserDefault:getInstance())", "cc.UserDefault"},
        {"blend pair returns nothing",
         "local s = cc.Sprite:create(); local n = select('#', s:setBlendFunc(770, 771)); local b = "
         "s:getBlendFunc();"
         " return n .. '/' .. b.src .. '/' .. b.dst",
         "0/770/771"},
        {"blend table returns the sprite",
         "local s = cc.Sprite:create(); return s:setBlendFunc({src = 1, dst = 0}) == s", "true"},
        {"blend one number goes to the generated form", "cc.Sprite:create():setBlendFunc(770)",
         "invalid arguments in function 'lua_cocos2dx_Sprite_setBlendFunc'"},
        {"draw node blend pair",
         "local d = cc.DrawNode:create(); d:setBlendFunc(1, 1); return d:getBlendFunc().dst", "1"},
        {"blend pair that does not read changes nothing",
         "local s = cc.Sprite:create(); s:setBlendFunc(770, 771); s:setBlendFunc(1, 'x'); local b "
         "= s:getBlendFunc(); return b.src .. '/' .. b.dst",
         "770/771"},
        {"blend pair refuses a foreign self", "cc.Sprite.setBlendFunc(cc.Node:create(), 1, 1)",
         "invalid arguments in function 'setBlendFunc'"},
        {"label takes the batch node's blend pair",
         "local l = cc.Label:create(); local n = select('#', l:setBlendFunc(1, 0));"
         " return tostring(rawget(getmetatable(cc.Label), 'setBlendFunc')) .. '/' .. n .. '/' .. "
         "l:getBlendFunc().src",
         "nil/0/1"},
        {"every blend class stores the pair entry at start-up",
         "local n = 0; for _, c in ipairs({'AtlasNode', 'DrawNode', 'LayerColor', 'MotionStreak', "
         "'ParticleBatchNode',"
         " 'ParticleSystem', 'Sprite', 'SpriteBatchNode'}) do local f = "
         "rawget(getmetatable(cc[c]), 'setBlendFunc');"
         " if f and f ~= rawget(getmetatable(cc.Sprite), 'setBlendFunc') or c == 'Sprite' then n = "
         "n + 1 end end; return n",
         "8"},
        {"async count", "cc.Director:getInstance():getTextureCache():addImageAsync('a')",
         "cc.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, "
         "was expecting 2\n"},
        {"texture parameters count",
         "cc.Director:getInstance():getTextureCache():addImage('fixtures/"
         "hero.png'):setTexParameters(1, 2, 3)",
         "'setTexParameters' function of Texture2D wrong number of arguments: 3, was expecting "
         "4\n"},
        {"texture parameters return nothing",
         "return select('#', "
         "cc.Director:getInstance():getTextureCache():addImage('fixtures/"
         "hero.png'):setTexParameters(1, 2, 3, 4))",
         "0"},
    });
}

TEST_F(ServiceManual, TexParametersReachTheTexture) {
    // Numbers are truncated; a non-number and a value no 32-bit integer holds are read as 0 and
    // as the smallest int, never through an undefined conversion.
    ASSERT_EQ(run("cc.Director:getInstance():getTextureCache():addImage('fixtures/hero.png')"
                  ":setTexParameters(9729.9, 'x', 33071, 0/0)"),
              "");
    // addImage finds the texture the script already loaded and changed, so its parameters can be
    // read here.
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    cocos2d::Texture2D* texture = cache->addImage("fixtures/hero.png");
    ASSERT_NE(texture, nullptr);
    const cocos2d::Texture2D::TexParams& params = texture->getTexParameters();
    // 9729.9 is truncated to 9729.
    EXPECT_EQ(params.minFilter, 9729u);
    // The string 'x' is read as 0.
    EXPECT_EQ(params.magFilter, 0u);
    EXPECT_EQ(params.wrapS, 33071u);
    // NaN fits no 32-bit integer, so it is read as the smallest int. As unsigned bits, that is
    // 0x80000000.
    EXPECT_EQ(params.wrapT, 0x80000000u);
}

TEST_F(ServiceManual, AsyncImagesCallBackOnALaterFrame) {
    // The missing file is answered within the call with nil. The existing file's handler must wait
    // for frames.
    ASSERT_EQ(run("got = false\n"
                  "cc.Director:getInstance():getTextureCache():addImageAsync('fixtures/hero.png', "
                  "function(t) got = t and t:getPixelsWide() end)\n"
                  "cc.Director:getInstance():getTextureCache():addImageAsync('missing.png', "
                  "function(t) missing = (t == nil) end)"),
              "");
    EXPECT_EQ(eval("return got"), "false");
    frames(1);  // the load's timer starts its clock
    // got is still false here, while missing was already set by the call.
    EXPECT_EQ(eval("return tostring(got) .. tostring(missing)"), "falsetrue");
    frames(1);
    // got becomes the texture's pixel width, 48.
    EXPECT_EQ(eval("return tostring(got) .. tostring(missing)"), "48true");
}

// A load's handler that will never be called is let go: its file unbound, all loads unbound, or
// its cache gone first. A loaded handler is let go after its one call.
TEST_F(ServiceManual, AsyncImageHandlersDroppedUncalledAreLetGo) {
    // held is weak-keyed, so each handler drops out once nothing references it. Five loads are
    // made. The first is unbound by its file. The next two are unbound by unbindAllImageAsync. One
    // belongs to a new cache. The last is the only one meant to complete.
    ASSERT_EQ(run("held = setmetatable({}, { __mode = 'k' })\n"
                  "calls = 0\n"
                  "local function handler()\n"
                  "  local f = function() calls = calls + 1 end\n"
                  "  held[f] = true\n"
                  "  return f\n"
                  "end\n"
                  "local shared = cc.Director:getInstance():getTextureCache()\n"
                  "shared:addImageAsync('fixtures/hero.png', handler())\n"
                  "shared:unbindImageAsync('fixtures/hero.png')\n"
                  "shared:addImageAsync('fixtures/sheet.png', handler())\n"
                  "shared:addImageAsync('fixtures/sheet.plist', handler())\n"
                  "shared:unbindAllImageAsync()\n"
                  "cc.TextureCache:new():addImageAsync('fixtures/hero.png', handler())\n"
                  "shared:addImageAsync('fixtures/hero.png', handler())"),
              "");
    // Clearing the pool before any frame runs makes sure the new cache's load never calls back.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the new cache goes
    frames(2);
    // "1/0": only the last handler ran. After two collections, none of the five handlers is still
    // held.
    EXPECT_EQ(eval("collectgarbage(); collectgarbage(); local n = 0;"
                   " for _ in pairs(held) do n = n + 1 end; return calls .. '/' .. n"),
              "1/0");
}

// Faults mended: each a regression test named after the fault.
TEST_F(ServiceManual, ValueMapFromDataNeverReadsPastTheData) {
    // A size past the end still parses the whole text, so format reads 2. A size of 40 cuts the
    // plist short, so nothing parses and next returns nil. A negative size gives an empty table.
    check_rows({
        {"size larger than the data",
         "local t = cc.FileUtils:getInstance():getStringFromFile('fixtures/sheet.plist');"
         " return cc.FileUtils:getInstance():getValueMapFromData(t, #t + 100000).metadata.format",
         "2"},
        {"size cut short",
         "local t = cc.FileUtils:getInstance():getStringFromFile('fixtures/sheet.plist');"
         " return next(cc.FileUtils:getInstance():getValueMapFromData(t, 40))",
         "nil"},
        {"negative size",
         "return next(cc.FileUtils:getInstance():getValueMapFromData('<plist/>', -5))", "nil"},
    });
}

TEST_F(ServiceManual, SingletonBoxAfterDestroyInstanceIsRefused) {
    // Each destroyed singleton's old box must refuse calls with an argument error. A new
    // getInstance must return a new box, while tolua.isnull(old) is true. The frame cache is
    // destroyed once first, so getInstance makes a fresh instance to destroy.
    check_rows({
        {"user defaults",
         "old = cc.UserDefault:getInstance(); cc.UserDefault:destroyInstance(); old:flush()",
         "invalid arguments in function 'lua_cocos2dx_UserDefault_flush'"},
        {"a new instance gets a new box",
         "return cc.UserDefault:getInstance() ~= old and tolua.isnull(old)", "true"},
        {"file utilities",
         "oldf = cc.FileUtils:getInstance(); cc.FileUtils:destroyInstance(); oldf:isFileExist('x')",
         "invalid arguments in function 'lua_cocos2dx_FileUtils_isFileExist'"},
        {"the new file utilities work",
         "return cc.FileUtils:getInstance():isFileExist('fixtures/hero.png')", "true"},
        {"task pool",
         "oldp = cc.AsyncTaskPool:getInstance(); cc.AsyncTaskPool:destoryInstance(); "
         "oldp:stopTasks(0)",
         "invalid arguments in function 'lua_cocos2dx_AsyncTaskPool_stopTasks'"},
        {"frame cache, a Ref",
         "cc.SpriteFrameCache:destroyInstance(); oldc = cc.SpriteFrameCache:getInstance(); "
         "cc.SpriteFrameCache:destroyInstance(); oldc:init()",
         "invalid arguments in function 'lua_cocos2dx_SpriteFrameCache_init'"},
    });
}

// The new image belongs to the script's box: it lives while the box is held, past the frame,
// and the script gives it back with release, as it would the image it was handed.
TEST_F(ServiceManual, RenderTextureNewImageDoesNotLeak) {
    // newImage's result is kept in a global, so the box outlives the frame.
    ASSERT_EQ(run("kept = cc.RenderTexture:create(4, 4):newImage()"), "");
    frames(1);
    // After the pool is cleared, the image still exists with a count of 1, so the box holds its
    // only reference.
    EXPECT_EQ(eval("return tostring(tolua.isnull(kept)) .. kept:getReferenceCount()"), "false1");
    // release drops the count to zero, after which the box reads as null.
    ASSERT_EQ(run("kept:release()"), "");
    EXPECT_EQ(eval("return tostring(tolua.isnull(kept))"), "true");
}

}  // namespace
}  // namespace bindings_test
