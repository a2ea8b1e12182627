-- The timeline, key-frame and action-frame rows that depart from the plain pattern: overload
-- orders and their counts, constructors that do not init, byte and unsigned conversions, clones
-- under their kind's type, the last-frame callback kept over frames, timelines and tracks dropped
-- by their own frame events, and action nodes that never reach the engine (a cache box used after
-- destroyInstance: timeline_cache_test.cpp). Each table row is one case; a failed case raises
-- with its name.

local t = require("harness")

local function timeline() return ccs.ActionTimeline:create() end

-- Errors: each call must raise a text containing the expected one.
local errors = {
  { "gotoFrameAndPlay with a text loop", function() return timeline():gotoFrameAndPlay(0, "yes") end,
    "ccs.ActionTimeline:gotoFrameAndPlay has wrong number of arguments: 2, was expecting 4 \n" },
  { "gotoFrameAndPlay without arguments", function() return timeline():gotoFrameAndPlay() end,
    "ccs.ActionTimeline:gotoFrameAndPlay has wrong number of arguments: 0, was expecting 4 \n" },
  { "gotoFrameAndPlay with five", function() return timeline():gotoFrameAndPlay(1, 2, 3, 4, 5) end,
    "ccs.ActionTimeline:gotoFrameAndPlay has wrong number of arguments: 5, was expecting 4 \n" },
  { "setLastFrameCallFunc counts", function() return timeline():setLastFrameCallFunc() end,
    "ccs.ActionTimeline:setLastFrameCallFunc has wrong number of arguments: 0, was expecting 1 \n" },
  { "timeline constructor counts", function() return ccs.ActionTimeline:new(1) end,
    "ccs.ActionTimeline:ActionTimeline has wrong number of arguments: 1, was expecting 0 \n" },
  { "play reads a boolean", function() return timeline():play("run", 1) end,
    "invalid arguments in function 'lua_cocos2dx_studio_ActionTimeline_play'" },
  { "addAnimationInfo reads a table", function() return timeline():addAnimationInfo("run") end,
    "invalid arguments in function 'lua_cocos2dx_studio_ActionTimeline_addAnimationInfo'" },
  { "node init with one argument", function() return ccs.ActionTimelineNode:create(nil, nil):init(cc.Node:create()) end,
    "ccs.ActionTimelineNode:init has wrong number of arguments: 1, was expecting 0 \n" },
  { "node init with a number", function() return ccs.ActionTimelineNode:new():init(cc.Node:create(), 5) end,
    "ccs.ActionTimelineNode:init has wrong number of arguments: 2, was expecting 0 \n" },
  { "createAction with a dot", function() return ccs.ActionTimelineCache.createAction("a.csb") end,
    "ccs.ActionTimelineCache:createAction has wrong number of arguments: 0, was expecting 1\n " },
  { "insertFrame index text", function() return ccs.Timeline:create():insertFrame(ccs.AlphaFrame:create(), "two") end,
    "invalid arguments in function 'lua_cocos2dx_studio_Timeline_insertFrame'" },
  { "setColor reads a table", function() return ccs.ColorFrame:create():setColor(255) end,
    "invalid arguments in function 'lua_cocos2dx_studio_ColorFrame_setColor'" },
  { "setVisible reads a boolean", function() return ccs.VisibleFrame:create():setVisible(1) end,
    "invalid arguments in function 'lua_cocos2dx_studio_VisibleFrame_setVisible'" },
  { "frame constructor counts", function() return ccs.ZOrderFrame:new(1) end,
    "ccs.ZOrderFrame:ZOrderFrame has wrong number of arguments: 1, was expecting 0 \n" },
  { "frame create counts", function() return ccs.AlphaFrame:create(1) end,
    "ccs.AlphaFrame:create has wrong number of arguments: 1, was expecting 0\n " },
  { "playActionByName counts", function() return ccs.ActionManagerEx:getInstance():playActionByName("a.json") end,
    "ccs.ActionManagerEx:playActionByName has wrong number of arguments: 1, was expecting 2 \n" },
  { "play with a number", function() return ccs.ActionObject:new():play(5) end,
    "ccs.ActionObject:play has wrong number of arguments: 1, was expecting 0 \n" },
  { "addActionNode refuses every object", function() return ccs.ActionObject:new():addActionNode(cc.Node:create()) end,
    "invalid arguments in function 'lua_cocos2dx_studio_ActionObject_addActionNode'" },
  { "addActionNode refuses nil", function() return ccs.ActionObject:new():addActionNode(nil) end,
    "invalid arguments in function 'lua_cocos2dx_studio_ActionObject_addActionNode'" },
  { "removeActionNode refuses nil", function() return ccs.ActionObject:new():removeActionNode(nil) end,
    "invalid arguments in function 'lua_cocos2dx_studio_ActionObject_removeActionNode'" },
  { "fade getAction takes one form", function()
      return ccs.ActionFadeFrame:new():getAction(1, ccs.ActionFadeFrame:new()) end,
    "ccs.ActionFadeFrame:getAction has wrong number of arguments: 2, was expecting 1 \n" },
  { "setEasingParameter reads a table", function() return ccs.ActionFrame:new():setEasingParameter(0.5) end,
    "invalid arguments in function 'lua_cocos2dx_studio_ActionFrame_setEasingParameter'" },
  { "a frame method on a node", function() return ccs.Frame.getFrameIndex(cc.Node:create()) end,
    "invalid arguments in function 'lua_cocos2dx_studio_Frame_getFrameIndex'" },
}
t.errors(errors)

t.run {
  { "gotoFrameAndPlay reaches the four forms", function()
      local tl = timeline()
      tl:setDuration(60)
      t.check(tl:gotoFrameAndPlay(5) == tl, "one")
      t.check(tl:getStartFrame() == 5 and tl:getEndFrame() == 60, "one: to the duration")
      t.check(tl:gotoFrameAndPlay(0, false) == tl and tl:isPlaying(), "two")
      t.check(tl:gotoFrameAndPlay(0, 30, true) == tl and tl:getEndFrame() == 30, "three")
      t.check(tl:gotoFrameAndPlay(0, 30, 10, true) == tl and tl:getCurrentFrame() == 10, "four")
    end },
  { "constructors do not init", function()
      local made = ccs.EventFrame:new()
      t.check(not made:isEnterWhenPassed(), "new: not initialised")
      t.check(made:init() == made, "init answers the frame")
      t.check(made:isEnterWhenPassed(), "init ran")
      t.check(ccs.EventFrame:create():isEnterWhenPassed(), "create inits")
      t.check(tolua.type(ccs.ActionTimeline:new()) == "ccs.ActionTimeline", "timeline new")
    end },
  { "animation infos", function()
      local tl = timeline()
      tl:addAnimationInfo({name = "run", startIndex = 10})
      t.check(tl:IsAnimationInfoExists("run"), "capital I")
      local info = tl:getAnimationInfo("run")
      t.check(info.name == "run" and info.startIndex == 10 and info.endIndex == 0, "missing end reads 0")
      tl:removeAnimationInfo("run")
      t.check(not tl:IsAnimationInfoExists("run"), "removed")
    end },
  { "bytes and unsigned indices", function()
      local alpha = ccs.AlphaFrame:create()
      t.check(alpha:setAlpha(300):getAlpha() == 44, "300 keeps its low byte")
      t.check(alpha:setAlpha(-1):getAlpha() == 255, "-1 is 255")
      t.check(alpha:setFrameIndex(-1):getFrameIndex() == 4294967295, "unsigned index")
      local scale = ccs.ScaleFrame:create():setScale(2)
      t.check(scale:getScaleX() == 2 and scale:getScaleY() == 2, "setScale sets both")
      local color = ccs.ColorFrame:create():setColor({r = 255})
      local c = color:getColor()
      t.check(c.r == 255 and c.g == 0 and c.b == 0, "missing colour fields are 0")
      t.check(not ccs.VisibleFrame:create():setVisible(nil):isVisible(), "nil is false")
      local p = ccs.PositionFrame:create():setPosition({x = 1, y = 2}):setX(5)
      t.check(p:getPosition().x == 5 and p:getY() == 2, "setX changes x only")
      local skew = ccs.RotationSkewFrame:create():setSkewX(3):setFrameIndex(4)
      t.check(skew:getSkewX() == 3 and skew:getFrameIndex() == 4, "through the bases")
    end },
  { "clone under the dynamic type", function()
      local texture = ccs.TextureFrame:create():setTextureName("hero.png")
      local copy = texture:clone()
      t.check(tolua.type(copy) == "ccs.TextureFrame" and copy ~= texture, "a new texture frame")
      t.check(copy:getTextureName() == "hero.png", "its value")
      local track = ccs.Timeline:create():addFrame(ccs.PositionFrame:create()):addFrame(ccs.EventFrame:create())
      local frames = track:clone():getFrames()
      t.check(tolua.type(frames[1]) == "ccs.PositionFrame" and tolua.type(frames[2]) == "ccs.EventFrame", "frames by kind")
      t.check(#timeline():getTimelines() == 0, "no tracks: an empty table")
      track:insertFrame(ccs.ZOrderFrame:create(), "1")
      t.check(tolua.type(track:getFrames()[2]) == "ccs.ZOrderFrame", "numeric text index")
    end },
  { "cache class functions", function()
      t.check(ccs.ActionTimelineCache:destroyInstance() == ccs.ActionTimelineCache, "class table")
      t.check(ccs.ActionTimelineCache:createAction("missing.json") == nil, "a missing file")
    end },
  { "the action manager", function()
      local manager = ccs.ActionManagerEx:getInstance()
      t.check(manager == ccs.ActionManagerEx:getInstance(), "one box")
      t.check(manager:playActionByName("a.json", "show") == nil, "nothing by that name")
      t.check(manager:playActionByName("a.json", "show", cc.CallFunc:create(function() end)) == nil, "with a call")
      t.check(manager:getActionByName("a.json", 7) == nil, "numbers read as names")
      local action = ccs.ActionObject:new()
      t.check(action:play() == action and action:play(cc.CallFunc:create(function() end)) == action, "play forms")
      t.check(action:setName("x"):getName() == "x", "name")
      local rotation = ccs.ActionRotationFrame:new():setRotation(40)
      local from = ccs.ActionRotationFrame:new():setRotation(10)
      t.check(tolua.type(rotation:getAction(1, from)) == "cc.RotateBy", "two-argument form")
      t.check(tolua.type(rotation:getAction(1)) == "cc.RotateTo", "one-argument form")
      local frame = ccs.ActionFrame:new()
      t.check(frame:setEasingParameter({0.1, "x", 0.9}) == frame, "list with a text skipped")
      t.check(frame:getAction(1) == nil, "a plain frame makes no action")
      t.check(ccs.ActionManagerEx:destroyInstance() == ccs.ActionManagerEx, "class table")
    end },
}

-- Over frames: a timeline on a node plays its key frames and keeps the script's last-frame
-- callback.
local root = cc.Node:create()
local hero = cc.Node:create()
hero:setUserObject(ccs.ActionTimelineData:create(3))
root:addChild(hero)
local move = ccs.Timeline:create():setActionTag(3)
move:addFrame(ccs.PositionFrame:create():setFrameIndex(0):setPosition({x = 0, y = 0}))
move:addFrame(ccs.PositionFrame:create():setFrameIndex(10):setPosition({x = 100, y = 40}))
local action = ccs.ActionTimeline:create():setDuration(10):addTimeline(move)
local lastFrames = 0
action:setLastFrameCallFunc(function() lastFrames = lastFrames + 1 end)
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)
root:runAction(action)
action:gotoFrameAndPlay(0, false)

-- Timelines and tracks whose frame event, during a call of the script's, drops their last holder
-- live until the frame's end: the call finishes on a live object. Each runs on a node of its own.
local holders, dropping = {}, {}
local function dropping_case(name, handler, object, call)
  local timeline = ccs.ActionTimeline:create():setDuration(5)
  local track = ccs.Timeline:create():addFrame(ccs.EventFrame:create():setEvent("drop"))
  timeline:addTimeline(track)
  local holder = cc.Node:create()
  holder:retain()
  holders[#holders + 1] = holder
  timeline:setFrameEventCallFunc(function() handler(holder, timeline, track) end)
  holder:runAction(timeline)
  local dropped = object == "track" and track or timeline
  dropping[#dropping + 1] = { name, dropped, function() call(dropped) end }
end
local function stop(holder) holder:stopAllActions() end
local function take_off(_, timeline, track) timeline:removeTimeline(track) end
dropping_case("a timeline stopped in its goto", stop, "timeline",
              function(timeline) timeline:gotoFrameAndPlay(0) end)
dropping_case("a track taken off in its goto", take_off, "track",
              function(track) track:gotoFrame(0) end)
dropping_case("a track taken off in its step", take_off, "track",
              function(track) track:stepToFrame(0) end)

-- Keyed by the director's frame (a script function's first call comes on frame 2: its first
-- update only starts its clock).
local frame = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
  frame = t.frame()
  if frame == 6 then
    t.check(math.abs(hero:getPositionX() - 50) <= 10, "tweened half way: " .. hero:getPositionX())
  elseif frame == 16 then
    t.check(hero:getPositionX() == 100 and hero:getPositionY() == 40, "the last key frame")
    t.check(lastFrames == 1, "the last-frame callback ran once: " .. lastFrames)
    t.check(not action:isPlaying(), "played once")
    action:setLastFrameCallFunc(42)  -- clears it
    action:gotoFrameAndPlay(0, false)
  elseif frame == 20 then
    for _, case in ipairs(dropping) do
      case[3]()
      t.check(not tolua.isnull(case[2]), case[1] .. ": lives through the call")
    end
  elseif frame == 21 then
    for _, case in ipairs(dropping) do
      t.check(tolua.isnull(case[2]), case[1] .. ": goes with the frame's released objects")
    end
    for _, holder in ipairs(holders) do holder:release() end
  elseif frame == 30 then
    t.check(lastFrames == 1, "cleared callbacks stay quiet")
  end
end, 0, false)
