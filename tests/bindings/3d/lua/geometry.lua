-- The 3D value classes: construction and its messages, properties read as fresh tables, and the
-- geometry of AABB, OBB and Ray. Each table row is one case; a failed case raises with its name.

local t = require("harness")

local function same(v, x, y, z) return t.near(v.x, x) and t.near(v.y, y) and t.near(v.z, z) end
local function v3(x, y, z) return { x = x, y = y, z = z } end

local errors = {
  { "AABB new with one argument", function() cc.AABB:new(v3(0, 0, 0)) end,
    "cc.AABB:AABB has wrong number of arguments: 1, was expecting 0 \n" },
  { "AABB new with a second vector that is no table", function() cc.AABB:new(v3(0, 0, 0), 5) end,
    "cc.AABB:AABB has wrong number of arguments: 2, was expecting 0 \n" },
  { "OBB new with three arguments", function() cc.OBB:new(1, 2, 3) end,
    "cc.OBB:OBB has wrong number of arguments: 3, was expecting 2 \n" },
  { "OBB new with nil for the box", function() cc.OBB:new(nil) end,
    "cc.OBB:OBB has wrong number of arguments: 1, was expecting 2 \n" },
  { "OBB new from points with a count that is no number",
    function() cc.OBB:new({ v3(0, 0, 0), v3(2, 2, 2) }, "two") end,
    "cc.OBB:OBB has wrong number of arguments: 2, was expecting 2 \n" },
  { "OBB getCorners with an empty table", function() cc.OBB:new():getCorners({}) end, "Table's len equal 0" },
  { "AABB reset counts", function() cc.AABB:new():reset(1) end,
    "cc.AABB:reset has wrong number of arguments: 1, was expecting 0 \n" },
  { "Ray new with one argument", function() cc.Ray:new(v3(0, 0, 0)) end,
    "cc.Ray:Ray has wrong number of arguments: 1, was expecting 0 \n" },
}
t.errors(errors)

t.run({
  { "properties are fresh tables; a table sets, a number does not", function()
      local box = cc.AABB:new(v3(1, 2, 3), v3(4, 5, 6))
      local a, b = box._min, box._min
      assert(a ~= b and same(a, 1, 2, 3))
      a.x = 100
      assert(box._min.x == 1, "changing a read table leaves the box")
      box._min = v3(0, 0, 0)
      assert(same(box._min, 0, 0, 0))
      box._min = 7
      assert(same(box._min, 0, 0, 0), "a number leaves the field")
    end },
  { "a property's getter and setter take only a live box of their class", function()
      local node = cc.Node:create()
      node:setPosition(3, 4)
      for _, box in ipairs({ cc.AABB:new(), cc.OBB:new(), cc.Ray:new() }) do
        local mt = getmetatable(box)
        for name, get in pairs(mt[".get"]) do
          assert(get(node, name) == nil and get(io.stdout, name) == nil, name)
          mt[".set"][name](node, v3(1e30, 1e30, 1e30))
        end
      end
      assert(node:getPositionX() == 3 and node:getPositionY() == 4 and node:getChildrenCount() == 0)
    end },
  { "AABB: empty by default, centre, containment, reset returns the box", function()
      local box = cc.AABB:new()
      assert(box:isEmpty())
      assert(box:set(v3(-1, -2, -3), v3(1, 2, 3)) == nil, "set returns no value")
      assert(not box:isEmpty() and same(box:getCenter(), 0, 0, 0))
      assert(box:containPoint(v3(1, 2, 3)) and box:containPoint(v3(0, 0, 0)) and not box:containPoint(v3(0, 2.1, 0)))
      assert(box:reset() == box and box:isEmpty())
    end },
  { "AABB transform: the box of the moved and scaled corners", function()
      local box = cc.AABB:new(v3(-1, -1, -1), v3(1, 1, 1))
      local m = { 2, 0, 0, 0,  0, 3, 0, 0,  0, 0, 1, 0,  10, 0, 0, 1 }
      assert(box:transform(m) == nil)
      assert(same(box._min, 8, -3, -1) and same(box._max, 12, 3, 1))
    end },
  { "AABB corners and points", function()
      local box = cc.AABB:new(v3(0, 0, 0), v3(1, 2, 3))
      local c = box:getCorners(nil)
      assert(#c == 8 and same(c[1], 0, 2, 3) and same(c[7], 0, 0, 0) and same(c[5], 1, 2, 0))
      box:updateMinMax({ v3(-5, 0, 0), v3(0, 9, 0) }, 2)
      assert(same(box._min, -5, 0, 0) and same(box._max, 1, 9, 3))
      box:updateMinMax({ v3(50, 50, 50) }, 10)  -- the count stops at the list's end
      assert(same(box._max, 50, 50, 50))
    end },
  { "OBB of an AABB, containment and corners", function()
      local obb = cc.OBB:new(cc.AABB:new(v3(0, 0, 0), v3(2, 4, 6)))
      assert(same(obb._center, 1, 2, 3) and same(obb._extents, 1, 2, 3) and same(obb._xAxis, 1, 0, 0))
      assert(obb:containPoint(v3(2, 4, 6)) and not obb:containPoint(v3(2.1, 0, 0)))
      local empties = {}
      for i = 1, 8 do empties[i] = {} end
      local c = obb:getCorners(empties)
      assert(#c == 8 and same(c[1], 0, 4, 6) and same(c[7], 0, 0, 0))
    end },
  { "OBB getCorners with fewer than eight entries still gets eight corners", function()
      local c = cc.OBB:new(cc.AABB:new(v3(0, 0, 0), v3(1, 1, 1))):getCorners({ {} })
      assert(#c == 8 and same(c[8], 0, 1, 0))
      local more = cc.OBB:new():getCorners({ {}, {}, {}, {}, {}, {}, {}, {}, v3(7, 8, 9) })
      assert(#more == 9 and same(more[9], 7, 8, 9), "entries past eight are the argument's own")
    end },
  { "OBB rotated a quarter turn: containment and the separating axes", function()
      local obb = cc.OBB:new()
      obb:set(v3(0, 0, 0), v3(0, 1, 0), v3(-1, 0, 0), v3(0, 0, 1), v3(3, 1, 1))  -- long along y
      assert(obb:containPoint(v3(0, 2.5, 0)) and not obb:containPoint(v3(2.5, 0, 0)))
      local other = cc.OBB:new(cc.AABB:new(v3(-0.5, 2.5, -0.5), v3(0.5, 3.5, 0.5)))
      assert(obb:intersects(other), "overlapping at the long end")
      other = cc.OBB:new(cc.AABB:new(v3(1.5, -0.5, -0.5), v3(2.5, 0.5, 0.5)))
      assert(not obb:intersects(other), "apart across the short side")
      assert(obb:intersects(nil) == nil, "nil is no box")
    end },
  { "OBB transform moves the centre and scales the extents", function()
      local obb = cc.OBB:new(cc.AABB:new(v3(-1, -1, -1), v3(1, 1, 1)))
      obb:transform({ 2, 0, 0, 0,  0, 2, 0, 0,  0, 0, 2, 0,  5, 0, 0, 1 })
      assert(same(obb._center, 5, 0, 0) and same(obb._extents, 2, 2, 2) and same(obb._xAxis, 1, 0, 0))
    end },
  { "OBB of points", function()
      local obb = cc.OBB:new({ v3(0, 0, 0), v3(4, 2, 0), v3(2, 6, 2) }, 3)
      assert(same(obb._center, 2, 3, 1) and same(obb._extents, 2, 3, 1))
    end },
  { "Ray: direction normalised, hits and misses", function()
      local ray = cc.Ray:new(v3(-10, 0, 0), v3(5, 0, 0))
      assert(same(ray._direction, 1, 0, 0))
      local box = cc.OBB:new(cc.AABB:new(v3(-1, -1, -1), v3(1, 1, 1)))
      assert(ray:intersects(box) == true)
      ray:set(v3(-10, 5, 0), v3(1, 0, 0))
      assert(ray:intersects(box) == false, "passes above")
      ray:set(v3(10, 0, 0), v3(1, 0, 0))
      assert(ray:intersects(box) == false, "points away")
      ray:set(v3(0, 0, 0), v3(0, 1, 0))
      assert(ray:intersects(box) == true, "from inside")
      assert(ray:intersects(nil) == nil)
    end },
  { "Ray against a rotated box", function()
      local obb = cc.OBB:new()
      local s = math.sqrt(0.5)
      obb:set(v3(0, 0, 0), v3(s, s, 0), v3(-s, s, 0), v3(0, 0, 1), v3(2, 0.1, 0.1))  -- thin, along the diagonal
      local ray = cc.Ray:new(v3(1, 1.3, -5), v3(0, 0, 1))
      assert(ray:intersects(obb) == false, "beside the diagonal")
      ray:set(v3(1, 1, -5), v3(0, 0, 1))
      assert(ray:intersects(obb) == true, "on the diagonal")
      ray:transform({ 1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 3, 0, 1 })
      assert(same(ray._origin, 1, 4, -5) and ray:intersects(obb) == false, "moved off by a transform")
    end },
  { "degenerate rays and boxes: NaN hits nothing, zero sizes and parallel rays keep their answer", function()
      local nan = 0 / 0
      local function obb(center, extents)
        local box = cc.OBB:new()
        box:set(center, v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1), extents)
        return box
      end
      local unit = obb(v3(0, 0, 0), v3(1, 1, 1))
      local rays = {
        { "NaN direction", v3(50, 50, 50), v3(nan, nan, nan), unit, false },
        { "NaN origin", v3(nan, 0, 0), v3(1, 0, 0), unit, false },
        { "NaN in one direction axis", v3(-5, 0, 0), v3(1, nan, 0), unit, false },
        { "NaN box centre", v3(0, 0, -5), v3(0, 0, 1), obb(v3(nan, 0, 0), v3(1, 1, 1)), false },
        { "NaN box extents", v3(0, 0, -5), v3(0, 0, 1), obb(v3(0, 0, 0), v3(1, nan, 1)), false },
        { "zero direction from outside", v3(5, 0, 0), v3(0, 0, 0), unit, false },
        { "zero direction from inside", v3(0.5, 0, 0), v3(0, 0, 0), unit, true },
        { "parallel beside a face", v3(-5, 2, 0), v3(1, 0, 0), unit, false },
        { "parallel along a face", v3(-5, 1, 0), v3(1, 0, 0), unit, true },
        { "through a flat box", v3(0, 0, -5), v3(0, 0, 1), obb(v3(0, 0, 0), v3(1, 1, 0)), true },
      }
      for _, r in ipairs(rays) do
        t.equal(cc.Ray:new(r[2], r[3]):intersects(r[4]), r[5], r[1])
      end
      local nan_box = obb(v3(nan, 0, 0), v3(1, 1, 1))
      t.equal(unit:intersects(nan_box), false, "a box against a NaN box")
      t.equal(nan_box:intersects(unit), false, "a NaN box against a box")
      t.equal(nan_box:containPoint(v3(0, 0, 0)), false, "a NaN box holds no point")
      t.equal(unit:intersects(obb(v3(0, 0, 0), v3(0, 0, 0))), true, "a box holds a point box at its centre")
    end },
  { "owned values are collected", function()
      for _ = 1, 200 do cc.AABB:new() cc.OBB:new() cc.Ray:new() end
      collectgarbage()
      collectgarbage()
    end },
})
