-- How a movement starts: a lead-in given to play() as 0 frames over the movement's own, a bone
-- that ignores movement data, and the frames gotoAndPlay takes (fixtures/displays.json: the arm
-- rests at x 40; "reach", of 4 frames with a lead-in of 4 of its own, puts it at x 60).
local t = require("harness")

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/displays.json")
local FRAME = 1 / 60

local function rig()
  local armature = ccs.Armature:create("rig")
  return armature, armature:getAnimation(), armature:getBone("arm")
end

t.run({
  { "a lead-in of 0 frames starts on the first key frame at once", function()
      local armature, anim, arm = rig()
      anim:play("mount")
      armature:update(FRAME)
      t.close(arm:getPositionX(), 40, "the arm at rest", 1e-3)
      anim:play("reach", 0)
      t.close(arm:getPositionX(), 60, "reach's first key frame at once", 1e-3)
      armature:update(FRAME)
      t.close(arm:getPositionX(), 60, "and a frame later", 1e-3)
    end },
  { "a bone that ignores movement data keeps its pose", function()
      local armature, anim, arm = rig()
      arm:setIgnoreMovementBoneData(true)
      anim:play("reach", 0)
      armature:update(FRAME)
      t.close(arm:getPositionX(), 40, "the arm stays at rest", 1e-3)
    end },
  { "gotoAndPlay takes the frames before the duration only", function()
      local armature, anim = rig()
      anim:play("reach", 0)
      for _ = 1, 6 do armature:update(FRAME) end
      t.equal(anim:getCurrentMovementID(), "", "reach completed")
      anim:gotoAndPlay(4)
      t.equal(anim:getCurrentMovementID(), "", "frame 4 (the duration) is refused")
      anim:gotoAndPlay(3)
      t.equal(anim:getCurrentMovementID(), "reach", "frame 3 plays")
    end },
})
