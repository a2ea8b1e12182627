-- What a node grid's picture is drawn as: in its node's place of the global z order (a node grid
-- lowered below an earlier sibling is drawn under it), and with the alpha of what it holds (a
-- half-transparent layer shows through an active grid as it shows without one).

local t = require("harness")
local check = t.later
local W, H = 32, 16
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local background = cc.LayerColor:create({ r = 0, g = 0, b = 255, a = 255 }, W, H)
background:setGlobalZOrder(-2)
scene:addChild(background)
local function gridded(child)
  local node = cc.NodeGrid:create()
  node:addChild(child)
  local grid = cc.Grid3D:create({ width = 2, height = 2 })
  grid:setActive(true)
  node:setGrid(grid)
  scene:addChild(node)
  return node
end
-- Left: a green layer at global z -0.5, and after it a red one through a grid lowered to -1.
local green = cc.LayerColor:create({ r = 0, g = 255, b = 0, a = 255 }, 8, 8)
green:setGlobalZOrder(-0.5)
scene:addChild(green)
gridded(cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 8, 8)):setGlobalZOrder(-1)
-- Right: half-transparent white through a grid, and without one.
local half = { r = 255, g = 255, b = 255, a = 128 }
local through = cc.LayerColor:create(half, 8, 8)
through:setPosition(16, 0)
gridded(through)
local plain = cc.LayerColor:create(half, 8, 8)
plain:setPosition(24, 0)
scene:addChild(plain)
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local function pixel(x, y)
  local i = (y * W + x) * 4
  return { shots.last[i + 1], shots.last[i + 2], shots.last[i + 3] }
end

t.at_frames({
  [3] = function()
    local p = pixel(4, 4)
    check(p[2] > 200 and p[1] < 50, "the lowered grid's picture is drawn under the layer: " .. t.describe(p))
    local g, n = pixel(20, 4), pixel(28, 4)
    check(g[3] > 200 and n[3] > 200 and math.abs(n[1] - 128) <= 2,
          "the half-transparent layer without a grid: " .. t.describe(n))
    check(math.abs(g[1] - n[1]) <= 2 and math.abs(g[2] - n[2]) <= 2 and math.abs(g[3] - n[3]) <= 2,
          "through the grid as without it: " .. t.describe(g) .. " and " .. t.describe(n))
    t.done()
  end,
})
