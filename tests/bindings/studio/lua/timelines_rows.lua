-- The timeline, key-frame and action-frame rows that depart from the plain pattern: overload
-- orders and their counts, constructors that do not init, byte and unsigned conversions, clones
-- under their kind's type, the last-frame callback kept over frames, and action nodes that never
-- reach the engine (a cache box used after destroyInstance: timeline_cache_test.cpp). Each table
-- row is one case; a failed case raises with its name.

local function fails(fn, ...)
  local ok, err = pcall(fn, ...)
  return not ok and tostring(err) or nil
end

local function run(cases)
  for _, case in ipairs(cases) do
    local ok, err = pcall(case[2])
    if not ok then error(case[1] .. ": " .. tostring(err), 0) end
  end
end

local function check(cond, what) if not cond then error(what, 2) end end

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
for _, case in ipairs(errors) do
  local err = fails(case[2])
  if not err or not err:find(case[3], 1, true) then
    error(case[1] .. ": expected '" .. case[3] .. "', got " .. tostring(err), 0)
  end
end

run {
  { "gotoFrameAndPlay reaches the four forms", function()
      local t = timeline()
      t:setDuration(60)
      check(t:gotoFrameAndPlay(5) == t, "one")
      check(t:getStartFrame() == 5 and t:getEndFrame() == 60, "one: to the duration")
      check(t:gotoFrameAndPlay(0, false) == t and t:isPlaying(), "two")
      check(t:gotoFrameAndPlay(0, 30, true) == t and t:getEndFrame() == 30, "three")
      check(t:gotoFrameAndPlay(0, 30, 10, true) == t and t:getCurrentFrame() == 10, "four")
    end },
  { "constructors do not init", function()
      local made = ccs.EventFrame:new()
      check(not made:isEnterWhenPassed(), "new: not initialised")
      check(made:init() == made, "init answers the frame")
      check(made:isEnterWhenPassed(), "init ran")
      check(ccs.EventFrame:create():isEnterWhenPassed(), "create inits")
      check(tolua.type(ccs.ActionTimeline:new()) == "ccs.ActionTimeline", "timeline new")
    end },
  { "animation infos", function()
      local t = timeline()
      t:addAnimationInfo({name = "run", startIndex = 10})
      check(t:IsAnimationInfoExists("run"), "capital I")
      local info = t:getAnimationInfo("run")
      check(info.name == "run" and info.startIndex == 10 and info.endIndex == 0, "missing end reads 0")
      t:removeAnimationInfo("run")
      check(not t:IsAnimationInfoExists("run"), "removed")
    end },
  { "bytes and unsigned indices", function()
      local alpha = ccs.AlphaFrame:create()
      check(alpha:setAlpha(300):getAlpha() == 44, "300 keeps its low byte")
      check(alpha:setAlpha(-1):getAlpha() == 255, "-1 is 255")
      check(alpha:setFrameIndex(-1):getFrameIndex() == 4294967295, "unsigned index")
      local scale = ccs.ScaleFrame:create():setScale(2)
      check(scale:getScaleX() == 2 and scale:getScaleY() == 2, "setScale sets both")
      local color = ccs.ColorFrame:create():setColor({r = 255})
      local c = color:getColor()
      check(c.r == 255 and c.g == 0 and c.b == 0, "missing colour fields are 0")
      check(not ccs.VisibleFrame:create():setVisible(nil):isVisible(), "nil is false")
      local p = ccs.PositionFrame:create():setPosition({x = 1, y = 2}):setX(5)
      check(p:getPosition().x == 5 and p:getY() == 2, "setX changes x only")
      local skew = ccs.RotationSkewFrame:create():setSkewX(3):setFrameIndex(4)
      check(skew:getSkewX() == 3 and skew:getFrameIndex() == 4, "through the bases")
    end },
  { "clone under the dynamic type", function()
      local texture = ccs.TextureFrame:create():setTextureName("hero.png")
      local copy = texture:clone()
      check(tolua.type(copy) == "ccs.TextureFrame" and copy ~= texture, "a new texture frame")
      check(copy:getTextureName() == "hero.png", "its value")
      local track = ccs.Timeline:create():addFrame(ccs.PositionFrame:create()):addFrame(ccs.EventFrame:create())
      local frames = track:clone():getFrames()
      check(tolua.type(frames[1]) == "ccs.PositionFrame" and tolua.type(frames[2]) == "ccs.EventFrame", "frames by kind")
      check(#timeline():getTimelines() == 0, "no tracks: an empty table")
      track:insertFrame(ccs.ZOrderFrame:create(), "1")
      check(tolua.type(track:getFrames()[2]) == "ccs.ZOrderFrame", "numeric text index")
    end },
  { "cache class functions", function()
      check(ccs.ActionTimelineCache:destroyInstance() == ccs.ActionTimelineCache, "class table")
      check(ccs.ActionTimelineCache:createAction("missing.json") == nil, "a missing file")
    end },
  { "the action manager", function()
      local manager = ccs.ActionManagerEx:getInstance()
      check(manager == ccs.ActionManagerEx:getInstance(), "one box")
      check(manager:playActionByName("a.json", "show") == nil, "nothing by that name")
      check(manager:playActionByName("a.json", "show", cc.CallFunc:create(function() end)) == nil, "with a call")
      check(manager:getActionByName("a.json", 7) == nil, "numbers read as names")
      local action = ccs.ActionObject:new()
      check(action:play() == action and action:play(cc.CallFunc:create(function() end)) == action, "play forms")
      check(action:setName("x"):getName() == "x", "name")
      local rotation = ccs.ActionRotationFrame:new():setRotation(40)
      local from = ccs.ActionRotationFrame:new():setRotation(10)
      check(tolua.type(rotation:getAction(1, from)) == "cc.RotateBy", "two-argument form")
      check(tolua.type(rotation:getAction(1)) == "cc.RotateTo", "one-argument form")
      local frame = ccs.ActionFrame:new()
      check(frame:setEasingParameter({0.1, "x", 0.9}) == frame, "list with a text skipped")
      check(frame:getAction(1) == nil, "a plain frame makes no action")
      check(ccs.ActionManagerEx:destroyInstance() == ccs.ActionManagerEx, "class table")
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

local frame = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
  frame = frame + 1
  if frame == 6 then
    check(math.abs(hero:getPositionX() - 50) <= 10, "tweened half way: " .. hero:getPositionX())
  elseif frame == 16 then
    check(hero:getPositionX() == 100 and hero:getPositionY() == 40, "the last key frame")
    check(lastFrames == 1, "the last-frame callback ran once: " .. lastFrames)
    check(not action:isPlaying(), "played once")
    action:setLastFrameCallFunc(42)  -- clears it
    action:gotoFrameAndPlay(0, false)
  elseif frame == 30 then
    check(lastFrames == 1, "cleared callbacks stay quiet")
  end
end, 0, false)
