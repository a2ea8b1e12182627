-- An armature's size is the box of what its bones show (fixtures/displays.json at rest: the
-- tail's block at (10, 5), the arm's at (50, 34) twice as wide, the mount's at (120, 20): 126 x 37
-- from (10, 5)); its anchor point is a share of that box, so the default keeps its origin in
-- place and (0.5, 0) stands the box's bottom middle on its position, where it is then drawn.
-- Run with --frames 3.

local W, H = 200, 100
local t = require("harness")
if not t.gl_view(W, H) then return end

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/displays.json")
local rig = ccs.Armature:create("rig")
t.close(rig:getContentSize(), { width = 126, height = 37 }, "the size of the displays' box", 1e-3)
t.close(rig:getAnchorPoint(), { x = -10 / 126, y = -5 / 37 }, "the anchor keeps the origin", 1e-4)
t.close(rig:getAnchorPointInPoints(), { x = 0, y = 0 }, "drawn from its origin", 1e-3)
t.close(rig:getBoundingBox(), { x = 10, y = 5, width = 126, height = 37 }, "the displays' box", 1e-3)
t.close(ccs.Armature:create():getContentSize(), { width = 0, height = 0 }, "nothing shown, no size")

rig:setPosition(100, 50)
rig:setAnchorPoint({ x = 0.5, y = 0 })
t.close(rig:getBoundingBox(), { x = 37, y = 50, width = 126, height = 37 },
        "anchored at the bottom middle of its box", 1e-3)

local scene = cc.Scene:create()
scene:addChild(rig)
local shots = t.read_frames(scene, W, H)
cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [3] = function()
    local box = t.pixel_box(shots.last, W, function(r, g) return r > 200 and g < 50 end, 0, 0, W, H)
    t.close(box, { x0 = 37, y0 = 50, x1 = 162, y1 = 86 }, "drawn where its box says")
    t.done()
  end,
})
