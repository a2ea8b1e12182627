-- 3D sprites from a .obj model, their meshes and box (the sprite's own, detached when the sprite
-- goes), the sprite cache, animations and the asynchronous create (run with luarun --frames 4).

local MODEL = "fixtures/box.obj"

local function fails(fn, ...)
  local ok, err = pcall(fn, ...)
  return not ok and tostring(err) or nil
end

local function run(cases)
  for _, case in ipairs(cases) do
    local ok, err = pcall(case[2])
    if not ok then error(case[1] .. ": " .. tostring(err), 0) end
  end
end

local function near(a, b) return math.abs(a - b) <= 1e-4 end

run({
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
      assert(tolua.type(box) == "cc.AABB" and near(box._min.x, 10) and near(box._max.y, 4) and near(box._max.z, 6))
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
      assert(fails(function() cache:removeAllSprite3DData() end), "the old box detaches")
      assert(cc.Sprite3D:create(MODEL) ~= nil, "a new cache reads the model again")
    end },
  { "skeletons: no bone type, nil results", function()
      local s = cc.Sprite3D:create(MODEL)
      assert(s:getSkeleton() == nil and s:getAttachNode("hand") == nil)
      assert(tolua.type(cc.AttachNode:create(nil)) == "cc.AttachNode")
      assert(fails(function() cc.AttachNode:create(s) end))
    end },
  { "animations: none in .obj models; transition time", function()
      assert(cc.Animation3D:create(MODEL) == nil)
      assert(cc.Animate3D:create(nil) == nil, "no action without an animation")
      local t = cc.Animate3D:getTransitionTime()
      assert(cc.Animate3D:setTransitionTime(-1) == cc.Animate3D and cc.Animate3D:getTransitionTime() == t)
      cc.Animate3D:setTransitionTime(0.25)
      assert(cc.Animate3D:getTransitionTime() == 0.25)
      cc.Animate3D:setTransitionTime(t)
    end },
  { "bill-boards: modes and forms", function()
      local b = cc.BillBoard:create()
      assert(b:getMode() == 0)
      b:setMode(1)
      assert(b:getMode() == 1)
      assert(cc.BillBoard:create("missing.png") == nil)
      assert(cc.BillBoard:create("missing.png", { x = 0, y = 0, width = 1, height = 1 }) == nil)
      local err = fails(function() cc.BillBoard:create({}, {}) end)
      assert(err and err:find("cc.BillBoard:create has wrong number of arguments: 2, was expecting 2", 1, true), err)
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
local frames = 0
local entry
entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 2 then
    cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)
    assert(table.concat(loaded, ",") == "cc.Sprite3D,nil", table.concat(loaded, ","))
    assert(fails(function() return orphan_box:isEmpty() end), "the box of a sprite that is gone detaches")
  end
end, 0, false)
probe = newproxy(true)
getmetatable(probe).__gc = function()
  if frames < 2 then
    io.stderr:write("the frames did not run\n")
    os.exit(1)
  end
end
