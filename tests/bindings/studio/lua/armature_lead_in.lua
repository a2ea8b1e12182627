-- A movement played with a lead-in (fixtures/displays.json: "reach" has "to" 4): over its four
-- frames the arm moves from where "mount" left it (x 40) to reach's first key frame (x 60), then
-- reach starts (START) and completes four frames later. A lead-in given to play() wins over the
-- movement's, and replaying the movement that plays leads in no pose. Run with --frames 30.

local t = require("harness")

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/displays.json")
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local rig = ccs.Armature:create("rig")
scene:addChild(rig)
local anim, arm = rig:getAnimation(), rig:getBone("arm")
local notices = {}
anim:setMovementEventCallFunc(function(_, kind, id)
  notices[#notices + 1] = string.format("%d %s %d", t.frame(), id, kind)
end)
anim:play("mount")

local xs = {}
t.every_frame(function(frame)
  xs[frame] = arm:getPositionX()
  if frame == 5 then anim:play("reach") end
  if frame == 15 then anim:play("reach", 2) end
  if frame == 24 then anim:play("reach") end
  if frame == 30 then
    t.later(t.same({ xs[5], xs[6], xs[7], xs[8], xs[9], xs[13] }, { 40, 45, 50, 55, 60, 60 }, 1e-3),
            "the arm leads in over four frames: " .. t.describe({ xs[5], xs[6], xs[7], xs[8], xs[9] }))
    t.later(t.same(xs[16], 60, 1e-3), "replayed, the movement leads in from the pose it has")
    t.later(t.same(notices, { "2 mount 0", "9 reach 0", "13 reach 1", "17 reach 0", "21 reach 1",
                              "28 reach 0" }),
            "START after each lead-in, COMPLETE after the movement: " .. table.concat(notices, ", "))
    t.done()
  end
end)
