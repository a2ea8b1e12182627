-- The director's depth test: with it on, what is drawn later at the same depth still covers what
-- was drawn before (the scene keeps its drawing order), and a node nearer the eye covers one
-- further away whatever their order; with it off, the drawing order alone decides.
local t = require("harness")
if not t.gl_view(64, 64) then return end
local director = cc.Director:getInstance()

local function overlap_colour(depth_test, blue_z)
  local scene = cc.Scene:create()
  local red = cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 40, 40)
  local blue = cc.LayerColor:create({ r = 0, g = 0, b = 255, a = 255 }, 40, 40)
  blue:setPosition(20, 20)
  blue:setPositionZ(blue_z)
  scene:addChild(red)
  scene:addChild(blue)
  local shots = t.read_frames(scene, 64, 64)
  director:setDepthTest(depth_test)
  director:replaceScene(scene)
  director:mainLoop()
  director:mainLoop()
  local i = (30 * 64 + 30) * 4
  local s = shots.last
  return s[i + 1] > 128 and "red" or s[i + 3] > 128 and "blue" or "other"
end

t.run({
  { "the later layer covers the overlap at the same depth, with the depth test on or off", function()
    t.equal(overlap_colour(false, 0), "blue", "depth test off")
    t.equal(overlap_colour(true, 0), "blue", "depth test on")
  end },
  { "with the depth test on, the layer further away stays behind", function()
    t.equal(overlap_colour(true, -20), "red", "blue further away")
    t.equal(overlap_colour(false, -20), "blue", "depth test off: drawing order")
  end },
})
director:setDepthTest(false)
