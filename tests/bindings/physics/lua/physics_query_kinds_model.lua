-- The world's point, rectangle and ray queries (and getShapes, getShape) over seeded scenes of
-- every shape kind: circles, boxes and polygons with offsets, edge segments, boxes, polygons and
-- chains with their borders, several shapes on one body, bodies turned and under turned parents;
-- against the geometry computed here, per piece of each shape (an edge shape answers once per
-- edge it has at the place). Rays start outside, inside solid shapes (which they do not hit) or
-- graze a shape just outside and just inside. The handler's answer goes on with the walk or
-- stops it; handlers that take bodies away, add bodies or query again run their queries to the
-- end, and the next queries see the changed world.
-- PHYSICS_SEED=n replays a run (luarun --frames 12).

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 281
local g = seeded.generator(SEED)
-- The generator draws 15 bits at a time.
local function rnd(a, b) return a + (b - a) * (g.int(0, 32767) * 32768 + g.int(0, 32767)) / (32768 * 32768 - 1) end
local function where(what) return string.format("seed %d: %s", SEED, what) end

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = 0 })

local rad = math.pi / 180
local function add(a, b) return { x = a.x + b.x, y = a.y + b.y } end
local function sub(a, b) return { x = a.x - b.x, y = a.y - b.y } end
local function mul(a, k) return { x = a.x * k, y = a.y * k } end
local function dot(a, b) return a.x * b.x + a.y * b.y end
local function len(a) return math.sqrt(dot(a, a)) end
-- A node turned by `deg` degrees turns clockwise.
local function turn(p, deg)
  local c, s = math.cos(-deg * rad), math.sin(-deg * rad)
  return { x = c * p.x - s * p.y, y = s * p.x + c * p.y }
end

-- Distance from p to the segment a-b, and where along it (0..1) the nearest point lies.
local function segment_distance(p, a, b)
  local d = sub(b, a)
  local s = math.max(0, math.min(1, dot(sub(p, a), d) / dot(d, d)))
  return len(sub(p, add(a, mul(d, s)))), s
end

-- Distance between the segments a-b and c-d.
local function segments_distance(a, b, c, d)
  local function cross(o, p, q) return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x) end
  if cross(a, b, c) * cross(a, b, d) < 0 and cross(c, d, a) * cross(c, d, b) < 0 then return 0 end
  return math.min((segment_distance(a, c, d)), (segment_distance(b, c, d)), (segment_distance(c, a, b)),
                  (segment_distance(d, a, b)))
end

-- Convex outlines: points on an ellipse at increasing angles, counter-clockwise.
local function convex(n, rx, ry)
  local points, a = {}, rnd(0, 360)
  local steps = {}
  local total = 0
  for i = 1, n do steps[i] = rnd(0.5, 1.5); total = total + steps[i] end
  for i = 1, n do
    points[i] = { x = rx * math.cos(a * rad), y = ry * math.sin(a * rad) }
    a = a + 360 * steps[i] / total
  end
  return points
end
local function offset_points(points, o)
  local out = {}
  for i, p in ipairs(points) do out[i] = add(p, o) end
  return out
end
local function small_offset() return { x = rnd(-25, 25), y = rnd(-25, 25) } end
local function material() return { density = rnd(0.5, 2), restitution = 0, friction = 0 } end

-- Each maker answers the shape object (or, for body makers, the body) and its pieces in the
-- body's frame: { kind = "circle", c, r }, { kind = "poly", points } or { kind = "seg", a, b, r }.
local function edge_pieces(points, closed, r)
  local pieces = {}
  local n = closed and #points or #points - 1
  for i = 1, n do pieces[i] = { kind = "seg", a = points[i], b = points[i % #points + 1], r = r } end
  return pieces
end
local function box_points(w, h, o)
  return offset_points({ { x = -w / 2, y = -h / 2 }, { x = w / 2, y = -h / 2 }, { x = w / 2, y = h / 2 },
                         { x = -w / 2, y = h / 2 } }, o)
end
local function edge_box_points(w, h, o)
  return offset_points({ { x = -w / 2, y = -h / 2 }, { x = -w / 2, y = h / 2 }, { x = w / 2, y = h / 2 },
                         { x = w / 2, y = -h / 2 } }, o)
end

local makers = {
  circle = function()
    local r, o = rnd(4, 25), small_offset()
    return cc.PhysicsShapeCircle:create(r, material(), o), { { kind = "circle", c = o, r = r } }
  end,
  box = function()
    local w, h, o = rnd(6, 50), rnd(6, 50), small_offset()
    return cc.PhysicsShapeBox:create({ width = w, height = h }, material(), o),
      { { kind = "poly", points = box_points(w, h, o) } }
  end,
  polygon = function()
    local points, o = convex(g.int(3, 7), rnd(8, 30), rnd(8, 30)), small_offset()
    return cc.PhysicsShapePolygon:create(points, material(), o),
      { { kind = "poly", points = offset_points(points, o) } }
  end,
  segment = function()
    local a, b, r = small_offset(), small_offset(), rnd(0.5, 4)
    if len(sub(a, b)) < 5 then b = add(a, { x = 10, y = 3 }) end
    return cc.PhysicsShapeEdgeSegment:create(a, b, material(), r), { { kind = "seg", a = a, b = b, r = r } }
  end,
  edgeBox = function()
    local w, h, r, o = rnd(10, 60), rnd(10, 60), rnd(0.5, 4), small_offset()
    return cc.PhysicsShapeEdgeBox:create({ width = w, height = h }, material(), r, o),
      edge_pieces(edge_box_points(w, h, o), true, r)
  end,
  edgePolygon = function()
    local points, r = offset_points(convex(g.int(3, 6), rnd(10, 35), rnd(10, 35)), small_offset()), rnd(0.5, 4)
    return cc.PhysicsShapeEdgePolygon:create(points, material(), r), edge_pieces(points, true, r)
  end,
  edgeChain = function()
    local points, r = offset_points(convex(g.int(3, 6), rnd(10, 35), rnd(10, 35)), small_offset()), rnd(0.5, 4)
    return cc.PhysicsShapeEdgeChain:create(points, material(), r), edge_pieces(points, false, r)
  end,
}
-- The body creators of the same geometry, one shape each.
local bodyMakers = {
  function()
    local points, o = convex(g.int(3, 7), rnd(8, 30), rnd(8, 30)), small_offset()
    return cc.PhysicsBody:createPolygon(points, material(), o), { { kind = "poly", points = offset_points(points, o) } }
  end,
  function()
    local w, h, r, o = rnd(10, 60), rnd(10, 60), rnd(0.5, 4), small_offset()
    return cc.PhysicsBody:createEdgeBox({ width = w, height = h }, material(), r, o),
      edge_pieces(edge_box_points(w, h, o), true, r)
  end,
  function()
    local points, r = convex(g.int(3, 6), rnd(10, 35), rnd(10, 35)), rnd(0.5, 4)
    return cc.PhysicsBody:createEdgePolygon(points, material(), r), edge_pieces(points, true, r)
  end,
  function()
    local points, r = convex(g.int(3, 6), rnd(10, 35), rnd(10, 35)), rnd(0.5, 4)
    return cc.PhysicsBody:createEdgeChain(points, material(), r), edge_pieces(points, false, r)
  end,
  function()
    local a, b, r = small_offset(), add(small_offset(), { x = 30, y = 0 }), rnd(0.5, 4)
    return cc.PhysicsBody:createEdgeSegment(a, b, material(), r), { { kind = "seg", a = a, b = b, r = r } }
  end,
}
local kinds = { "circle", "box", "polygon", "segment", "edgeBox", "edgePolygon", "edgeChain" }

-- The model: every shape with its pieces in the world's frame.
local shapes = {}  -- shape box -> { name, pieces, body }
local bodies = {}  -- body -> { node, shapes }
local parents = {}

local function place(pieces, centre, angle)
  local function w(p) return add(centre, turn(p, angle)) end
  local out = {}
  for i, piece in ipairs(pieces) do
    if piece.kind == "circle" then
      out[i] = { kind = "circle", c = w(piece.c), r = piece.r }
    elseif piece.kind == "seg" then
      out[i] = { kind = "seg", a = w(piece.a), b = w(piece.b), r = piece.r }
    else
      local points = {}
      for k, p in ipairs(piece.points) do points[k] = w(p) end
      out[i] = { kind = "poly", points = points }
    end
  end
  return out
end

local made = 0
local function new_body(parent, ppos, prot)
  made = made + 1
  local pos, rot = { x = rnd(-90, 90), y = rnd(-90, 90) }, rnd(-180, 180)
  local centre, angle = add(ppos, turn(pos, prot)), prot + rot
  local body, list
  if g.chance(0.3) then
    local shape, pieces = g.pick(bodyMakers)()
    body = shape
    list = { { body:getFirstShape(), pieces } }
  else
    body = cc.PhysicsBody:create()
    list = {}
    for _ = 1, g.int(1, 3) do
      local shape, pieces = makers[g.pick(kinds)]()
      body:addShape(shape)
      list[#list + 1] = { shape, pieces }
    end
  end
  body:setDynamic(false)
  local node = t.body_node(parent, body, pos.x, pos.y)
  node:setRotation(rot)
  local entry = { node = node, shapes = {} }
  for i, s in ipairs(list) do
    local name = string.format("body %d shape %d (%s)", made, i, tolua.type(s[1]))
    shapes[s[1]] = { name = name, pieces = place(s[2], centre, angle), body = body }
    entry.shapes[i] = s[1]
  end
  bodies[body] = entry
  return body
end

for p = 1, 5 do
  local parent = cc.Node:create()
  local ppos, prot = { x = rnd(150, 650), y = rnd(120, 480) }, rnd(-180, 180)
  parent:setPosition(ppos.x, ppos.y)
  parent:setRotation(prot)
  scene:addChild(parent)
  parents[p] = { node = parent, pos = ppos, rot = prot }
  for _ = 1, 4 do new_body(parent, ppos, prot) end
end

-- A point well inside a piece.
local function inside_point(piece)
  if piece.c then return piece.c end
  if piece.a then return mul(add(piece.a, piece.b), 0.5) end
  local c = { x = 0, y = 0 }
  for _, q in ipairs(piece.points) do c = add(c, mul(q, 1 / #piece.points)) end
  return c
end

local function forget(body)
  for _, shape in ipairs(bodies[body].shapes) do shapes[shape] = nil end
  bodies[body] = nil
end

-- ---- the geometry

-- Signed distance of a point from a piece: negative inside.
local function signed_distance(piece, p)
  if piece.kind == "circle" then return len(sub(p, piece.c)) - piece.r end
  if piece.kind == "seg" then return (segment_distance(p, piece.a, piece.b)) - piece.r end
  local n, inside, edge = #piece.points, true, math.huge
  for i = 1, n do
    local a, b = piece.points[i], piece.points[i % n + 1]
    local e = sub(b, a)
    if e.x * (p.y - a.y) - e.y * (p.x - a.x) < 0 then inside = false end
    edge = math.min(edge, (segment_distance(p, a, b)))
  end
  return inside and -edge or edge
end

local function bounds(piece)
  if piece.kind == "circle" then return piece.c.x - piece.r, piece.c.y - piece.r, piece.c.x + piece.r, piece.c.y + piece.r end
  if piece.kind == "seg" then
    return math.min(piece.a.x, piece.b.x) - piece.r, math.min(piece.a.y, piece.b.y) - piece.r,
      math.max(piece.a.x, piece.b.x) + piece.r, math.max(piece.a.y, piece.b.y) + piece.r
  end
  local l, b, r, tp = math.huge, math.huge, -math.huge, -math.huge
  for _, q in ipairs(piece.points) do
    l, b, r, tp = math.min(l, q.x), math.min(b, q.y), math.max(r, q.x), math.max(tp, q.y)
  end
  return l, b, r, tp
end

-- Where the ray a->b first enters a circle from outside: fraction and normal; nil when it
-- starts inside or misses.
local function circle_entry(c, r, a, b)
  local d, m = sub(b, a), sub(a, c)
  local A, B, C = dot(d, d), 2 * dot(m, d), dot(m, m) - r * r
  local disc = B * B - 4 * A * C
  if disc < 0 or C < 0 then return nil end
  local f = (-B - math.sqrt(disc)) / (2 * A)
  if f < 0 or f > 1 then return nil end
  return f, mul(sub(add(a, mul(d, f)), c), 1 / r)
end

-- The ray's entry into a piece: fraction and outward normal; nil for no hit. A ray that starts
-- inside a piece hits it at once (fraction 0, normal "inside"). "unsure" when the answer hangs
-- on rounding.
local function ray_entry(piece, a, b)
  local inside = signed_distance(piece, a)
  if math.abs(inside) < 1e-2 then return "unsure" end
  if inside < 0 then return 0, "inside" end
  if piece.kind == "circle" then return circle_entry(piece.c, piece.r, a, b) end
  local d = sub(b, a)
  if piece.kind == "poly" then
    local n, lo, hi, normal, second = #piece.points, 0, 1, nil, -math.huge
    for i = 1, n do
      local p, q = piece.points[i], piece.points[i % n + 1]
      local e = sub(q, p)
      local nrm = mul({ x = e.y, y = -e.x }, 1 / len(e))
      local an, denom = dot(sub(a, p), nrm), dot(d, nrm)
      if math.abs(an) < 1e-3 then return "unsure" end
      if denom == 0 then
        if an > 0 then return nil end
      else
        local f = -an / denom
        if denom < 0 then
          if an > 0 and f > lo then lo, normal, second = f, nrm, lo elseif f > second then second = f end
        elseif f < hi then
          hi = f
        end
      end
    end
    if not normal or lo > hi + 1e-9 then
      if normal and lo - hi < 1e-6 then return "unsure" end
      return nil
    end
    if math.abs(lo - hi) < 1e-6 or lo - second < 1e-6 then return "unsure" end
    return lo, normal
  end
  -- An edge: the capsule of its radius around the segment. A ray starting in the band of the
  -- segment's line beyond its ends is left out (the edge answers it by its line).
  local s = sub(piece.b, piece.a)
  local L = len(s)
  local u = mul(s, 1 / L)
  local nrm = { x = -u.y, y = u.x }
  local da = dot(sub(a, piece.a), nrm)
  if math.abs(da) < piece.r + 1e-2 then
    if segments_distance(a, b, piece.a, piece.b) > piece.r + 1e-2 then return nil end
    return "unsure"
  end
  local side = da > 0 and nrm or mul(nrm, -1)
  local best, bestNormal
  local dn = dot(d, side)
  if dn < 0 then
    local f = (math.abs(da) - piece.r) / -dn
    local at = dot(sub(add(a, mul(d, f)), piece.a), u)
    if f <= 1 and at >= 0 and at <= L then best, bestNormal = f, side end
  end
  for _, c in ipairs({ piece.a, piece.b }) do
    local f, n = circle_entry(c, piece.r, a, b)
    if f and (not best or f < best) then best, bestNormal = f, n end
  end
  if best and (best > 1 - 1e-6) then return "unsure" end
  return best, bestNormal
end

-- ---- the model's answers: per shape, how many calls (points, rects) or the sorted hit
-- fractions (rays); nil when the answer hangs on rounding.

local function point_model(p)
  local want, total, nearest, nearestD, secondD = {}, 0, nil, 0, 0
  for shape, m in pairs(shapes) do
    for _, piece in ipairs(m.pieces) do
      local d = signed_distance(piece, p)
      if math.abs(d) < 1e-2 then return nil end
      if d < 0 then
        want[shape] = (want[shape] or 0) + 1
        total = total + 1
        if d < nearestD then
          nearest, nearestD, secondD = shape, d, nearestD
        elseif d < secondD then
          secondD = d
        end
      end
    end
  end
  return want, total, nearest, secondD - nearestD > 1e-2
end

local function rect_model(rect)
  local want, total = {}, 0
  local x0, y0, x1, y1 = rect.x, rect.y, rect.x + rect.width, rect.y + rect.height
  for shape, m in pairs(shapes) do
    for _, piece in ipairs(m.pieces) do
      local l, b, r, tp = bounds(piece)
      for _, gap in ipairs({ x1 - l, r - x0, y1 - b, tp - y0 }) do
        if math.abs(gap) < 1e-2 then return nil end
      end
      if l <= x1 and x0 <= r and b <= y1 and y0 <= tp then
        want[shape] = (want[shape] or 0) + 1
        total = total + 1
      end
    end
  end
  return want, total
end

local function ray_model(a, b)
  local want, normals, total = {}, {}, 0
  for shape, m in pairs(shapes) do
    for _, piece in ipairs(m.pieces) do
      local f, n = ray_entry(piece, a, b)
      if f == "unsure" then return nil end
      if f then
        want[shape] = want[shape] or {}
        table.insert(want[shape], f)
        normals[shape] = normals[shape] or {}
        table.insert(normals[shape], { f = f, n = n })
        total = total + 1
      end
    end
  end
  for _, list in pairs(want) do table.sort(list) end
  return want, total, normals
end

-- ---- comparing

local function named(map)
  local out = {}
  for shape, v in pairs(map) do
    local m = shapes[shape]
    out[m and m.name or ("a shape of no body " .. tostring(shape))] = v
  end
  return out
end
local function same_shapes(got, want, what, eps)
  got, want = named(got), named(want)
  t.close(got, want, where(what), eps)
  t.close(want, got, where(what), eps)
end

local function point_in_scene()
  if g.chance(0.6) then
    local list = {}
    for shape in pairs(shapes) do list[#list + 1] = shape end
    table.sort(list, function(x, y) return shapes[x].name < shapes[y].name end)
    local piece = g.pick(shapes[g.pick(list)].pieces)
    local c = piece.c or piece.a or piece.points[1]
    return add(c, { x = rnd(-20, 20), y = rnd(-20, 20) })
  end
  return { x = rnd(0, 800), y = rnd(0, 600) }
end

-- Hands each call's shape to count and answers what `answer(n)` gives for the n-th call.
local function counting(got, answer)
  local calls = 0
  return function(w, shape)
    calls = calls + 1
    t.check(w == world, where("the handler gets the world"))
    got[shape] = (got[shape] or 0) + 1
    return answer(calls)
  end, function() return calls end
end
local function always() return true end

-- Errors raised by handlers reach the script's error hook: the walks' own errors are counted,
-- a failed check inside a handler is a failure.
local hooked = {}
function __G__TRACKBACK__(message)
  message = tostring(message)
  if message:find("stop here", 1, true) then hooked[#hooked + 1] = message else t.later(false, message) end
end

local checked = { point = 0, rect = 0, ray = 0, graze = 0, inside = 0 }

local function check_point(p, what)
  local want, total, nearest, clear = point_model(p)
  if not want then return end
  local got = {}
  local handler = counting(got, always)
  t.check(world:queryPoint(handler, p) == world, where("queryPoint answers the world"))
  same_shapes(got, want, what .. " queryPoint at " .. t.describe(p))
  local set, wantSet = {}, {}
  for _, shape in ipairs(world:getShapes(p)) do
    t.check(set[shape] == nil, where(what .. " getShapes lists a shape once"))
    set[shape] = true
  end
  for shape in pairs(want) do wantSet[shape] = true end
  same_shapes(set, wantSet, what .. " getShapes at " .. t.describe(p))
  if clear or not nearest then
    local one = world:getShape(p)
    t.check(one == nearest, where(string.format("%s getShape at %s: got %s, expected %s", what, t.describe(p),
      one and (shapes[one] and shapes[one].name or "?") or "nil", nearest and shapes[nearest].name or "nil")))
  end
  checked.point = checked.point + 1
  return total
end

local function check_rect(rect, what)
  local want, total = rect_model(rect)
  if not want then return end
  local got = {}
  t.check(world:queryRect((counting(got, always)), rect) == world, where("queryRect answers the world"))
  same_shapes(got, want, what .. " queryRect " .. t.describe(rect))
  checked.rect = checked.rect + 1
  return total
end

local function check_ray(a, b, what)
  local want, total, normals = ray_model(a, b)
  if not want then return end
  local got, d = {}, sub(b, a)
  local answer = world:rayCast(function(w, info)
    t.check(w == world, where("the ray handler gets the world"))
    t.close({ info.start, info.ended }, { a, b }, where(what .. " the ray's ends"), 1e-3)
    t.close(info.contact, add(a, mul(d, info.fraction)), where(what .. " the contact lies on the ray"), 1e-2)
    got[info.shape] = got[info.shape] or {}
    table.insert(got[info.shape], info.fraction)
    -- The normal of a hit the model has at that fraction (pieces meeting at a corner may enter
    -- there together, each by its own side).
    local near, matched = false, false
    for _, hit in ipairs(normals[info.shape] or {}) do
      if hit.n == "inside" and info.fraction == 0 then
        near, matched = true, math.abs(len(info.normal) - 1) < 1e-3
      elseif hit.n ~= "inside" and math.abs(hit.f - info.fraction) < 1e-4 then
        near = true
        matched = matched or t.same(info.normal, hit.n, 1e-2)
      end
    end
    t.check(not near or matched, where(string.format("%s the normal at the hit: got %s at %.9g, the model %s", what,
      t.describe(info.normal), info.fraction, t.describe(normals[info.shape]))))
    return true
  end, a, b)
  t.check(answer == world, where("rayCast answers the world"))
  for _, list in pairs(got) do table.sort(list) end
  same_shapes(got, want, what .. " rayCast " .. t.describe({ a, b }), 1e-2 / len(d))
  checked.ray = checked.ray + 1
  return total
end

-- A ray that passes a piece at `gap` outside its outline (positive) or inside (negative),
-- from a start well outside everything nearby.
local function grazing_ray(piece, gap)
  local dir = turn({ x = 1, y = 0 }, rnd(0, 360))
  local side = { x = -dir.y, y = dir.x }
  local reach, centre
  if piece.kind == "circle" then
    reach, centre = piece.r, piece.c
  elseif piece.kind == "seg" then
    centre = mul(add(piece.a, piece.b), 0.5)
    reach = math.max(dot(sub(piece.a, centre), side), dot(sub(piece.b, centre), side)) + piece.r
  else
    centre = piece.points[1]
    reach = -math.huge
    for _, q in ipairs(piece.points) do reach = math.max(reach, dot(sub(q, centre), side)) end
  end
  local through = add(centre, mul(side, reach + gap))
  return sub(through, mul(dir, 150)), add(through, mul(dir, 150))
end

local function queries(round)
  for n = 1, 150 do check_point(point_in_scene(), round .. " point " .. n) end
  for n = 1, 100 do
    local p = point_in_scene()
    check_rect({ x = p.x, y = p.y, width = rnd(0, 120), height = rnd(0, 120) }, round .. " rect " .. n)
  end
  for n = 1, 100 do check_ray(point_in_scene(), point_in_scene(), round .. " ray " .. n) end
  -- Rays from inside each solid piece, and rays grazing pieces from outside and from inside.
  local list = {}
  for shape in pairs(shapes) do list[#list + 1] = shape end
  table.sort(list, function(x, y) return shapes[x].name < shapes[y].name end)
  for _, shape in ipairs(list) do
    for k, piece in ipairs(shapes[shape].pieces) do
      if piece.kind ~= "seg" then
        local inside = inside_point(piece)
        if check_ray(inside, add(inside, turn({ x = 200, y = 0 }, rnd(0, 360))), round .. " ray from inside " .. shapes[shape].name) then
          checked.inside = checked.inside + 1
        end
      end
      for _, gap in ipairs({ 0.05, -0.05 }) do
        local a, b = grazing_ray(piece, gap)
        if check_ray(a, b, string.format("%s ray grazing %s piece %d by %g", round, shapes[shape].name, k, gap)) then
          checked.graze = checked.graze + 1
        end
      end
    end
  end
end

-- What a handler answers on the call that may end the walk, and whether the walk goes on.
local answers = {
  { "true", function() return true end, true }, { "1", function() return 1 end, true },
  { "-3", function() return -3 end, true }, { "2.7", function() return 2.7 end, true },
  { "false", function() return false end, false }, { "nil", function() return nil end, false },
  { "nothing", function() end, false }, { "0", function() return 0 end, false },
  { "0.5", function() return 0.5 end, false }, { "-0.9", function() return -0.9 end, false },
  { "a table", function() return {} end, false }, { "an error", function() error("stop here") end, false },
}


local function walks()
  local tried, n, raised = 0, 0, 0
  while tried < 3 * #answers and n < 5000 do
    n = n + 1
    local kind = g.pick({ "point", "rect", "ray" })
    local p, q = point_in_scene(), point_in_scene()
    local rect = { x = p.x - 40, y = p.y - 40, width = rnd(40, 120), height = rnd(40, 120) }
    local total
    if kind == "point" then total = select(2, point_model(p))
    elseif kind == "rect" then total = select(2, rect_model(rect))
    else total = select(2, ray_model(p, q)) end
    if total and total >= 2 then
      local a = answers[tried % #answers + 1]
      tried = tried + 1
      if a[1] == "an error" then raised = raised + 1 end
      local k = g.int(1, total)
      local calls = 0
      local function answer()
        calls = calls + 1
        if calls == k then return a[2]() end
        return true
      end
      local result
      if kind == "point" then result = world:queryPoint(function() return answer() end, p)
      elseif kind == "rect" then result = world:queryRect(function() return answer() end, rect)
      else result = world:rayCast(function() return answer() end, p, q) end
      t.check(result == world, where(kind .. " answers the world after the answer " .. a[1]))
      t.check(calls == (a[3] and total or k), where(string.format(
        "%s walk %d: answering %s on call %d of %d made %d calls", kind, n, a[1], k, total, calls)))
    end
  end
  t.check(tried >= #answers, where("too few walks: " .. tried))
  t.check(#hooked == raised and hooked[1]:find("stop here", 1, true), where("the error hook heard the handlers' errors: " .. t.describe(hooked)))
end

-- Handlers that change the world or query again: their query runs to its end, and the changed
-- world is what the next queries see.
local taken, added = {}, nil
local function sorted_bodies()
  local list = {}
  for body in pairs(bodies) do list[#list + 1] = body end
  table.sort(list, function(x, y) return shapes[bodies[x].shapes[1]].name < shapes[bodies[y].shapes[1]].name end)
  return list
end
local function changes()
  local list = sorted_bodies()
  -- A point query whose handler takes the hit body's node off the scene at its first call.
  local victim = list[1]
  local p = inside_point(shapes[bodies[victim].shapes[1]].pieces[1])
  local _, total = point_model(p)
  local seen = 0
  world:queryPoint(function(w, shape)
    seen = seen + 1
    if seen == 1 then bodies[victim].node:removeFromParent() end
    t.check(tolua.type(shape):find("^cc.PhysicsShape") ~= nil and shape:getArea() >= 0,
            where("a shape handed after a removal is alive"))
    return true
  end, p)
  t.check(seen >= 1 and (total == nil or seen == total),
          where(string.format("a query whose handler removed a body ran on: %d of %s", seen, tostring(total))))
  forget(victim)
  taken[#taken + 1] = victim
  -- A rect query whose handler queries again at its second call.
  local outer, inner = 0, 0
  local rect = { x = 0.5, y = 0.5, width = 799, height = 599 }
  local _, all = rect_model(rect)
  local p2 = point_in_scene()
  local want2 = point_model(p2)
  local result = world:queryRect(function()
    outer = outer + 1
    if outer == 2 then
      local got = {}
      t.check(world:queryPoint((counting(got, always)), p2) == world, where("a query inside a query answers the world"))
      if want2 then same_shapes(got, want2, "a point query inside a rect query") end
      inner = inner + 1
    end
    return true
  end, rect)
  t.check(result == world and inner == 1, where("the outer query answers the world"))
  t.check(all == nil or outer == all, where(string.format("the outer query ran on: %d of %s", outer, tostring(all))))
  -- A ray through a solid piece, whose handler adds a body (which the queries of the next frames
  -- see).
  local target
  for _, body in ipairs(sorted_bodies()) do
    for _, shape in ipairs(bodies[body].shapes) do
      local piece = shapes[shape].pieces[1]
      if not target and piece.kind ~= "seg" then target = inside_point(piece) end
    end
  end
  local parent, rays = parents[2], 0
  world:rayCast(function()
    rays = rays + 1
    if not added then added = new_body(parent.node, parent.pos, parent.rot) end
    return true
  end, add(target, { x = -500, y = 0 }), add(target, { x = 500, y = 0 }))
  t.check(rays >= 1 and added ~= nil, where("the ray through a solid piece hit it"))
end

t.at_frames({
  [3] = function() queries("first") end,
  [4] = walks,
  [5] = changes,
  [7] = function()
    for _, body in ipairs(taken) do
      local alive, w = pcall(body.getWorld, body)
      t.check(not alive or w == nil, where("a body whose node left the scene left the world"))
    end
    t.check(added:getWorld() == world, where("the body added in a handler joined"))
    queries("after the changes")
    t.check(checked.point > 200 and checked.rect > 150 and checked.ray > 150 and checked.graze > 100
            and checked.inside > 3, where("too few queries: " .. t.describe(checked)))
    t.done()
  end,
})
cc.Director:getInstance():runWithScene(scene)
