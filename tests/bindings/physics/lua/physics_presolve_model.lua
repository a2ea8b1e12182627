-- What a pre-solve handler's changes to its record do over frames (luarun --frames 100), on
-- seeded lanes of a body dropped onto a fixed slab: ignore() drops the contact for the rest of
-- its life (no more pre- or post-solves, the body falls through, the pair still separates);
-- setRestitution(1) bounces a body whose materials do not; setSurfaceVelocity drives a resting
-- box along the slab as a belt does, and reads back as set (0 until then). PHYSICS_SEED=n
-- replays a run.

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 2812
local g = seeded.generator(SEED)
local function where(what) return string.format("seed %d: %s", SEED, what) end

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = -600 })
local dispatcher = cc.Director:getInstance():getEventDispatcher()
local SLAB_TOP = 105
local dead = { density = 1, restitution = 0, friction = 1 }

local lanes = {}
local kinds = { "plain", "ignore", "bounce", "belt", "belt", "plain" }
for i, kind in ipairs(kinds) do
  local x = 150 + (i - 1) * 300
  local slab = cc.PhysicsBody:createBox({ width = 280, height = 10 }, dead)
  slab:setDynamic(false)
  slab:setContactTestBitmask(-1)
  t.body_node(scene, slab, x, 100)
  local body
  if kind == "belt" then
    body = cc.PhysicsBody:createBox({ width = 16, height = 16 }, dead)
    body:setRotationEnable(false)  -- dragged, not tumbling
  else
    body = cc.PhysicsBody:createCircle(8, dead)
  end
  body:setContactTestBitmask(-1)
  local drop = kind == "belt" and 0 or g.int(30, 60)
  local lane = { kind = kind, x = x, body = body, drop = drop, pre = 0, post = 0, separate = 0, top = -math.huge,
    belt = kind == "belt" and { x = (g.chance(0.5) and 1 or -1) * g.int(20, 50), y = 0 } or nil }
  lane.node = t.body_node(scene, body, x, SLAB_TOP + 8 + drop)
  lanes[i] = lane
  local listener = cc.EventListenerPhysicsContactWithBodies:create(slab, body)
  listener:registerScriptHandler(function() return true end, 53)
  listener:registerScriptHandler(function(contact, record)
    lane.pre = lane.pre + 1
    local v = record:getSurfaceVelocity()
    if kind == "belt" then
      if lane.pre == 1 then t.later(v.x == 0 and v.y == 0, where("no belt before one is set: " .. t.describe(v))) end
      record:setSurfaceVelocity(lane.belt)
      t.later(t.same(record:getSurfaceVelocity(), lane.belt, 1e-3), where("the belt reads back: " .. t.describe(record:getSurfaceVelocity())))
    elseif kind == "ignore" then
      record:ignore()
    elseif kind == "bounce" then
      record:setRestitution(1)
      t.later(record:getRestitution() == 1, where("the restitution reads back"))
    end
    return true
  end, 54)
  listener:registerScriptHandler(function(contact, record)
    lane.post = lane.post + 1
    if kind == "belt" then
      t.later(t.same(record:getSurfaceVelocity(), lane.belt, 1e-3), where("the post-solve sees the belt"))
    end
  end, 55)
  listener:registerScriptHandler(function() lane.separate = lane.separate + 1 end, 56)
  dispatcher:addEventListenerWithSceneGraphPriority(listener, scene)
end

t.every_frame(function(frame)
  for _, lane in ipairs(lanes) do
    local p = lane.body:getPosition()
    -- The highest the body came after it first touched.
    if lane.pre > 0 then lane.top = math.max(lane.top, p.y) end
  end
  if frame ~= 98 then return end
  for i, lane in ipairs(lanes) do
    local p, v = lane.body:getPosition(), lane.body:getVelocity()
    local what = string.format("lane %d (%s, drop %d)", i, lane.kind, lane.drop)
    if lane.kind == "ignore" then
      t.check(lane.pre == 1 and lane.post == 0, where(string.format("%s: an ignored contact got %d pre-solves and %d post-solves",
        what, lane.pre, lane.post)))
      t.check(p.y < 90, where(what .. " falls through the slab: " .. p.y))
      t.check(lane.separate == 1, where(what .. " separates once: " .. lane.separate))
    elseif lane.kind == "bounce" then
      t.check(lane.pre >= 1 and lane.post >= 1 and lane.separate >= 1, where(string.format(
        "%s: %d pre-solves, %d post-solves, %d separates", what, lane.pre, lane.post, lane.separate)))
    else
      t.check(lane.pre > 5 and lane.post > 5 and lane.separate == 0, where(string.format(
        "%s: %d pre-solves, %d post-solves, %d separates", what, lane.pre, lane.post, lane.separate)))
    end
    if lane.kind == "plain" then
      t.check(math.abs(p.y - (SLAB_TOP + 8)) < 1.5 and lane.top < SLAB_TOP + 8 + 3, where(string.format(
        "%s rests without a bounce: at %.2f, up to %.2f", what, p.y, lane.top)))
    elseif lane.kind == "bounce" then
      t.check(lane.top > SLAB_TOP + 8 + lane.drop * 0.5, where(string.format("%s bounces: up to %.2f", what, lane.top)))
    elseif lane.kind == "belt" then
      t.check(math.abs(p.y - (SLAB_TOP + 8)) < 1.5, where(what .. " rests on the slab: " .. p.y))
      -- The belt drags the box its way (the sign as the engine turns it) at its speed.
      t.check(math.abs(math.abs(v.x) - math.abs(lane.belt.x)) < 0.1 * math.abs(lane.belt.x) and math.abs(p.x - lane.x) > 10,
        where(string.format("%s moves at the belt's speed %g: %s, at %.2f", what, lane.belt.x, t.describe(v), p.x)))
    end
  end
  -- Two belts of one speed drag their boxes the same way.
  local a, b = lanes[4], lanes[5]
  local same = (a.belt.x > 0) == (b.belt.x > 0)
  local va, vb = a.body:getVelocity().x, b.body:getVelocity().x
  t.check(((va > 0) == (vb > 0)) == same, where(string.format("belts %g and %g drag at %g and %g", a.belt.x, b.belt.x, va, vb)))
  t.done()
end)
cc.Director:getInstance():runWithScene(scene)
