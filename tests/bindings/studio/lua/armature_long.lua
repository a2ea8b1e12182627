-- A movement of 2^31-1 frames (fixtures/long.json) whose own speed scale crosses all of it in one
-- update: its event key frames are notified once each, in order, before the movement's start and completion (run
-- with --frames 3; a step that walked every frame index hung).

local t = require("harness")

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/long.json")
local armature = ccs.Armature:create("long")
local scene = cc.Scene:create()
scene:addChild(armature)
cc.Director:getInstance():runWithScene(scene)

local log = {}
local animation = armature:getAnimation()
animation:setFrameEventCallFunc(function(bone, name, origin, current)
  log[#log + 1] = string.format("frame %s %s %d %d", bone:getName(), name, origin, current)
end)
animation:setMovementEventCallFunc(function(_, kind, id)
  log[#log + 1] = string.format("movement %d %s", kind, id)
end)
animation:play("m")

t.at_frames({
  [3] = function()
    t.equal(table.concat(log, "\n"), table.concat({
      "frame b first 0 0",
      "frame b middle 1000000 1000000",
      "frame b last 2147483000 2147483000",
      "movement 0 m",
      "movement 1 m",
    }, "\n"), "every event once, then the movement completes")
    t.done()
  end,
})
