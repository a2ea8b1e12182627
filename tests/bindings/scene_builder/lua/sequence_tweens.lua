-- Runs of a sequence over a tween (run with --frames 40): a scale key frame written as one number
-- (the same both ways) is reached from the document's scale and tweens on to a pair; opacity
-- between key frames drops its fraction; what the next sequence leaves alone goes back to the
-- document's value over that run's tween. A position key frame of one number keeps the node's y;
-- key frames under a sequence id that is no number are left out.
local t = require("harness")

local file = os.tmpname()
local out = assert(io.open(file, "w"))
out:write([[{ "sequences": [ { "name": "s", "id": 0, "duration": 1, "chainedId": -1 },
                             { "name": "other", "id": 1, "duration": 1, "chainedId": -1 } ],
  "root": { "class": "Layer", "children": [
    { "class": "Node", "name": "a", "scale": 2, "animatedProperties": { "0": { "scale": [
      { "time": 0, "value": 0.5 }, { "time": 0.2, "value": [1.5, 2.5] } ], "opacity": [
      { "time": 0, "value": 0 }, { "time": 0.2, "value": 255 } ] },
      "1x": { "rotation": [ { "time": 0, "value": 45 } ] } } },
    { "class": "Node", "name": "b", "rotation": 30, "position": [0, 7], "animatedProperties": {
      "0": { "rotation": [ { "time": 0, "value": 90 } ], "position": [ { "time": 0, "value": 12 } ] } } } ] } }]])
out:close()
local reader = cc.CCBReader:new()
local root = reader:load(file)
os.remove(file)
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)
local a, b = root:getChildByName("a"), root:getChildByName("b")

-- A sprite frame key frame shows at once when its sequence runs without a tween (one of no name,
-- like a property of no key frames, changes nothing); the chained sequence, which leaves the
-- frame alone, gives back the document's image, and chains to none as it names none.
cc.SpriteFrameCache:getInstance():addSpriteFrame(
  cc.SpriteFrame:create("fixtures/beside_hero.png", { x = 0, y = 0, width = 16, height = 16 }), "hero_small")
out = assert(io.open(file, "w"))
out:write([[{ "sequences": [ { "name": "f", "id": 0, "duration": 0.5, "chainedId": 1,
                               "callbacks": [ { "name": "atStart", "target": 1 } ] },
                             { "name": "g", "id": 1, "duration": 0.05 } ],
  "root": { "class": "Sprite", "file": "fixtures/beside_hero.png", "animatedProperties": {
    "0": { "displayFrame": [ { "time": 0, "value": "hero_small" } ], "rotation": [
      { "time": 0, "value": 0 }, { "time": 0.1, "value": 10 }, { "time": 0, "value": 20 },
      { "time": 0.2, "value": 30 } ] } }, "children": [
    { "class": "Sprite", "name": "keeps", "file": "fixtures/beside_hero.png", "animatedProperties": {
      "0": { "displayFrame": [ { "time": 0, "value": "" } ], "rotation": [] } } } ] } }]])
out:close()
local framed = cc.CCBReader:new()
local sprite = framed:load(file)
os.remove(file)
scene:addChild(sprite)
local before = sprite:getContentSize().width
sprite:getChildByName("keeps"):setRotation(45)
local started
framed:getActionManager():setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function()
  started = started or t.frame()
end), "1:atStart")
framed:getActionManager():runAnimationsForSequenceNamed("f")
local widths = { before, sprite:getContentSize().width }
t.equal(sprite:getChildByName("keeps"):getContentSize().width, 64, "a key frame of no frame name changes nothing")
t.equal(sprite:getChildByName("keeps"):getRotation(), 45, "nor does a property of no key frames")
local manager = reader:getActionManager()
t.close({ manager:getSequenceDuration("s"), manager:getSequenceDuration("none") }, { 1, 0 },
        "the duration of a sequence, and of none")
-- Over a tween of 0.1 s (six frames) to 0.5, then over 0.2 s (twelve frames) to {1.5, 2.5}.
manager:runAnimationsForSequenceNamedTweenDuration("s", 0.1)
local seen, aRotation, spriteRotation = {}, nil, nil
t.every_frame(function(frame)
  seen[frame] = { a:getScaleX(), a:getScaleY(), b:getRotation(), a:getOpacity(), b:getPositionX(),
                  b:getPositionY() }
  -- b back from 90 to its document's 30 over 0.1 s.
  if frame == 26 then manager:runAnimationsForSequenceNamedTweenDuration("other", 0.1) end
  if frame == 16 then spriteRotation = sprite:getRotation() end
  if frame == 36 then
    aRotation = a:getRotation()
    widths[3] = sprite:getContentSize().width
    t.done()
  end
end)
t.at_close(function()
  t.close(seen[5], { 1.25, 1.25, 60 }, "half-way through the tween", 1e-3)
  t.close({ unpack(seen[14], 1, 3) }, { 1, 1.5, 90 }, "half-way from one number to a pair", 1e-3)
  -- A quarter of the way from 0 to 255: 63.75, whose fraction the fade drops.
  t.equal(seen[11][4], 63, "opacity between key frames")
  t.close(seen[25], { 1.5, 2.5, 90, 255, 12, 7 }, "at the last key frames (a position of one number keeps y)")
  t.close(seen[30][3], 60, "b half-way back", 1e-3)
  t.close({ seen[34][3], seen[34][5], seen[34][6] }, { 30, 0, 7 }, "b back at the document's rotation and position")
  t.equal(aRotation, 0, "key frames under a sequence id that is no number are left out")
  -- A key frame earlier than the one before it is held at that one's time: 20 at 0.1 s, then on
  -- to 30 at 0.2 s.
  t.close(spriteRotation, 30, "key frames out of time order")
  t.check(started and started <= 2, "a callback of no time runs as its sequence starts: " .. tostring(started))
  t.close(widths, { 64, 16, 64 }, "the document's image, the key frame's, the document's again")
end)
