-- A chain of 20,000 nested node grids without grids (ctest runs this on a 2 MB stack) is drawn
-- as a chain of nodes is: the frames go on and show the layer at its end.

local t = require("harness")
local check = t.later
local W, H = 32, 32
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local parent = scene
for _ = 1, 20000 do
  local node = cc.NodeGrid:create()
  parent:addChild(node)
  parent = node
end
parent:addChild(cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 4, 4))
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

t.at_frames({
  [3] = function()
    local red = t.pixel_box(shots.last, W, function(r, g, b) return r == 255 and g == 0 and b == 0 end, 0, 0, W, H)
    check(type(red) == "table" and red.x0 == 0 and red.y0 == 0 and red.x1 == 3 and red.y1 == 3,
          "the layer at the chain's end is drawn: " .. t.describe(red))
    t.done()
  end,
})
