-- A sequence ends at its duration (fixtures/late_callback_scene.json, run with --frames 50): a
-- key-frame callback the document puts past the end never runs, and a manager dropped once its
-- sequence has ended is gone without anything left to call it.
local t = require("harness")

local reader = cc.CCBReader:new()
local root = reader:load("fixtures/late_callback_scene.json")
root:retain()
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)

local manager = reader:getActionManager()
local calls = {}
for _, name in ipairs({ "inside", "late" }) do
  manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function()
    calls[#calls + 1] = name
  end), "2:" .. name)
end
manager:runAnimationsForSequenceNamed("short")
-- Once the reader has gone, only the root holds the manager, as its user object.
reader = nil

local ended
t.every_frame(function(frame)
  if frame == 12 then
    ended = manager:getLastCompletedSequenceName()
    root:setUserObject(nil)  -- the manager goes
  end
  if frame == 40 then t.done() end
end)

t.at_close(function()
  t.equal(ended, "short", "the sequence ended")
  t.equal(table.concat(calls, ","), "inside", "only the callback inside the sequence ran")
  root:release()
end)
