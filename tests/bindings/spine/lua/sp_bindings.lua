-- The "sp" functions called directly, without frames: creation and its refusals, the texts of
-- wrong calls, blend functions in both forms, and how track handlers are registered, replaced,
-- silenced and released (a released handler function is collected: weak tables show it).
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")
local check = t.later
local function released(register)
  local weak = setmetatable({}, { __mode = "k" })
  local f = function() end
  weak[f] = true
  register(f)
  f = nil
  collectgarbage()
  collectgarbage()
  return next(weak) == nil
end

local SA, SR = sp.SkeletonAnimation, sp.SkeletonRenderer

-- ---- creation
local node = SA:create(SKELETON, ATLAS)
check(tolua.type(node) == "sp.SkeletonAnimation", "create answers an sp.SkeletonAnimation")
check(tolua.type(SA:create(SKELETON, ATLAS, 0.5)) == "sp.SkeletonAnimation", "create with a scale")
for _, files in ipairs({
  { "missing.json", ATLAS }, { SKELETON, "missing.atlas" }, { ATLAS, ATLAS },  -- an atlas is no skeleton
}) do
  check(SA:create(files[1], files[2]) == nil, "unreadable files give nil: " .. files[1] .. " " .. files[2])
end
t.fails("'createWithFile' function of SkeletonAnimation has wrong number of arguments: 1, was expecting 2\n", SA.create, SA, SKELETON)
t.fails("'createWithFile' function of SkeletonAnimation has wrong number of arguments: 4, was expecting 2\n", SA.create, SA, SKELETON, ATLAS, 1, 2)
-- File names that are no texts read as absent ones: no file, so no node (not an error).
for i, args in ipairs({ { n = 2, {}, ATLAS }, { n = 2, SKELETON, nil }, { n = 2, nil, nil }, { n = 3, nil, ATLAS, 1 } }) do
  local ok, made = pcall(SA.create, SA, unpack(args, 1, args.n))
  check(ok and made == nil, "create without a file name answers nil, case " .. i .. ": " .. tostring(made))
end
t.fails("invalid arguments in function 'lua_cocos2dx_spine_SkeletonAnimation_createWithFile'", SA.create, SA, SKELETON, ATLAS, "big")

local twin = SA:createWithData(node)
check(tolua.type(twin) == "sp.SkeletonAnimation" and twin ~= node, "createWithData answers a new node")
check(SA:createWithData(nil) == nil, "createWithData of nil is nil")
t.fails("'createWithData' function of SkeletonAnimation has wrong number of arguments: 0, was expecting 1\n", SA.createWithData, SA)
t.fails("invalid arguments in function 'lua_cocos2dx_spine_SkeletonAnimation_createWithData'", SA.createWithData, SA, cc.Node:create())

local renderer = SR:createWithFile(SKELETON, ATLAS)
check(tolua.type(renderer) == "sp.SkeletonRenderer", "SkeletonRenderer:createWithFile")
check(SR:createWithFile("missing.json", ATLAS) == nil, "a renderer over an unreadable file is nil")
t.fails("sp.SkeletonRenderer:createWithFile has wrong number of arguments: 2, was expecting 2", SR.createWithFile, SR, SKELETON, {})
check(tolua.type(SA:createWithData(renderer)) == "sp.SkeletonAnimation", "a renderer can be the source")

-- ---- renderer functions
check(node:getSkeleton() == node, "getSkeleton answers the node itself")
check(node:setSkin("nope") == false, "an unknown skin is refused")
check(node:setTimeScale(2) == node and node:getTimeScale() == 2, "time scale round trip")
check(node:setTimeScale(-1) == node and node:getTimeScale() == 2, "a time scale below 0 is refused")
check(node:setDebugBonesEnabled(true) == node and node:getDebugBonesEnabled() == true, "debug bones round trip")
check(node:isOpacityModifyRGB() == true, "premultiplied alpha by default")
check(node:setOpacityModifyRGB(false) == node and node:isOpacityModifyRGB() == false, "premultiplied alpha round trip")
check(select("#", node:setBlendFunc(1, 771)) == 0, "setBlendFunc(src, dst) answers nothing")
local blend = node:getBlendFunc()
check(blend.src == 1 and blend.dst == 771, "the two-number form sets the blend function")
check(node:setBlendFunc({ src = 770, dst = 1 }) == node, "the table form answers the node")
blend = node:getBlendFunc()
check(blend.src == 770 and blend.dst == 1, "the table form sets the blend function")

-- ---- playing
check(node:getCurrentAniName(0) == "" and node:getCurrentAniName(99) == "", "tracks never used have no animation")
check(node:setAnimation(0, "nope", true) == node and node:getCurrentAniName(0) == "", "an unknown animation changes nothing")
-- A name keeps every byte: one holding a zero byte names no animation or skin ("walk\0x" is not "walk").
check(node:setAnimation(0, "walk\0x", true) == node and node:getCurrentAniName(0) == "", "a name with a zero byte names no animation")
check(node:addAnimation(0, "walk\0x", true) == node and node:getCurrentAniName(0) == "", "nor one to queue")
check(node:setSkin("default\0x") == false, "nor a skin")
check(select("#", node:setAnimation("x", "walk", true)) == 0, "an unreadable track: nothing answered, nothing raised")
t.fails("setAnimation has wrong number of arguments: 2, was expecting 3 \n", node.setAnimation, node, 0, "walk")
t.fails("setAnimation has wrong number of arguments: 4, was expecting 3 \n", node.setAnimation, node, 0, "walk", true, 1)
t.fails("addAnimation has wrong number of arguments: 5, was expecting 3 \n", node.addAnimation, node, 0, "walk", true, 0, 1)
t.fails("sp.SkeletonAnimation:getCurrentAniName has wrong number of arguments: 0, was expecting 1 \n", node.getCurrentAniName, node)
t.fails("sp.SkeletonAnimation:clearTrack has wrong number of arguments: 2, was expecting 0 \n", node.clearTrack, node, 0, 1)
t.fails("invalid arguments in function 'lua_cocos2dx_spine_SkeletonAnimation_setTrackStartListener'", node.setTrackStartListener, node, 1, 2)
check(node:setMix("walk", "jump", 0.2) == node and node:setMix("nope", "jump", 1) == node, "setMix answers the node")
check(node:addAnimation(1, "jump", false, 0.5) == node and node:getCurrentAniName(1) == "jump", "addAnimation on an empty track starts it")
check(node:clearTracks() == node and node:getCurrentAniName(1) == "", "clearTracks empties every track")
for _, track in ipairs({ 2147483647, 1e8, -1 }) do
  check(node:setAnimation(track, "walk", true) == node and node:addAnimation(track, "jump", false) == node
        and node:getCurrentAniName(track) == "", "track " .. track .. " is refused")
end
check(node:setAnimation(0, "walk", true) and node:getCurrentAniName(0) == "walk", "track 0 plays after them")
node:clearTracks()

-- ---- handlers
local calls = {}
local function recorder(name) return function(e) calls[#calls + 1] = name .. ":" .. e.type .. ":" .. e.animation end end
node:registerSpineEventHandler(recorder("first"), 0)
node:registerSpineEventHandler(recorder("second"), 0)
node:registerSpineEventHandler(recorder("ender"), 1)
node:setAnimation(0, "walk", false)
node:setAnimation(0, "jump", false)
check(table.concat(calls, " ") == "second:start:walk ender:end:walk second:start:jump",
      "the second start handler replaced the first; end runs before start: " .. table.concat(calls, " "))

check(released(function(f) node:registerSpineEventHandler(f, 0); node:registerSpineEventHandler(recorder("x"), 0) end),
      "a replaced handler is released")
for _, kind in ipairs({ -1, 4, 7 }) do
  check(released(function(f) node:registerSpineEventHandler(f, kind) end), "a handler of kind " .. kind .. ", outside 0-3, is released")
end
check(released(function(f) node:registerSpineEventHandler(f, 2); node:unregisterSpineEventHandler(2) end),
      "an unregistered handler is released")

for _, kind in ipairs({ 4, 5 }) do  -- any other kind names the start handler
  calls = {}
  local ending = node:getCurrentAniName(0)
  node:registerSpineEventHandler(recorder("start"), 0)
  node:unregisterSpineEventHandler(kind)
  node:setAnimation(0, "walk", false)
  check(table.concat(calls, " ") == "ender:end:" .. ending, "unregistering kind " .. kind .. " silences the start handler")
end

calls = {}
node:registerSpineEventHandler(recorder("start"), 0)
check(node:setStartListener(false) == node, "setStartListener answers the node")
node:setEndListener(0)
node:setAnimation(0, "jump", false)
check(#calls == 0, "cleared listeners silence registered handlers")

t.fails("error in function 'registerSpineEventHandler'.", node.registerSpineEventHandler, node, "f", 0)
t.fails("error in function 'registerSpineEventHandler'.", node.registerSpineEventHandler, node, print, 0, 1)
t.fails("error in function 'unregisterSpineEventHandler'.", node.unregisterSpineEventHandler, node, "x")
t.fails("error in function 'unregisterSpineEventHandler'.", node.unregisterSpineEventHandler, cc.Node:create(), 1)

