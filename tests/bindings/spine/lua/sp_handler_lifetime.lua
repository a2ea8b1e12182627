-- Track handlers live as long as their node (run with --frames 5): the handlers of a node that is
-- freed are released with it, those of a node still held stay. Nodes made over another node's data
-- outlive that node; calls on freed nodes are refused. Also the exact fields of the event table
-- every handler receives.
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")
local check = t.later

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

local function keys(tbl)
  local list = {}
  for k, v in pairs(tbl) do list[#list + 1] = k .. "=" .. type(v) end
  table.sort(list)
  return table.concat(list, " ")
end

-- The fields of each notification, and of the event data of an event.
local heard = {}
local kept = sp.SkeletonAnimation:create(SKELETON, ATLAS)
scene:addChild(kept)
for kind = 0, 3 do kept:registerSpineEventHandler(function(e) heard[#heard + 1] = e end, kind) end
kept:setAnimation(0, "walk", true)
kept:update(0.8)
kept:update(0.3)
local fields = "animation=string loopCount=number trackIndex=number type=string"
local seen = {}
for _, e in ipairs(heard) do
  seen[#seen + 1] = e.type
  if e.type == "event" then
    check(keys(e) == "animation=string eventData=table loopCount=number trackIndex=number type=string", "event fields: " .. keys(e))
    check(keys(e.eventData) == "floatValue=number intValue=number name=string stringValue=string",
          "event data fields: " .. keys(e.eventData))
  else
    check(keys(e) == fields, e.type .. " fields: " .. keys(e))
  end
  check(e.animation == "walk" and e.trackIndex == 0, e.type .. " names the track's animation")
end
check(table.concat(seen, " ") == "start event event complete",
      "notifications of one loop and a bit: " .. table.concat(seen, " "))
local step, beat = heard[2].eventData, heard[3].eventData
check(step.name == "step" and step.intValue == 7 and step.floatValue == 0.25 and step.stringValue == "left",
      "the step event carries its data's values")
check(beat.name == "beat" and beat.intValue == 2 and beat.floatValue == 0 and beat.stringValue == "",
      "an event without a string gives the empty text")
check(heard[4].loopCount == 1, "the first completion counts 1")

-- Handler functions watched through a weak table.
local watched = setmetatable({}, { __mode = "k" })
local function handler()
  local f = function() end
  watched[f] = true
  return f
end
local function live()
  collectgarbage()
  collectgarbage()
  local n = 0
  for _ in pairs(watched) do n = n + 1 end
  return n
end

-- Every function called on a freed node: an error, or nothing at all for the ones that accept a
-- null object.
local calls_on_freed = {
  setTimeScale = { 1 }, isOpacityModifyRGB = {}, setDebugSlotsEnabled = { true }, getDebugSlotsEnabled = {},
  setBonesToSetupPose = {}, setSlotsToSetupPose = {}, getBlendFunc = {}, setSkin = { "default" },
  setToSetupPose = {}, setOpacityModifyRGB = { true }, setDebugBonesEnabled = { true }, getSkeleton = {},
  getDebugBonesEnabled = {}, setBlendFunc = { { src = 1, dst = 771 } }, getTimeScale = {},
  setStartListener = { 0 }, setMix = { "walk", "jump", 1 }, clearTracks = {}, clearTrack = { 0 },
  getCurrentAniName = { 0 }, setAnimation = { 0, "walk", true }, addAnimation = { 0, "walk", true, 1 },
}
local function check_freed(node)
  for name, args in pairs(calls_on_freed) do
    if node[name] then
      local ok, err = pcall(node[name], node, unpack(args))
      check(not ok and tostring(err):find("invalid arguments in function", 1, true), name .. " on a freed node: " .. tostring(err))
    end
  end
  if node.registerSpineEventHandler then
    check(select("#", node:registerSpineEventHandler(print, 0)) == 0 and select("#", node:unregisterSpineEventHandler(0)) == 0,
          "handlers of a freed node: nothing happens")
    local ok, err = pcall(node.setBlendFunc, node, 1, 771)
    check(not ok and tostring(err):find("invalid arguments", 1, true), "setBlendFunc(src, dst) on a freed node: " .. tostring(err))
  end
  check(sp.SkeletonAnimation:createWithData(node) == nil, "no node over a freed node's data")
end

local dropped, twins, droppedRenderer
t.at_frames({
  [2] = function()
    droppedRenderer = sp.SkeletonRenderer:createWithFile(SKELETON, ATLAS)
    -- Twins over the data of a node that nothing holds.
    local source = sp.SkeletonAnimation:create(SKELETON, ATLAS)
    twins = { source = source, sp.SkeletonAnimation:createWithData(source) }
    twins[2] = sp.SkeletonAnimation:createWithData(twins[1])
    for _, twin in ipairs(twins) do scene:addChild(twin) end
    -- Held by nothing but the autorelease pool: freed when this frame ends.
    dropped = sp.SkeletonAnimation:create(SKELETON, ATLAS)
    for kind = 0, 3 do dropped:registerSpineEventHandler(handler(), kind) end
    for kind = 0, 3 do kept:registerSpineEventHandler(handler(), kind) end
    check(live() == 8, "every registered handler is held")
  end,
  [4] = function()
    check(tolua.isnull(dropped) and tolua.isnull(twins.source), "the unheld nodes are freed")
    check_freed(dropped)
    check_freed(droppedRenderer)
    for i, twin in ipairs(twins) do
      check(twin:setSkin("default") and twin:setAnimation(0, "jump", true) == twin and twin:getCurrentAniName(0) == "jump",
            "twin " .. i .. " still reads the freed source's data")
      twin:update(0.3)
    end
    check(live() == 4, "the freed node's handlers are released, the held node's stay: " .. live())
    kept:removeFromParent()
  end,
  [5] = function()
    check(live() == 0, "removing the last node releases its handlers: " .. live())
    t.done()
  end,
})
