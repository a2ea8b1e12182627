-- A grid made by its constructor and initialised by the script is laid out by its size: set
-- active on a node grid, it shows the node grid's picture in place, as a created grid does.

local t = require("harness")
local check = t.later
local W, H = 32, 32
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local red = { r = 255, g = 0, b = 0, a = 255 }
local green = { r = 0, g = 255, b = 0, a = 255 }
local cases = {
  { kind = "Grid3D", colour = red, x = 2, y = 3, match = function(r, g, b) return r > 200 and g < 50 and b < 50 end },
  { kind = "TiledGrid3D", colour = green, x = 18, y = 19, match = function(r, g, b) return g > 200 and r < 50 and b < 50 end },
}
for _, c in ipairs(cases) do
  c.node = cc.NodeGrid:create()
  local layer = cc.LayerColor:create(c.colour, 8, 6)
  layer:setPosition(c.x, c.y)
  c.node:addChild(layer)
  scene:addChild(c.node)
end
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

t.at_frames({
  [2] = function()
    for _, c in ipairs(cases) do
      local grid = cc[c.kind]:new()
      check(grid:initWithSize({ width = 4, height = 4 }) == true, c.kind .. ": initialised")
      grid:setActive(true)
      c.node:setGrid(grid)
    end
  end,
  [4] = function()
    for _, c in ipairs(cases) do
      local box = t.pixel_box(shots.last, W, c.match, 0, 0, W, H)
      check(type(box) == "table" and box.x0 == c.x and box.y0 == c.y and box.x1 == c.x + 7 and box.y1 == c.y + 5,
            c.kind .. " made by new shows the picture in place: " .. t.describe(box))
    end
    t.done()
  end,
})
