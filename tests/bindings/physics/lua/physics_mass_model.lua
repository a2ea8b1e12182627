-- Areas, masses, moments, centres and points of shapes, and their sums on bodies, against closed
-- forms computed here: tables of cases and seeded random shapes added to and taken off bodies.

local t = require("harness")

local INF = PHYSICS_INFINITY

-- Relative closeness: the engine keeps single precision.
local function rel(got, want, what)
  if want == INF or got == INF then return t.equal(got, want, what) end
  local scale = math.max(1, math.abs(want))
  if not (type(got) == "number" and math.abs(got - want) <= 2e-4 * scale) then
    error(string.format("%s: got %s, expected %.9g", what, tostring(got), want), 2)
  end
end

local function relpoint(got, want, what)
  rel(got.x, want.x, what .. ".x")
  rel(got.y, want.y, what .. ".y")
end

-- Point lists compare as sets: the engine may start a convex outline at another corner.
local function samepoints(got, want, what)
  t.equal(#got, #want, what .. " count")
  for i, w in ipairs(want) do
    local found = false
    for _, g in ipairs(got) do
      if math.abs(g.x - w.x) <= 1e-3 * math.max(1, math.abs(w.x)) and
          math.abs(g.y - w.y) <= 1e-3 * math.max(1, math.abs(w.y)) then found = true end
    end
    t.check(found, string.format("%s: point %d {%g, %g} missing in %s", what, i, w.x, w.y, t.describe(got)))
  end
end

-- ---- the model

local model = {}

function model.circle(r, density, off)
  local area = math.pi * r * r
  local mass = density * area
  return { area = area, mass = mass, moment = mass * (r * r / 2 + off.x ^ 2 + off.y ^ 2), center = off }
end

local function shift(points, off)
  local out = {}
  for i, p in ipairs(points) do out[i] = { x = p.x + off.x, y = p.y + off.y } end
  return out
end

-- Signed-area sums over a closed outline: its area, centroid and moment about the origin for a
-- unit mass.
local function polygon_sums(points)
  local a2, cx, cy, inertia = 0, 0, 0, 0
  for i = 1, #points do
    local p, q = points[i], points[i % #points + 1]
    local cross = p.x * q.y - q.x * p.y
    a2 = a2 + cross
    cx = cx + (p.x + q.x) * cross
    cy = cy + (p.y + q.y) * cross
    inertia = inertia + cross * (p.x * p.x + p.y * p.y + p.x * q.x + p.y * q.y + q.x * q.x + q.y * q.y)
  end
  return math.abs(a2 / 2), { x = cx / (3 * a2), y = cy / (3 * a2) }, inertia / (6 * a2)
end

function model.polygon(points, density, off)
  local placed = shift(points, off)
  local area, center, unit = polygon_sums(placed)
  local mass = density * area
  return { area = area, mass = mass, moment = mass * unit, center = center, points = placed }
end

function model.box(w, h, density, off)
  local corners = { { x = -w / 2, y = -h / 2 }, { x = w / 2, y = -h / 2 }, { x = w / 2, y = h / 2 }, { x = -w / 2, y = h / 2 } }
  local m = model.polygon(corners, density, off)
  m.moment = m.mass * ((w * w + h * h) / 12 + off.x ^ 2 + off.y ^ 2)
  return m
end

-- A body's mass or moment: a default value gives way to the first amount added, infinity stays,
-- and a total that would not stay above zero falls back to the default.
local function accumulate(total, isDefault, amount, fallback)
  if amount == INF then return INF, false end
  if total == INF then return total, isDefault end
  if isDefault then total = 0 end
  -- Amounts here are exact where the engine's are single precision: a sum that is nothing but
  -- their rounding counts as nothing.
  if total + amount > 1e-6 * math.max(math.abs(total), math.abs(amount)) then return total + amount, false end
  return fallback, true
end

-- ---- the static calculators against their formulas

local calc = {
  { r = 1, m = 2, off = { x = 0, y = 0 } },
  { r = 10, m = 0.5, off = { x = 3, y = -4 } },
  { r = 0, m = 7, off = { x = 1, y = 1 } },
}
for _, c in ipairs(calc) do
  rel(cc.PhysicsShapeCircle:calculateArea(c.r), math.pi * c.r * c.r, "circle calculateArea " .. c.r)
  rel(cc.PhysicsShapeCircle:calculateMoment(c.m, c.r, c.off), c.m * (c.r * c.r / 2 + c.off.x ^ 2 + c.off.y ^ 2),
    "circle calculateMoment " .. c.r)
end
rel(cc.PhysicsShapeCircle:calculateMoment(INF, 5), INF, "circle calculateMoment of infinite mass")
rel(cc.PhysicsShapePolygon:calculateMoment(INF, { { x = 0, y = 0 }, { x = 1, y = 0 }, { x = 0, y = 1 } }), INF,
  "polygon calculateMoment of infinite mass")

-- ---- seeded random shapes

local function rnd(a, b) return a + (b - a) * math.random() end

local function convex(n, rx, ry, cx, cy)
  local angles = {}
  for i = 1, n do angles[i] = rnd(0, 2 * math.pi) end
  table.sort(angles)
  local points = {}
  for i, a in ipairs(angles) do points[i] = { x = cx + rx * math.cos(a), y = cy + ry * math.sin(a) } end
  return points
end

-- A random shape and its model; the density is set after creation on half of them.
local function random_shape()
  local density = rnd(0.1, 3)
  local material = { density = density, restitution = 0, friction = 0 }
  local off = { x = rnd(-30, 30), y = rnd(-30, 30) }
  local kind = math.random(3)
  local shape, m
  if kind == 1 then
    local r = rnd(1, 40)
    shape, m = cc.PhysicsShapeCircle:create(r, material, off), model.circle(r, density, off)
    rel(shape:getRadius(), r, "circle radius")
    relpoint(shape:getOffset(), off, "circle offset")
  elseif kind == 2 then
    local w, h = rnd(1, 60), rnd(1, 60)
    shape, m = cc.PhysicsShapeBox:create({ width = w, height = h }, material, off), model.box(w, h, density, off)
    t.close(shape:getSize(), { width = w, height = h }, "box size", 1e-3)
    samepoints(shape:getPoints(), m.points, "box points")
    relpoint(shape:getOffset(), m.center, "box offset")
  else
    local points
    repeat
      points = convex(math.random(3, 8), rnd(5, 40), rnd(5, 40), rnd(-10, 10), rnd(-10, 10))
    until polygon_sums(points) > 20
    shape, m = cc.PhysicsShapePolygon:create(points, material, off), model.polygon(points, density, off)
    samepoints(shape:getPoints(), m.points, "polygon points")
    t.equal(shape:getPointsCount(), #points, "polygon point count")
    rel(cc.PhysicsShapePolygon:calculateArea(points), polygon_sums(points), "polygon calculateArea")
    local _, center, unit = polygon_sums(points)
    rel(cc.PhysicsShapePolygon:calculateMoment(3, points), 3 * unit, "polygon calculateMoment")
    -- Either winding has the same area and moment.
    local clockwise = {}
    for k = #points, 1, -1 do clockwise[#clockwise + 1] = points[k] end
    rel(cc.PhysicsShapePolygon:calculateArea(clockwise), polygon_sums(points), "clockwise polygon calculateArea")
    rel(cc.PhysicsShapePolygon:calculateMoment(3, clockwise), 3 * unit, "clockwise polygon calculateMoment")
    relpoint(cc.PhysicsShape:getPolyonCenter(m.points), m.center, "getPolyonCenter")
    relpoint(cc.PhysicsShape:getPolyonCenter(points), center, "getPolyonCenter unshifted")
  end
  if math.random(2) == 1 then
    local d = rnd(0.1, 3)
    shape:setDensity(d)
    m.mass = m.mass / density * d
    m.moment = m.moment / density * d
    density = d
  end
  m.density = density
  m.unit = m.moment / m.mass
  return shape, m
end

local function check_shape(shape, m, what)
  rel(shape:getArea(), m.area, what .. " area")
  rel(shape:getMass(), m.mass, what .. " mass")
  rel(shape:getDensity(), m.density, what .. " density")
  rel(shape:getMoment(), m.moment, what .. " moment")
  rel(shape:calculateDefaultMoment(), m.moment, what .. " default moment")
  relpoint(shape:getCenter(), m.center, what .. " center")
end

local cases = 0
for seed = 1, 60 do
  math.randomseed(seed)
  local body = cc.PhysicsBody:create()
  local mass, massDefault, moment, momentDefault = 1, true, 200, true
  local on = {}
  for step = 1, 12 do
    local what = string.format("seed %d step %d", seed, step)
    if #on > 0 and math.random(3) == 1 then
      local i = math.random(#on)
      local entry = table.remove(on, i)
      local reduce = math.random(2) == 1
      if math.random(2) == 1 then
        body:removeShape(entry.shape, reduce)
      else
        entry.shape:setTag(1000 + step)
        body:removeShape(1000 + step, reduce)
      end
      t.equal(entry.shape:getBody(), nil, what .. " removed shape's body")
      if reduce then
        mass, massDefault = accumulate(mass, massDefault, -entry.m.mass, 1)
        moment, momentDefault = accumulate(moment, momentDefault, -entry.m.moment, 200)
      end
    elseif math.random(3) == 1 and #on > 0 then
      -- A shape on a body changes its mass, density or moment: the body follows by the
      -- difference. A new mass or density brings the moment of the shape's geometry back.
      local entry = on[math.random(#on)]
      local m, how = entry.m, math.random(3)
      local newMass, newMoment = m.mass, m.moment
      if how == 1 then
        newMass = rnd(0.5, 500)
        entry.shape:setMass(newMass)
      elseif how == 2 then
        local density = rnd(0.1, 3)
        entry.shape:setDensity(density)
        newMass = density * m.area
      else
        newMoment = rnd(1, 1e5)
        entry.shape:setMoment(newMoment)
      end
      if how ~= 3 then
        newMoment = m.unit * newMass
        mass, massDefault = accumulate(mass, massDefault, -m.mass, 1)
        mass, massDefault = accumulate(mass, massDefault, newMass, 1)
      end
      moment, momentDefault = accumulate(moment, momentDefault, -m.moment, 200)
      moment, momentDefault = accumulate(moment, momentDefault, newMoment, 200)
      m.density, m.mass, m.moment = newMass / m.area, newMass, newMoment
      rel(entry.shape:getArea(), m.area, what .. " reweighed area")
      rel(entry.shape:getMass(), m.mass, what .. " reweighed mass")
      rel(entry.shape:getDensity(), m.density, what .. " reweighed density")
      rel(entry.shape:getMoment(), m.moment, what .. " reweighed moment")
    elseif math.random(6) == 1 then
      -- The body's own mass or moment replaces the sum; shapes then add to and take from it.
      if math.random(2) == 1 then
        mass, massDefault = rnd(1, 1000), false
        body:setMass(mass)
      else
        moment, momentDefault = rnd(1, 1e5), false
        body:setMoment(moment)
      end
    else
      local shape, m = random_shape()
      check_shape(shape, m, what)
      local add = math.random(3) ~= 1
      if add then
        t.equal(body:addShape(shape), shape, what .. " addShape")
      else
        t.equal(body:addShape(shape, false), shape, what .. " addShape without mass")
      end
      t.equal(shape:getBody(), body, what .. " shape's body")
      if add then
        mass, massDefault = accumulate(mass, massDefault, m.mass, 1)
        moment, momentDefault = accumulate(moment, momentDefault, m.moment, 200)
      end
      on[#on + 1] = { shape = shape, m = m }
    end
    rel(body:getMass(), mass, what .. " body mass")
    rel(body:getMoment(), moment, what .. " body moment")
    t.equal(#body:getShapes(), #on, what .. " shape count")
    cases = cases + 1
  end
end

-- Shapes added and all taken off again, in another order, leave the body's defaults exactly:
-- no rounding residue for a mass or a moment.
for seed = 1, 30 do
  math.randomseed(1000 + seed)
  local body, shapes = cc.PhysicsBody:create(), {}
  for i = 1, 5 do
    shapes[i] = random_shape()
    body:addShape(shapes[i])
  end
  for i = 1, 5 do body:removeShape(shapes[(i * 2) % 5 + 1]) end
  t.equal(body:getMass(), 1, "seed " .. seed .. " mass with every shape gone")
  t.equal(body:getMoment(), 200, "seed " .. seed .. " moment with every shape gone")
end

-- ---- edges: no area, infinite mass and moment, on a body that does not move

local function edge_cases()
  local off = { x = 7, y = -3 }
  local edgeBox = cc.PhysicsShapeEdgeBox:create({ width = 40, height = 20 }, { density = 1, restitution = 0, friction = 0 }, 1, off)
  local chainPoints = { { x = 0, y = 0 }, { x = 10, y = 5 }, { x = 20, y = 0 }, { x = 30, y = 8 } }
  local polyPoints = { { x = 0, y = 0 }, { x = 30, y = 0 }, { x = 30, y = 30 }, { x = 0, y = 30 } }
  return {
    { "segment", cc.PhysicsShapeEdgeSegment:create({ x = -5, y = 2 }, { x = 15, y = 8 }), { x = 5, y = 5 } },
    { "edge box", edgeBox, off,
      shift({ { x = -20, y = -10 }, { x = -20, y = 10 }, { x = 20, y = 10 }, { x = 20, y = -10 } }, off) },
    { "edge polygon", cc.PhysicsShapeEdgePolygon:create(polyPoints), { x = 15, y = 15 }, polyPoints },
    { "edge chain", cc.PhysicsShapeEdgeChain:create(chainPoints), nil, chainPoints },
  }
end
for _, c in ipairs(edge_cases()) do
  local name, shape, center, points = c[1], c[2], c[3], c[4]
  rel(shape:getArea(), 0, name .. " area")
  rel(shape:getMass(), INF, name .. " mass")
  rel(shape:getMoment(), INF, name .. " moment")
  if center then relpoint(shape:getCenter(), center, name .. " center") end
  if points then
    samepoints(shape:getPoints(), points, name .. " points")
    t.equal(shape:getPointsCount(), #points, name .. " point count")
  end
  local body = cc.PhysicsBody:create()
  body:addShape(cc.PhysicsShapeCircle:create(5, { density = 1, restitution = 0, friction = 0 }))
  body:addShape(shape)
  rel(body:getMass(), INF, name .. " body mass")
  rel(body:getMoment(), INF, name .. " body moment")
end

local edgeBodies = {
  { "createEdgeSegment", cc.PhysicsBody:createEdgeSegment({ x = 0, y = 0 }, { x = 10, y = 0 }) },
  { "createEdgeBox", cc.PhysicsBody:createEdgeBox({ width = 10, height = 10 }) },
  { "createEdgePolygon", cc.PhysicsBody:createEdgePolygon({ { x = 0, y = 0 }, { x = 9, y = 0 }, { x = 0, y = 9 } }) },
  { "createEdgeChain", cc.PhysicsBody:createEdgeChain({ { x = 0, y = 0 }, { x = 9, y = 0 }, { x = 0, y = 9 } }) },
}
for _, c in ipairs(edgeBodies) do
  t.equal(c[2]:isDynamic(), false, c[1] .. " dynamic")
  rel(c[2]:getMass(), INF, c[1] .. " mass")
  rel(c[2]:getMoment(), INF, c[1] .. " moment")
end

-- The body creators with their default material {0.1, 0.5, 0.5}.
local bodyCases = {
  { "createCircle", cc.PhysicsBody:createCircle(10), model.circle(10, 0.1, { x = 0, y = 0 }) },
  { "createBox", cc.PhysicsBody:createBox({ width = 20, height = 8 }),
    model.box(20, 8, 0.1, { x = 0, y = 0 }) },
  { "createPolygon", cc.PhysicsBody:createPolygon({ { x = 0, y = 0 }, { x = 12, y = 0 }, { x = 0, y = 9 } }),
    model.polygon({ { x = 0, y = 0 }, { x = 12, y = 0 }, { x = 0, y = 9 } }, 0.1, { x = 0, y = 0 }) },
}
for _, c in ipairs(bodyCases) do
  local name, body, m = c[1], c[2], c[3]
  t.equal(body:isDynamic(), true, name .. " dynamic")
  rel(body:getMass(), m.mass, name .. " mass")
  rel(body:getMoment(), m.moment, name .. " moment")
  local shape = body:getFirstShape()
  rel(shape:getDensity(), 0.1, name .. " density")
  t.close(shape:getMaterial(), { density = 0.1, restitution = 0.5, friction = 0.5 }, name .. " material", 1e-6)
  relpoint(shape:getCenter(), m.center, name .. " center")
end

t.check(cases == 60 * 12, "cases run: " .. cases)
