-- What armature parts point at and start with (fixtures/displays.json): a bone's tween plays for
-- its armature's animation; a batch node is the batch node of the armatures added to it until they
-- leave it (or it goes); an armature made without a name starts from empty data of its own under
-- "new_armature"; a bone's blend function starts non-premultiplied; the data manager starts
-- without loading the sheets a file lists; a sprite display that names no image shows an empty
-- skin. Run with --frames 5.

local t = require("harness")

local function manager() return ccs.ArmatureDataManager:getInstance() end

t.run({
  { "the data manager loads a file's sheets only once a file asks it to", function()
    ccs.ArmatureDataManager:destroyInstance()
    t.check(not manager():isAutoLoadSpriteFile(), "a new data manager does not")
    manager():addArmatureFileInfo("fixtures/displays.json")
    t.check(manager():isAutoLoadSpriteFile(), "a file added by its path alone does")
  end },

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

  { "an armature made without a name starts from empty data of its own", function()
    for _, make in ipairs({ function() return ccs.Armature:create() end,
                            function() return ccs.Armature:create("") end,
                            function() local a = ccs.Armature:create("rig") a:init() return a end }) do
      local armature = make()
      t.equal(armature:getName(), "new_armature", "its name")
      local data, animation = armature:getArmatureData(), armature:getAnimation():getAnimationData()
      t.check(data ~= nil and rawequal(manager():getArmatureData("new_armature"), data),
              "its skeleton, held by the data manager under its name")
      t.check(animation ~= nil and rawequal(manager():getAnimationData("new_armature"), animation),
              "its animation data, held by the data manager under its name")
      t.equal(animation:getMovementCount(), 0, "no movements")
      t.equal(next(armature:getBoneDic()), nil, "no bones")
      local hand = ccs.Bone:create("hand")
      armature:addBone(hand, "")
      t.check(rawequal(armature:getBone("hand"), hand), "a bone added by script")
      t.check(rawequal(hand:getTween():getAnimation(), armature:getAnimation()),
              "plays for the armature's animation")
    end
    local first, second = ccs.Armature:create(), ccs.Armature:create()
    t.check(not rawequal(first:getArmatureData(), second:getArmatureData()),
            "each armature made so has data of its own")
  end },

  { "a bone's blend function starts non-premultiplied; its skin draws as the armature's", function()
    t.close(ccs.Bone:create():getBlendFunc(), { src = 770, dst = 771 }, "a new bone's")
    local arm = ccs.Armature:create("rig"):getBone("arm")
    t.close(arm:getBlendFunc(), { src = 770, dst = 771 }, "a bone built from data")
    t.close(arm:getDisplayRenderNode():getBlendFunc(), { src = 1, dst = 771 },
            "its skin of a premultiplied texture keeps the armature's blend")
    local alone = ccs.Bone:create("alone")
    alone:addDisplay(ccs.Skin:create("fixtures/block.png"), 0)
    alone:changeDisplayWithIndex(0, false)
    t.close(alone:getDisplayRenderNode():getBlendFunc(), { src = 1, dst = 771 },
            "a bone of no armature: its skin as in an armature of the default blend")
  end },

  { "a sprite display that names no image shows an empty skin", function()
    local bone = ccs.Bone:create("plain")
    bone:addDisplay(ccs.SpriteDisplayData:create(), 0)
    bone:changeDisplayWithIndex(0, false)
    local skin = bone:getDisplayRenderNode()
    t.equal(tolua.type(skin), "ccs.Skin", "the display's node")
    t.check(rawequal(skin:getBone(), bone) and rawequal(skin:getParent(), bone), "on its bone")
    t.equal(bone:getDisplayRenderNodeType(), 0, "a sprite display")
    t.close(skin:getContentSize(), { width = 0, height = 0 }, "showing nothing")
  end },

  { "an armature added to a batch node has it as its batch node until it leaves", function()
    local batch, armature = ccs.BatchNode:create(), ccs.Armature:create("rig")
    local leave = {
      { function() batch:addChild(armature) end, function() batch:removeChild(armature) end },
      { function() batch:addChild(armature, 1, "named") end,
        function() armature:removeFromParent() end },
      { function() batch:addChild(armature, 2, 7) end, function() batch:removeAllChildren() end },
      { function() batch:addChild(armature, 3) end, function() batch:removeChildByTag(armature:getTag()) end },
    }
    for i, steps in ipairs(leave) do
      steps[1]()
      t.check(rawequal(armature:getBatchNode(), batch), "added, way " .. i)
      steps[2]()
      t.check(armature:getBatchNode() == nil and armature:getParent() == nil, "removed, way " .. i)
    end
    local node = cc.Node:create()
    node:addChild(armature)
    batch:addChild(armature)
    t.check(armature:getBatchNode() == nil, "an add refused (the armature has a parent) sets none")
    batch:addChild(cc.Sprite:create())
    t.equal(batch:getChildrenCount(), 1, "other nodes are its children as under any node")
  end },
})

-- A batch node that goes while an armature of it lives: the armature has no batch node then.
local kept = ccs.Armature:create("rig")
kept:retain()
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
t.at_frames({
  [2] = function()
    local batch = ccs.BatchNode:create()
    batch:addChild(kept)
    t.later(rawequal(kept:getBatchNode(), batch), "added to a batch node that nothing holds")
  end,
  [4] = function()
    t.later(kept:getParent() == nil and kept:getBatchNode() == nil,
            "the batch node gone, the armature has none")
    kept:release()
    t.done()
  end,
})
