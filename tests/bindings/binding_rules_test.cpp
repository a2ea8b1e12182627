// The rules every generated binding follows, one case each: argument counts and their three
// texts, conversion failures, overload chains, defaults, void results, object results, self
// checks and the arguments that are counted but never read.

#include <string>
#include <vector>

#include "2d/ActionInstant.h"
#include "2d/Node.h"
#include "base/Director.h"
#include "binding_fixture.h"
#include "bindings/support/binding_support.h"
#include "standin/Journal.h"

namespace bindings_test {
namespace {

// One chunk and the full error text run() must return for it.
struct ErrorCase {
    const char* rule;
    const char* code;
    const char* message;  // the whole error text after the script position
};

class BindingRules : public HostFixture {};

// The count errors end in three ways: members with " \n", plain statics with "\n ", and static
// overload chains with nothing. A failed reader names the C function instead.
// cc.DelayTime.create() reports -1 because the dot form passes no class table, so the count taken
// without it drops below zero. A nil or dead child passed to addChild falls through its overloads
// and reports the count.
TEST_F(BindingRules, ErrorTexts) {
    const std::vector<ErrorCase> cases = {
        {"member, wrong count", "cc.Node:create():setLocalZOrder()",
         "cc.Node:setLocalZOrder has wrong number of arguments: 0, was expecting 1 \n"},
        {"member, failed reader", "cc.Node:create():setLocalZOrder({})",
         "invalid arguments in function 'lua_cocos2dx_Node_setLocalZOrder'"},
        {"defaults name the smallest count", "cc.Node:create():removeChildByName('a', true, 3)",
         "cc.Node:removeChildByName has wrong number of arguments: 3, was expecting 1 \n"},
        {"defaults, no argument", "cc.Node:create():removeChild()",
         "cc.Node:removeChild has wrong number of arguments: 0, was expecting 1 \n"},
        {"defaults, failed reader", "cc.Node:create():removeChild(5)",
         "invalid arguments in function 'lua_cocos2dx_Node_removeChild'"},
        {"member chain: wrong forms report a count", "cc.Node:create():setPosition('a', 'b')",
         "cc.Node:setPosition has wrong number of arguments: 2, was expecting 1 \n"},
        {"member chain: one number", "cc.Node:create():setPosition(1)",
         "cc.Node:setPosition has wrong number of arguments: 1, was expecting 1 \n"},
        {"member chain of two methods names the last", "cc.Node:create():removeAllChildren(1)",
         "cc.Node:removeAllChildren has wrong number of arguments: 1, was expecting 0 \n"},
        {"joined chain, two arguments", "cc.Node:create():removeFromParent(true, 2)",
         "cc.Node:removeFromParent has wrong number of arguments: 2, was expecting 0 \n"},
        {"addChild names its last overload", "cc.Node:create():addChild()",
         "cc.Node:addChild has wrong number of arguments: 0, was expecting 3 \n"},
        {"member chain with vectors", "cc.ActionCamera:new():setEye(1, 2)",
         "cc.ActionCamera:setEye has wrong number of arguments: 2, was expecting 1 \n"},
        {"static, wrong count", "cc.DelayTime:create()",
         "cc.DelayTime:create has wrong number of arguments: 0, was expecting 1\n "},
        {"static, dot call counts -1", "cc.DelayTime.create()",
         "cc.DelayTime:create has wrong number of arguments: -1, was expecting 1\n "},
        {"static, failed reader", "cc.Blink:create(1, {})",
         "invalid arguments in function 'lua_cocos2dx_Blink_create'"},
        {"static chain: no line end", "cc.ScaleTo:create(1, 'x')",
         "cc.ScaleTo:create has wrong number of arguments: 2, was expecting 4"},
        {"static chain: rotation", "cc.RotateBy:create(1)",
         "cc.RotateBy:create has wrong number of arguments: 1, was expecting 2"},
        {"single-signature chain", "cc.MoveBy:create(1, 5)",
         "cc.MoveBy:create has wrong number of arguments: 2, was expecting 2"},
        {"static chain with an optional overload",
         "cc.EaseElasticOut:create(cc.DelayTime:create(1), {})",
         "cc.EaseElasticOut:create has wrong number of arguments: 2, was expecting 2"},
        {"static, too few", "cc.EaseIn:create(cc.DelayTime:create(1))",
         "cc.EaseIn:create has wrong number of arguments: 1, was expecting 2\n "},
        {"static defaults name the smallest count",
         "cc.Follow:create(cc.Node:create(), {x = 0, y = 0, width = 1, height = 1}, 3)",
         "cc.Follow:create has wrong number of arguments: 3, was expecting 1\n "},
        {"static default, failed reader", "cc.RemoveSelf:create(5)",
         "invalid arguments in function 'lua_cocos2dx_RemoveSelf_create'"},
        {"nil inner action", "cc.EaseSineOut:create(nil)",
         "invalid arguments in function 'lua_cocos2dx_EaseSineOut_create'"},
        {"constructor names the class", "cc.ActionManager:new(1)",
         "cc.ActionManager:ActionManager has wrong number of arguments: 1, was expecting 0 \n"},
        {"object of an unrelated type", "cc.Node:create():runAction(cc.Node:create())",
         "invalid arguments in function 'lua_cocos2dx_Node_runAction'"},
        {"undeclared type takes no table", "cc.CardinalSplineTo:new():initWithDuration(1, {}, 0)",
         "invalid arguments in function 'lua_cocos2dx_CardinalSplineTo_initWithDuration'"},
        {"self nil", "cc.Node.setTag(nil, 1)",
         "invalid arguments in function 'lua_cocos2dx_Node_setTag'"},
        {"self of an unrelated type", "cc.Node.setTag(cc.DelayTime:create(1), 1)",
         "invalid arguments in function 'lua_cocos2dx_Node_setTag'"},
        {"release of an object only the pool holds",
         // the game's "Ref" unit replaces the core release in the started host
         "cc.Node:create():release()",
         "cc.Ref:release: scripts hold no reference to this object (only their retains and the "
         "creation reference of "
         "an object they own can be given back)"},
        {"self a plain table", "cc.Node.getTag({})",
         "invalid arguments in function 'lua_cocos2dx_Node_getTag'"},
        {"self of a base type", "cc.Node.setTag(cc.ActionManager:new(), 1)",
         "invalid arguments in function 'lua_cocos2dx_Node_setTag'"},
        {"nil where the engine needs an object", "cc.Node:create():runAction(nil)",
         "invalid arguments in function 'lua_cocos2dx_Node_runAction'"},
        {"nil child in a chain", "cc.Node:create():addChild(nil)",
         "cc.Node:addChild has wrong number of arguments: 1, was expecting 3 \n"},
        {"nil target for the manager",
         "cc.ActionManager:new():addAction(cc.DelayTime:create(1), nil, false)",
         "invalid arguments in function 'lua_cocos2dx_ActionManager_addAction'"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // A chunk that succeeds makes run return "", so the case fails by showing an empty text.
        EXPECT_EQ(run(c.code), c.message);
    }
}

// A chunk that returns one value and that value's tostring text.
struct ValueCase {
    const char* rule;
    const char* code;  // a chunk returning one value
    const char* value;
};

// setOpacity(300) reads back 44 because only the low 8 bits are kept: 300 - 256 = 44. A tag of
// '12' reaches the tag form (tag 12, empty name), while 'abc' reaches the name form (tag stays
// -1). Void members return their own object, exactly one value, so their calls can be chained.
TEST_F(BindingRules, Results) {
    const std::vector<ValueCase> cases = {
        {"release keeps its box",
         "local n = cc.Node:create(); n:retain(); return n:release() == n and "
         "n:getReferenceCount()",
         "1"},
        {"void member returns its object", "local n = cc.Node:create(); return n:setTag(3) == n",
         "true"},
        {"void member returns exactly one value",
         "local n = cc.Node:create(); return select('#', n:setTag(3))", "1"},
        {"void chains", "return cc.Node:create():setTag(3):setName('x'):getTag()", "3"},
        {"numeric-string tag takes the tag form",
         "local n, c = cc.Node:create(), cc.Node:create(); n:addChild(c, 0, '12'); return "
         "c:getTag() .. '/' .. c:getName()",
         "12/"},
        {"other strings take the name form",
         "local n, c = cc.Node:create(), cc.Node:create(); n:addChild(c, 0, 'abc'); return "
         "c:getTag() .. '/' .. c:getName()",
         "-1/abc"},
        {"most-derived result",
         "return tolua.type(cc.Repeat:create(cc.MoveBy:create(1, {x = 1, y = 2}), "
         "2):getInnerAction())",
         "cc.MoveBy"},
        {"declared type as fallback",
         "return tolua.type(cc.Node:create():runAction(cc.DelayTime:create(1)))", "cc.DelayTime"},
        {"null object result is nil", "return cc.Node:create():getParent()", "nil"},
        {"undeclared type result is nil", "return cc.CardinalSplineTo:new():getPoints()", "nil"},
        {"undeclared type argument takes nil",
         "return cc.CardinalSplineTo:new():initWithDuration(1, nil, 0)", "false"},
        {"constructor pushes with identity",
         "local m = cc.ActionManager:new(); local n = cc.Node:create(); n:setActionManager(m); "
         "return n:getActionManager() == m",
         "true"},
        {"byte keeps the low 8 bits", "return cc.Node:create():setOpacity(300):getOpacity()", "44"},
        {"boolean reader takes nil as false",
         "local m, n = cc.ActionManager:new(), cc.Node:create(); "
         "m:addAction(cc.DelayTime:create(1), n, nil);"
         " return #m:pauseAllRunningActions()",
         "1"},
        {"default cleanup flag",
         "local n = cc.Node:create(); n:setCameraMask(3); return n:getCameraMask()", "3"},
        {"manager lookup by tag misses",
         "return cc.ActionManager:new():getActionByTag(1, cc.Node:create())", "nil"},
        {"joined chain keys",
         "return tostring(cc.Node.removeAllChildrenWithCleanup) .. "
         "tostring(cc.Node.removeFromParentAndCleanup)",
         "nilnil"},
        {"base functions through the chain",
         "return cc.Sequence ~= nil and cc.MoveTo:create(1, {x = 0, y = 0}).getTag ~= nil", "true"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // eval runs the chunk under the same stack-balance check as run.
        EXPECT_EQ(eval(c.code), c.value);
    }
}

// A box whose object the autorelease pool freed reads as null: members refuse it.
TEST_F(BindingRules, DeadSelfIsRefused) {
    // Nothing retains this node, so the frame below lets the pool free it while the Lua box stays.
    ASSERT_EQ(run("dead = cc.Node:create()"), "");
    frames(1);
    EXPECT_EQ(eval("return tolua.isnull(dead)"), "true");
    // As self, the dead box gives the failed-reader text.
    EXPECT_EQ(run("dead:setTag(1)"), "invalid arguments in function 'lua_cocos2dx_Node_setTag'");
    // As an argument, the dead box fails every addChild overload and so reports the count.
    EXPECT_EQ(run("cc.Node:create():addChild(dead)"),
              "cc.Node:addChild has wrong number of arguments: 1, was expecting 3 \n");
}

// A base class's member called on objects of derived classes in turn, its own class, and then
// values of no derived class: each call checks the object it is given, whichever type the
// member last passed.
TEST_F(BindingRules, ABaseMemberChecksEachObjectsType) {
    // The same C function takes a Sprite, a Layer, the Sprite again and then a plain Node, so each
    // call must check its own object rather than trust the type the previous call saw.
    ASSERT_EQ(run("setTag = cc.Node.setTag\n"
                  "sprite, layer, node = cc.Sprite:create(), cc.Layer:create(), cc.Node:create()\n"
                  "setTag(sprite, 1) setTag(layer, 2) setTag(sprite, 3) setTag(node, 4)"),
              "");
    // The sprite was last set to 3, the layer to 2 and the node to 4, hence "324".
    EXPECT_EQ(eval("return sprite:getTag() .. layer:getTag() .. node:getTag()"), "324");
    const char* refused = "invalid arguments in function 'lua_cocos2dx_Node_setTag'";
    // The first call passes with the sprite; the director is not a Node, so the second call is
    // refused, and that error ends the chunk.
    EXPECT_EQ(run("setTag(sprite, 5) setTag(cc.Director:getInstance(), 1)"), refused);
    // A plain table carrying the sprite's metatable is still no object box, and it is refused.
    EXPECT_EQ(run("setTag(sprite, 5) setTag(setmetatable({}, getmetatable(sprite)), 1)"), refused);
    frames(1);  // the pool frees the three
    // After the frame the pool has freed the sprite, so its box reads as null.
    EXPECT_EQ(run("setTag(sprite, 1)"), refused);
}

// While the JIT is on, "setPosition" and "setRotation" of "cc.Node" are Lua functions that call the
// engine through the FFI for a live node and plain numbers, and hand every other call to the C
// function "cc.Node" holds while the JIT is off. Each call below answers the same through both:
// the same error text, the same results, the same position and rotation afterwards.
TEST_F(BindingRules, CompiledNodeSettersAnswerAsTheCFunctions) {
    // Captures the setters once with the JIT off and once with it on. The sprite made here is
    // freed by the frame below and serves as the dead self.
    ASSERT_EQ(run("jit.off() plain = {cc.Node.setPosition, cc.Node.setRotation}\n"
                  "jit.on() fast = {cc.Node.setPosition, cc.Node.setRotation}\n"
                  "dead = cc.Sprite:create()"),
              "");
    // debug.getinfo reports "C" for a C function and "Lua" for a Lua one, so "CCLuaLua" shows
    // plain holds C functions and fast holds Lua ones.
    EXPECT_EQ(eval("return debug.getinfo(plain[1]).what .. debug.getinfo(plain[2]).what .. "
                   "debug.getinfo(fast[1]).what .. debug.getinfo(fast[2]).what"),
              "CCLuaLua");
    frames(1);  // the pool frees the dead sprite
    // outcome gives each call a fresh sprite, runs f under pcall with make's arguments, and
    // renders either "results N same" or the error text, followed by the sprite's position and
    // rotation. pack keeps n so that unpack(args, 1, args.n) passes trailing nils as arguments.
    ASSERT_EQ(run(R"(
        -- What a call did, as text: its error or its results, then the node's state.
        local function pack(...) return {n = select("#", ...), ...} end
        function outcome(f, make)
          local node = cc.Sprite:create()
          local args = pack(make(node))
          local r = pack(pcall(f, unpack(args, 1, args.n)))
          local text = r[1] and ("results " .. (r.n - 1) .. " " .. tostring(r[2] == args[1]))
                       or tostring(r[2])
          local x, y = node:getPosition()
          return text .. " | " .. x .. "," .. y .. "," .. node:getRotation()
        end
        -- The argument lists; a trailing nil counts as an argument.
        local tableSelf = setmetatable({}, getmetatable(cc.Sprite:create()))
        positions = {
          function(node) return node, 3, 4 end,
          function(node) return node, 1.5, -2e9 end,
          function(node) return node, 0 / 0, math.huge end,
          function(node) return node, "3", 4 end,
          function(node) return node, 3, "4" end,
          function(node) return node, {x = 5, y = 6} end,
          function(node) return node, {} end,
          function(node) return node, 3 end,
          function(node) return node end,
          function(node) return node, 3, 4, 5 end,
          function(node) return node, 3, 4, nil end,
          function(node) return node, true, 4 end,
          function(node) return nil, 3, 4 end,
          function(node) return 42, 3, 4 end,
          function(node) return io.stdout, 3, 4 end,
          function(node) return tableSelf, 3, 4 end,
          function(node) return cc.Director:getInstance(), 3, 4 end,
          function(node) return dead, 3, 4 end,
          function(node) return cc.Layer:create(), 3, 4 end,
          function(node) return cc.Node:create(), 3, 4 end,
          function(node) return end,
        }
        rotations = {
          function(node) return node, 30 end,
          function(node) return node, -1e30 end,
          function(node) return node, "30" end,
          function(node) return node, {} end,
          function(node) return node end,
          function(node) return node, 30, 40 end,
          function(node) return node, 30, nil end,
          function(node) return nil, 30 end,
          function(node) return io.stdout, 30 end,
          function(node) return tableSelf, 30 end,
          function(node) return cc.Director:getInstance(), 30 end,
          function(node) return dead, 30 end,
          function(node) return cc.Layer:create(), 30 end,
        }
    )"),
              "");
    // which selects the table index: 1 is setPosition and 2 is setRotation. The loop runs over
    // each argument maker in the list.
    for (const char* list : {"positions", "rotations"}) {
        const int count = std::stoi(eval(std::string("return #") + list));
        const char* which = std::string(list) == "positions" ? "1" : "2";
        for (int i = 1; i <= count; ++i) {
            const std::string make = std::string(list) + "[" + std::to_string(i) + "]";
            SCOPED_TRACE(make);
            // Every outcome builds its own sprite, so the C run and the compiled run start from
            // the same state and can be compared as text.
            const std::string through_c =
                eval("return outcome(plain[" + std::string(which) + "], " + make + ")");
            EXPECT_EQ(eval("return outcome(fast[" + std::string(which) + "], " + make + ")"),
                      through_c);
        }
    }
    // A compiled loop hands its last call, on a dead node, to the C function.
    EXPECT_EQ(run("local nodes = {} for i = 1, 50 do nodes[i] = cc.Sprite:create() end\n"
                  "for round = 1, 40 do for i, n in ipairs(nodes) do\n"
                  "  n:setPosition(round, i) n:setRotation(round + i) end end\n"
                  "assert(nodes[50]:getPositionX() == 40 and nodes[50]:getRotation() == 90)\n"
                  "for round = 1, 200 do local n = round < 200 and nodes[1] or dead\n"
                  "  n:setPosition(round, round) end"),
              "invalid arguments in function 'lua_cocos2dx_Node_setPosition'");
}

// "jit.off" puts the C functions back into "cc.Node" and "jit.on" the compiled ones; a function a
// script stored there in their place stays, and a derived class's own entry comes first.
TEST_F(BindingRules, CompiledNodeSettersFollowTheJitAndYieldToScripts) {
    // The string starts with "return ", which is 7 characters, so kind + 7 is the bare expression
    // that the jit calls are prefixed to.
    const char* kind =
        "return debug.getinfo(cc.Node.setPosition).what .. "
        "debug.getinfo(cc.Node.setRotation).what";
    // The JIT is on in a fresh host, so the compiled Lua setters are installed.
    EXPECT_EQ(eval(kind), "LuaLua");
    EXPECT_EQ(eval("jit.off() return " + std::string(kind + 7)), "CC");
    EXPECT_EQ(eval("jit.on() return " + std::string(kind + 7)), "LuaLua");
    // A number argument to jit.off is refused with the standard bad-argument text.
    EXPECT_EQ(run("jit.off(1)"), "bad argument #1 to 'off' (function expected, got number)");
    // After mine is stored in cc.Node, an off/on toggle leaves it in place, and a Sprite inherits
    // it through the chain, so the call answers "mine".
    EXPECT_EQ(eval("mine = function(self) return 'mine' end cc.Node.setPosition = mine\n"
                   "jit.off() jit.on() return cc.Node.setPosition == mine and "
                   "cc.Sprite:create():setPosition(1, 2)"),
              "mine");
    // The Sprite class's own entry is found before the one in cc.Node.
    EXPECT_EQ(eval("cc.Sprite.setRotation = function(self, r) return 'sprite ' .. r end\n"
                   "return cc.Sprite:create():setRotation(5)"),
              "sprite 5");
}

// The one refusal rule behind both script releases (the core's and the game's "Ref" unit's): a
// script gives back only the references scripts took; the pool's reference and the engine's stay.
TEST_F(BindingRules, ReleaseGivesBackOnlyReferencesScriptsHold) {
    // create() leaves one reference in the pool and the retain adds the engine's own, for a count
    // of 2.
    cocos2d::Node* pooled = cocos2d::Node::create();
    pooled->retain();  // the engine's own reference, next to the pool's

    StackBalance balance(L);
    // A C function that releases its light userdata argument on behalf of a script, using
    // "core:release" as the prefix of its error text.
    lua_pushcfunction(L, [](lua_State* S) {
        bindings::release_from_script(S, static_cast<cocos2d::Ref*>(lua_touserdata(S, 1)),
                                      "core:release");
        return 0;
    });
    // Two rounds show that a refusal changes nothing and can be repeated. Each round calls a copy
    // of the function and pops the error message.
    for (int round = 0; round < 2; ++round) {
        lua_pushvalue(L, -1);
        lua_pushlightuserdata(L, pooled);
        ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
        EXPECT_STREQ(lua_tostring(L, -1),
                     "core:release: scripts hold no reference to this object (only their retains "
                     "and the creation reference of an object they own can be given back)");
        lua_pop(L, 1);
    }
    // Both refusals left the pool's reference and the engine's reference in place.
    EXPECT_EQ(pooled->getReferenceCount(), 2u) << "nothing was released";

    // Records a script reference. This last pcall uses the pushed function itself rather than a
    // copy, so the function is consumed and the stack ends as StackBalance found it.
    bindings::retain_from_script(L, pooled);
    lua_pushlightuserdata(L, pooled);
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), 0) << "a script's retain is the script's to give back";
    // The script's retain and its release cancel out, bringing the count back to 2.
    EXPECT_EQ(pooled->getReferenceCount(), 2u);
    // Gives back the engine's reference; the pool's reference is cleared in TearDown.
    pooled->release();
}

// A native-callback argument is counted but never read: the engine receives an empty callback.
TEST_F(BindingRules, CallbackSettersClearTheEngineCallback) {
    // Each setter must return its node when given a function, and must report the count when
    // called with no argument.
    for (const char* key :
         {"setOnEnterCallback", "setOnExitCallback", "setonEnterTransitionDidFinishCallback",
          "setonExitTransitionDidStartCallback"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(eval(std::string("local n = cc.Node:create(); return n:") + key +
                       "(function() end) == n"),
                  "true");
        EXPECT_EQ(run(std::string("cc.Node:create():") + key + "()"),
                  std::string("cc.Node:") + key +
                      " has wrong number of arguments: 0, was expecting 1 \n");
    }
    // A number is accepted as well, because the argument is counted but never read.
    EXPECT_EQ(
        eval("local n = cc.Node:create(); n:setOnEnterCallback(42); _G.keep = n; return true"),
        "true");
}

// The journal of the property-holding stand-ins shows which engine overload a call reached.
// The handler of cc.Sprite3D:createAsync goes once: after its call, and also with the load's
// callback when the director ends first and drops it uncalled; it is never called after the end.
TEST_F(BindingRules, AnAsynchronousLoadGivesUpItsHandlerWhetherItRanOrNot) {
    // handlers has weak keys, so a handler's entry disappears once nothing else references it.
    // calls counts how many times any handler ran. Each load() makes a new handler.
    ASSERT_EQ(run("handlers = setmetatable({}, {__mode = 'k'}) calls = 0\n"
                  "function load()\n"
                  "  local handler = function() calls = calls + 1 end\n"
                  "  handlers[handler] = true\n"
                  "  cc.Sprite3D:createAsync('missing.obj', handler)\n"
                  "end\n"
                  "load()"),
              "");
    // Two frames give the load time to finish and call its handler.
    frames(2);
    // The full collection makes the check mean something: an empty handlers table shows the
    // binding no longer holds the handler.
    EXPECT_EQ(run("collectgarbage() assert(calls == 1, calls)\n"
                  "assert(next(handlers) == nil, 'kept after its call')"),
              "");
    ASSERT_EQ(run("load()"), "");
    // The director ends before the second load can finish. The assertions below require that the
    // handler never runs (calls stays at 1) and is still let go.
    cocos2d::Director::getInstance()->end();
    frames(2);
    EXPECT_EQ(run("collectgarbage() assert(calls == 1, calls)\n"
                  "assert(next(handlers) == nil, 'kept after the director ended')"),
              "");
}

TEST_F(BindingRules, OverloadsReachTheirEngineMethod) {
    // Three numbers reach the three-float overload and a table reaches the vector overload, giving
    // "3:1" and "1:{4, 5, 6}". The eye read back sums to 4 + 5 + 6 = 15.
    ASSERT_EQ(run("local c = cc.ActionCamera:new(); c:setEye(1, 2, 3); c:setEye({x = 4, y = 5, z = "
                  "6}); _G.eye = c:getEye()"),
              "");
    std::vector<std::string> seen;
    for (const auto& call : cocos2d::standin::journal())
        if (call.method == "setEye")
            seen.push_back(std::to_string(call.args.size()) + ":" + call.args[0]);
    EXPECT_EQ(seen, (std::vector<std::string>{"3:1", "1:{4, 5, 6}"}));
    EXPECT_EQ(eval("return eye.x + eye.y + eye.z"), "15");

    cocos2d::standin::clear_journal();
    // The range 3.7 reaches the engine as 3, so that argument is read as an integer. The size
    // table arrives as "{1, 2}".
    ASSERT_EQ(run("cc.ShakyTiles3D:create(1, {width = 1, height = 2}, 3.7, true)"), "");
    std::vector<std::string> args;
    for (const auto& call : cocos2d::standin::journal())
        for (const auto& a : call.args) args.push_back(call.cls + "." + a);
    EXPECT_EQ(args, (std::vector<std::string>{"ShakyTiles3D.1", "ShakyTiles3D.{1, 2}",
                                              "ShakyTiles3D.3", "ShakyTiles3D.true"}));

    // A default argument reaches the engine as its constant.
    ASSERT_EQ(run("plain, kept = cc.RemoveSelf:create(), cc.RemoveSelf:create(false)"), "");
    // Reads the global's userdata as a box holding the object pointer, then pops the global so the
    // stack stays balanced.
    auto removeSelf = [&](const char* name) {
        lua_getglobal(L, name);
        auto* a = static_cast<cocos2d::RemoveSelf*>(*static_cast<void**>(lua_touserdata(L, -1)));
        lua_pop(L, 1);
        return a;
    };
    // With no argument, create() passes the default cleanup flag, true; passing false keeps it
    // off.
    EXPECT_TRUE(removeSelf("plain")->isCleanup());
    EXPECT_FALSE(removeSelf("kept")->isCleanup());
}

}  // namespace
}  // namespace bindings_test
