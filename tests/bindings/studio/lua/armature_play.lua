-- An armature read from a small exported file (fixtures/hero.json) plays its movements over
-- luarun's frames (run with --frames 60): frame events and movement events reach the script
-- handlers in order, a key frame changes a bone's display, a handler starts another movement.

local t = require("harness")
local check = t.later

local manager = ccs.ArmatureDataManager:getInstance()
check(rawequal(manager, ccs.ArmatureDataManager:getInstance()), "the data manager keeps its box")
manager:addArmatureFileInfo("fixtures/hero.json")
check(manager:getArmatureDatas().hero ~= nil, "the skeleton is held under its name")
check(manager:getAnimationData("hero"):getMovementCount() == 2, "two movements")
check(manager:getTextureData("body"):getContourData(0) ~= nil, "the texture has its outline")
check(manager:getArmatureData("hero"):getBoneData("arm"):getDisplayData(1) ~= nil, "arm has two displays")

-- An asynchronous load reports its progress on a later frame; its handler stays reachable until
-- then although nothing of the script holds it.
local progress = {}
manager:removeArmatureFileInfo("fixtures/hero.json")
check(manager:getArmatureData("hero") == nil, "removing the file removes its records")
-- Data a later file put in place of a first file's, under the same name, is the later file's:
-- removing the first file leaves it, removing the later one takes it.
for _, kind in ipairs({ "ArmatureData", "AnimationData", "TextureData" }) do
  local later = ccs[kind]:create()
  manager["add" .. kind](manager, "shared", ccs[kind]:create(), "first.json")
  manager["add" .. kind](manager, "shared", later, "later.json")
  manager:removeArmatureFileInfo("first.json")
  check(rawequal(manager["get" .. kind](manager, "shared"), later), kind .. " of the later file stays")
  manager:removeArmatureFileInfo("later.json")
  check(manager["get" .. kind](manager, "shared") == nil, kind .. " goes with the later file")
end
manager:addArmatureFileInfoAsync("fixtures/hero.json", function(percent)
  progress[#progress + 1] = percent
end)
check(#progress == 0, "no progress before the next frame")
collectgarbage()
check(manager:getArmatureData("hero") == nil, "the asynchronous load has not read yet")
manager:addArmatureFileInfo("fixtures/hero.json")

-- A bone display that shows the armature it belongs to, directly or through another armature, is
-- refused instead of nesting without end.
manager:addArmatureFileInfo("fixtures/armature_cycle.json")
local loop = ccs.Armature:create("loop")
check(loop:getBone("b"):getDisplayRenderNode() == nil, "an armature shown inside itself is refused")
-- A key frame index at the int limit: the index of the one after it stays within the int range.
check(manager:getAnimationData("loop"):getMovement("m"):getMovementBoneData("b"):getFrameData(1) ~= nil,
  "the frame after a frame index of 2^31-1 is read")
-- A key frame's z order added to a rest z order at the int limit stays there.
local far = ccs.Armature:create("far")
far:getAnimation():play("m")
check(far:getBone("b"):getLocalZOrder() == 2147483647,
  "a bone's z order is held within int, got " .. far:getBone("b"):getLocalZOrder())
local inner = ccs.Armature:create("ping"):getBone("b"):getDisplayRenderNode()
check(inner ~= nil and inner:getName() == "pong", "the armature it shows is built")
check(inner:getBone("b"):getDisplayRenderNode() == nil, "the way back to the first is refused")
manager:removeArmatureFileInfo("fixtures/armature_cycle.json")

-- An animation made for an armature and given to it belongs to it: the armature goes once nothing
-- else holds it (the animation held it and the two kept each other).
local given = ccs.Armature:create("hero")
given:setAnimation(ccs.ArmatureAnimation:create(given))

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local hero = ccs.Armature:create("hero")
scene:addChild(hero)

local dic = hero:getBoneDic()
local body, arm = hero:getBone("body"), hero:getBone("arm")
check(rawequal(dic.body, body) and rawequal(dic.arm, arm), "the bone map holds the bones by name")
check(rawequal(arm:getParentBone(), body), "arm hangs under body")
check(rawequal(arm:getArmature(), hero), "a bone knows its armature")
check(arm:getDisplayManager():getCurrentDisplayIndex() == 0, "arm shows its first display")
check(next(arm:getDisplayManager():getDecorativeDisplayList()) == nil,
      "decorative displays have no Lua type: an empty list")
check(arm:getColliderDetector() == nil, "no collider detector")

local log = {}
local arm_display_at_swing, completed
local anim = hero:getAnimation()
check(tolua.type(anim) == "ccs.ArmatureAnimation", "the armature's animation")
anim:setFrameEventCallFunc(function(bone, name, origin, current)
  log[#log + 1] = string.format("frame %s %s %d %d", bone:getName(), name, origin, current)
  if name == "swing" then arm_display_at_swing = arm:getDisplayManager():getCurrentDisplayIndex() end
end)
anim:setMovementEventCallFunc(function(armature, kind, id)
  check(rawequal(armature, hero), "the movement notice carries the armature")
  log[#log + 1] = string.format("movement %d %s", kind, id)
  if kind == 2 and id == "walk" then
    anim:play("jump")
  elseif kind == 1 then
    check(anim:getCurrentMovementID() == "", "a completed movement is no longer current")
    check(math.abs(body:getPositionY() - 32) < 1e-3,
          "body ends where jump's last key frame puts it, got " .. body:getPositionY())
    completed = true
  end
end)
anim:play("walk")
check(anim:getCurrentMovementID() == "walk", "walk plays")

local WANT = {
  "frame body step 0 0", "movement 0 walk",
  "frame arm swing 4 4", "frame body beat 5 5",
  -- the loop's end: frame 0 of the next loop is reached in the same update, and frame notices
  -- come before movement notices
  "frame body step 0 0", "movement 2 walk",
  "movement 0 jump",
  "frame body land 3 3",
  "movement 1 jump",
}

-- luarun gives no call after its frames: the checks run when the state closes.
t.at_close(function()
  check(table.concat(log, "\n") == table.concat(WANT, "\n"),
        "armature events in order:\n  " .. table.concat(log, "\n  "))
  check(arm_display_at_swing == 1, "the swing key frame shows arm's second display")
  check(completed, "jump completed")
  check(#progress == 1 and progress[1] == 1, "the asynchronous load reports once that it is done")
  check(tolua.isnull(given), "an armature given its own animation is freed")
end)
