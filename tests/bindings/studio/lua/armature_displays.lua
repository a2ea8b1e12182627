-- Where an armature's displays are drawn, read back from the window (fixtures/displays.json, a
-- 16 x 8 red block): a sprite display stands on its bone by its skin data, anchored at the pivot
-- of its texture record; a key frame shows an armature display, which becomes the bone's child
-- armature and plays the key frame's movement; a display a script forces stays through the key
-- frames; a bone the playing movement leaves out shows nothing; the armature's speed reaches its
-- child armatures. Run with --frames 24.

local W, H = 200, 100
local t = require("harness")
if not t.gl_view(W, H) then return end

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/displays.json")
local scene = cc.Scene:create()
local rig = ccs.Armature:create("rig")
local forced = ccs.Armature:create("rig")
forced:setPosition(0, 50)
scene:addChild(rig)
scene:addChild(forced)
rig:getAnimation():play("mount")
forced:getAnimation():play("mount")
forced:getBone("mount"):changeDisplayWithIndex(-1, true)

local shots = t.read_frames(scene, W, H)
cc.Director:getInstance():runWithScene(scene)

-- The box of the red pixels within a region of a shot, or "none".
local function red_box(shot, x0, y0, x1, y1)
  return t.pixel_box(shot, W, function(r, g) return r > 200 and g < 50 end, x0, y0, x1, y1)
end

-- Skin data {x 10, y 4, scale x 2} on the bone at (40, 30), anchored at the pivot (0, 0).
local arm = rig:getBone("arm"):getDisplayRenderNode()
t.close(arm:getAnchorPoint(), { x = 0, y = 0 }, "the skin's anchor is its texture's pivot")
arm:updateArmatureTransform()
t.close({ arm:getPosition() }, { 10, 4 }, "updated, the skin keeps its place on the bone")

-- A skin a script puts in place of a sprite display stands where that display stood.
local skin = ccs.Skin:create("fixtures/block.png")
skin:setPosition(70, 70)
ccs.Armature:create("rig"):getBone("arm"):addDisplay(skin, 0)
t.close({ skin:getPositionX(), skin:getPositionY(), skin:getScaleX(), skin:getAnchorPoint().x },
        { 10, 4, 2, 0 }, "a skin in place of a sprite display takes its skin data and pivot")

t.close(ccs.Armature:create("rig"):getBone("tail"):getDisplayManager():getCurrentDisplayIndex(), 0,
        "a bone shows its first display until a movement leaves it out")

-- A movement started passes the armature's speed on to the child armatures of the bones it moves.
local geared = ccs.Armature:create("rig")
geared:getBone("mount"):changeDisplayWithIndex(1, true)
local gear = geared:getBone("mount"):getChildArmature()
geared:getAnimation():setSpeedScale(3)
t.close(gear:getAnimation():getSpeedScale(), 3, "set, the speed reaches the child armature")
gear:getAnimation():setSpeedScale(1)
geared:getAnimation():play("mount")
t.close(gear:getAnimation():getSpeedScale(), 3, "a movement started passes it on again")

local mount = rig:getBone("mount")
t.at_frames({
  [3] = function()
    local shot = shots[2]
    t.close(red_box(shot, 30, 0, 100, 50), { x0 = 50, y0 = 34, x1 = 81, y1 = 41 },
           "the arm's block by its skin data")
    t.close(red_box(shot, 0, 0, 30, 30), "none", "the tail, left out of the movement, is hidden")
    t.close(red_box(shot, 100, 0, W, 50), { x0 = 120, y0 = 20, x1 = 135, y1 = 27 },
           "the mount's block before the key frame that shows the wheel")
    t.close(red_box(shot, 100, 50, W, H), "none", "the forced display stays hidden")
    t.check(mount:getChildArmature() == nil, "no child armature while the block shows")
  end,
  [24] = function()
    local shot = shots[23]
    local wheel = mount:getDisplayRenderNode()
    t.check(tolua.type(wheel) == "ccs.Armature" and mount:getChildArmature() == wheel,
            "the shown armature display is the bone's child armature")
    t.check(wheel:getParentBone() == mount, "the child armature's parent bone")
    t.close(wheel:getAnimation():getCurrentMovementID(), "", "the key frame's movement ran to its end")
    t.close(red_box(shot, 100, 0, W, 50), { x0 = 150, y0 = 20, x1 = 165, y1 = 27 },
           "the wheel's spoke moved by the key frame's movement")
    t.close(red_box(shot, 100, 50, W, H), "none", "the forced display stays hidden through the key frames")
    rig:getAnimation():setSpeedScale(2)
    t.close(wheel:getAnimation():getSpeedScale(), 2, "the speed reaches the child armature")
    t.done()
  end,
})
