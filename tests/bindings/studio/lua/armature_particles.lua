-- A particle display (fixtures/particles.json): the bone at (50, 40) shows the particle system of
-- fixtures/spark.plist, which emits still red 8 x 8 particles there. Run with --frames 10.

local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401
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
local shot
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
  shot = gl.readPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, W * H * 4)
end)
scene:addChild(reader)
cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [10] = function()
    local box
    for y = 0, H - 1 do
      for x = 0, W - 1 do
        local i = (y * W + x) * 4
        if shot[i + 1] > 200 and shot[i + 2] < 50 then
          box = box or { x0 = x, y0 = y, x1 = x, y1 = y }
          box.x0, box.y0 = math.min(box.x0, x), math.min(box.y0, y)
          box.x1, box.y1 = math.max(box.x1, x), math.max(box.y1, y)
        end
      end
    end
    t.close(box, { x0 = 46, y0 = 36, x1 = 53, y1 = 43 }, "the particles drawn on the bone", 1)
    t.done()
  end,
})
