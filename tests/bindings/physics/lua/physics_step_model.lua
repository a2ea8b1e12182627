-- The world's stepping over the director's frames (luarun --frames 240) against a model of free
-- flight: seeded changes of gravity, speed, update rate, substeps and auto step, manual steps and
-- nodes moved and turned by the script (some on a layer the script moves, turns and scales),
-- with bodies that touch nothing. Each step of the space moves and turns a body by its
-- velocities, then damps them (linear damping the velocity, angular damping the spin), adds
-- gravity and holds them within their limits; a disabled body stays. A frame adds its time to
-- the world, and every update-rate-th frame steps the space substeps times over that time scaled
-- by the speed.

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 4711
local g = seeded.generator(SEED)
local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()

local model = { gravity = { x = 0, y = -98 }, speed = 1, rate = 1, substeps = 1, auto = true,
  count = 0, time = 0, bodies = {} }
-- The world starts at another speed than its first, so that every seed scales its steps.
world:setSpeed(2)
model.speed = 2

-- The layer's place, turn (clockwise degrees) and scale: a child's point in the world and back.
local layer = cc.Node:create()
scene:addChild(layer)
local frame_of = { x = 0, y = 0, rot = 0, scale = 1 }
local function to_world(f, x, y)
  local c, s = math.cos(math.rad(f.rot)), math.sin(math.rad(f.rot))
  x, y = x * f.scale, y * f.scale
  return f.x + x * c + y * s, f.y - x * s + y * c
end
local function to_local(f, x, y)
  local c, s = math.cos(math.rad(f.rot)), math.sin(math.rad(f.rot))
  x, y = x - f.x, y - f.y
  return (x * c - y * s) / f.scale, (x * s + y * c) / f.scale
end

for i = 1, 9 do
  local body = cc.PhysicsBody:createCircle(4)
  body:setCollisionBitmask(0)
  body:setContactTestBitmask(0)
  local b = { body = body, x = i * 150, y = 300 + i * 20, vx = g.int(-40, 40), vy = g.int(-40, 40),
    w = g.int(-30, 30) / 10, angle = 0, gravity = g.chance(0.8), enabled = true,
    linear = g.pick({ 0, 0.5, 2, 90 }), angular = g.pick({ 0, 1, 3, 90 }),
    limit = g.pick({ math.huge, math.huge, 60, -45 }), spin = g.pick({ math.huge, math.huge, 2, -1.5 }) }
  body:setGravityEnable(b.gravity)
  body:setLinearDamping(b.linear)
  body:setAngularDamping(b.angular)
  if b.limit < math.huge then body:setVelocityLimit(b.limit) end
  if b.spin < math.huge then body:setAngularVelocityLimit(b.spin) end
  b.layered = i > 6
  b.node = t.body_node(b.layered and layer or scene, body, b.x, b.y)
  body:setVelocity({ x = b.vx, y = b.vy })
  body:setAngularVelocity(b.w)
  model.bodies[i] = b
end

local function step_space(dt)
  if not (dt > 0) then return end
  local function damp(damping) return math.max(0, math.min(1, 1 - dt * damping)) end
  for _, b in ipairs(model.bodies) do
    if b.enabled then
      b.x, b.y, b.angle = b.x + b.vx * dt, b.y + b.vy * dt, b.angle + b.w * dt
      local gx, gy = 0, 0
      if b.gravity then gx, gy = model.gravity.x, model.gravity.y end
      b.vx, b.vy = b.vx * damp(b.linear) + gx * dt, b.vy * damp(b.linear) + gy * dt
      b.w = b.w * damp(b.angular)
      local spin, limit = math.abs(b.spin), math.abs(b.limit)
      b.w = math.max(-spin, math.min(spin, b.w))
      local speed = math.sqrt(b.vx * b.vx + b.vy * b.vy)
      if speed > limit then b.vx, b.vy = b.vx * limit / speed, b.vy * limit / speed end
    end
  end
end

local function frame_update(dt)
  if not model.auto or dt < 1.2e-7 then return end
  model.time = model.time + dt
  model.count = model.count + 1
  if model.count >= model.rate then
    local sdt = model.time * model.speed / model.substeps
    for _ = 1, model.substeps do step_space(sdt) end
    model.count, model.time = 0, 0
  end
end

local function wrap(deg)
  deg = deg % 360
  return deg > 180 and deg - 360 or deg
end

local function compare(frame, log)
  local function fail(what)
    error(string.format("%s; changes so far: %s", what,
      table.concat(log, " ", math.max(1, #log - 12))), 0)
  end
  t.equal(world:getSpeed(), model.speed, "speed")
  t.equal(world:getUpdateRate(), model.rate, "update rate")
  t.equal(world:getSubsteps(), model.substeps, "substeps")
  t.equal(world:isAutoStep(), model.auto, "auto step")
  t.check(t.same(world:getGravity(), model.gravity, 1e-3), "gravity")
  for i, b in ipairs(model.bodies) do
    local eps = 0.02 + 1e-4 * (math.abs(b.x) + math.abs(b.y))
    local p = b.body:getPosition()
    local nx, ny = b.node:getPosition()
    local turn = b.node:getRotation()
    if b.layered then
      nx, ny = to_world(frame_of, nx, ny)
      turn = turn + frame_of.rot
    end
    if not (t.near(p.x, b.x, eps) and t.near(p.y, b.y, eps)) then
      fail(string.format("body %d at (%.3f, %.3f), model (%.3f, %.3f)", i, p.x, p.y, b.x, b.y))
    end
    if not (t.near(nx, b.x, eps) and t.near(ny, b.y, eps)) then
      fail(string.format("node %d at (%.3f, %.3f), model (%.3f, %.3f)", i, nx, ny, b.x, b.y))
    end
    local v = b.body:getVelocity()
    if not (t.near(v.x, b.vx, 0.01) and t.near(v.y, b.vy, 0.01)) then
      fail(string.format("body %d velocity (%.3f, %.3f), model (%.3f, %.3f)", i, v.x, v.y, b.vx, b.vy))
    end
    if not t.near(b.body:getAngularVelocity(), b.w, 1e-3) then
      fail(string.format("body %d spin %.4f, model %.4f", i, b.body:getAngularVelocity(), b.w))
    end
    local turned = wrap(-math.deg(b.angle))
    if math.abs(wrap(turn - turned)) > 0.05 then
      fail(string.format("node %d turned %.3f, model %.3f", i, turn, turned))
    end
  end
end

local log, steps = {}, 0
local function change(frame)
  local what = g.int(1, 13)
  if what == 1 then
    model.gravity = { x = g.int(-200, 200), y = g.int(-200, 200) }
    world:setGravity(model.gravity)
  elseif what == 2 then
    -- A negative speed and one that is no number leave the speed.
    local speed = g.pick({ -1, 0, 0.5, 1, 2, 3, 0 / 0 })
    if speed >= 0 then model.speed = speed end
    world:setSpeed(speed)
  elseif what == 3 then
    local rate = g.int(-1, 4)
    if rate > 0 then model.rate = rate end
    world:setUpdateRate(rate)
  elseif what == 4 then
    local substeps = g.int(0, 4)
    if substeps > 0 then
      model.substeps = substeps
      if substeps > 1 then model.rate = 1 end
    end
    world:setSubsteps(substeps)
  elseif what == 5 then
    model.auto = not model.auto
    world:setAutoStep(model.auto)
  elseif what == 6 then
    local dt = g.int(1, 40) / 1000
    world:step(dt)
    if not model.auto then
      step_space(dt)
      steps = steps + 1
    end
  elseif what == 7 and model.auto then
    -- A node the script moves takes its body along at the next update.
    local b = model.bodies[g.int(1, #model.bodies)]
    b.x, b.y = g.int(50, 900), g.int(100, 600)
    if b.layered then
      b.node:setPosition(to_local(frame_of, b.x, b.y))
    else
      b.node:setPosition(b.x, b.y)
    end
  elseif what == 8 then
    local b = model.bodies[g.int(1, #model.bodies)]
    b.vx, b.vy, b.w = g.int(-60, 60), g.int(-60, 60), g.int(-30, 30) / 10
    b.body:setVelocity({ x = b.vx, y = b.vy })
    b.body:setAngularVelocity(b.w)
  elseif what == 9 and model.auto then
    -- A node the script turns turns its body.
    local b = model.bodies[g.int(1, #model.bodies)]
    local degrees = g.int(-180, 180)
    b.angle = -math.rad(degrees)
    b.node:setRotation(b.layered and degrees - frame_of.rot or degrees)
  elseif what == 10 then
    local b = model.bodies[g.int(1, #model.bodies)]
    b.enabled = not b.enabled
    b.body:setEnable(b.enabled)
  elseif what == 11 then
    local b = model.bodies[g.int(1, #model.bodies)]
    b.gravity = not b.gravity
    b.body:setGravityEnable(b.gravity)
  elseif what == 12 and model.auto then
    -- The layer's bodies keep their places on it: they go where it takes them, turned by its turn.
    local new = { x = g.int(-100, 100), y = g.int(-100, 100), rot = g.int(-90, 90), scale = g.pick({ 0.5, 1, 2 }) }
    for _, b in ipairs(model.bodies) do
      if b.layered then
        b.x, b.y = to_world(new, to_local(frame_of, b.x, b.y))
        b.angle = b.angle - math.rad(new.rot - frame_of.rot)
      end
    end
    frame_of = new
    layer:setPosition(new.x, new.y)
    layer:setRotation(new.rot)
    layer:setScale(new.scale)
  end
  log[#log + 1] = string.format("%d:%d", frame, what)
end

-- The observer is a per-frame update (it hears every frame's time, the first one too), on a node
-- of its own that runs outside the scene; the world steps after the frame's updates.
local started, finished = false, false
local observer = cc.Node:create()
observer:retain()
observer:scheduleUpdateWithPriorityLua(function(dt)
  local frame = t.frame()
  if not started then
    started = true
  else
    local ok, err = pcall(compare, frame, log)
    if not ok then
      t.later(false, string.format("seed %d frame %d: %s", SEED, frame, tostring(err)))
      finished = true
      t.done()
      return
    end
  end
  if frame >= 230 then
    t.later(steps > 3, "too few manual steps: " .. steps)
    finished = true
    t.done()
    return
  end
  if g.chance(0.3) then change(frame) end
  frame_update(dt)
end, 0)
observer:resume()
t.at_close(function()
  t.check(finished, "the frames ended before the model's last step")
  observer:unscheduleUpdate()
  observer:release()
end)

cc.Director:getInstance():runWithScene(scene)
