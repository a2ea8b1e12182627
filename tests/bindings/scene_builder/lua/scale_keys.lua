-- A scale key frame written as one number (the same both ways) tweens like a pair (run with
-- --frames 30): reached over a run's tween from the document's scale, and from one such key to a
-- pair.
local t = require("harness")

local file = os.tmpname()
local out = assert(io.open(file, "w"))
out:write([[{ "sequences": [ { "name": "s", "id": 0, "duration": 1, "chainedId": -1 } ],
  "root": { "class": "Layer", "children": [
    { "class": "Node", "name": "a", "scale": 2, "animatedProperties": { "0": { "scale": [
      { "time": 0, "value": 0.5 }, { "time": 0.2, "value": [1.5, 2.5] } ] } } } ] } }]])
out:close()
local reader = cc.CCBReader:new()
local root = reader:load(file)
os.remove(file)
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)
local a = root:getChildByName("a")
-- Over a tween of 0.1 s (six frames) to 0.5, then over 0.2 s (twelve frames) to {1.5, 2.5}.
reader:getActionManager():runAnimationsForSequenceNamedTweenDuration("s", 0.1)
local seen = {}
t.every_frame(function(frame)
  seen[frame] = { a:getScaleX(), a:getScaleY() }
  if frame == 25 then t.done() end
end)
t.at_close(function()
  t.close(seen[5], { 1.25, 1.25 }, "half-way through the tween", 1e-3)
  t.close(seen[14], { 1, 1.5 }, "half-way from one number to a pair", 1e-3)
  t.close(seen[25], { 1.5, 2.5 }, "at the last key frame")
end)
