-- The armature and armature-data rows that depart from the plain pattern: count texts (the
-- overloaded statics without a line end), defaults, overload orders, the hand-written keys with
-- their own texts, and values read back through the engine. Each table row is one case.

local t = require("harness")

local manager = ccs.ArmatureDataManager:getInstance()
local anim = ccs.Armature:create():getAnimation()
local bone = ccs.Bone:create("b")

-- Errors: each call must raise exactly this text (after the position prefix).
local errors = {
  { "play counts, naming 1", function() anim:play("a", 1, 2, 3) end,
    "ccs.ArmatureAnimation:play has wrong number of arguments: 4, was expecting 1 \n" },
  { "playWithIndexes reads an array", function() anim:playWithIndexes(5) end,
    "invalid arguments in function 'lua_cocos2dx_studio_ArmatureAnimation_playWithIndexes'" },
  { "Armature create falls through to the count text", function() ccs.Armature:create("x", 5) end,
    "ccs.Armature:create has wrong number of arguments: 2, was expecting 2" },
  { "Bone create names 0", function() ccs.Bone:create(1, 2) end,
    "ccs.Bone:create has wrong number of arguments: 2, was expecting 0" },
  { "Skin create names 0", function() ccs.Skin:create({}) end,
    "ccs.Skin:create has wrong number of arguments: 1, was expecting 0" },
  { "Armature init names 2", function() ccs.Armature:create():init(1, 2, 3) end,
    "ccs.Armature:init has wrong number of arguments: 3, was expecting 2 \n" },
  { "addArmatureFileInfo names 1", function() manager:addArmatureFileInfo("a", "b") end,
    "ccs.ArmatureDataManager:addArmatureFileInfo has wrong number of arguments: 2, was expecting 1 \n" },
  { "addArmatureData names 2", function() manager:addArmatureData("a") end,
    "ccs.ArmatureDataManager:addArmatureData has wrong number of arguments: 1, was expecting 2 \n" },
  { "containPoint with texts", function() ccs.DisplayManager:create(bone):containPoint("a", "b") end,
    "ccs.DisplayManager:containPoint has wrong number of arguments: 2, was expecting 1 \n" },
  { "static changeDisplayToTexture counts", function() ccs.DisplayData:changeDisplayToTexture("a", "b") end,
    "ccs.DisplayData:changeDisplayToTexture has wrong number of arguments: 2, was expecting 1\n " },
  { "constructor count names the class", function() ccs.AnimationData:new(1) end,
    "ccs.AnimationData:AnimationData has wrong number of arguments: 1, was expecting 0 \n" },
  { "setColor reads a colour", function() ccs.BaseData:create():setColor(5) end,
    "invalid arguments in function 'lua_cocos2dx_studio_BaseData_setColor'" },
  { "FrameData copy refuses a contour", function() ccs.FrameData:create():copy(ccs.ContourData:create()) end,
    "invalid arguments in function 'lua_cocos2dx_studio_FrameData_copy'" },
  { "movement handler counts", function() anim:setMovementEventCallFunc(1, 2) end,
    "'setMovementEventCallFunc' function of ArmatureAnimation has wrong number of arguments: 2, was expecting 1\n" },
  { "frame handler counts", function() anim:setFrameEventCallFunc() end,
    "'setFrameEventCallFunc' function of ArmatureAnimation has wrong number of arguments: 0, was expecting 1\n" },
  { "bone flag getter: two blanks", function() bone:getIgnoreMovementBoneData(1) end,
    "'getIgnoreMovementBoneData' function of Bone  has wrong number of arguments: 1, was expecting 0\n" },
  { "bone flag setter: two blanks", function() bone:setIgnoreMovementBoneData() end,
    "'setIgnoreMovementBoneData' function of Bone  has wrong number of arguments: 0, was expecting 1\n" },
  { "async load counts", function() manager:addArmatureFileInfoAsync("a", "b", function() end) end,
    "'addArmatureFileInfoAsync' function of ArmatureDataManager has wrong number of arguments: 3, was expecting 2\n" },
  { "a method on a dead or foreign object", function() ccs.Bone.getTween(cc.Node:create()) end,
    "invalid arguments in function 'lua_cocos2dx_studio_Bone_getTween'" },
}
t.errors(errors, t.fails_ending)

t.run({
  { "the animation is no Ref: no retain, not a cc.Ref", function()
      assert(anim.retain == nil)
      assert(not tolua.iskindof(anim, "cc.Ref") and tolua.iskindof(anim, "ccs.ProcessBase"))
    end },
  { "setters return their object; flags read back", function()
      assert(rawequal(bone:setBlendDirty(true), bone) and bone:isBlendDirty() == true)
      bone:setIgnoreMovementBoneData(0)
      assert(bone:getIgnoreMovementBoneData() == true and bone:isIgnoreMovementBoneData() == true)
      bone:setIgnoreMovementBoneData(nil)
      assert(bone:getIgnoreMovementBoneData() == false)
    end },
  { "colour fractions truncate, missing fields are 0", function()
      local data = ccs.BaseData:create()
      data:setColor({ r = 10, g = 1.9 })
      local c = data:getColor()
      assert(c.r == 10 and c.g == 1 and c.b == 0 and c.a == 0)
    end },
  { "changeDisplayToTexture drops the extension", function()
      assert(ccs.DisplayData:changeDisplayToTexture("hero/arm.png") == "hero/arm")
    end },
  { "data containers give back what was added", function()
      local movement, boneMovement, frame = ccs.MovementData:create(), ccs.MovementBoneData:create(), ccs.FrameData:create()
      boneMovement:addFrameData(frame)
      assert(rawequal(boneMovement:getFrameData(0), frame) and boneMovement:getFrameData(1) == nil)
      local animation = ccs.AnimationData:create()
      animation:addMovement(movement)
      assert(animation:getMovementCount() == 1)
      local skeleton, boneData = ccs.ArmatureData:create(), ccs.BoneData:create()
      boneData:addDisplayData(ccs.SpriteDisplayData:create())
      assert(tolua.type(boneData:getDisplayData(0)) == "ccs.SpriteDisplayData")
      skeleton:addBoneData(boneData)
      assert(rawequal(skeleton:getBoneData(""), boneData))
    end },
  { "records added by hand are kept by name and removed", function()
      local data = ccs.ArmatureData:create()
      manager:addArmatureData("handmade", data)
      assert(rawequal(manager:getArmatureDatas().handmade, data))
      manager:removeArmatureData("handmade")
      assert(manager:getArmatureData("handmade") == nil)
    end },
  { "a bone pushed through two paths is one value", function()
      local armature = ccs.Armature:create()
      local b = ccs.Bone:create("solo")
      armature:addBone(b, "")
      assert(rawequal(armature:getBone("solo"), b) and rawequal(armature:getBoneDic().solo, b))
      assert(rawequal(b:getArmature(), armature))
      armature:removeBone(b, true)
      assert(armature:getBone("solo") == nil and next(armature:getBoneDic()) == nil)
    end },
  { "displays: a node display shows, -1 hides, a bone cannot show its ancestor", function()
      local b, node = ccs.Bone:create("d"), cc.Node:create()
      b:addDisplay(node, 0)
      b:changeDisplayWithIndex(0, false)
      assert(rawequal(b:getDisplayRenderNode(), node) and rawequal(node:getParent(), b))
      b:changeDisplayWithIndex(-1, false)
      assert(b:getDisplayRenderNode() == nil and node:getParent() == nil)
      b:addDisplay(b, 1)
      assert(b:getDisplayManager():getCurrentDisplayIndex() == -1)
    end },
  { "a bone never becomes its own ancestor", function()
      local a, b, c = ccs.Bone:create("a"), ccs.Bone:create("b"), ccs.Bone:create("c")
      a:setParentBone(b)
      b:setParentBone(a)
      a:setParentBone(a)
      assert(b:getParentBone() == nil and rawequal(a:getParentBone(), b))
      a:addChildBone(c)
      assert(rawequal(c:getParentBone(), a))
      -- a child let go by its parent pointer alone is still in its parent's list
      local p, q = ccs.Bone:create("p"), ccs.Bone:create("q")
      p:addChildBone(q)
      q:setParentBone(nil)
      q:addChildBone(p)
      assert(p:getParentBone() == nil)
      ccs.Armature:create():addBone(p, "")
    end },
  { "changeBoneParent moves a bone with its display; never under itself", function()
      manager:addArmatureFileInfo("fixtures/hero.json")
      local hero = ccs.Armature:create("hero")
      local body, arm = hero:getBone("body"), hero:getBone("arm")
      local function place(b)  -- parent bone's name, display shown
        local parent = b:getParentBone()
        return (parent and parent:getName() or "-") .. " " .. b:getDisplayManager():getCurrentDisplayIndex()
      end
      for _, case in ipairs({
        { arm, "", "- 0", "- 0" },          -- to the top
        { arm, "body", "body 0", "- 0" },   -- back under body
        { body, "arm", "body 0", "- 0" },   -- under its own child: refused
        { arm, "arm", "body 0", "- 0" },    -- under itself: refused
      }) do
        hero:changeBoneParent(case[1], case[2])
        t.equal(place(arm) .. " / " .. place(body), case[3] .. " / " .. case[4],
                case[1]:getName() .. " to '" .. case[2] .. "'")
      end
    end },
  { "a bone never holds the armature it belongs to, or one holding it", function()
      -- the movement of long.json scales its speed by 1e12 on the way to child armatures
      ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/long.json")
      local outer, inner = ccs.Armature:create("long"), ccs.Armature:create("long")
      outer:getAnimation():play("m")
      local bone = outer:getBone("b")
      bone:setChildArmature(outer)
      assert(bone:getChildArmature() == nil)
      bone:setChildArmature(inner)
      inner:getBone("b"):setChildArmature(outer)
      assert(rawequal(bone:getChildArmature(), inner) and inner:getBone("b"):getChildArmature() == nil)
      outer:getAnimation():setSpeedScale(2)
      assert(outer:getAnimation():getSpeedScale() == 2)
    end },
  { "containPoint: numbers and a point", function()
      local dm = ccs.DisplayManager:create(ccs.Bone:create())
      assert(dm:containPoint(1, 2) == false and dm:containPoint({ x = 1, y = 2 }) == false)
    end },
  { "play of an unknown movement keeps the animation idle", function()
      anim:play("nothing")
      assert(anim:getCurrentMovementID() == "")
    end },
})
