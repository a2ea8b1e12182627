-- Under a content scale of 2 the frame still draws in points: a node grid running a still
-- effect (of a vertex grid or a tile grid) shows its picture where the plain node would be, its
-- step is the window in points over the grid size, and what a render texture draws keeps its
-- size in points.

local t = require("harness")
local check = t.later
local W, H = 64, 64
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
director:setContentScaleFactor(2)
local scene = cc.Scene:create()
local function only(channel)
  return function(r, g, b)
    local c = { r = r, g = g, b = b }
    for k, v in pairs(c) do
      if (k == channel) ~= (v > 200) then return false end
    end
    return true
  end
end
local size = { width = 4, height = 4 }
local grids = {
  { name = "vertex grid", channel = "r", x = 2, y = 2, effect = function() return cc.Waves3D:create(10, size, 1, 0) end },
  { name = "tile grid", channel = "g", x = 2, y = 40, effect = function() return cc.WavesTiles3D:create(10, size, 1, 0) end },
}
for _, c in ipairs(grids) do
  c.node = cc.NodeGrid:create()
  local layer = cc.LayerColor:create({ r = c.channel == "r" and 255 or 0, g = c.channel == "g" and 255 or 0, b = 0, a = 255 }, 12, 6)
  layer:setPosition(c.x, c.y)
  c.node:addChild(layer)
  scene:addChild(c.node)
end
-- The target's sprite spans (40, 16) to (56, 32); a layer drawn at its corner shows there.
local target = cc.RenderTexture:create(16, 16)
target:setPosition(48, 24)
scene:addChild(target)
local drawn = cc.LayerColor:create({ r = 0, g = 0, b = 255, a = 255 }, 8, 4)
drawn:retain()
t.at_close(function() drawn:release() end)
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local function expect_box(match, x, y, w, h, what)
  local box = t.pixel_box(shots.last, W, match, 0, 0, W, H)
  check(type(box) == "table" and box.x0 == x and box.y0 == y and box.x1 == x + w - 1 and box.y1 == y + h - 1,
        what .. ": " .. t.describe(box))
end

t.at_frames({
  [2] = function()
    for _, c in ipairs(grids) do c.node:runAction(c.effect()) end
    target:beginWithClear(0, 0, 0, 0)
    drawn:visit()
    target:endToLua()
  end,
  [4] = function()
    for _, c in ipairs(grids) do
      local step = c.node:getGrid():getStep()
      check(step.x == W / 4 and step.y == H / 4, c.name .. ": the step is the window in points over the grid size")
      expect_box(only(c.channel), c.x, c.y, 12, 6, c.name .. " shows the picture in place")
    end
    expect_box(only("b"), 40, 16, 8, 4, "the render texture's drawing keeps its size")
    t.done()
  end,
})
