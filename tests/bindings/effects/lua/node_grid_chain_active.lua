-- A chain of 300 nested node grids, each running a still grid effect, is deeper than the visit
-- recurses: past that depth each grid takes and draws its picture from the walk loop's stack, and
-- the layer at the chain's end shows in place through all of them.

local t = require("harness")
local check = t.later
local W, H = 32, 32
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local parent = scene
local grids = {}
for _ = 1, 300 do
  local node = cc.NodeGrid:create()
  parent:addChild(node)
  grids[#grids + 1] = node
  parent = node
end
local layer = cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 4, 4)
layer:setPosition(6, 2)
parent:addChild(layer)
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

t.at_frames({
  [2] = function()
    for _, node in ipairs(grids) do
      node:runAction(cc.Waves3D:create(10, { width = 4, height = 4 }, 1, 0))
    end
  end,
  [5] = function()
    check(grids[1]:getGrid():isActive() and grids[#grids]:getGrid():isActive(), "every grid is active")
    local red = t.pixel_box(shots.last, W, function(r, g, b) return r > 200 and g < 50 and b < 50 end, 0, 0, W, H)
    check(type(red) == "table" and red.x0 == 6 and red.y0 == 2 and red.x1 == 9 and red.y1 == 5,
          "the layer at the chain's end shows in place: " .. t.describe(red))
    t.done()
  end,
})
