-- Joints in motion over the director's frames (luarun --frames 125): seeded pairs of bodies,
-- turned, spinning and thrown, joined by each kind, checked every frame against what the kind
-- keeps (a pin its pivot, a fixed joint its anchor and body A's angle, a distance joint its
-- length, a limit and a rotary limit their ranges, a motor and a gear their angular velocities).
-- The bodies start with velocities the joints do not allow, which the solver takes out over the
-- first second; from then on each joint holds. Joints disabled or taken out of the world part:
-- their bodies then fly free under gravity. Springs, damped, come to rest where they balance,
-- and a joint holds no more than its maximum force.

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 31
local g = seeded.generator(SEED)
local GRAVITY = { x = 0, y = -100 }
local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity(GRAVITY)

local function rnd(lo, hi) return lo + (hi - lo) * g.int(0, 10000) / 10000 end
local function add(a, b) return { x = a.x + b.x, y = a.y + b.y } end
local function sub(a, b) return { x = a.x - b.x, y = a.y - b.y } end
local function len(a) return math.sqrt(a.x * a.x + a.y * a.y) end
-- The body's turn in radians, counter-clockwise (nodes and bodies turn clockwise in degrees).
local function angle(body) return -math.rad(body:getRotation()) end
-- A point fixed on the body, from its local coordinates to the world's.
local function on(body, p)
  local a, c = angle(body), body:getPosition()
  return { x = c.x + p.x * math.cos(a) - p.y * math.sin(a), y = c.y + p.x * math.sin(a) + p.y * math.cos(a) }
end

-- A point of the world in the body's local coordinates.
local function off(body, p)
  local a, c = angle(body), body:getPosition()
  local x, y = p.x - c.x, p.y - c.y
  return { x = x * math.cos(a) + y * math.sin(a), y = -x * math.sin(a) + y * math.cos(a) }
end

local function circle(x, y, still, turn)
  local body = cc.PhysicsBody:createCircle(6, { density = 1, restitution = 0, friction = 0 })
  body:setCollisionBitmask(0)
  if still then body:setDynamic(false) end
  local node = cc.Node:create()
  node:setPosition(x, y)
  node:setRotation(turn or 0)
  node:setPhysicsBody(body)
  scene:addChild(node)
  if not still then
    body:setVelocity({ x = rnd(-40, 40), y = rnd(-40, 40) })
    body:setAngularVelocity(rnd(-3, 3))
  end
  return body
end

-- Each kind: builds its joint on bodies a (at pa) and b (at pb), answers it, the check of what
-- it keeps, which answers the error found (0 when kept), and for the kinds with setters a change
-- of what the joint keeps, which the check then follows.
local kinds = {
  pin = function(a, b, pa)
    local pivot = add(pa, { x = rnd(-20, 20), y = rnd(-20, 20) })
    local la, lb = off(a, pivot), off(b, pivot)
    return cc.PhysicsJointPin:construct(a, b, pivot), function() return len(sub(on(a, la), on(b, lb))) end
  end,
  pin2 = function(a, b, pa, pb)
    local la = { x = rnd(-20, 20), y = rnd(-20, 20) }
    local lb = off(b, on(a, la))
    return cc.PhysicsJointPin:construct(a, b, la, lb), function() return len(sub(on(a, la), on(b, lb))) end
  end,
  fixed = function(a, b, pa)
    -- As the engine's: the anchor holds both bodies and body B takes body A's angle.
    local anchor = add(pa, { x = rnd(-10, 10), y = rnd(-10, 10) })
    local la, lb = off(a, anchor), off(b, anchor)
    local joint = cc.PhysicsJointFixed:construct(a, b, anchor)
    return joint, function()
      local turn = (b:getRotation() - a:getRotation() + 180) % 360 - 180
      return math.max(len(sub(on(a, la), on(b, lb))), math.abs(turn) / 10)
    end
  end,
  distance = function(a, b, pa, pb)
    local la, lb = { x = rnd(-8, 8), y = rnd(-8, 8) }, { x = rnd(-8, 8), y = rnd(-8, 8) }
    local length = len(sub(on(a, la), on(b, lb)))
    local joint = cc.PhysicsJointDistance:construct(a, b, la, lb)
    return joint, function() return math.abs(len(sub(on(a, la), on(b, lb))) - length) end,
      function()
        length = length + rnd(-5, 5)
        joint:setDistance(length)
      end
  end,
  limit = function(a, b, pa, pb)
    local la, lb = { x = rnd(-8, 8), y = rnd(-8, 8) }, { x = rnd(-8, 8), y = rnd(-8, 8) }
    local length = len(sub(on(a, la), on(b, lb)))
    local lo, hi = length - rnd(0, 10), length + rnd(0, 10)
    local joint = cc.PhysicsJointLimit:construct(a, b, la, lb, lo, hi)
    return joint, function()
      local d = len(sub(on(a, la), on(b, lb)))
      return math.max(0, lo - d, d - hi)
    end, function()
      la = { x = rnd(-8, 8), y = rnd(-8, 8) }
      lo = lo + rnd(-5, 5)
      hi = math.max(lo + 1, hi + rnd(-5, 5))
      joint:setAnchr1(la)
      joint:setMin(lo)
      joint:setMax(hi)
    end
  end,
  rotaryLimit = function(a, b)
    local now = angle(b) - angle(a)
    local lo, hi = now - rnd(0.05, 0.3), now + rnd(0.5, 1.5)
    local joint = cc.PhysicsJointRotaryLimit:construct(a, b, lo, hi)
    return joint, function()
      local d = angle(b) - angle(a)
      return 20 * math.max(0, lo - d, d - hi)
    end, function()
      lo = lo + rnd(-0.3, 0.3)
      hi = math.max(lo + 0.1, hi + rnd(-0.3, 0.3))
      joint:setMin(lo)
      joint:setMax(hi)
    end
  end,
  motor = function(a, b)
    local rate = rnd(-5, 5)
    local joint = cc.PhysicsJointMotor:construct(a, b, rate)
    return joint, function() return math.abs(b:getAngularVelocity() - a:getAngularVelocity() + rate) end,
      function()
        rate = rnd(-5, 5)
        joint:setRate(rate)
      end
  end,
  gear = function(a, b)
    local ratio = rnd(0.5, 3)
    local joint = cc.PhysicsJointGear:construct(a, b, 0, ratio)
    return joint, function() return math.abs(a:getAngularVelocity() - ratio * b:getAngularVelocity()) end,
      function()
        ratio = rnd(0.5, 3)
        joint:setRatio(ratio)
      end
  end,
}
local names = {}
for name in pairs(kinds) do names[#names + 1] = name end
table.sort(names)

local cases = {}
for i = 1, 40 do
  local pa = { x = 100 + (i - 1) % 10 * 120, y = 200 + math.floor((i - 1) / 10) * 150 }
  local pb = add(pa, { x = rnd(-30, 30), y = rnd(-30, 30) })
  local a = circle(pa.x, pa.y, g.chance(0.3), g.int(-180, 180))
  local b = circle(pb.x, pb.y, false, g.int(-180, 180))
  local name = names[(i - 1) % #names + 1]
  local joint, kept, change = kinds[name](a, b, pa, pb)
  t.check(joint ~= nil, name .. " joint made")
  world:addJoint(joint)
  cases[i] = { name = name, joint = joint, kept = kept, change = g.chance(0.5) and change, a = a, b = b, part = g.pick({ false, false, "disable", "remove" }) }
end

-- Springs hanging still bodies from fixed ones settle, strongly damped, where their forces meet:
-- a spring stretched beyond its rest length by the weight over the stiffness, a rotary spring
-- turned to its rest angle (body A's angle less B's). Made on the bodies as they stand, a spring
-- rests at their distance and a rotary spring at their turn; some are then given a new rest.
local springs = {}
for i = 1, 12 do
  local pa = { x = 100 + (i - 1) * 100, y = 900 }
  local a = circle(pa.x, pa.y, true, g.int(-90, 90))
  local rest = rnd(20, 40)
  local b = circle(pa.x, pa.y - rest, false, g.int(-90, 90))
  b:setVelocity({ x = 0, y = 0 })
  b:setAngularVelocity(0)
  local settled
  if i % 2 == 1 then
    local stiffness = rnd(1000, 3000)
    local damping = 2.2 * math.sqrt(stiffness * b:getMass())
    local joint = cc.PhysicsJointSpring:construct(a, b, { x = 0, y = 0 }, { x = 0, y = 0 }, stiffness, damping)
    t.check(t.near(joint:getRestLength(), rest, 1e-3), "a spring rests at its bodies' distance")
    -- Between anchors off the turned bodies' centres: their distance in the world, as a limit
    -- made without a range reaches up to it.
    local la, lb = { x = rnd(-6, 6), y = rnd(-6, 6) }, { x = rnd(-6, 6), y = rnd(-6, 6) }
    local apart = len(sub(on(a, la), on(b, lb)))
    local other = cc.PhysicsJointSpring:construct(a, b, la, lb, stiffness, damping)
    local limit = cc.PhysicsJointLimit:construct(a, b, la, lb)
    t.check(t.near(other:getRestLength(), apart, 1e-3) and t.near(limit:getMax(), apart, 1e-3) and limit:getMin() == 0,
      string.format("anchors %.4f apart: a spring rests at %.4f, a limit reaches %.4f", apart, other:getRestLength(), limit:getMax()))
    if g.chance(0.5) then
      rest = rest + rnd(-5, 5)
      joint:setRestLength(rest)
    end
    world:addJoint(joint)
    local length = rest + b:getMass() * -GRAVITY.y / stiffness
    settled = function() return math.abs(len(sub(a:getPosition(), b:getPosition())) - length) end
  else
    local stiffness = rnd(60000, 100000)
    local damping = 2 * math.sqrt(stiffness * b:getMoment())
    local joint = cc.PhysicsJointRotarySpring:construct(a, b, stiffness, damping)
    local turn = angle(a) - angle(b)
    t.check(t.near(joint:getRestAngle(), turn, 1e-4), string.format("a rotary spring made at the turn %.4f rests at %.4f", turn, joint:getRestAngle()))
    if g.chance(0.5) then
      turn = rnd(-1, 1)
      joint:setRestAngle(turn)
    end
    world:addJoint(joint)
    settled = function() return 20 * math.abs(angle(a) - angle(b) - turn) end
  end
  springs[i] = settled
end

-- A joint's maximum force: a distance joint holding a hanging body with more than its weight
-- holds it, one with less lets it sink.
local hangers = {}
for i, share in ipairs({ 3, 0.5 }) do
  local pa = { x = 1400 + i * 100, y = 900 }
  local a = circle(pa.x, pa.y, true)
  local b = circle(pa.x, pa.y - 30, false)
  b:setVelocity({ x = 0, y = 0 })
  b:setAngularVelocity(0)
  local joint = cc.PhysicsJointDistance:construct(a, b, { x = 0, y = 0 }, { x = 0, y = 0 })
  joint:setMaxForce(share * b:getMass() * -GRAVITY.y)
  world:addJoint(joint)
  hangers[i] = { holds = share > 1, gap = function() return len(sub(a:getPosition(), b:getPosition())) - 30 end }
end

local dt = 1 / 60
t.every_frame(function(frame)
  if frame == 110 then
    for _, h in ipairs(hangers) do
      local gap = h.gap()
      t.check(h.holds == (gap < 1) and (h.holds or gap > 5),
        string.format("a joint %s its body: stretched by %.3f", h.holds and "holding" or "too weak for", gap))
    end
  end
  if frame >= 110 then
    for i, settled in ipairs(springs) do
      local err = settled()
      t.check(err < 1, string.format("seed %d frame %d spring %d off by %.4f", SEED, frame, i, err))
    end
  end
  for i, c in ipairs(cases) do
    local what = string.format("seed %d frame %d case %d (%s)", SEED, frame, i, c.name)
    if not c.parted then
      local err = c.kept()
      if frame == 30 and c.change then c.change() end
      if frame >= 60 then t.check(err < 2, string.format("%s: off by %.4f", what, err)) end
      if frame == 70 and c.part then
        if c.part == "disable" then c.joint:setEnable(false) else c.joint:removeFormWorld() end
        c.parted = frame
        if c.part == "disable" then t.equal(c.joint:isEnabled(), false, what .. " enabled after parting") end
      end
    elseif frame > c.parted + 1 then
      -- Free flight: the velocity changes by gravity alone.
      local v = c.b:getVelocity()
      if c.v then
        t.check(t.near(v.x - c.v.x, GRAVITY.x * dt, 1e-3) and t.near(v.y - c.v.y, GRAVITY.y * dt, 1e-3),
          string.format("%s: parted body's velocity went from (%.3f, %.3f) to (%.3f, %.3f)", what, c.v.x, c.v.y, v.x, v.y))
      end
      c.v = v
      if c.part == "remove" then
        t.check(#c.b:getJoints() == 0, what .. " a removed joint leaves the body's list")
      end
    end
  end
  if frame == 120 then t.done() end
end)

cc.Director:getInstance():runWithScene(scene)
