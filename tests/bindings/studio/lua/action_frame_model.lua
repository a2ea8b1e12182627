-- Seeded random action frames of the five kinds against a plain model of the action each makes:
-- the frame's value reached from the node's own over the duration, shaped by the frame's easing
-- (every numbered curve, the custom Bezier curve with its four parameters, the elastic curves with
-- their period), read back from the node at random points of the action. The rotation frame's
-- two-argument form turns by the difference from a source rotation frame. Each seed is one case;
-- a failure names its seed, kind, easing and point.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")

local function single(x) return tonumber(ffi.new("float", x)) end

local eased = require("lua.frame_easing")

-- Colour and opacity channels: whole bytes, an overshooting curve held to 0..255.
local function byte(x)
  x = x < 0 and math.ceil(x) or math.floor(x)
  return math.max(0, math.min(255, x))
end

-- Each kind: a random target set on the frame, a random start set on the node, the node's value
-- read back, and the model's value at progress p.
local kinds = {
  { name = "ActionMoveFrame",
    make = function(g) return { g.int(-300, 300), g.int(-300, 300) } end,
    set = function(f, v) f:setPosition({ x = v[1], y = v[2] }) end,
    get = function(f) local p = f:getPosition() return { p.x, p.y } end,
    start = function(n, v) n:setPosition(v[1], v[2]) end,
    read = function(n) return { n:getPositionX(), n:getPositionY() } end,
    at = function(from, to, p) return { from[1] + (to[1] - from[1]) * p, from[2] + (to[2] - from[2]) * p } end },
  { name = "ActionScaleFrame",
    make = function(g) return { g.int(-30, 30) / 10, g.int(-30, 30) / 10 } end,
    set = function(f, v) f:setScaleX(v[1]) f:setScaleY(v[2]) end,
    get = function(f) return { f:getScaleX(), f:getScaleY() } end,
    start = function(n, v) n:setScaleX(v[1]) n:setScaleY(v[2]) end,
    read = function(n) return { n:getScaleX(), n:getScaleY() } end,
    at = function(from, to, p) return { from[1] + (to[1] - from[1]) * p, from[2] + (to[2] - from[2]) * p } end },
  { name = "ActionRotationFrame",
    make = function(g) return { g.int(-85, 85) } end,
    set = function(f, v) f:setRotation(v[1]) end,
    get = function(f) return { f:getRotation() } end,
    start = function(n, v) n:setRotation(v[1]) end,
    read = function(n) return { n:getRotation() } end,
    at = function(from, to, p) return { from[1] + (to[1] - from[1]) * p } end },
  { name = "ActionFadeFrame", bytes = true,
    make = function(g) return { g.int(0, 255) } end,
    set = function(f, v) f:setOpacity(v[1]) end,
    get = function(f) return { f:getOpacity() } end,
    start = function(n, v) n:setOpacity(v[1]) end,
    read = function(n) return { n:getOpacity() } end,
    at = function(from, to, p) return { from[1] + (to[1] - from[1]) * p } end },
  { name = "ActionTintFrame", bytes = true,
    make = function(g) return { g.int(0, 255), g.int(0, 255), g.int(0, 255) } end,
    set = function(f, v) f:setColor({ r = v[1], g = v[2], b = v[3] }) end,
    get = function(f) local c = f:getColor() return { c.r, c.g, c.b } end,
    start = function(n, v) n:setColor({ r = v[1], g = v[2], b = v[3] }) end,
    read = function(n) local c = n:getColor() return { c.r, c.g, c.b } end,
    -- (points where an overshooting curve leaves 0..255 are not compared: the tint action's
    -- own business)
    at = function(from, to, p)
      local v = {}
      for i = 1, 3 do
        local x = from[i] + (to[i] - from[i]) * p
        if x < 0 or x >= 256 then return nil end
        v[i] = x
      end
      return v
    end },
}
local defaults = {
  ActionMoveFrame = { type = 0, value = { 0, 0 } },
  ActionScaleFrame = { type = 1, value = { 1, 1 } },
  ActionRotationFrame = { type = 2, value = { 0 } },
  ActionTintFrame = { type = 3, value = { 255, 255, 255 } },
  ActionFadeFrame = { type = 4, value = { 255 } },
}

-- Opacity and colour drop the fraction (held to 0..255); a value a hair from a whole number may
-- fall either side of it.
local function byte_differs(got, x)
  local whole = math.floor(x + 0.5)
  local near = math.abs(x - whole) < 1e-3
  return got ~= byte(x) and not (near and (got == byte(whole) or got == byte(whole - 1)))
end

local function differs(got, want, bytes)
  for i = 1, #want do
    local d = math.abs(got[i] - want[i])
    if bytes and byte_differs(got[i], want[i]) or not bytes and d > 1e-3 * math.max(1, math.abs(want[i])) then return true end
  end
  return false
end

local function show(v) return "{" .. table.concat(v, ", ") .. "}" end

local function run_seed(seed)
  local g = seeded.generator(seed)
  local kind = g.pick(kinds)
  local frame = ccs[kind.name]:new()
  t.equal(frame:getFrameType(), defaults[kind.name].type, kind.name .. " frame type")
  t.close(kind.get(frame), defaults[kind.name].value, kind.name .. " default value")
  local target = kind.make(g)
  kind.set(frame, target)
  t.close(kind.get(frame), target, kind.name .. " value set")
  local easing = g.pick({ -1, 0, g.int(1, 30), g.int(1, 30), g.int(22, 24), g.int(31, 40) })
  local params = {}
  for i = 1, g.int(0, 5) do params[i] = single(g.int(-10, 20) / 10) end
  if easing >= 22 and easing <= 24 then params[1] = single(g.int(2, 9) / 10) end
  frame:setEasingType(easing)
  frame:setEasingParameter(params)
  t.equal(frame:getEasingType(), easing, "easing type")

  local node = cc.Sprite:create()
  local from = kind.make(g)
  kind.start(node, from)
  local duration = g.int(0, 30) / 10
  local action, src
  local turn = kind.name == "ActionRotationFrame" and g.chance(0.5)
  if turn then
    src = ccs.ActionRotationFrame:new()
    src:setRotation(g.int(-85, 85))
    action = frame:getAction(duration, src)
  else
    action = frame:getAction(duration)
  end
  t.check(action ~= nil, "an action for a frame of a kind")
  t.check(t.near(action:getDuration(), math.max(duration, 1.1920929e-07)), "the action's duration")
  action:startWithTarget(node)
  for _ = 1, 6 do
    local x = g.pick({ 0, 1, g.int(0, 1000) / 1000 })
    local p = eased(easing, params, single(x))
    if p then
      action:update(x)
      local want
      if turn then
        want = { from[1] + (target[1] - src:getRotation()) * p }
      else
        want = kind.at(from, target, p)
      end
      local got = kind.read(node)
      if want and differs(got, want, kind.bytes) then
        error(string.format("seed %d: %s easing %d params %s duration %g at %g: node %s, model %s",
                            seed, kind.name, easing, show(params), duration, x, show(got), show(want)), 0)
      end
    end
  end
end

local cases = {}
for seed = 1, 600 do
  cases[#cases + 1] = { "seed " .. seed, function() run_seed(seed) end }
end

-- A plain frame has no kind: type 0 and no action of either form.
cases[#cases + 1] = { "a plain frame", function()
  local frame = ccs.ActionFrame:new()
  t.equal(frame:getFrameType(), 0, "a plain frame's type")
  t.equal(frame:getEasingType(), 0, "linear")
  t.equal(frame:getAction(1), nil, "no action")
  t.equal(frame:getAction(1, ccs.ActionRotationFrame:new()), nil, "no action from a source")
end }
-- An elastic or custom easing without its parameters still makes an action that runs.
cases[#cases + 1] = { "easings without parameters", function()
  for _, easing in ipairs({ -1, 22, 23, 24 }) do
    local frame = ccs.ActionMoveFrame:new()
    frame:setPosition({ x = 100, y = 0 })
    frame:setEasingType(easing)
    local action = frame:getAction(1)
    local node = cc.Node:create()
    action:startWithTarget(node)
    action:update(1)
    t.check(t.near(node:getPositionX(), 100), "easing " .. easing .. " ends at its frame")
  end
end }
t.run(cases)
