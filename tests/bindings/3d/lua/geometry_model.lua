-- cc.AABB, cc.OBB, cc.Ray and cameras against a plain model of their geometry, over seeded random
-- boxes, points, rays, rigid matrices (rotation, uniform scale, translation) and cameras. Every
-- field is read back through the properties; a boolean is compared only where the model's answer
-- is not within rounding of its boundary.

local t = require("harness")
local seeded = require("seeded")

local EPS = 2e-3

-- ---- vectors and matrices (column-major 4x4, as scripts hand them over)

local function v3(x, y, z) return { x = x, y = y, z = z } end
local function add(a, b) return v3(a.x + b.x, a.y + b.y, a.z + b.z) end
local function sub(a, b) return v3(a.x - b.x, a.y - b.y, a.z - b.z) end
local function mul(a, s) return v3(a.x * s, a.y * s, a.z * s) end
local function dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
local function cross(a, b)
  return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end
local function len(a) return math.sqrt(dot(a, a)) end
local function unit(a)
  local l = len(a)
  return l > 0 and mul(a, 1 / l) or a
end

local function point_by(m, p, w)
  return v3(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * w,
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * w,
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * w)
end

-- A rotation about a random unit axis, scaled by s and moved by d.
local function rigid(g, s)
  local axis = unit(v3(g.int(-100, 100) + 0.5, g.int(-100, 100), g.int(-100, 100)))
  local a = g.int(0, 359) * math.pi / 180
  local c, sn, x, y, z = math.cos(a), math.sin(a), axis.x, axis.y, axis.z
  local r = {
    c + x * x * (1 - c), x * y * (1 - c) - z * sn, x * z * (1 - c) + y * sn,
    y * x * (1 - c) + z * sn, c + y * y * (1 - c), y * z * (1 - c) - x * sn,
    z * x * (1 - c) - y * sn, z * y * (1 - c) + x * sn, c + z * z * (1 - c),
  }
  -- r is row-major 3x3; the 4x4 is column-major.
  return { r[1] * s, r[4] * s, r[7] * s, 0, r[2] * s, r[5] * s, r[8] * s, 0,
           r[3] * s, r[6] * s, r[9] * s, 0, g.int(-50, 50), g.int(-50, 50), g.int(-50, 50), 1 }
end

local function vec(g, lo, hi)
  return v3(g.int(lo, hi) / 4, g.int(lo, hi) / 4, g.int(lo, hi) / 4)
end

local function check_vec(got, want, what)
  t.check(t.same(got, want, EPS * math.max(1, len(want))),
          what .. ": got " .. t.describe(got) .. ", expected " .. t.describe(want))
end

-- Compares a boolean unless the model's signed margin is within rounding of zero.
local function check_bool(got, want, margin, what)
  if math.abs(margin) < EPS then return end
  t.equal(got, want, what)
end

-- ---- the model

local BIG = 99999

local function box_corners(lo, hi)
  return {
    v3(lo.x, hi.y, hi.z), v3(lo.x, lo.y, hi.z), v3(hi.x, lo.y, hi.z), v3(hi.x, hi.y, hi.z),
    v3(hi.x, hi.y, lo.z), v3(hi.x, lo.y, lo.z), v3(lo.x, lo.y, lo.z), v3(lo.x, hi.y, lo.z),
  }
end

local function min_max(lo, hi, points)
  lo, hi = v3(lo.x, lo.y, lo.z), v3(hi.x, hi.y, hi.z)
  for _, p in ipairs(points) do
    for _, k in ipairs({ "x", "y", "z" }) do
      lo[k] = math.min(lo[k], p[k])
      hi[k] = math.max(hi[k], p[k])
    end
  end
  return lo, hi
end

-- Signed margin of a point inside [lo, hi]: positive inside, negative outside.
local function box_margin(lo, hi, p)
  local m = math.huge
  for _, k in ipairs({ "x", "y", "z" }) do m = math.min(m, p[k] - lo[k], hi[k] - p[k]) end
  return m
end

local function obb_model(center, axes, extents)
  return { center = center, axes = axes, extents = extents }
end

local function obb_corners(o)
  local x = mul(o.axes[1], o.extents.x)
  local y = mul(o.axes[2], o.extents.y)
  local z = mul(o.axes[3], o.extents.z)
  local c = o.center
  return {
    add(add(sub(c, x), y), z), add(sub(sub(c, x), y), z), add(sub(add(c, x), y), z),
    add(add(add(c, x), y), z), sub(add(add(c, x), y), z), sub(sub(add(c, x), y), z),
    sub(sub(sub(c, x), y), z), sub(add(sub(c, x), y), z),
  }
end

local function obb_margin(o, p)
  local d = sub(p, o.center)
  local e = { o.extents.x, o.extents.y, o.extents.z }
  local m = math.huge
  for i = 1, 3 do m = math.min(m, e[i] - math.abs(dot(d, o.axes[i]))) end
  return m
end

-- Separating axes: the margin is the smallest overlap of the projections over the 15 axes
-- (negative: a gap along some axis).
local function obb_overlap(a, b)
  local ca, cb = obb_corners(a), obb_corners(b)
  local axes = { a.axes[1], a.axes[2], a.axes[3], b.axes[1], b.axes[2], b.axes[3] }
  for i = 1, 3 do
    for j = 1, 3 do axes[#axes + 1] = cross(a.axes[i], b.axes[j]) end
  end
  local worst = math.huge
  for _, axis in ipairs(axes) do
    if len(axis) > 1e-3 then
      local n = unit(axis)
      local alo, ahi, blo, bhi = math.huge, -math.huge, math.huge, -math.huge
      for k = 1, 8 do
        alo, ahi = math.min(alo, dot(ca[k], n)), math.max(ahi, dot(ca[k], n))
        blo, bhi = math.min(blo, dot(cb[k], n)), math.max(bhi, dot(cb[k], n))
      end
      worst = math.min(worst, math.min(ahi, bhi) - math.max(alo, blo))
    end
  end
  return worst
end

-- Slab test of a ray against an oriented box in the box's frame; answers hit and a margin.
local function ray_obb(origin, dir, o)
  local d = sub(origin, o.center)
  local e = { o.extents.x, o.extents.y, o.extents.z }
  local lo, hi, margin = 0, math.huge, math.huge
  for i = 1, 3 do
    local p, v = dot(d, o.axes[i]), dot(dir, o.axes[i])
    if math.abs(v) < 1e-9 then
      margin = math.min(margin, math.abs(e[i] - math.abs(p)))
      if math.abs(p) > e[i] then return false, margin end
    else
      local t1, t2 = (-e[i] - p) / v, (e[i] - p) / v
      if t1 > t2 then t1, t2 = t2, t1 end
      lo, hi = math.max(lo, t1), math.min(hi, t2)
    end
  end
  -- The answer flips only where the entry and exit distances meet.
  return lo <= hi, math.min(margin, math.abs(hi - lo))
end

-- ---- the host's values as the model's

local function obb_of(box)
  return obb_model(box._center, { box._xAxis, box._yAxis, box._zAxis }, box._extents)
end

local function random_obb(g)
  local m = rigid(g, 1)
  local axes = { point_by(m, v3(1, 0, 0), 0), point_by(m, v3(0, 1, 0), 0), point_by(m, v3(0, 0, 1), 0) }
  local o = obb_model(vec(g, -120, 120), axes, v3(g.int(1, 60) / 4, g.int(1, 60) / 4, g.int(1, 60) / 4))
  local box = cc.OBB:new()
  box:set(o.center, axes[1], axes[2], axes[3], o.extents)
  return box, o
end

local function random_aabb(g)
  local a, b = vec(g, -200, 200), vec(g, -200, 200)
  local lo, hi = min_max(a, a, { b })
  return cc.AABB:new(lo, hi), lo, hi
end

-- ---- cameras: projection, view, their product, the screen and the view volume

local function mat_mul(a, b)
  local r = {}
  for c = 0, 3 do
    for row = 1, 4 do
      local sum = 0
      for k = 0, 3 do sum = sum + a[k * 4 + row] * b[c * 4 + k + 1] end
      r[c * 4 + row] = sum
    end
  end
  return r
end

local function perspective(fov, aspect, near, far)
  local f = 1 / math.tan(fov * math.pi / 360)
  return { f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
           0, 0, 2 * far * near / (near - far), 0 }
end

local function orthographic(w, h, near, far)
  return { 2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 2 / (near - far), 0,
           -1, -1, (near + far) / (near - far), 1 }
end

-- The view from eye towards target: the camera's axes as rows, its position moved to the origin.
local function look_at(eye, target, up)
  local z = unit(sub(eye, target))
  local x = unit(cross(unit(up), z))
  local y = cross(z, x)
  return { x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
           -dot(x, eye), -dot(y, eye), -dot(z, eye), 1 }
end

local function clip_of(m, p)
  local c = {}
  for r = 1, 4 do c[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r] end
  return c
end

local function check_mat(got, want, what)
  for i = 1, 16 do
    t.check(t.near(got[i], want[i], EPS * math.max(1, math.abs(want[i]))),
            what .. " [" .. i .. "]: got " .. tostring(got[i]) .. ", expected " .. want[i])
  end
end

local SEEDS = 300

t.run({
  { "AABB: reset, isEmpty, center, corners, points, updateMinMax and transform", function()
      local g = seeded.generator(9001)
      for seed = 1, SEEDS do
        local what = "seed " .. seed
        local box, lo, hi = random_aabb(g)
        check_vec(box:getCenter(), mul(add(lo, hi), 0.5), what .. " center")
        t.equal(box:isEmpty(), false, what .. " isEmpty")
        local corners = box:getCorners(nil)
        local want = box_corners(lo, hi)
        for i = 1, 8 do check_vec(corners[i], want[i], what .. " corner " .. i) end
        for _ = 1, 4 do
          local p = vec(g, -220, 220)
          check_bool(box:containPoint(p), box_margin(lo, hi, p) >= 0, box_margin(lo, hi, p),
                     what .. " containPoint")
        end
        local points = {}
        for i = 1, g.int(0, 5) do points[i] = vec(g, -400, 400) end
        local take = g.int(0, #points + 2)
        box:updateMinMax(points, take)
        lo, hi = min_max(lo, hi, { unpack(points, 1, math.min(take, #points)) })
        check_vec(box._min, lo, what .. " updateMinMax min")
        check_vec(box._max, hi, what .. " updateMinMax max")
        local m = rigid(g, g.int(1, 4) / 2)
        box:transform(m)
        local moved = {}
        for i, c in ipairs(box_corners(lo, hi)) do moved[i] = point_by(m, c, 1) end
        lo, hi = min_max(v3(BIG, BIG, BIG), v3(-BIG, -BIG, -BIG), moved)
        check_vec(box._min, lo, what .. " transform min")
        check_vec(box._max, hi, what .. " transform max")
        t.equal(box:reset(), box, what .. " reset answers the box")
        check_vec(box._min, v3(BIG, BIG, BIG), what .. " reset min")
        check_vec(box._max, v3(-BIG, -BIG, -BIG), what .. " reset max")
        t.equal(box:isEmpty(), true, what .. " reset box is empty")
      end
    end },
  { "OBB: from an AABB, corners, containPoint, separating-axis intersects and transform", function()
      local g = seeded.generator(4242)
      for seed = 1, SEEDS do
        local what = "seed " .. seed
        local aabb, lo, hi = random_aabb(g)
        local from = obb_of(cc.OBB:new(aabb))
        check_vec(from.center, mul(add(lo, hi), 0.5), what .. " center from the AABB")
        check_vec(from.extents, mul(sub(hi, lo), 0.5), what .. " extents from the AABB")
        local box, o = random_obb(g)
        local list = {}
        for i = 1, 10 do list[i] = v3(i, i, i) end
        local corners = box:getCorners(list)
        t.equal(#corners, 10, what .. " corners length")
        for i, c in ipairs(obb_corners(o)) do check_vec(corners[i], c, what .. " corner " .. i) end
        check_vec(corners[10], v3(10, 10, 10), what .. " entries after the corners")
        for _ = 1, 4 do
          local p = add(o.center, vec(g, -80, 80))
          local margin = obb_margin(o, p)
          check_bool(box:containPoint(p), margin >= 0, margin, what .. " containPoint")
        end
        local other, q = random_obb(g)
        local overlap = obb_overlap(o, q)
        check_bool(box:intersects(other), overlap >= 0, overlap, what .. " intersects")
        check_bool(other:intersects(box), overlap >= 0, overlap, what .. " intersects, swapped")
        local s = g.int(1, 6) / 2
        local m = rigid(g, s)
        box:transform(m)
        local moved = obb_of(box)
        check_vec(moved.center, point_by(m, o.center, 1), what .. " transform center")
        for i = 1, 3 do
          check_vec(moved.axes[i], unit(point_by(m, o.axes[i], 0)), what .. " transform axis " .. i)
        end
        check_vec(moved.extents, mul(o.extents, s), what .. " transform extents")
      end
    end },
  { "Ray: direction made unit, transform and intersects with an OBB", function()
      local g = seeded.generator(777)
      for seed = 1, SEEDS do
        local what = "seed " .. seed
        local origin, dir = vec(g, -300, 300), vec(g, -40, 40)
        if len(dir) == 0 then dir = v3(0, 0, 1) end
        local ray = cc.Ray:new(origin, dir)
        check_vec(ray._direction, unit(dir), what .. " direction")
        local m = rigid(g, g.int(1, 6) / 2)
        ray:transform(m)
        origin, dir = point_by(m, origin, 1), unit(point_by(m, dir, 0))
        check_vec(ray._origin, origin, what .. " transform origin")
        check_vec(ray._direction, dir, what .. " transform direction")
        local box, o = random_obb(g)
        -- Half the rays aim at the box's centre, so that hits are common.
        if g.chance(0.5) then
          dir = unit(sub(add(o.center, vec(g, -20, 20)), origin))
          ray:set(origin, dir)
        end
        local hit, margin = ray_obb(origin, dir, o)
        check_bool(ray:intersects(box), hit, margin, what .. " intersects")
      end
    end },
  { "degenerate values: a NaN gives no containment and no hit; zero sizes keep answering", function()
      local g = seeded.generator(555)
      local nan = 0 / 0
      local specials = { nan, 0, 1 / 0, -1 / 0 }
      -- A vector with one field replaced by a special value now and then.
      local function odd(lo, hi)
        local v = vec(g, lo, hi)
        if g.chance(0.3) then v[g.pick({ "x", "y", "z" })] = g.pick(specials) end
        return v
      end
      local function has_nan(...)
        for i = 1, select("#", ...) do
          local v = select(i, ...)
          if v.x ~= v.x or v.y ~= v.y or v.z ~= v.z then return true end
        end
        return false
      end
      for seed = 1, SEEDS do
        local what = "seed " .. seed
        local center, extents, p = odd(-40, 40), odd(0, 40), odd(-60, 60)
        local box = cc.OBB:new()
        box:set(center, v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1), extents)
        local other = cc.OBB:new()
        other:set(odd(-40, 40), v3(0, 1, 0), v3(-1, 0, 0), v3(0, 0, 1), odd(0, 40))
        local ray = cc.Ray:new(odd(-60, 60), odd(-8, 8))
        local aabb = cc.AABB:new(odd(-40, 0), odd(0, 40))
        local answers = { box:containPoint(p), box:intersects(other), ray:intersects(box),
                          aabb:containPoint(p) }
        for i, a in ipairs(answers) do t.equal(type(a), "boolean", what .. " answer " .. i) end
        if has_nan(center, extents, p) then t.equal(answers[1], false, what .. " NaN containPoint") end
        if has_nan(center, extents, other._center, other._extents) then
          t.equal(answers[2], false, what .. " NaN intersects")
        end
        if has_nan(center, extents, ray._origin, ray._direction) then
          t.equal(answers[3], false, what .. " NaN ray")
        end
        if has_nan(aabb._min, aabb._max, p) then t.equal(answers[4], false, what .. " NaN AABB") end
        aabb:transform(rigid(g, 1))
        box:transform(rigid(g, 1))
        ray:transform(rigid(g, 1))
      end
    end },
  { "Camera: projections, lookAt, view-projection, project and unproject, view volume", function()
      local g = seeded.generator(31337)
      local win = cc.Director:getInstance():getWinSize()
      for seed = 1, SEEDS do
        local what = "seed " .. seed
        local camera, projection
        local near, far = g.int(1, 40) / 4, g.int(60, 400)
        if g.chance(0.5) then
          local fov, aspect = g.int(20, 120), g.int(5, 30) / 10
          camera = cc.Camera:createPerspective(fov, aspect, near, far)
          projection = perspective(fov, aspect, near, far)
        else
          local w, h = g.int(50, 1000), g.int(50, 1000)
          near = -near
          camera = cc.Camera:createOrthographic(w, h, near, far)
          projection = orthographic(w, h, near, far)
        end
        check_mat(camera:getProjectionMatrix(), projection, what .. " projection")
        local eye, target = vec(g, -400, 400), vec(g, -400, 400)
        local up = g.pick({ v3(0, 1, 0), unit(vec(g, -40, 40)) })
        if len(sub(eye, target)) < 1 or len(cross(up, sub(eye, target))) < 1e-2 * len(sub(eye, target)) then
          up = v3(0, 1, 0)
          target = add(eye, v3(3, 0, 1))
        end
        camera:setPosition3D(eye)
        if up.y == 1 and up.x == 0 then camera:lookAt(target) else camera:lookAt(target, up) end
        local view = look_at(eye, target, up)
        check_mat(camera:getViewMatrix(), view, what .. " view")
        local vp = mat_mul(projection, view)
        check_mat(camera:getViewProjectionMatrix(), vp, what .. " view-projection")
        -- A point in front of the camera, on the screen and back.
        local forward = unit(sub(target, eye))
        local p = add(add(eye, mul(forward, g.int(2, 50))), vec(g, -20, 20))
        local depth = dot(forward, sub(p, eye))
        local got_depth = camera:getDepthInView({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p.x, p.y, p.z, 1 })
        t.check(t.near(got_depth, depth, EPS * math.max(1, math.abs(depth))),
                what .. " getDepthInView: got " .. got_depth .. ", expected " .. depth)
        local c = clip_of(vp, p)
        if c[4] > 1e-3 then
          local want = { x = (c[1] / c[4] + 1) / 2 * win.width, y = (1 - (c[2] / c[4] + 1) / 2) * win.height }
          local got = camera:project(p)
          t.check(t.near(got.x, want.x, EPS * math.max(1, math.abs(want.x))) and
                  t.near(got.y, want.y, EPS * math.max(1, math.abs(want.y))),
                  what .. " project: got " .. t.describe(got) .. ", expected " .. t.describe(want))
          local back = camera:unproject(v3(want.x, want.y, (c[3] / c[4] + 1) / 2))
          t.check(len(sub(back, p)) < 1e-2 * math.max(1, len(p)), what .. " unproject: got " ..
                  t.describe(back) .. ", expected " .. t.describe(p))
        end
        -- The view volume: a box wholly inside it is seen, one wholly past one of its planes is not.
        local lo, hi = min_max(p, p, { add(p, vec(g, -40, 40)) })
        local inside, outside = true, false
        local clips = {}
        for i, corner in ipairs(box_corners(lo, hi)) do clips[i] = clip_of(vp, corner) end
        for axis = 1, 3 do
          for _, sign in ipairs({ 1, -1 }) do
            local all_out = true
            for _, k in ipairs(clips) do
              local d = k[4] + sign * k[axis]
              if d < 1e-2 then inside = false end
              if d > -1e-2 then all_out = false end
            end
            outside = outside or all_out
          end
        end
        if inside or outside then
          t.equal(camera:isVisibleInFrustum(cc.AABB:new(lo, hi)), inside, what .. " isVisibleInFrustum")
        end
      end
    end },
})
