-- Runs of a sequence over a tween (run with --frames 40): a scale key frame written as one number
-- (the same both ways) is reached from the document's scale and tweens on to a pair; opacity
-- between key frames drops its fraction; what the next sequence leaves alone goes back to the
-- document's value over that run's tween.
local t = require("harness")

local file = os.tmpname()
local out = assert(io.open(file, "w"))
out:write([[{ "sequences": [ { "name": "s", "id": 0, "duration": 1, "chainedId": -1 },
                             { "name": "other", "id": 1, "duration": 1, "chainedId": -1 } ],
  "root": { "class": "Layer", "children": [
    { "class": "Node", "name": "a", "scale": 2, "animatedProperties": { "0": { "scale": [
      { "time": 0, "value": 0.5 }, { "time": 0.2, "value": [1.5, 2.5] } ], "opacity": [
      { "time": 0, "value": 0 }, { "time": 0.2, "value": 255 } ] } } },
    { "class": "Node", "name": "b", "rotation": 30, "animatedProperties": { "0": { "rotation": [
      { "time": 0, "value": 90 } ] } } } ] } }]])
out:close()
local reader = cc.CCBReader:new()
local root = reader:load(file)
os.remove(file)
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)
local a, b = root:getChildByName("a"), root:getChildByName("b")
local manager = reader:getActionManager()
-- Over a tween of 0.1 s (six frames) to 0.5, then over 0.2 s (twelve frames) to {1.5, 2.5}.
manager:runAnimationsForSequenceNamedTweenDuration("s", 0.1)
local seen = {}
t.every_frame(function(frame)
  seen[frame] = { a:getScaleX(), a:getScaleY(), b:getRotation(), a:getOpacity() }
  -- b back from 90 to its document's 30 over 0.1 s.
  if frame == 26 then manager:runAnimationsForSequenceNamedTweenDuration("other", 0.1) end
  if frame == 36 then t.done() end
end)
t.at_close(function()
  t.close(seen[5], { 1.25, 1.25, 60 }, "half-way through the tween", 1e-3)
  t.close({ unpack(seen[14], 1, 3) }, { 1, 1.5, 90 }, "half-way from one number to a pair", 1e-3)
  -- A quarter of the way from 0 to 255: 63.75, whose fraction the fade drops.
  t.equal(seen[11][4], 63, "opacity between key frames")
  t.close(seen[25], { 1.5, 2.5, 90, 255 }, "at the last key frames")
  t.close(seen[30][3], 60, "b half-way back", 1e-3)
  t.close(seen[34][3], 30, "b back at the document's rotation")
end)
