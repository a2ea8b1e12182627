-- A scene-builder document's sequence over frames (fixtures/sequence_scene.json, run with
-- --frames 60): "march" moves, turns, scales, tints and hides its sprite along its key frames,
-- fades the root, calls the function bound under "2:onHalf" once at 0.25 s, then chains to
-- "rest", which animates nothing: every property goes back to the document's value. The sprite's
-- image lies beside the document, outside the search paths.
local t = require("harness")

local proxy = cc.CCBProxy:create()
local reader = proxy:createCCBReader()
local root = proxy:readCCBFromFile("fixtures/sequence_scene.json", reader, true)
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)
local hero = root:getChildByName("hero")
t.equal(tolua.type(hero), "cc.Sprite", "the sprite")
t.equal(hero:getContentSize().width, 64, "its image, found beside the document")
t.close({ hero:getPosition() }, { 10, 20 }, "the document's position")

local manager = reader:getActionManager()
local keyframeCallbacks = manager:getKeyframeCallbacks()
t.equal(keyframeCallbacks[1], "2:onHalf", "the callback as the manager lists it")
local halves = {}
manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function()
  halves[#halves + 1] = t.frame()
end), keyframeCallbacks[1])
manager:runAnimationsForSequenceNamed("march")
t.close({ hero:getPosition() }, { 0, 0 }, "the first key frame applies at once")

local function pose()
  local c = hero:getColor()
  return { x = hero:getPositionX(), y = hero:getPositionY(), rotation = hero:getRotation(),
           scale = hero:getScaleX(), g = c.g, visible = hero:isVisible(),
           fade = root:getOpacity() }
end

local seen, lastCompleted = {}, nil
t.every_frame(function(frame)
  seen[frame] = pose()
  if frame == 55 then
    lastCompleted = manager:getLastCompletedSequenceName()
    t.done()
  end
end)

t.at_close(function()
  -- Frames advance 1/60 s: a pose sampled after frame f is at time (f - 1) / 60 or so.
  local mid = seen[16]
  t.check(mid.x > 40 and mid.x < 60 and math.abs(mid.y - mid.x * 0.4) < 1e-3,
          "half-way along the line: " .. t.describe(mid))
  t.check(mid.rotation > 0 and mid.rotation < 45 * 0.5, "turning slowly (eased in): " .. mid.rotation)
  t.check(seen[12].scale == 1 and mid.visible, "an instant key frame holds until the next one")
  t.check(mid.g > 100 and mid.g < 155 and mid.fade > 120 and mid.fade < 180, "tinting and fading")
  local late = seen[29]
  t.check(late.x > 85 and late.x < 100 and late.scale == 2 and not late.visible,
          "late in the sequence: " .. t.describe(late))
  t.close(seen[50], { x = 10, y = 20, rotation = 0, scale = 1, g = 255, visible = true, fade = 255 },
          "rest: back to the document's values")
  t.equal(#halves, 1, "the key-frame callback ran once")
  t.check(halves[1] >= 15 and halves[1] <= 17, "at 0.25 s: frame " .. tostring(halves[1]))
  t.equal(lastCompleted, "rest", "march chained to rest")
end)
