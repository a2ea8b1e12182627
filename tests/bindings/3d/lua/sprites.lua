-- 3D sprites from a .obj model, their meshes and box (the sprite's own, detached when the sprite
-- goes), the sprite cache, animations and the asynchronous create (run with luarun --frames 4).

local t = require("harness")

local MODEL = "fixtures/box.obj"
local ARM = "../../stand-in/fixtures/3d/arm.json"


t.run({
  { "a model's meshes, vertex layout and box", function()
      local s = cc.Sprite3D:create(MODEL)
      assert(s and s:getMeshCount() == 2, "two objects, two meshes")
      local top, sides = s:getMeshByName("top"), s:getMeshByIndex(1)
      assert(top and sides and sides:getName() == "sides" and s:getMesh() == top)
      assert(top:getMeshVertexAttribCount() == 3 and top:getVertexSizeInBytes() == 32, "position, normal, uv")
      assert(sides:getMeshVertexAttribCount() == 1 and sides:getVertexSizeInBytes() == 12, "positions only")
      local a = top:getMeshVertexAttribute(2)
      assert(a.size == 2 and a.attribSizeBytes == 8)
      assert(s:getMeshByIndex(5) == nil and s:getMeshByName("none") == nil)
      s:setPosition3D({ x = 10, y = 0, z = 0 })
      local box = s:getAABB()
      assert(tolua.type(box) == "cc.AABB" and t.near(box._min.x, 10) and t.near(box._max.y, 4) and t.near(box._max.z, 6))
      assert(s:getAABB() == box, "the same box while it is referenced")
    end },
  { "a model that does not load makes no sprite", function()
      assert(cc.Sprite3D:create("fixtures/missing.obj") == nil)
      assert(cc.Sprite3D:create(5) == nil, "a number is read as a file name")
      assert(tolua.type(cc.Sprite3D:create()) == "cc.Sprite3D")
    end },
  { "blend functions: two numbers, a table, a failed read", function()
      local s = cc.Sprite3D:create(MODEL)
      assert(s:setBlendFunc(1, 771) == s)
      local b = s:getBlendFunc()
      assert(b.src == 1 and b.dst == 771 and s:getMesh():getBlendFunc().dst == 771)
      s:setBlendFunc({ src = 770, dst = 1 })
      assert(s:getBlendFunc().src == 770)
      assert(select("#", s:setBlendFunc(1, "x")) == 0, "a failed read returns nothing")
    end },
  { "sprite cache: one box, detached after destroyInstance", function()
      local cache = cc.Sprite3DCache:getInstance()
      assert(cc.Sprite3DCache:getInstance() == cache)
      cache:removeSprite3DData(MODEL)
      cache:removeAllSprite3DData()
      assert(cc.Sprite3DCache:destroyInstance() == cc.Sprite3DCache)
      t.error_of(function() cache:removeAllSprite3DData() end)
      assert(cc.Sprite3D:create(MODEL) ~= nil, "a new cache reads the model again")
    end },
  { "skeletons: no bone type, nil results", function()
      local s = cc.Sprite3D:create(MODEL)
      assert(s:getSkeleton() == nil and s:getAttachNode("hand") == nil)
      assert(tolua.type(cc.AttachNode:create(nil)) == "cc.AttachNode")
      t.error_of(function() cc.AttachNode:create(s) end)
    end },
  { "attach nodes: one per bone while on the sprite, a new one once taken off it", function()
      local s = cc.Sprite3D:create(ARM)
      local arm = s:getAttachNode("arm")
      assert(tolua.type(arm) == "cc.AttachNode" and arm:getParent() == s and s:getAttachNode("arm") == arm)
      t.close(arm:getPosition3D(), { x = 5, y = 10, z = 0 }, "placed at the bone")
      assert(s:getAttachNode("none") == nil and s:getAttachNode("arm\0x") == nil, "no such bone")
      for _, take_off in ipairs({ function() s:removeAllChildren() end, function(node) s:removeChild(node) end }) do
        local old = s:getAttachNode("arm")
        take_off(old)
        local new = s:getAttachNode("arm")
        assert(new ~= old and new:getParent() == s, "a node that left the sprite no longer follows its bone there")
        t.close(new:getPosition3D(), { x = 5, y = 10, z = 0 })
      end
      assert(s:removeAttachNode("arm") == s and #s:getChildren() == 0)
      assert(s:getAttachNode("arm") ~= arm and s:removeAllAttachNode() == s and #s:getChildren() == 0)
    end },
  { "animations: none in .obj models; transition time", function()
      assert(cc.Animation3D:create(MODEL) == nil)
      assert(cc.Animate3D:create(nil) == nil, "no action without an animation")
      local saved = cc.Animate3D:getTransitionTime()
      assert(cc.Animate3D:setTransitionTime(-1) == cc.Animate3D and cc.Animate3D:getTransitionTime() == saved)
      cc.Animate3D:setTransitionTime(0.25)
      assert(cc.Animate3D:getTransitionTime() == 0.25)
      cc.Animate3D:setTransitionTime(saved)
    end },
  { "bill-boards: modes and forms", function()
      local b = cc.BillBoard:create()
      assert(b:getMode() == 0)
      t.close(b:getAnchorPoint(), { x = 0.5, y = 0.5 }, "a bill-board without a file is a sprite: anchored at its centre")
      b:setMode(1)
      assert(b:getMode() == 1)
      assert(cc.BillBoard:create("missing.png") == nil)
      assert(cc.BillBoard:create("missing.png", { x = 0, y = 0, width = 1, height = 1 }) == nil)
      t.fails("cc.BillBoard:create has wrong number of arguments: 2, was expecting 2", function() cc.BillBoard:create({}, {}) end)
    end },
})

-- The box of a sprite that is gone (after this frame) detaches; checked on a later frame.
local orphan_box = cc.Sprite3D:create(MODEL):getAABB()
assert(not orphan_box:isEmpty())

-- ---- createAsync: the handler runs once, on a later frame, with the sprite or nil
local loaded = {}
assert(cc.Sprite3D:createAsync(MODEL, function(s) loaded[#loaded + 1] = tolua.type(s) end) == cc.Sprite3D)
cc.Sprite3D:createAsync("fixtures/missing.obj", function(s) loaded[#loaded + 1] = tostring(s) end)
cc.Sprite3D:createAsync(MODEL, "missing.png", 5)  -- no function: the load runs, nothing is called
assert(#loaded == 0, "not before the next frame")
t.at_frames({ [2] = function()
  t.equal(table.concat(loaded, ","), "cc.Sprite3D,nil", "loaded")
  t.error_of(function() return orphan_box:isEmpty() end)
  t.done()
end })
