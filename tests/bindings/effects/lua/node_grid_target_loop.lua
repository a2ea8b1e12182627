-- A node grid whose target holds it (the scene it is a child of) draws that target once and is
-- not drawn again inside it: the frames go on and show the scene.

local t = require("harness")
local check = t.later
local W, H = 32, 32
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }))
local grid = cc.NodeGrid:create()
scene:addChild(grid)
grid:setTarget(scene)
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

t.at_frames({
  [4] = function()
    local red = t.pixel_box(shots.last, W, function(r, g, b) return r == 255 and g == 0 and b == 0 end, 0, 0, W, H)
    check(type(red) == "table" and red.x0 == 0 and red.y0 == 0 and red.x1 == W - 1 and red.y1 == H - 1,
          "the scene is drawn over the whole view")
    t.done()
  end,
})
