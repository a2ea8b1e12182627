-- What armature parts point at and start with (fixtures/displays.json): a bone's tween plays for
-- its armature's animation.

local t = require("harness")

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/displays.json")

t.run({
  { "a bone's tween plays for the animation of the armature it belongs to", function()
    local rig = ccs.Armature:create("rig")
    local animation = rig:getAnimation()
    local given, added = ccs.Bone:create("given"), ccs.Bone:create("added")
    given:setArmature(rig)
    rig:addBone(added, "arm")
    local bones = { given = given, added = added }
    for name, bone in pairs(rig:getBoneDic()) do bones[name] = bone end
    for name, bone in pairs(bones) do
      t.check(rawequal(bone:getTween():getAnimation(), animation),
              name .. ": its tween's animation is the armature's, before any movement")
    end
    t.check(ccs.Bone:create("alone"):getTween():getAnimation() == nil,
            "a bone of no armature: its tween has none")
  end },
})
