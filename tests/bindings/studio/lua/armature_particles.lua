-- A particle display (fixtures/particles.json): the bone at (50, 40) shows the particle system of
-- fixtures/spark.plist, which emits still red 8 x 8 particles there. Run with --frames 10.

local W, H = 100, 80
local t = require("harness")
if not t.gl_view(W, H) then return end

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/particles.json")
local torch = ccs.Armature:create("torch")
local flame = torch:getBone("flame")
t.close({ tolua.type(flame:getDisplayRenderNode()), flame:getDisplayRenderNodeType() },
        { "cc.ParticleSystemQuad", 2 }, "the bone shows the particle system of its display")

local scene = cc.Scene:create()
scene:addChild(torch)
local shots = t.read_frames(scene, W, H)
cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [10] = function()
    local box = t.pixel_box(shots.last, W, function(r, g) return r > 200 and g < 50 end, 0, 0, W, H)
    t.close(box, { x0 = 46, y0 = 36, x1 = 53, y1 = 43 }, "the particles drawn on the bone", 1)
    t.done()
  end,
})
