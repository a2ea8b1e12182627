-- Where a particle system's particles are drawn, against a plain model (luarun --frames 42):
-- seeded particle scripts of one white particle (emitter place, direction and speed, default
-- size, speed scale and limit, a linear force, a growth and an end colour), a few forced steps,
-- then a pause (frames leave a paused system alone) and a seeded move of the system. Without
-- keep-local the particle stays where it was emitted in the world; with it, it follows the
-- system. The model moves the particle step by step (affectors, then motion), projects the
-- camera-facing quad and compares the box of the lit pixels, within a pixel, and the colour at
-- its middle. One arrangement every two frames; the pixels are read on a later frame's update,
-- when the surface still holds the frame drawn before.

local t = require("harness")
local seeded = require("seeded")

local SIDE, ARRANGEMENTS = 64, 20
local SEED = tonumber(os.getenv("MODEL_SEED") or "") or 265
local TMP = os.getenv("TMPDIR") or "/tmp"

local director = cc.Director:getInstance()
if not t.gl_view(SIDE, SIDE) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local scene = cc.Scene:create()
director:runWithScene(scene)
local camera = scene:getDefaultCamera()

local g = seeded.generator(SEED)
local system, wanted

local DIRECTIONS = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 }, { 0.6, 0.8 }, { -0.8, 0.6 } }

local function arrange(i)
  if system then system:removeFromParent() end
  local dir = g.pick(DIRECTIONS)
  local p = {
    velocity = g.int(0, 40), dir = dir,
    at = { g.int(-8, 8), g.int(-8, 8) },
    w = g.int(4, 16), h = g.int(4, 16),
    scale = g.pick({ 1, 1, 2, 0.5 }), most = g.chance(0.3) and g.int(5, 30) or 9999,
    force = g.chance(0.5) and { g.int(-40, 40), g.int(-40, 40) } or nil,
    grow = g.chance(0.4) and { g.int(-8, 16), g.int(-8, 16) } or nil,
    keep = g.chance(0.5),
    -- The colour reached at the end of a life of one second.
    colour = g.chance(0.5) and { g.int(0, 4) / 4, g.int(0, 4) / 4, g.int(0, 4) / 4 } or nil,
  }
  local affectors = {}
  if p.force then
    affectors[#affectors + 1] = string.format('{ "type": "LinearForce", "force": [%d, %d, 0] }',
                                              p.force[1], p.force[2])
  end
  if p.grow then
    affectors[#affectors + 1] = string.format('{ "type": "Scale", "rate": [%d, %d, 0] }',
                                              p.grow[1], p.grow[2])
  end
  if p.colour then
    affectors[#affectors + 1] = string.format('{ "type": "Colour", "colour": [%.17g, %.17g, %.17g, 1] }',
                                              p.colour[1], p.colour[2], p.colour[3])
  end
  local json = string.format(
    '{ "quota": 1, "keepLocal": %s, "defaultWidth": %d, "defaultHeight": %d, "maxVelocity": %d,'
      .. ' "scaleVelocity": %.17g, "emitters": [ { "type": "Point", "rate": 1000, "timeToLive": %d,'
      .. ' "velocity": %d, "direction": [%.17g, %.17g, 0], "position": [%d, %d, 0] } ],'
      .. ' "affectors": [ %s ] }',
    tostring(p.keep), p.w, p.h, p.most, p.scale, p.colour and 1 or 100, p.velocity, dir[1], dir[2], p.at[1], p.at[2],
    table.concat(affectors, ", "))
  local path = string.format("%s/particle_pixels_%d.pu.json", TMP, i)
  local f = assert(io.open(path, "wb"))
  f:write(json)
  f:close()
  system = cc.PUParticleSystem3D:create(path)
  os.remove(path)
  local node_at = { g.int(20, 44), g.int(20, 44) }
  system:setPosition(node_at[1], node_at[2])
  scene:addChild(system)
  system:startParticleSystem()

  -- The model: the particle is emitted on the first step, in the world at the system's place
  -- (or in the system's space with keep-local); each step the affectors change it, then it moves.
  local speed = p.velocity * p.scale
  local vx, vy = dir[1] * speed, dir[2] * speed
  if speed > p.most then vx, vy = vx * p.most / speed, vy * p.most / speed end
  local x, y = p.at[1], p.at[2]
  if not p.keep then x, y = x + node_at[1], y + node_at[2] end
  local w, h = p.w, p.h
  local dt = 1 / 8
  local steps = g.int(1, 4)
  for _ = 1, steps do
    system:forceUpdate(dt)
    if p.force then vx, vy = vx + p.force[1] * dt, vy + p.force[2] * dt end
    if p.grow then w, h = w + p.grow[1] * dt, h + p.grow[2] * dt end
    x, y = x + vx * dt, y + vy * dt
  end
  system:pauseParticleSystem()
  local moved = { g.int(-6, 6), g.int(-6, 6) }
  system:setPosition(node_at[1] + moved[1], node_at[2] + moved[2])
  if p.keep then x, y = x + node_at[1] + moved[1], y + node_at[2] + moved[2] end

  local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
  for _, c in ipairs({ { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } }) do
    local q = camera:project({ x = x + c[1] * w / 2, y = y + c[2] * h / 2, z = 0 })
    x0, x1 = math.min(x0, q.x), math.max(x1, q.x)
    y0, y1 = math.min(y0, SIDE - q.y), math.max(y1, SIDE - q.y)
  end
  -- The colour goes from white to the end colour evenly over the life.
  local rgb = { 255, 255, 255 }
  if p.colour then
    for k = 1, 3 do rgb[k] = 255 * (1 + (p.colour[k] - 1) * steps * dt) end
  end
  wanted = { x0 = x0, y0 = y0, x1 = x1, y1 = y1, w = w, h = h, rgb = rgb,
             cx = math.floor((x0 + x1) / 2), cy = math.floor((y0 + y1) / 2),
             what = string.format("arrangement %d/%d (%s)", SEED, i, json) }
  t.later(system:getAliveParticleCount() == 1, wanted.what .. ": one particle")
end

local function check()
  local shot = gl.readPixels(0, 0, SIDE, SIDE, 0x1908, 0x1401, SIDE * SIDE * 4)
  local box = t.pixel_box(shot, SIDE, function(r, gr, b) return math.max(r, gr, b) > 40 end, 0, 0,
                          SIDE, SIDE)
  local w = wanted
  if w.w <= 1 or w.h <= 1 then
    t.later(box == "none", w.what .. ": a particle without size drew " .. t.describe(box))
  elseif w.x0 >= 1 and w.y0 >= 1 and w.x1 <= SIDE - 1 and w.y1 <= SIDE - 1 then
    local ok = type(box) == "table" and math.abs(box.x0 - w.x0) <= 1 and math.abs(box.x1 + 1 - w.x1) <= 1
               and math.abs(box.y0 - w.y0) <= 1 and math.abs(box.y1 + 1 - w.y1) <= 1
    t.later(ok, string.format("%s: drawn %s, expected x %.1f..%.1f, y %.1f..%.1f", w.what,
                              t.describe(box), w.x0, w.x1, w.y0, w.y1))
    local i = (w.cy * SIDE + w.cx) * 4
    local got = { shot[i + 1], shot[i + 2], shot[i + 3] }
    local near = true
    for k = 1, 3 do near = near and math.abs(got[k] - w.rgb[k]) <= 3 end
    t.later(near, string.format("%s: the colour is %s, expected %s", w.what, t.describe(got),
                                t.describe(w.rgb)))
  end
end

local steps = {}
for i = 1, ARRANGEMENTS do
  steps[2 * i] = function()
    if i > 1 then check() end
    arrange(i)
  end
end
steps[2 * ARRANGEMENTS + 2] = function()
  check()
  t.done()
end
t.at_frames(steps)
