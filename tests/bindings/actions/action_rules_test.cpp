// The rows of the action, easing, animation, progress, grid, tint and transition classes that
// depart from the plain binding: overload orders and their expected counts, defaults, the 8- and
// 16-bit colour rules, unsigned wrapping, renamed keys, and the nil inner actions, targets and
// scenes that are refused because the engine would use them. Each case runs with the Lua stack
// checked for balance.

#include <string>
#include <vector>

#include "../binding_fixture.h"
#include "standin/Journal.h"

namespace bindings_test {
namespace {

// One table row: a short name for the rule, a Lua chunk to execute, and the exact text the fixture
// call must give back for it.
struct Case {
    // Passed to SCOPED_TRACE, so a failing row names the rule it checks and not only the two
    // mismatched strings.
    const char* rule;
    // Lua source run as a single chunk; in the value rows it ends with a return whose result is
    // what gets compared.
    const char* code;
    // Compared byte for byte, so the trailing spaces and newlines that some error texts carry are
    // part of the expectation and must be kept.
    const char* expected;  // the error text, or the value a chunk returns as text
};

class ActionRows : public HostFixture {};

// Every row here is expected to fail inside the binding. The text run gives back is the raised
// message: either the Lua class and method with the argument count received and the count it was
// expecting, or the C function that rejected an argument. The count pairs are copied exactly as
// reported, so a row whose two counts are equal still pins the message.
TEST_F(ActionRows, CountsAndConversionErrors) {
    // Rows are grouped by family. The nil rows pass nil for an inner action, target, animation or
    // scene and expect the binding's own rejection text, not an engine error.
    const std::vector<Case> cases = {
        // easing
        {"elastic create: an action and a table",
         "cc.EaseElasticOut:create(cc.DelayTime:create(1), {})",
         "cc.EaseElasticOut:create has wrong number of arguments: 2, was expecting 2"},
        {"rate create without its rate", "cc.EaseIn:create(cc.DelayTime:create(1))",
         "cc.EaseIn:create has wrong number of arguments: 1, was expecting 2\n "},
        {"nil inner action of a rate ease", "cc.EaseInOut:create(nil, 2)",
         "invalid arguments in function 'lua_cocos2dx_EaseInOut_create'"},
        {"nil inner action of an elastic ease", "cc.EaseElasticIn:create(nil)",
         "cc.EaseElasticIn:create has wrong number of arguments: 1, was expecting 2"},
        {"bezier parameters",
         "cc.EaseBezierAction:create(cc.DelayTime:create(1)):setBezierParamer(1, 2, 3)",
         "cc.EaseBezierAction:setBezierParamer has wrong number of arguments: 3, was expecting 4 "
         "\n"},
        // animation
        {"animation create with four arguments", "cc.Animation:create({}, 1, 1, 1)",
         "cc.Animation:create has wrong number of arguments: 4, was expecting 0"},
        {"animation create with frames of a wrong form", "cc.Animation:create({}, 'x')",
         "cc.Animation:create has wrong number of arguments: 2, was expecting 0"},
        {"sprite-frame animation with four arguments",
         "cc.Animation:createWithSpriteFrames({}, 1, 1, 1)",
         "cc.Animation:createWithSpriteFrames has wrong number of arguments: 4, was expecting "
         "1\n "},
        {"sprite-frame animation with a bad delay", "cc.Animation:createWithSpriteFrames({}, {})",
         "invalid arguments in function 'lua_cocos2dx_Animation_createWithSpriteFrames'"},
        {"renamed cache key keeps the engine name",
         "cc.AnimationCache:getInstance():addAnimations()",
         "cc.AnimationCache:addAnimationsWithFile has wrong number of arguments: 0, was expecting "
         "1 \n"},
        {"the cache's box after destroyInstance",
         "local c = cc.AnimationCache:getInstance(); cc.AnimationCache:destroyInstance(); "
         "c:getAnimation('x')",
         "invalid arguments in function 'lua_cocos2dx_AnimationCache_getAnimation'"},
        {"nil animation of an Animate", "cc.Animate:create(nil)",
         "invalid arguments in function 'lua_cocos2dx_Animate_create'"},
        {"frame create needs all three", "cc.AnimationFrame:create(nil, 1)",
         "cc.AnimationFrame:create has wrong number of arguments: 2, was expecting 3\n "},
        // moves, jumps, follow, fades
        {"move create with a number", "cc.MoveBy:create(1, 5)",
         "cc.MoveBy:create has wrong number of arguments: 2, was expecting 2"},
        {"follow names its smallest count",
         "cc.Follow:create(cc.Node:create(), {x = 0, y = 0, width = 1, height = 1}, 3)",
         "cc.Follow:create has wrong number of arguments: 3, was expecting 1\n "},
        {"nil followed node", "cc.Follow:create(nil)",
         "invalid arguments in function 'lua_cocos2dx_Follow_create'"},
        {"jump create", "cc.JumpBy:create(1, {x = 1, y = 1}, 2)",
         "cc.JumpBy:create has wrong number of arguments: 3, was expecting 4\n "},
        // progress
        {"reverse direction takes a boolean", "cc.ProgressTimer:create(nil):setReverseDirection(1)",
         "cc.ProgressTimer:setReverseProgress has wrong number of arguments: 1, was expecting 1 "
         "\n"},
        {"progress-to with one argument", "cc.ProgressTo:create(1)",
         "cc.ProgressTo:create has wrong number of arguments: 1, was expecting 2\n "},
        {"progress-from-to", "cc.ProgressFromTo:create(1, 2)",
         "cc.ProgressFromTo:create has wrong number of arguments: 2, was expecting 3\n "},
        // transforms, repeats, speed
        {"rotation with a duration alone", "cc.RotateBy:create(1)",
         "cc.RotateBy:create has wrong number of arguments: 1, was expecting 2"},
        {"scale with a string", "cc.ScaleTo:create(1, 'x')",
         "cc.ScaleTo:create has wrong number of arguments: 2, was expecting 4"},
        {"remove-self with a number", "cc.RemoveSelf:create(5)",
         "invalid arguments in function 'lua_cocos2dx_RemoveSelf_create'"},
        {"nil action to repeat", "cc.Repeat:create(nil, 2)",
         "invalid arguments in function 'lua_cocos2dx_Repeat_create'"},
        {"nil action to speed up", "cc.Speed:create(nil, 2)",
         "invalid arguments in function 'lua_cocos2dx_Speed_create'"},
        {"nil inner action set later",
         "cc.Speed:create(cc.DelayTime:create(1), 2):setInnerAction(nil)",
         "invalid arguments in function 'lua_cocos2dx_Speed_setInnerAction'"},
        // tints, targeted, grids
        {"tint-to with three arguments", "cc.TintTo:create(1, 2, 3)",
         "cc.TintTo:create has wrong number of arguments: 3, was expecting 4"},
        {"nil target of a targeted action", "cc.TargetedAction:create(nil, cc.DelayTime:create(1))",
         "invalid arguments in function 'lua_cocos2dx_TargetedAction_create'"},
        {"nil action of a targeted action", "cc.TargetedAction:create(cc.Node:create(), nil)",
         "invalid arguments in function 'lua_cocos2dx_TargetedAction_create'"},
        {"turn-off-tiles with a bad seed",
         "cc.TurnOffTiles:create(1, {width = 1, height = 1}, 'x')",
         "cc.TurnOffTiles:create has wrong number of arguments: 3, was expecting 2"},
        {"waves with five arguments", "cc.Waves:create(1, {width = 1, height = 1}, 2, 3, true)",
         "cc.Waves:create has wrong number of arguments: 5, was expecting 6\n "},
        {"twirl", "cc.Twirl:create(1)",
         "cc.Twirl:create has wrong number of arguments: 1, was expecting 5\n "},
        {"stop-grid", "cc.StopGrid:create(1)",
         "cc.StopGrid:create has wrong number of arguments: 1, was expecting 0\n "},
        {"grid create with two arguments", "cc.Grid3D:create({width = 1, height = 1}, nil)",
         "cc.Grid3D:create has wrong number of arguments: 2, was expecting 3"},
        {"grid init with a non-table", "cc.Grid3D:new():initWithSize(5)",
         "cc.GridBase:initWithSize has wrong number of arguments: 1, was expecting 3 \n"},
        {"tiled grid constructor", "cc.TiledGrid3D:new(1)",
         "cc.TiledGrid3D:TiledGrid3D has wrong number of arguments: 1, was expecting 0 \n"},
        {"tiled grid create", "cc.TiledGrid3D:create()",
         "cc.TiledGrid3D:create has wrong number of arguments: 0, was expecting 3"},
        {"node grid with a wrong grid", "cc.NodeGrid:create():setGrid(cc.Node:create())",
         "invalid arguments in function 'lua_cocos2dx_NodeGrid_setGrid'"},
        {"lens create", "cc.Lens3D:create(1, {width = 1, height = 1}, 'x', 2)",
         "invalid arguments in function 'lua_cocos2dx_Lens3D_create'"},
        // transitions
        {"fade transition with a string", "cc.TransitionFade:create(1, 'x')",
         "cc.TransitionFade:create has wrong number of arguments: 2, was expecting 3"},
        {"flip transition with a non-numeric orientation", "cc.TransitionFlipX:create(1, nil, 'x')",
         "cc.TransitionFlipX:create has wrong number of arguments: 3, was expecting 3"},
        {"page turn with two arguments", "cc.TransitionPageTurn:create(1, nil)",
         "cc.TransitionPageTurn:create has wrong number of arguments: 2, was expecting 3\n "},
        {"nil incoming scene", "cc.TransitionCrossFade:create(1, nil)",
         "invalid arguments in function 'lua_cocos2dx_TransitionCrossFade_create'"},
        {"a node is no scene", "cc.TransitionSlideInB:create(1, cc.Node:create())",
         "invalid arguments in function 'lua_cocos2dx_TransitionSlideInB_create'"},
        {"the ease interface refuses an object without one",
         "cc.TransitionEaseScene.easeActionWithAction(cc.Node:create(), cc.DelayTime:create(1))",
         "invalid arguments in function 'lua_cocos2dx_TransitionEaseScene_easeActionWithAction'"},
        // point-array actions
        {"empty spline", "cc.CatmullRomTo:create(2, {})",
         "cc.CatmullRomTo:create has wrong number of arguments: 2, was expecting 2\n"},
        {"cardinal spline without tension", "cc.CardinalSplineBy:create(2, {{x = 1, y = 1}})",
         "cc.CardinalSplineBy:create has wrong number of arguments: 2, was expecting 3\n"},
        {"bezier with one argument", "cc.BezierBy:create(2)",
         "cc.BezierBy:create has wrong number of arguments: 1, was expecting 2\n"},
        {"spline init takes no table", "cc.CardinalSplineTo:new():initWithDuration(1, {}, 0)",
         "invalid arguments in function 'lua_cocos2dx_CardinalSplineTo_initWithDuration'"},
    };
    // Every row runs in turn, and EXPECT rather than ASSERT lets each mismatching row be reported
    // in the same run.
    for (const Case& c : cases) {
        // The trace scope ends with the iteration, so the label attaches only to failures of this
        // row.
        SCOPED_TRACE(c.rule);
        // An exact comparison means any change to an argument count, an overload order or a
        // reported function name in the binding shows up as a failing row here.
        EXPECT_EQ(run(c.code), c.expected);
    }
}

// Rows whose chunk succeeds and returns a value. eval gives that value back as text, so numbers,
// booleans passed through tostring, tolua.type names and nil are all compared as strings.
TEST_F(ActionRows, ValuesReachTheEngine) {
    // Colour rows worked through: TintTo's 256 keeps 8 bits and becomes 0, giving 255,0,128.
    // TintBy deltas keep 16 bits and are then added to a byte: -10 on black ends at 246; 70000
    // leaves 70000 - 65536 = 4464, whose low byte is 112; and 300 leaves 44. FadeTo's 256 wraps to
    // 0, and 127.9 truncates to 127. Each of these uses a zero duration and two manager updates,
    // so the action has run to its end before the colour is read.
    const std::vector<Case> cases = {
        // colours: bytes keep 8 bits, tint deltas 16
        {"tint-to from three bytes",
         "local n = cc.Node:create(); local m = cc.ActionManager:new(); "
         "m:addAction(cc.TintTo:create(0, 255, 256, 128), n, false);"
         " m:update(0); m:update(0.1); local c = n:getColor(); return c.r .. ',' .. c.g .. ',' .. "
         "c.b",
         "255,0,128"},
        {"tint-by keeps the low 16 bits",
         "local n = cc.Node:create(); n:setColor({r = 0, g = 0, b = 0}); local m = "
         "cc.ActionManager:new();"
         " m:addAction(cc.TintBy:create(0, -10, 70000, 300), n, false); m:update(0); "
         "m:update(0.1); local c = n:getColor();"
         " return c.r .. ',' .. c.g .. ',' .. c.b",
         "246,112,44"},
        {"fade-to opacity 256 is 0",
         "local n = cc.Node:create(); local m = cc.ActionManager:new();"
         " m:addAction(cc.FadeTo:create(0, 256), n, false); m:update(0); m:update(0.1); return "
         "n:getOpacity()",
         "0"},
        {"fade-to opacity 127.9 is 127",
         "local n = cc.Node:create(); local m = cc.ActionManager:new();"
         " m:addAction(cc.FadeTo:create(0, 127.9), n, false); m:update(0); m:update(0.1); return "
         "n:getOpacity()",
         "127"},
        // unsigned counts wrap
        {"repeat -1 times runs 2^32 - 1 times",
         "return cc.Repeat:create(cc.DelayTime:create(1), -1):getDuration()", "4294967296"},
        // defaults and overloads
        {"elastic period defaults to 0.3",
         "return string.format('%.2f', "
         "cc.EaseElasticOut:create(cc.DelayTime:create(1)):getPeriod())",
         "0.30"},
        {"elastic period given",
         "return cc.EaseElasticIn:create(cc.DelayTime:create(1), 2):getPeriod()", "2"},
        {"rate", "return cc.EaseIn:create(cc.DelayTime:create(1), 3):setRate(4):getRate()", "4"},
        // only the amplitude effects keep an amplitude rate; other actions answer 0
        {"amplitude rate of other actions",
         "local m = cc.MoveBy:create(1, {x = 1, y = 1}); m:setAmplitudeRate(3);"
         " local g = {width = 2, height = 2};"
         " local e = cc.EaseIn:create(cc.Ripple3D:create(1, g, {x = 0, y = 0}, 5, 2, 4), 2);"
         " e:setAmplitudeRate(0.5); local s = cc.Shaky3D:create(1, g, 2, true);"
         " s:setAmplitudeRate(2);"
         " return m:getAmplitudeRate() .. ',' .. e:getAmplitudeRate() .. ',' .."
         " e:getInnerAction():getAmplitudeRate() .. ',' .. s:getAmplitudeRate()",
         "0,0,1,0"},
        {"amplitude effects keep their rate",
         "local g, p = {width = 2, height = 2}, {x = 0, y = 0}; local out = {};"
         " for _, a in ipairs({cc.Waves3D:create(1, g, 2, 4), cc.Ripple3D:create(1, g, p, 5, 2, 4),"
         " cc.Liquid:create(1, g, 2, 4), cc.Waves:create(1, g, 2, 4, true, true),"
         " cc.Twirl:create(1, g, p, 2, 4), cc.WavesTiles3D:create(1, g, 2, 4),"
         " cc.JumpTiles3D:create(1, g, 2, 4)}) do"
         " out[#out + 1] = a:getAmplitudeRate() .. '/' .. "
         "a:setAmplitudeRate(0.25):getAmplitudeRate()"
         " end return table.concat(out, ',')",
         "1/0.25,1/0.25,1/0.25,1/0.25,1/0.25,1/0.25,1/0.25"},
        {"sprite-frame animation defaults",
         "local a = cc.Animation:createWithSpriteFrames({}); return a:getDelayPerUnit() .. ',' .. "
         "a:getLoops()",
         "0,1"},
        {"frames animation passes one loop", "return cc.Animation:create({}, 0.5):getLoops()", "1"},
        {"animation without arguments", "return tolua.type(cc.Animation:create())", "cc.Animation"},
        {"frames and units",
         "local f = cc.AnimationFrame:create(nil, 2, {tag = 'x'});"
         " local a = cc.Animation:create({f, f:clone()}, 0.25, 3); return a:getTotalDelayUnits() "
         ".. ',' .. a:getDuration() .. ','"
         " .. cc.Animate:create(a):getDuration() .. ',' .. f:getUserInfo().tag",
         "4,1,3,x"},
        {"cache misses give nil", "return cc.AnimationCache:getInstance():getAnimation('none')",
         "nil"},
        {"cache keeps animations by name",
         "local c = cc.AnimationCache:getInstance(); local a = cc.Animation:create();"
         " c:addAnimation(a, 'walk'); local same = c:getAnimation('walk') == a; "
         "c:removeAnimation('walk');"
         " return tostring(same) .. ',' .. tostring(c:getAnimation('walk'))",
         "true,nil"},
        {"no engine-named cache key", "return cc.AnimationCache.addAnimationsWithFile", "nil"},
        {"reverse direction with nil sets false",
         "local t = cc.ProgressTimer:create(nil); t:setReverseDirection(true); local a = "
         "t:isReverseDirection();"
         " t:setReverseDirection(nil); return tostring(a) .. ',' .. "
         "tostring(t:isReverseDirection())",
         "true,false"},
        {"timer type", "return cc.ProgressTimer:create(nil):setType(1):getType()", "1"},
        {"timer sprite nil", "return cc.ProgressTimer:create(nil):getSprite()", "nil"},
        {"percentage clamps",
         "return cc.ProgressTimer:create(nil):setPercentage(150):getPercentage()", "100"},
        {"rotation overloads by form",
         "return tolua.type(cc.RotateBy:create(1, {x = 1, y = 2, z = 3}))", "cc.RotateBy"},
        {"scale from a numeric string",
         "local n = cc.Node:create(); local m = cc.ActionManager:new();"
         " m:addAction(cc.ScaleTo:create(0, '2'), n, false); m:update(0); m:update(0.1); return "
         "n:getScale()",
         "2"},
        {"move reads z as 0",
         "local n = cc.Node:create(); local m = cc.ActionManager:new();"
         " m:addAction(cc.MoveBy:create(0, {x = 10, y = 20}), n, false); m:update(0); "
         "m:update(0.1); local p = n:getPosition3D();"
         " return p.x .. ',' .. p.y .. ',' .. p.z",
         "10,20,0"},
        {"jump count truncates",
         "local n = cc.Node:create(); local m = cc.ActionManager:new();"
         " m:addAction(cc.JumpBy:create(1, {x = 0, y = 0}, 10, 1.7), n, false); m:update(0); "
         "m:update(0.5);"
         " return n:getPositionY()",
         "10"},
        {"follow boundary flag",
         "return tostring(cc.Follow:create(cc.Node:create()):isBoundarySet()) .. ','"
         " .. tostring(cc.Follow:create(cc.Node:create(), {x = 0, y = 0, width = 10, height = "
         "10}):isBoundarySet())",
         "false,true"},
        {"duration accessors", "return cc.DelayTime:create(1):setDuration(2):getDuration()", "2"},
        {"grid effects keep their duration",
         "return cc.Liquid:create(0.5, {width = 2, height = 2}, -1, 2):getDuration()", "0.5"},
        {"amplitude chains",
         "return cc.Waves3D:create(1, {width = 1, height = 1}, 1, "
         "1):setAmplitude(2.1):getAmplitude() ~= nil",
         "true"},
        {"a flip-y-3D answers through its bases",
         "local f = cc.FlipY3D:create(1); return tostring(f.getGrid ~= nil and f.getElapsed ~= "
         "nil)",
         "true"},
        {"tile fades reach the base's members",
         "local f = cc.FadeOutDownTiles:create(1, {width = 2, height = 2});"
         " return tolua.type(f) .. ',' .. tostring(f:turnOnTile({x = 1, y = 1}) == f)",
         "cc.FadeOutDownTiles,true"},
        // The tile fade reads its position as a Size: a Vec2 table reads as (0, 0).
        {"test position is a size",
         "local f = cc.FadeOutTRTiles:create(1, {width = 2, height = 2});"
         " return f:testFunc({x = 1, y = 2}, 0.5) .. ',' .. f:testFunc({width = 1, height = 2}, "
         "0.5)",
         "0,11.390625"},
        {"shuffle delta is a size",
         "local d = cc.ShuffleTiles:create(1, {width = 2, height = 2}, -2):getDelta({width = 1, "
         "height = 1}); return d.width .. ',' .. d.height",
         "0,0"},
        {"step of a node grid",
         "local g = cc.Grid3D:create({width = 2, height = 3}); g:setStep({x = 4});"
         " local s = g:getStep(); return s.x .. ',' .. s.y",
         "4,0"},
        {"bounce eases answer through their bases",
         "return tolua.type(cc.EaseBounceIn:create(cc.DelayTime:create(1)):getInnerAction())",
         "cc.DelayTime"},
        // reverse and clone keep their classes
        {"reverse of an in-ease is an out-ease",
         "return tolua.type(cc.EaseSineIn:create(cc.MoveBy:create(1, {x = 1, y = 0})):reverse())",
         "cc.EaseSineOut"},
        {"reverse of a move-to is nil", "return cc.MoveTo:create(1, {x = 1, y = 0}):reverse()",
         "nil"},
        {"clone of a jump", "return tolua.type(cc.JumpTo:create(1, {x = 1, y = 0}, 1, 1):clone())",
         "cc.JumpTo"},
        {"clone of a tint", "return tolua.type(cc.TintBy:create(1, 1, 2, 3):clone())", "cc.TintBy"},
        {"reverse of a show", "return tolua.type(cc.Show:create():reverse())", "cc.Hide"},
        {"reverse of a bezier",
         "return tolua.type(cc.BezierBy:create(1, {{x = 0, y = 0}, {x = 1, y = 1}, {x = 2, y = "
         "0}}):reverse())",
         "cc.BezierBy"},
        {"reverse of a catmull-rom-by",
         "return tolua.type(cc.CatmullRomBy:create(1, {{x = 0, y = 0}, {x = 1, y = 1}}):reverse())",
         "cc.CatmullRomBy"},
        {"bezier with two points returns nothing",
         "return select('#', cc.BezierTo:create(1, {{0, 0}, {50, 100}}))", "0"},
        {"spline points are never a Lua value",
         "return cc.CatmullRomTo:create(1, {{x = 0, y = 0}}):getPoints()", "nil"},
    };
    // More worked rows. Repeat's -1 becomes the unsigned 2^32 - 1, and that many one-second delays
    // read back as 4294967296 once the product is held in a float. In the frames row, 2 + 2 = 4
    // delay units at 0.25 make a one-second animation, and its 3 loops make a 3-second Animate. A
    // JumpBy of 1.7 jumps makes one jump, so at half its duration the node is at the full height
    // of 10.
    for (const Case& c : cases) {
        // Further worked rows: a percentage of 150 is held at 100, and a step table given only x
        // reads its y as 0, which gives 4,0.
        SCOPED_TRACE(c.rule);
        // A chunk that returns nil reads back as the text nil, as the cache-miss, move-to reverse
        // and spline-points rows expect. A chunk that returns nothing at all is checked through
        // select('#', ...) instead, so its expectation is a count.
        EXPECT_EQ(eval(c.code), c.expected);
    }
}

// Actions stepped, stopped or updated by a script out of the manager's order find no null target
// or inner object to use.
TEST_F(ActionRows, OutOfOrderCallsAreHarmless) {
    // Each chunk calls start, step, update or stop directly on an action the manager never ran, or
    // on one built with little in it: a spline made by new, an Animate of an animation with no
    // frames, a Follow that was never started. The empty result expected below means none of them
    // raised a Lua error.
    const char* calls[] = {
        "local s = cc.CardinalSplineTo:new(); s:startWithTarget(cc.Node:create()); s:update(0.5); "
        "s:updatePosition({x = 1, y = 1})",
        "cc.Follow:create(cc.Node:create()):step(1)",
        "cc.TargetedAction:create(cc.Node:create(), cc.MoveBy:create(1, {x = 1, y = "
        "1})):update(0.5)",
        "cc.Animate:create(cc.Animation:create()):update(0.5)",
        "cc.Blink:create(1, 0):stop()",
        "cc.EaseBackIn:create(cc.JumpBy:create(1, {x = 1, y = 1}, 1, 1)):update(0.5)",
        "cc.Speed:create(cc.TintTo:create(1, 1, 2, 3), 2):step(0.5)",
        "cc.ProgressTo:create(1, 50):startWithTarget(cc.Node:create()):update(1)",
        "cc.RemoveSelf:create():startWithTarget(cc.Node:create()):update(1)",
    };
    // Each call gets its own trace, labelled with its chunk text, because these rows carry no rule
    // name.
    for (const char* code : calls) {
        SCOPED_TRACE(code);
        // An empty result from run is what the fixture gives when the chunk finished without an
        // error; the last test relies on the same result before it reads the journal.
        EXPECT_EQ(run(code), "");
    }
    // The ease's reverse reaches its inner MoveTo, whose reverse is nil, so the ease's reverse is
    // nil as well and tostring turns it into the text nil.
    EXPECT_EQ(
        eval("return tostring(cc.EaseIn:create(cc.MoveTo:create(1, {x = 1, y = 1}), "
             "2):reverse()) .. ','"
             " .. tolua.type(cc.Speed:create(cc.Waves3D:create(1, {width = 1, height = 1}, 1, "
             "1), 1):clone())"),
        "nil,cc.Speed");  // a grid effect clones, and so does its speed
}

// Grid effects and grids keep what they are given: the journal shows the engine's arguments.
TEST_F(ActionRows, GridEffectsReceiveConvertedArguments) {
    // Each chunk succeeds, and the last engine call it caused is compared with its arguments as
    // the journal wrote them. The -1 waves arrive as 4294967295, which the journal writes in six
    // significant digits as 4.29497e+09. Rows that leave out an optional argument, such as the
    // seed, record only the arguments that were given.
    const std::vector<Case> cases = {
        {"negative waves wrap to unsigned (2^32 - 1)",
         "cc.Liquid:create(1, {width = 2, height = 3}, -1, 2)",
         "Liquid.create(1, {2, 3}, 4.29497e+09, 2)"},
        {"turn-off-tiles without a seed", "cc.TurnOffTiles:create(1, {width = 2, height = 2})",
         "TurnOffTiles.create(1, {2, 2})"},
        {"tiled grid with texture and flip",
         "cc.TiledGrid3D:create({width = 2, height = 2}, nil, true)",
         "TiledGrid3D.create({2, 2}, nil, true)"},
        {"grid with a size only", "cc.Grid3D:create({width = 4, height = 5})",
         "Grid3D.create({4, 5})"},
    };
    // Each row gets its own journal contents, so rows cannot see calls made by one another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Clearing first makes back() below the last call made by this row's chunk, not one left
        // over from an earlier row or test.
        cocos2d::standin::clear_journal();
        // ASSERT ends the row when the chunk failed, because the journal would then not hold this
        // row's call.
        ASSERT_EQ(run(c.code), "");
        // Only the final recorded call is checked, so a chunk that reaches the engine more than
        // once is judged by its last call alone.
        const auto& call = cocos2d::standin::journal().back();
        // Rebuilds the call as Class.method(args), so one string comparison checks the class, the
        // method and every argument together.
        std::string text = call.cls + "." + call.method + "(";
        // The separator goes before every argument but the first: args "1" and "{2, 2}" give "1,
        // {2, 2}", and an empty argument list leaves only the "(" that the ")" below closes.
        for (std::size_t i = 0; i < call.args.size(); ++i) text += (i ? ", " : "") + call.args[i];
        EXPECT_EQ(text + ")", c.expected);
    }
}

}  // namespace
}  // namespace bindings_test
