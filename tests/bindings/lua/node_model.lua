-- Nodes seen from scripts against a model of their rules, over seeded random trees and random
-- runs of tree operations.
--
-- Geometry: a node maps a point p of its own space to its parent's as
--   origin + R * S * K * (p - anchorInPoints)
-- where origin is the position (plus the anchor in points when the anchor is ignored for the
-- position) and the position z, R turns the x axis by the y rotation skew and the y axis by the
-- x rotation skew (clockwise, degrees) and turns about x then y (the 3D rotation; a quaternion
-- sets the turns about x, y and z it makes, in that order), S scales x, y
-- and z, and K skews (tan skewX moves x by y, tan skewY moves y by x); an additional transform
-- is applied first. The world transform is the parent chain's product; the bounding box is the
-- box around the content rectangle in the parent's space.
--
-- Order: children keep the order of arrival until they are sorted; sorting orders them by local
-- z order, then by arrival; a new local z order (or a reorder) makes the child the last to have
-- arrived. Lookups answer the first child of the list; names are searched as paths of regular
-- expressions ("//" from every node of the subtree, "/.." from the parent).
-- Ownership: a parent holds each child of its list once, a parent set directly holds nothing, and
-- the action manager holds a node while it has actions.
-- Cleanup stops the actions of the removed subtree. A node runs while a running scene holds it.

local t = require("harness")

local rad = math.pi / 180

-- ---- matrices: 16 numbers, column by column (index 1 + column * 4 + row)

local function identity()
  return { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }
end

local function mul(a, b)
  local m = {}
  for c = 0, 3 do
    for r = 0, 3 do
      local s = 0
      for k = 0, 3 do s = s + a[1 + k * 4 + r] * b[1 + c * 4 + k] end
      m[1 + c * 4 + r] = s
    end
  end
  return m
end

local function translation(x, y, z)
  local m = identity()
  m[13], m[14], m[15] = x, y, z
  return m
end

local function from_columns(xa, ya, za)
  return { xa[1], xa[2], xa[3], 0, ya[1], ya[2], ya[3], 0, za[1], za[2], za[3], 0, 0, 0, 0, 1 }
end

-- Inverse of an affine 4x4 (last row 0 0 0 1) by cofactors of the 3x3 part.
local function inverse(m)
  local a, b, c = m[1], m[5], m[9]
  local d, e, f = m[2], m[6], m[10]
  local g, h, i = m[3], m[7], m[11]
  local A, B, C = e * i - f * h, f * g - d * i, d * h - e * g
  local det = a * A + b * B + c * C
  local r = {
    A / det, B / det, C / det, 0,
    (c * h - b * i) / det, (a * i - c * g) / det, (b * g - a * h) / det, 0,
    (b * f - c * e) / det, (c * d - a * f) / det, (a * e - b * d) / det, 0,
    0, 0, 0, 1,
  }
  local tx, ty, tz = m[13], m[14], m[15]
  for row = 0, 2 do
    r[13 + row] = -(r[1 + row] * tx + r[5 + row] * ty + r[9 + row] * tz)
  end
  return r
end

-- Far from singular: the 3x3 part's determinant against the product of its column lengths
-- (inverses of nearly singular transforms are compared only where floats can agree).
local function sound(m)
  local function len(i) return math.sqrt(m[i] ^ 2 + m[i + 1] ^ 2 + m[i + 2] ^ 2) end
  local det = m[1] * (m[6] * m[11] - m[10] * m[7]) - m[5] * (m[2] * m[11] - m[10] * m[3])
    + m[9] * (m[2] * m[7] - m[6] * m[3])
  return math.abs(det) > 0.05 * len(1) * len(5) * len(9)
end

local function apply(m, x, y)
  return m[1] * x + m[5] * y + m[13], m[2] * x + m[6] * y + m[14]
end

local function affine_of(m)
  return { a = m[1], b = m[2], c = m[5], d = m[6], tx = m[13], ty = m[14] }
end

-- The 2D part of a matrix (what the affine forms keep of it).
local function flat(m)
  return { m[1], m[2], 0, 0, m[5], m[6], 0, 0, 0, 0, 1, 0, m[13], m[14], 0, 1 }
end

-- ---- the model of one node's transform

local position_of
local function local_transform(n)
  if n.custom then return n.custom end
  local ox, oy = position_of(n)
  local apx, apy = n.ax * n.w, n.ay * n.h
  if n.ignore then ox, oy = ox + apx, oy + apy end
  -- The 2D rotation with its skew forms.
  local rx, ry = n.rsx * rad, n.rsy * rad
  local r2 = from_columns({ math.cos(ry), -math.sin(ry), 0 }, { math.sin(rx), math.cos(rx), 0 },
    { 0, 0, 1 })
  -- Turns about x, then y.
  local cx, sx = math.cos(n.r3x * rad), math.sin(n.r3x * rad)
  local cy, sy = math.cos(n.r3y * rad), math.sin(n.r3y * rad)
  local about_x = from_columns({ 1, 0, 0 }, { 0, cx, sx }, { 0, -sx, cx })
  local about_y = from_columns({ cy, 0, -sy }, { 0, 1, 0 }, { sy, 0, cy })
  local scale = from_columns({ n.sx, 0, 0 }, { 0, n.sy, 0 }, { 0, 0, n.sz })
  local skew = from_columns({ 1, math.tan(n.kwy * rad), 0 }, { math.tan(n.kwx * rad), 1, 0 },
    { 0, 0, 1 })
  local m = mul(translation(ox, oy, n.z), mul(r2, mul(about_y, mul(about_x, mul(scale,
    mul(skew, translation(-apx, -apy, 0)))))))
  if n.additional then m = mul(m, n.additional) end
  return m
end

local function world_transform(n)
  local m = local_transform(n)
  local p = n.parent
  while p do
    m = mul(local_transform(p), m)
    p = p.parent
  end
  return m
end

-- The same through the 2D parts only (the affine forms).
local function world_affine(n)
  local m = flat(local_transform(n))
  local p = n.parent
  while p do
    m = mul(flat(local_transform(p)), m)
    p = p.parent
  end
  return m
end

-- ---- comparison

local function near(got, want)
  return type(got) == "number" and math.abs(got - want) <= 2e-3 * (1 + math.abs(want))
end

local function same_matrix(got, want, what)
  t.check(type(got) == "table" and #got == 16, what .. ": not a matrix")
  for i = 1, 16 do
    if not near(got[i], want[i]) then
      error(string.format("%s: element %d is %s, expected %.6g\ngot  %s\nwant %s", what, i,
        tostring(got[i]), want[i], t.describe(got), t.describe(want)), 2)
    end
  end
end

local function same_fields(got, want, what)
  for k, v in pairs(want) do
    if not near(got[k], v) then
      error(string.format("%s: %s is %s, expected %.6g (got %s)", what, k, tostring(got[k]), v,
        t.describe(got)), 2)
    end
  end
end

-- ---- seeded random trees of placed nodes

local seed = 20261217
local function random(lo, hi) return lo + (hi - lo) * math.random() end
local function pick(list) return list[math.random(#list)] end
local function sometimes(p) return math.random() < p end

-- The position a node stands at: a normalized position follows its parent's size.
function position_of(n)
  if n.norm and n.parent then return n.norm[1] * n.parent.w, n.norm[2] * n.parent.h end
  return n.x, n.y
end

local function fresh()
  return { x = 0, y = 0, z = 0, ax = 0, ay = 0, w = 0, h = 0, ignore = false, rsx = 0, rsy = 0,
           r3x = 0, r3y = 0, kwx = 0, kwy = 0, sx = 1, sy = 1, sz = 1 }
end

-- The setters: each changes the model as the node's rules say and calls the node. A value that
-- changes a property lets go of a transform set by hand.
local function changed(n, ...)
  local fields = { ... }
  return function(...)
    local values, any = { ... }, false
    for k, field in ipairs(fields) do
      if n[field] ~= values[k] then any = true end
      n[field] = values[k]
    end
    if any then n.custom = nil end
  end
end

local function factor() return pick({ -1, 1 }) * random(0.3, 2) end

local SETTERS = {
  function(node, n) -- content size, in its two forms
    local w, h = math.floor(random(0, 300)), math.floor(random(0, 300))
    if sometimes(0.5) then node:setContentSize(w, h) else node:setContentSize({ width = w, height = h }) end
    local had = n.w ~= w or n.h ~= h
    n.w, n.h = w, h
    -- A new size lets a hand-set transform go, and moves the children placed by share.
    if had then n.custom = nil end
    for _, c in ipairs(n.children) do
      if c.norm then
        local x, y = position_of(c)
        if x ~= c.placed_x or y ~= c.placed_y then c.custom = nil end
        c.placed_x, c.placed_y = x, y
      end
    end
  end,
  function(node, n) -- anchor
    local ax, ay = pick({ 0, 0.5, 1, random(-0.5, 1.5) }), pick({ 0, 0.5, 1, random(-0.5, 1.5) })
    if sometimes(0.5) then node:setAnchorPoint(ax, ay) else node:setAnchorPoint({ x = ax, y = ay }) end
    changed(n, "ax", "ay")(ax, ay)
  end,
  function(node, n) -- position, in its forms
    local x, y = random(-200, 200), random(-200, 200)
    -- Where it stands now is its position, when a share placed it.
    n.x, n.y = position_of(n)
    n.norm = nil
    local form = math.random(3)
    if form == 1 then node:setPosition(x, y)
    elseif form == 2 then node:setPosition({ x = x, y = y })
    else
      x = n.x
      node:setPositionY(y)
    end
    changed(n, "x", "y")(x, y)
  end,
  function(node, n) -- normalized position
    if n.custom then return end
    local nx, ny = random(-0.5, 1.5), random(-0.5, 1.5)
    node:setNormalizedPosition({ x = nx, y = ny })
    n.norm = { nx, ny }
    n.placed_x, n.placed_y = position_of(n)
    if not n.parent then n.placed_x, n.placed_y = nil, nil end
    if n.parent then n.x, n.y = position_of(n) end
  end,
  function(node, n) -- position z
    local z = random(-50, 50)
    node:setPositionZ(z)
    changed(n, "z")(z)
  end,
  function(node, n) -- the anchor ignored for the position, or not
    local ignore = sometimes(0.5)
    node:ignoreAnchorPointForPosition(ignore)
    changed(n, "ignore")(ignore)
  end,
  function(node, n) -- the rotation
    local r = random(-360, 360)
    node:setRotation(r)
    changed(n, "rsx", "rsy")(r, r)
  end,
  function(node, n) -- a rotation skew
    local r = random(-180, 180)
    if sometimes(0.5) then
      node:setRotationSkewX(r)
      changed(n, "rsx")(r)
    else
      node:setRotationSkewY(r)
      changed(n, "rsy")(r)
    end
  end,
  function(node, n) -- turns in depth, with the 2D rotation as the z of the 3D one
    local x, y, z = random(-80, 80), random(-80, 80), random(-180, 180)
    node:setRotation3D({ x = x, y = y, z = z })
    changed(n, "r3x", "r3y", "rsx", "rsy")(x, y, z, z)
  end,
  function(node, n) -- a rotation as a quaternion: the turns about x, then y, then z it makes
    local q = { random(-1, 1), random(-1, 1), random(-1, 1), random(-1, 1) }
    local len = math.sqrt(q[1] ^ 2 + q[2] ^ 2 + q[3] ^ 2 + q[4] ^ 2)
    local x, y, z, w = q[1] / len, q[2] / len, q[3] / len, q[4] / len
    if math.abs(2 * (w * y - z * x)) > 0.95 then return end -- near a quarter turn about y
    node:setRotationQuat({ x = x, y = y, z = z, w = w })
    local deg = 1 / rad
    local about_z = -math.atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)) * deg
    changed(n, "r3x", "r3y", "rsx", "rsy")(math.atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y)) * deg,
      math.asin(2 * (w * y - z * x)) * deg, about_z, about_z)
  end,
  function(node, n) -- skews, now and then along one axis alone
    local x, y = random(-45, 45), random(-45, 45)
    local alone = math.random(4)
    if alone == 1 then x = 0 elseif alone == 2 then y = 0 end
    node:setSkewX(x)
    node:setSkewY(y)
    changed(n, "kwx", "kwy")(x, y)
  end,
  function(node, n) -- scales, in their forms
    local form = math.random(3)
    if form == 1 then
      local f = factor()
      node:setScale(f)
      changed(n, "sx", "sy", "sz")(f, f, f)
    elseif form == 2 then
      local x, y = factor(), factor()
      node:setScale(x, y)
      changed(n, "sx", "sy")(x, y)
    else
      local x, y, z = factor(), factor(), factor()
      node:setScaleX(x)
      node:setScaleY(y)
      node:setScaleZ(z)
      changed(n, "sx", "sy", "sz")(x, y, z)
    end
  end,
  function(node, n) -- an additional transform: affine, or a matrix
    local m
    if sometimes(0.5) then
      local a = { a = random(0.5, 1.5), b = random(-0.5, 0.5), c = random(-0.5, 0.5),
                  d = random(0.5, 1.5), tx = random(-30, 30), ty = random(-30, 30) }
      m = from_columns({ a.a, a.b, 0 }, { a.c, a.d, 0 }, { 0, 0, 1 })
      m[13], m[14] = a.tx, a.ty
      node:setAdditionalTransform(a)
    else
      m = from_columns({ random(0.5, 1.5), random(-0.5, 0.5), random(-0.2, 0.2) },
        { random(-0.5, 0.5), random(0.5, 1.5), random(-0.2, 0.2) }, { 0, 0, random(0.5, 1.5) })
      m[13], m[14], m[15] = random(-30, 30), random(-30, 30), random(-30, 30)
      node:setAdditionalTransform(m)
    end
    n.additional, n.custom = m, nil
  end,
  function(node, n) -- a transform set by hand
    if n.norm then return end
    local m = from_columns({ random(0.5, 1.5), random(-0.5, 0.5), 0 },
      { random(-0.5, 0.5), random(0.5, 1.5), 0 }, { 0, 0, 1 })
    m[13], m[14], m[15] = random(-100, 100), random(-100, 100), random(-10, 10)
    node:setNodeToParentTransform(m)
    n.custom = m
  end,
}

local function check_node(node, n, what)
  same_matrix(node:getNodeToParentTransform(), local_transform(n), what .. " nodeToParent")
  if sound(local_transform(n)) then
    same_matrix(node:getParentToNodeTransform(), inverse(local_transform(n)), what .. " parentToNode")
  end
  local world = world_transform(n)
  same_matrix(node:getNodeToWorldTransform(), world, what .. " nodeToWorld")
  if sound(world) then
    same_matrix(node:getWorldToNodeTransform(), inverse(world), what .. " worldToNode")
    same_matrix(mat4_getInversed(node:getNodeToWorldTransform()), inverse(world), what .. " mat4_getInversed")
  end
  local flat_local = flat(local_transform(n))
  same_fields(node:getNodeToParentAffineTransform(), affine_of(flat_local), what .. " nodeToParent affine")
  if sound(flat_local) then
    same_fields(node:getParentToNodeAffineTransform(), affine_of(inverse(flat_local)),
      what .. " parentToNode affine")
  end
  local aw = world_affine(n)
  same_fields(node:getNodeToWorldAffineTransform(), affine_of(aw), what .. " nodeToWorld affine")
  -- The matrix globals on the same matrices.
  if n.parent then
    same_matrix(mat4_multiply(world_transform(n.parent), local_transform(n)), world, what .. " mat4_multiply")
  end
  local v = { x = random(-9, 9), y = random(-9, 9), z = random(-9, 9), w = pick({ 0, 1, random(-2, 2) }) }
  local want = {}
  for row = 1, 4 do
    want[row] = world[row] * v.x + world[4 + row] * v.y + world[8 + row] * v.z + world[12 + row] * v.w
  end
  same_fields(mat4_transformVector(world, v, {}), { x = want[1], y = want[2], z = want[3], w = want[4] },
    what .. " mat4_transformVector")
  same_fields(mat4_transformVector(world, v.x, v.y, v.z, v.w, {}), { x = want[1], y = want[2], z = want[3] },
    what .. " mat4_transformVector (x, y, z, w)")
  -- The box around the content rectangle in the parent's space.
  local xs, ys = {}, {}
  for _, corner in ipairs({ { 0, 0 }, { n.w, 0 }, { 0, n.h }, { n.w, n.h } }) do
    xs[#xs + 1], ys[#ys + 1] = apply(flat_local, corner[1], corner[2])
  end
  local x0, y0 = math.min(unpack(xs)), math.min(unpack(ys))
  same_fields(node:getBoundingBox(), { x = x0, y = y0, width = math.max(unpack(xs)) - x0,
    height = math.max(unpack(ys)) - y0 }, what .. " bounding box")
  -- Points both ways, with and without the anchor.
  local apx, apy = n.ax * n.w, n.ay * n.h
  same_fields(node:getAnchorPointInPoints(), { x = apx, y = apy }, what .. " anchor in points")
  local px, py = random(-100, 100), random(-100, 100)
  local wx, wy = apply(aw, px, py)
  same_fields(node:convertToWorldSpace({ x = px, y = py }), { x = wx, y = wy }, what .. " toWorld")
  wx, wy = apply(aw, px + apx, py + apy)
  same_fields(node:convertToWorldSpaceAR({ x = px, y = py }), { x = wx, y = wy }, what .. " toWorldAR")
  if not sound(aw) then return end
  same_fields(node:getWorldToNodeAffineTransform(), affine_of(inverse(aw)), what .. " worldToNode affine")
  local back = inverse(aw)
  local nx, ny = apply(back, px, py)
  same_fields(node:convertToNodeSpace({ x = px, y = py }), { x = nx, y = ny }, what .. " toNode")
  same_fields(node:convertToNodeSpaceAR({ x = px, y = py }), { x = nx - apx, y = ny - apy },
    what .. " toNodeAR")
  -- Touches at their location.
  local touch = cc.Touch:new()
  touch:setTouchInfo(0, px, py)
  local at = touch:getLocation()
  nx, ny = apply(back, at.x, at.y)
  same_fields(node:convertTouchToNodeSpace(touch), { x = nx, y = ny }, what .. " touch")
  same_fields(node:convertTouchToNodeSpaceAR(touch), { x = nx - apx, y = ny - apy }, what .. " touchAR")
end

-- Trees of up to six nodes whose properties are set in a random order, checked after every few
-- settings.
local function placement_runs(seeds)
  for s = 1, seeds do
    math.randomseed(seed + s)
    local nodes, models = {}, {}
    for i = 1, math.random(1, 6) do
      local node, n = cc.Node:create(), fresh()
      n.children = {}
      if i > 1 then
        local parent = math.random(i - 1)
        nodes[parent]:addChild(node)
        n.parent = models[parent]
        table.insert(n.parent.children, n)
      end
      nodes[i], models[i] = node, n
    end
    local done = {}
    for round = 1, 4 do
      for _ = 1, math.random(2, 8) do
        local i, set = math.random(#nodes), math.random(#SETTERS)
        SETTERS[set](nodes[i], models[i])
        done[#done + 1] = i .. ":" .. set
      end
      for i = 1, #nodes do
        local what = string.format("seed %d round %d node %d [%s]", s, round, i, table.concat(done, " "))
        local n = models[i]
        local x, y = position_of(n)
        same_fields(nodes[i]:getPosition3D(), { x = x, y = y, z = n.z }, what .. " position")
        if n.norm then same_fields(nodes[i]:getNormalizedPosition(), { x = n.norm[1], y = n.norm[2] }, what .. " normalized") end
        same_fields(nodes[i]:getRotation3D(), { x = n.r3x, y = n.r3y, z = n.rsx }, what .. " rotation")
        check_node(nodes[i], n, what)
      end
    end
  end
end

-- Rotations, scales and translations put together, taken apart again; cross products.
local function quat_mul(a, b)
  return { a[4] * b[1] + a[1] * b[4] + a[2] * b[3] - a[3] * b[2],
           a[4] * b[2] - a[1] * b[3] + a[2] * b[4] + a[3] * b[1],
           a[4] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[4],
           a[4] * b[4] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3] }
end

local function matrix_runs(seeds)
  for s = 1, seeds do
    math.randomseed(seed * 3 + s)
    local n = fresh()
    n.r3x, n.r3y = random(-80, 80), random(-80, 80)
    n.rsx = random(-180, 180)
    n.rsy = n.rsx
    n.sx, n.sy, n.sz = random(0.3, 2), random(0.3, 2), random(0.3, 2)
    n.x, n.y, n.z = random(-200, 200), random(-200, 200), random(-50, 50)
    local m = local_transform(n)
    local hx, hy, hz = n.r3x * rad / 2, n.r3y * rad / 2, -n.rsx * rad / 2
    local q = quat_mul({ 0, 0, math.sin(hz), math.cos(hz) },
      quat_mul({ 0, math.sin(hy), 0, math.cos(hy) }, { math.sin(hx), 0, 0, math.cos(hx) }))
    local what = "decompose seed " .. s
    local r = mat4_decompose(m, {}, {}, {})
    same_fields(r.scale, { x = n.sx, y = n.sy, z = n.sz }, what .. " scale")
    same_fields(r.translation, { x = n.x, y = n.y, z = n.z }, what .. " translation")
    local g = r.rotation
    local dot = g.x * q[1] + g.y * q[2] + g.z * q[3] + g.w * q[4]
    t.check(near(math.abs(dot), 1), string.format("%s rotation: got %s, expected +-{%g, %g, %g, %g}",
      what, t.describe(g), q[1], q[2], q[3], q[4]))
    local only = mat4_decompose(m, nil, {}, nil)
    t.check(only.scale == nil and only.translation == nil, what .. ": parts not asked for")
    local a = { x = random(-9, 9), y = random(-9, 9), z = random(-9, 9) }
    local b = { x = random(-9, 9), y = random(-9, 9), z = random(-9, 9) }
    local cross = { x = a.y * b.z - a.z * b.y, y = a.z * b.x - a.x * b.z, z = a.x * b.y - a.y * b.x }
    same_fields(vec3_cross(a, b), cross, what .. " vec3_cross")
    same_fields(vec3_cross(a, b, {}), cross, what .. " vec3_cross into a destination")
  end
end

placement_runs(200)
matrix_runs(200)
io.stdout:write("node model: placements agree\n")

-- ---- seeded random runs of tree operations

local TAGS = { -1, 1, 2, 3 }
local NAMES = { "", "a", "b", "ab", "c1" }
-- Search steps and what they match, written as Lua tests of the name.
local STEPS = {
  ["a"] = function(s) return s == "a" end,
  ["b"] = function(s) return s == "b" end,
  ["ab"] = function(s) return s == "ab" end,
  ["c1"] = function(s) return s == "c1" end,
  ["a.*"] = function(s) return s:match("^a") ~= nil end,
  ["[ab]+"] = function(s) return s:match("^[ab]+$") ~= nil end,
  [".*"] = function() return true end,
  ["c[0-9]"] = function(s) return s:match("^c%d$") ~= nil end,
  ["a|c1"] = function(s) return s == "a" or s == "c1" end,
  ["x"] = function() return false end,
}
local SEARCHES = { "a", "a.*", "[ab]+", ".*", "c[0-9]", "a|c1", "x", "//a", "//.*", "//[ab]+",
  "a/b", ".*/.*", "//a/.*", "//.*/c1", "b/..", ".*/..", "//a/..", "a/b/..", "//ab" }

-- What a search finds from node m, in order.
local function model_search(m, search)
  local whole = #search > 2 and search:sub(1, 2) == "//"
  local up = #search > 3 and search:sub(-3) == "/.."
  local path = search:sub(whole and 3 or 1, up and #search - 3 or #search)
  local steps = {}
  for step in (path .. "/"):gmatch("([^/]*)/") do steps[#steps + 1] = assert(STEPS[step], step) end
  local found = {}
  local function along(from, d)
    for _, child in ipairs(from.list) do
      if steps[d](child.name) then
        if d == #steps then found[#found + 1] = child else along(child, d + 1) end
      end
    end
  end
  local function everywhere(from)
    along(from, 1)
    for _, child in ipairs(from.list) do everywhere(child) end
  end
  local root = m
  if up then root = m.link end
  if not root then return found end
  if whole then everywhere(root) else along(root, 1) end
  return found
end

local function index_of(list, x)
  for i, v in ipairs(list) do if v == x then return i end end
end

-- Whether a is b or one of b's ancestors: by parent links, or by child lists (a child whose
-- parent link was cleared is still in its parent's list).
local function above(a, b)
  local function holds(n)
    for _, c in ipairs(n.list) do
      if c == b or holds(c) then return true end
    end
    return false
  end
  for up in function(_, n) return n and n.link end, nil, b do
    if up == a then return true end
  end
  return a == b or holds(a)
end

-- A walk down from a node reaches the children of its list that name it as parent, or none.
local function reaches(p, c) return c.link == p or c.link == nil end

-- With a running scene, the first node starts in it and no parent is set directly: a node runs
-- while the scene holds it through child lists, and answers the scene as its own.
local function run_operations(seeds, steps, scene)
  for s = 1, seeds do
    math.randomseed(seed * 7 + s + (scene and 1000 or 0))
    local nodes, models = {}, {}
    local arrival = 0
    for i = 1, 7 do
      nodes[i] = cc.Node:create()
      nodes[i]:retain() -- the run's own reference (on top of the pending autorelease)
      models[i] = { i = i, tag = -1, name = "", z = 0, arrival = 0, list = {}, retains = 0, actions = 0 }
    end
    local node_of = {}
    for i = 1, #nodes do node_of[models[i]] = nodes[i] end
    local holders = { unpack(models) }
    local top
    if scene then
      -- The scene's own children (its camera) are found by searches from the scene too.
      top = { i = 0, list = {} }
      for _, own in ipairs(scene:getChildren()) do
        local m = { name = own:getName(), list = {} }
        node_of[m] = own
        top.list[#top.list + 1] = m
      end
      top.list[#top.list + 1] = models[1]
      node_of[top] = scene
      holders[#holders + 1] = top
      scene:addChild(nodes[1])
      models[1].link = top
    end
    local function arrive(c)
      arrival = arrival + 1
      c.arrival = arrival
    end
    local function detach(p, c, cleanup)
      table.remove(p.list, index_of(p.list, c))
      c.link = nil
      if cleanup then
        local function stop(n)
          n.actions = 0
          for _, k in ipairs(n.list) do if reaches(n, k) then stop(k) end end
        end
        stop(c)
      end
    end
    local function cleanup_arg(call, ...)
      local flag = math.random(3)
      if flag == 1 then return true, call(...) end
      return flag == 2, call(..., flag == 2)
    end
    local log = {}
    local ops = {
      function(p, c) -- addChild in its four forms
        local form, z = math.random(4), math.random(-2, 2)
        -- A cycle is a script error; a child with a parent is refused (logged).
        local cycle, refused = above(c, p), c.link ~= nil
        local pn, cn = node_of[p], node_of[c]
        local args = { cn }
        if form == 1 then z = c.z else args[2] = z end
        if form == 3 then args[3] = pick(TAGS) end
        if form == 4 then args[3] = pick({ "a", "b", "ab", "c1" }) end
        local ok, err = pcall(pn.addChild, pn, unpack(args))
        if cycle then
          t.check(not ok and err:find("cannot be made a child", 1, true), "addChild of an ancestor: " .. tostring(err))
          return "addChild cycle"
        end
        t.check(ok, err)
        if refused then return "addChild refused" end
        if form == 3 then c.tag = args[3] end
        if form == 4 then c.name = args[3] end
        p.list[#p.list + 1] = c
        c.link, c.z = p, z
        arrive(c)
        return "addChild form " .. form
      end,
      function(_, c) -- setLocalZOrder
        local z = math.random(-2, 2)
        node_of[c]:setLocalZOrder(z)
        if z ~= c.z then
          c.z = z
          if c.link then arrive(c) end
        end
        return "setLocalZOrder " .. z
      end,
      function(p, c) -- reorderChild
        local z = math.random(-2, 2)
        node_of[p]:reorderChild(node_of[c], z)
        if c.link == p then
          c.z = z
          arrive(c)
        end
        return "reorderChild " .. z
      end,
      function(p, c) -- removeChild
        local cleanup = cleanup_arg(function(...) node_of[p]:removeChild(...) end, node_of[c])
        if index_of(p.list, c) then detach(p, c, cleanup) end
        return "removeChild"
      end,
      function(p) -- removeChildByTag
        local tag = pick(TAGS)
        local cleanup = cleanup_arg(function(...) node_of[p]:removeChildByTag(...) end, tag)
        for _, c in ipairs(p.list) do
          if c.tag == tag then detach(p, c, cleanup); break end
        end
        return "removeChildByTag " .. tag
      end,
      function(p) -- removeChildByName
        local name = pick(NAMES)
        local cleanup = cleanup_arg(function(...) node_of[p]:removeChildByName(...) end, name)
        for _, c in ipairs(p.list) do
          if name ~= "" and c.name == name then detach(p, c, cleanup); break end
        end
        return "removeChildByName " .. name
      end,
      function(_, c) -- removeFromParent
        local cleanup = true
        if sometimes(0.5) then node_of[c]:removeFromParent() else
          cleanup = sometimes(0.5)
          node_of[c]:removeFromParent(cleanup)
        end
        if c.link and index_of(c.link.list, c) then detach(c.link, c, cleanup) end
        return "removeFromParent"
      end,
      function(p) -- removeAllChildren
        local cleanup = true
        if sometimes(0.5) then node_of[p]:removeAllChildren() else
          cleanup = sometimes(0.5)
          node_of[p]:removeAllChildren(cleanup)
        end
        -- Children that name another parent only leave the list.
        while #p.list > 0 do
          if reaches(p, p.list[1]) then detach(p, p.list[1], cleanup) else table.remove(p.list, 1) end
        end
        return "removeAllChildren"
      end,
      function(p) -- sortAllChildren
        node_of[p]:sortAllChildren()
        table.sort(p.list, function(a, b) return a.z < b.z or (a.z == b.z and a.arrival < b.arrival) end)
        return "sortAllChildren"
      end,
      function(_, c) -- tags and names
        if sometimes(0.5) then
          c.tag = pick(TAGS)
          node_of[c]:setTag(c.tag)
        else
          c.name = pick(NAMES)
          node_of[c]:setName(c.name)
        end
        return "setTag/setName"
      end,
      function(_, c) -- retain and release
        if c.retains > 0 and sometimes(0.5) then
          node_of[c]:release()
          c.retains = c.retains - 1
        else
          node_of[c]:retain()
          c.retains = c.retains + 1
        end
        return "retain/release"
      end,
      function(p, c) -- a parent set directly, or cleared (a held child stays in its list)
        if c.link and sometimes(0.5) then
          node_of[c]:setParent(nil)
          c.link = nil
          return "setParent nil"
        end
        if c.link then return "kept" end
        local ok, err = pcall(node_of[c].setParent, node_of[c], node_of[p])
        if above(c, p) then
          t.check(not ok and err:find("cannot be made a child", 1, true), "setParent to a descendant: " .. tostring(err))
          return "setParent cycle"
        end
        t.check(ok, err)
        c.link = p
        return "setParent"
      end,
      function(_, c) -- an action to stop
        node_of[c]:runAction(cc.DelayTime:create(100))
        c.actions = c.actions + 1
        return "runAction"
      end,
    }
    for step = 1, steps do
      local p, c = pick(models), pick(models)
      local op = math.random(#ops)
      while scene and op == 12 do op = math.random(#ops) end
      log[#log + 1] = string.format("%d:%s(%d,%d)", op, ops[op](p, c), p.i, c.i)
      local what = string.format("seed %d step %d [%s]", s, step, table.concat(log, " ", math.max(1, #log - 6)))
      for i, m in ipairs(models) do
        local node = nodes[i]
        local children = node:getChildren()
        t.equal(#children, #m.list, what .. " count of " .. i)
        t.equal(node:getChildrenCount(), #m.list, what .. " getChildrenCount of " .. i)
        for k, child in ipairs(m.list) do
          t.check(children[k] == node_of[child], string.format("%s: child %d of %d", what, k, i))
        end
        t.check(node:getParent() == (m.link and node_of[m.link]), what .. " parent of " .. i)
        local held = 0
        for _, o in ipairs(holders) do
          for _, c in ipairs(o.list) do if c == m then held = held + 1 end end
        end
        -- The action manager holds a node while it has actions.
        local acting = m.actions > 0 and 1 or 0
        t.equal(node:getReferenceCount(), 2 + held + m.retains + acting, what .. " references of " .. i)
        t.equal(node:getLocalZOrder(), m.z, what .. " z of " .. i)
        t.equal(node:getTag(), m.tag, what .. " tag of " .. i)
        t.equal(node:getName(), m.name, what .. " name of " .. i)
        t.equal(node:getNumberOfRunningActions(), m.actions, what .. " actions of " .. i)
        if scene then
          local up = m
          while up.link do up = up.link end
          t.equal(node:isRunning(), up == top, what .. " running of " .. i)
          t.check(node:getScene() == (up == top and scene or nil), what .. " scene of " .. i)
        end
        -- Arrival: children of one z order keep the order they arrived in.
        for a = 1, #m.list do
          for b = a + 1, #m.list do
            local x, y = m.list[a], m.list[b]
            local ox, oy = node_of[x]:getOrderOfArrival(), node_of[y]:getOrderOfArrival()
            t.check((x.arrival < y.arrival) == (ox < oy), what .. " arrival order under " .. i)
          end
        end
      end
      -- Lookups.
      local m = pick(models)
      local tag, name = pick(TAGS), pick(NAMES)
      local want_tag, want_name
      for _, c in ipairs(m.list) do
        if not want_tag and c.tag == tag then want_tag = c end
        if not want_name and name ~= "" and c.name == name then want_name = c end
      end
      t.check(nodes[m.i]:getChildByTag(tag) == (want_tag and node_of[want_tag]), what .. " getChildByTag " .. tag)
      t.check(nodes[m.i]:getChildByName(name) == (want_name and node_of[want_name]),
        what .. " getChildByName " .. name)
      local search = pick(SEARCHES)
      local want = model_search(m, search)
      local stop_at = #want > 1 and sometimes(0.3) and math.random(#want) or nil
      local got = {}
      nodes[m.i]:enumerateChildren(search, function(child)
        got[#got + 1] = child
        return #got == stop_at
      end)
      local all = cc.utils:findChildren(nodes[m.i], search)
      t.equal(#all, #want, what .. " count of findChildren " .. search)
      for k = 1, #all do
        t.check(all[k] == node_of[want[k]], string.format("%s: findChildren %s found %d", what, search, k))
      end
      t.equal(#got, stop_at or #want, what .. " count found by " .. search)
      for k = 1, #got do
        t.check(got[k] == node_of[want[k]], string.format("%s: %s found %d", what, search, k))
      end
    end
    for i, m in ipairs(models) do
      for _ = 1, m.retains do nodes[i]:release() end
      nodes[i]:removeAllChildren()
      nodes[i]:removeFromParent()
      nodes[i]:setParent(nil)
    end
    for i = 1, #nodes do nodes[i]:release() end
  end
end

-- A child whose parent link was cleared is still held by its parent's list: making that parent
-- its child (or direct parent) would close a loop of child lists.
for _, case in ipairs({
  { "addChild", function(top, mid) mid:addChild(top) end },
  { "addChild under the child", function(top, mid, low) low:addChild(top, 1, "x") end },
  { "setParent", function(top, mid, low) low:setParent(top) end, ok = true },
  { "setParent under the child", function(top, mid, low) top:setParent(low) end },
  { "addChild under a protected child", function(top, mid) mid:addChild(top) end, protected = true },
}) do
  local top, mid, low = cc.ProtectedNode:create(), cc.Node:create(), cc.Node:create()
  if case.protected then top:addProtectedChild(mid) else top:addChild(mid) end
  mid:addChild(low)
  mid:setParent(nil)
  local ok, err = pcall(case[2], top, mid, low)
  if case.ok then
    t.check(ok, err)
  else
    t.check(not ok and err:find("cannot be made a child", 1, true), case[1] .. ": " .. tostring(err))
    t.equal(top:getParent(), nil, case[1] .. ": parent of the top")
  end
  local found = 0
  top:enumerateChildren("//.*", function()
    found = found + 1
    return found > 10 -- a loop would find them forever
  end)
  t.equal(found, case.protected and 0 or 2, case[1] .. ": nodes found below the top")
end

run_operations(50, 100)
io.stdout:write("node model: tree operations agree\n")

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
t.at_frames({
  [2] = function()
    run_operations(20, 100, scene)
    io.stdout:write("node model: tree operations in a running scene agree\n")
    t.done()
  end,
})
