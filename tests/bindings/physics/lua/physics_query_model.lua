-- Point, rectangle and ray queries of a world over seeded random scenes of turned circles and
-- boxes under turned parents, against the geometry computed here; and each body's place and
-- turn against its node's.

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = 0 })

local function rnd(a, b) return a + (b - a) * math.random() end
local rad = math.pi / 180

-- A node turned by `deg` degrees turns clockwise.
local function turn(p, deg)
  local c, s = math.cos(-deg * rad), math.sin(-deg * rad)
  return { x = c * p.x - s * p.y, y = s * p.x + c * p.y }
end
local function add(a, b) return { x = a.x + b.x, y = a.y + b.y } end
local function sub(a, b) return { x = a.x - b.x, y = a.y - b.y } end

math.randomseed(237)
local items = {}
for p = 1, 4 do
  local parent = cc.Node:create()
  local ppos, prot = { x = rnd(100, 700), y = rnd(100, 500) }, rnd(-180, 180)
  parent:setPosition(ppos.x, ppos.y)
  parent:setRotation(prot)
  scene:addChild(parent)
  for i = 1, 6 do
    local item = { pos = { x = rnd(-80, 80), y = rnd(-80, 80) }, rot = rnd(-180, 180) }
    if math.random(2) == 1 then
      item.r = rnd(4, 30)
      item.body = cc.PhysicsBody:createCircle(item.r)
    else
      item.w, item.h = rnd(6, 60), rnd(6, 60)
      item.body = cc.PhysicsBody:createBox({ width = item.w, height = item.h })
    end
    item.body:setDynamic(false)
    item.center = add(ppos, turn(item.pos, prot))
    item.angle = prot + item.rot -- clockwise degrees
    t.body_node(parent, item.body, item.pos.x, item.pos.y):setRotation(item.rot)
    items[#items + 1] = item
  end
end

-- A world point in an item's own frame.
local function into(item, p) return turn(sub(p, item.center), -item.angle) end

-- How far inside (negative) or outside (positive) a point is.
local function distance(item, p)
  local q = into(item, p)
  if item.r then return math.sqrt(q.x * q.x + q.y * q.y) - item.r end
  local dx, dy = math.abs(q.x) - item.w / 2, math.abs(q.y) - item.h / 2
  if dx <= 0 and dy <= 0 then return math.max(dx, dy) end
  return math.sqrt(math.max(dx, 0) ^ 2 + math.max(dy, 0) ^ 2)
end

local function bounds(item)
  if item.r then return item.center.x - item.r, item.center.y - item.r, item.center.x + item.r, item.center.y + item.r end
  local l, b, r, tp = math.huge, math.huge, -math.huge, -math.huge
  for _, c in ipairs({ { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } }) do
    local w = add(item.center, turn({ x = c[1] * item.w / 2, y = c[2] * item.h / 2 }, item.angle))
    l, b, r, tp = math.min(l, w.x), math.min(b, w.y), math.max(r, w.x), math.max(tp, w.y)
  end
  return l, b, r, tp
end

-- Where a segment from a (outside) to b first enters an item, as a fraction of its length.
local function entry(item, a, b)
  local qa, qb = into(item, a), into(item, b)
  local d = sub(qb, qa)
  if item.r then
    local A = d.x * d.x + d.y * d.y
    local B = 2 * (qa.x * d.x + qa.y * d.y)
    local C = qa.x * qa.x + qa.y * qa.y - item.r * item.r
    local disc = B * B - 4 * A * C
    if disc < 0 then return nil end
    local f = (-B - math.sqrt(disc)) / (2 * A)
    return (f >= 0 and f <= 1) and f or nil
  end
  local lo, hi = 0, 1
  for _, axis in ipairs({ { "x", item.w / 2 }, { "y", item.h / 2 } }) do
    local k, half = axis[1], axis[2]
    if d[k] == 0 then
      if math.abs(qa[k]) > half then return nil end
    else
      local f1, f2 = (-half - qa[k]) / d[k], (half - qa[k]) / d[k]
      if f1 > f2 then f1, f2 = f2, f1 end
      lo, hi = math.max(lo, f1), math.min(hi, f2)
    end
  end
  return lo <= hi and lo or nil
end

local function which(shape)
  for i, item in ipairs(items) do
    if item.body == shape:getBody() then return i end
  end
  error("a hit on a shape of no item")
end

local function point_in_scene() return { x = rnd(0, 800), y = rnd(0, 600) } end

local checked = { point = 0, rect = 0, ray = 0 }
local function queries()
  for i, item in ipairs(items) do
    t.close(item.body:getPosition(), item.center, "body " .. i .. " position", 1e-3)
    local turned = (item.body:getRotation() - item.angle) % 360
    t.check(math.min(turned, 360 - turned) < 1e-3,
      string.format("body %d rotation: got %g, expected %g", i, item.body:getRotation(), item.angle))
    local corner = item.r and { x = item.r, y = 0 } or { x = item.w / 2, y = item.h / 2 }
    t.close(item.body:local2World(corner), add(item.center, turn(corner, item.angle)), "body " .. i .. " local2World", 1e-2)
  end
  for n = 1, 300 do
    -- Half of the points near an item, where hits are.
    local p = point_in_scene()
    if n % 2 == 0 then p = add(items[math.random(#items)].center, { x = rnd(-40, 40), y = rnd(-40, 40) }) end
    local want, near = {}, false
    for i, item in ipairs(items) do
      local d = distance(item, p)
      if math.abs(d) < 1e-2 then near = true end
      if d < 0 then want[i] = true end
    end
    if not near then
      local got = {}
      world:queryPoint(function(w, shape)
        got[which(shape)] = true
        return true
      end, p)
      t.close(got, want, "queryPoint " .. n .. " at " .. t.describe(p))
      t.close(want, got, "queryPoint " .. n .. " at " .. t.describe(p))
      checked.point = checked.point + 1
    end
  end
  for n = 1, 200 do
    local p = point_in_scene()
    local rect = { x = p.x, y = p.y, width = rnd(1, 150), height = rnd(1, 150) }
    local want = {}
    for i, item in ipairs(items) do
      local l, b, r, tp = bounds(item)
      if l <= rect.x + rect.width and rect.x <= r and b <= rect.y + rect.height and rect.y <= tp then want[i] = true end
    end
    local got = {}
    world:queryRect(function(w, shape)
      got[which(shape)] = true
      return true
    end, rect)
    t.close(got, want, "queryRect " .. n .. " " .. t.describe(rect))
    t.close(want, got, "queryRect " .. n .. " " .. t.describe(rect))
    checked.rect = checked.rect + 1
  end
  for n = 1, 200 do
    local a, b = point_in_scene(), point_in_scene()
    local outside = true
    for _, item in ipairs(items) do
      if distance(item, a) < 1e-2 then outside = false end
    end
    if outside then
      local want = {}
      for i, item in ipairs(items) do want[i] = entry(item, a, b) end
      local got = {}
      world:rayCast(function(w, info)
        got[which(info.shape)] = info.fraction
        return true
      end, a, b)
      t.close(got, want, "rayCast " .. n .. " " .. t.describe({ a, b }), 1e-3)
      t.close(want, got, "rayCast " .. n .. " " .. t.describe({ a, b }), 1e-3)
      checked.ray = checked.ray + 1
    end
  end
  t.check(checked.point > 200 and checked.ray > 100, "too few queries: " .. t.describe(checked))
end

cc.Director:getInstance():runWithScene(scene)
t.at_frames({
  [3] = queries,
  [4] = t.done,
})
