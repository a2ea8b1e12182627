-- Eases and decorators against an independent model, under seeded inputs.
--
-- Part one hands every ease its progress directly (startWithTarget, then update(t)) and compares
-- the move it drives with the closed form of its curve: rate and period given at create or set
-- afterwards, copies, reverses and reverses of reverses, with the class, rate and period each
-- of them answers. Part two steps random trees of nested repeats, sequences, spawns of uneven
-- lengths and eases, made, copied or reversed, some repeated forever, under a speed whose rate
-- changes part-way, on a private action manager with seeded frame times (0 and frames longer
-- than the whole tree among them): where the node is, each clock, and when the action is done.
-- Part three drives trees under eases that overshoot and swing with progress that turns back,
-- against a model of the state each action keeps. Every failure names its case and seed.

local t = require("harness")

local EPS = 0.02
local pi = math.pi
local failures = {}
local function fail(fmt, ...) failures[#failures + 1] = string.format(fmt, ...) end

-- A small LCG, the same in every Lua; near seeds part ways after a few draws.
local function source(seed)
  local state = seed
  local function next()
    state = (state * 1103515245 + 12345) % 2147483648
    return state
  end
  for _ = 1, 4 do next() end
  local r = {}
  function r.int(a, b) return a + math.floor(next() / 65536) % (b - a + 1) end
  function r.pick(list) return list[r.int(1, #list)] end
  function r.unit() return r.int(0, 32768) / 32768 end
  return r
end

-- ---- The curves of the engine's eases, in closed form.
local function bounceTime(t)
  if t < 1 / 2.75 then return 7.5625 * t * t end
  if t < 2 / 2.75 then t = t - 1.5 / 2.75; return 7.5625 * t * t + 0.75 end
  if t < 2.5 / 2.75 then t = t - 2.25 / 2.75; return 7.5625 * t * t + 0.9375 end
  t = t - 2.625 / 2.75
  return 7.5625 * t * t + 0.984375
end
local curves = {}
curves.EaseIn = function(t, rate) return t ^ rate end
curves.EaseOut = function(t, rate) return t ^ (1 / rate) end
curves.EaseInOut = function(t, rate)
  t = t * 2
  if t < 1 then return 0.5 * t ^ rate end
  return 1 - 0.5 * (2 - t) ^ rate
end
curves.EaseElasticIn = function(t, p)
  if t == 0 or t == 1 then return t end
  t = t - 1
  return -(2 ^ (10 * t)) * math.sin((t - p / 4) * 2 * pi / p)
end
curves.EaseElasticOut = function(t, p)
  if t == 0 or t == 1 then return t end
  return 2 ^ (-10 * t) * math.sin((t - p / 4) * 2 * pi / p) + 1
end
curves.EaseElasticInOut = function(t, p)
  if t == 0 or t == 1 then return t end
  if p == 0 then p = 0.45 end
  t = t * 2 - 1
  if t < 0 then return -0.5 * 2 ^ (10 * t) * math.sin((t - p / 4) * 2 * pi / p) end
  return 2 ^ (-10 * t) * math.sin((t - p / 4) * 2 * pi / p) * 0.5 + 1
end
curves.EaseBounceIn = function(t) return 1 - bounceTime(1 - t) end
curves.EaseBounceOut = bounceTime
curves.EaseBounceInOut = function(t)
  if t < 0.5 then return (1 - bounceTime(1 - t * 2)) * 0.5 end
  return bounceTime(t * 2 - 1) * 0.5 + 0.5
end
curves.EaseExponentialIn = function(t) return t == 0 and 0 or 2 ^ (10 * (t - 1)) - 0.001 end
curves.EaseExponentialOut = function(t) return t == 1 and 1 or 1 - 2 ^ (-10 * t) end
curves.EaseExponentialInOut = function(t)
  if t == 0 or t == 1 then return t end
  if t < 0.5 then return 0.5 * 2 ^ (10 * (t * 2 - 1)) end
  return 0.5 * (2 - 2 ^ (-10 * (t * 2 - 1)))
end
curves.EaseSineIn = function(t) return 1 - math.cos(t * pi / 2) end
curves.EaseSineOut = function(t) return math.sin(t * pi / 2) end
curves.EaseSineInOut = function(t) return -0.5 * (math.cos(pi * t) - 1) end
local back, back2 = 1.70158, 1.70158 * 1.525
curves.EaseBackIn = function(t) return t * t * ((back + 1) * t - back) end
curves.EaseBackOut = function(t) t = t - 1; return t * t * ((back + 1) * t + back) + 1 end
curves.EaseBackInOut = function(t)
  t = t * 2
  if t < 1 then return t * t * ((back2 + 1) * t - back2) / 2 end
  t = t - 2
  return t * t * ((back2 + 1) * t + back2) / 2 + 1
end
for n, name in ipairs({ "Quadratic", "Cubic", "Quartic", "Quintic" }) do
  local p = n + 1
  curves["Ease" .. name .. "ActionIn"] = function(t) return t ^ p end
  curves["Ease" .. name .. "ActionOut"] = function(t) return 1 - (1 - t) ^ p end
  curves["Ease" .. name .. "ActionInOut"] = function(t)
    if t < 0.5 then return (t * 2) ^ p / 2 end
    return 1 - (2 - t * 2) ^ p / 2
  end
end
curves.EaseCircleActionIn = function(t) return 1 - math.sqrt(1 - t * t) end
curves.EaseCircleActionOut = function(t) t = t - 1; return math.sqrt(1 - t * t) end
curves.EaseCircleActionInOut = function(t)
  t = t * 2
  if t < 1 then return -0.5 * (math.sqrt(1 - t * t) - 1) end
  t = t - 2
  return 0.5 * (math.sqrt(1 - t * t) + 1)
end
curves.EaseBezierAction = function(t, p)
  local u = 1 - t
  return u * u * u * p[1] + 3 * t * u * u * p[2] + 3 * t * t * u * p[3] + t * t * t * p[4]
end

-- The class each ease reverses into, and what becomes of its parameter.
local reverseOf = {
  EaseIn = { "EaseIn", function(r) return 1 / r end },
  EaseOut = { "EaseOut", function(r) return 1 / r end },
  EaseInOut = { "EaseInOut" },
  EaseElasticIn = { "EaseElasticOut" },
  EaseElasticOut = { "EaseElasticIn" },
  EaseElasticInOut = { "EaseElasticInOut" },
  EaseBezierAction = { "EaseBezierAction", function(p) return { p[4], p[3], p[2], p[1] } end },
}
for _, pair in ipairs({ { "In", "Out" }, { "Out", "In" }, { "InOut", "InOut" } }) do
  for _, family in ipairs({ "Bounce", "Exponential", "Sine", "Back" }) do
    reverseOf["Ease" .. family .. pair[1]] = { "Ease" .. family .. pair[2] }
  end
  for _, family in ipairs({ "Quadratic", "Cubic", "Quartic", "Quintic", "Circle" }) do
    reverseOf["Ease" .. family .. "Action" .. pair[1]] = { "Ease" .. family .. "Action" .. pair[2] }
  end
end
local rated = { EaseIn = true, EaseOut = true, EaseInOut = true }
local elastic = { EaseElasticIn = true, EaseElasticOut = true, EaseElasticInOut = true }

-- A model ease: class, parameter (rate, period or Bezier points) and the sign of its inner move.
local function modelReverse(m)
  local rev = reverseOf[m.class]
  local param = m.param
  if rev[2] then param = rev[2](param) end
  return { class = rev[1], param = param, sign = -m.sign }
end

-- The progress points: the ends, the middle, the bounce seams and random points.
local function progressPoints(r)
  local pts = { 0, 1, 0.5, 1 / 2.75, 2 / 2.75, 2.5 / 2.75, 0.25, 0.75 }
  for _ = 1, 8 do pts[#pts + 1] = r.unit() end
  return pts
end

local DX, DY = 100, -60
-- Checks that the action answers the model's class and parameter and drives its move along
-- the model's curve.
local function checkEase(what, action, m, r)
  if tolua.type(action) ~= "cc." .. m.class then
    fail("%s: a %s, expected a cc.%s", what, tolua.type(action), m.class)
    return
  end
  if rated[m.class] and not t.near(action:getRate(), m.param, 1e-4 * math.abs(m.param) + 1e-6) then
    fail("%s: rate %.9g, expected %.9g", what, action:getRate(), m.param)
  end
  if elastic[m.class] and not t.near(action:getPeriod(), m.param, 1e-6) then
    fail("%s: period %.9g, expected %.9g", what, action:getPeriod(), m.param)
  end
  local inner = action:getInnerAction()
  if tolua.type(inner) ~= "cc.MoveBy" or not t.near(inner:getDuration(), action:getDuration(), 1e-6) then
    fail("%s: inner %s of %g s around an ease of %g s", what, tolua.type(inner), inner:getDuration(), action:getDuration())
  end
  local node = cc.Node:create()
  local x0, y0 = r.int(-50, 50), r.int(-50, 50)
  node:setPosition(x0, y0)
  action:startWithTarget(node)
  for _, p in ipairs(progressPoints(r)) do
    action:update(p)
    local k = curves[m.class](p, m.param) * m.sign
    local want = { x0 + DX * k, y0 + DY * k }
    local got = { node:getPositionX(), node:getPositionY() }
    if not t.same(got, want, EPS) then
      fail("%s at progress %.9g: node at %s, expected %s", what, p, t.describe(got), t.describe(want))
      return
    end
  end
  action:stop()
end

local classes = {}
for name in pairs(reverseOf) do classes[#classes + 1] = name end
table.sort(classes)

for _, class in ipairs(classes) do
  for seed = 1, 6 do
    local r = source(seed * 104729 + #class)
    local d = r.pick({ 0.25, 0.5, 1, 2.5 })
    local move = cc.MoveBy:create(d, { x = DX, y = DY })
    local action, param
    if rated[class] then
      param = r.pick({ 0.5, 1, 2, 3, 4.5, 1 / 3 })
      action = cc[class]:create(move, param)
      if r.int(0, 1) == 1 then
        param = r.pick({ 0.25, 1.5, 2.5, 5 })
        t.equal(action:setRate(param), action, class .. ":setRate answers the ease")
      end
    elseif elastic[class] then
      if r.int(0, 1) == 1 then
        param = 0.3
        action = cc[class]:create(move)
      else
        param = r.pick({ 0.15, 0.3, 0.45, 0.8, 1.5 })
        action = cc[class]:create(move, param)
      end
      if r.int(0, 1) == 1 then
        param = r.pick({ 0.2, 0.45, 0.6, 1 })
        action:setPeriod(param)
      end
      if class == "EaseElasticInOut" and r.int(0, 3) == 0 then
        param = 0 -- the in-and-out curve takes 0.45 for a period of 0
        action:setPeriod(0)
      end
    elseif class == "EaseBezierAction" then
      param = { r.int(-100, 200) / 100, r.int(-100, 200) / 100, r.int(-100, 200) / 100, r.int(-100, 200) / 100 }
      action = cc.EaseBezierAction:create(move)
      action:setBezierParamer(param[1], param[2], param[3], param[4])
    else
      action = cc[class]:create(move)
    end
    local m = { class = class, param = param, sign = 1 }
    local what = string.format("%s (seed %d)", class, seed)
    checkEase(what, action, m, r)
    -- A copy keeps the parameters set after create; changing the copy leaves the original.
    local copy = action:clone()
    checkEase(what .. ", copy", copy, m, r)
    if rated[class] then
      copy:setRate(m.param * 2)
      checkEase(what .. ", original after its copy's rate changed", action, m, r)
    elseif elastic[class] and m.param ~= 0 then
      copy:setPeriod(m.param * 2)
      checkEase(what .. ", original after its copy's period changed", action, m, r)
    end
    local rm = modelReverse(m)
    local rev = action:reverse()
    checkEase(what .. ", reverse", rev, rm, r)
    checkEase(what .. ", reverse of the copy", action:clone():reverse(), rm, r)
    checkEase(what .. ", reverse of the reverse", rev:reverse(), modelReverse(rm), r)
    -- The reverse is a new action around a new inner action: the original still runs forward.
    checkEase(what .. ", original after its reverse", action, m, r)
  end
end


-- ---- Part two: nested decorators over seeded frames.
-- A model action is { d = duration, at = function(k) -> x moved at progress k (0..1) },
-- built along with the real action from moves along x. Only eases that never turn back are used
-- around composites, so each member's share of the progress is its own closed form.
local monotone = {
  { "EaseIn", 2, function(k) return k ^ 2 end },
  { "EaseOut", 2, function(k) return k ^ 0.5 end },
  { "EaseInOut", 3, function(k) return curves.EaseInOut(k, 3) end },
  { "EaseSineIn", nil, curves.EaseSineIn },
  { "EaseSineOut", nil, curves.EaseSineOut },
  { "EaseQuadraticActionInOut", nil, curves.EaseQuadraticActionInOut },
  { "EaseCubicActionOut", nil, curves.EaseCubicActionOut },
  { "EaseExponentialInOut", nil, curves.EaseExponentialInOut },
  { "EaseCircleActionIn", nil, curves.EaseCircleActionIn },
}
local function clamp01(v) return v < 0 and 0 or (v > 1 and 1 or v) end

local build
local function leaf(r)
  local d = r.pick({ 1 / 64, 0.125, 0.25, 0.375, 0.5, 0.75, 1 })
  if r.int(0, 4) == 0 then
    return cc.DelayTime:create(d), { d = d, at = function() return 0 end, desc = "delay " .. d }
  end
  local dx = r.int(-99, 99)
  return cc.MoveBy:create(d, { x = dx, y = 0 }), { d = d, at = function(k) return dx * k end, desc = string.format("move %d in %g", dx, d) }
end
local function list(r, depth, count)
  local actions, models = {}, {}
  for i = 1, count do actions[i], models[i] = build(r, depth - 1) end
  return actions, models
end
local function names(models)
  local out = {}
  for i, m in ipairs(models) do out[i] = m.desc end
  return table.concat(out, ", ")
end
function build(r, depth)
  if depth <= 0 then return leaf(r) end
  local kind = r.int(1, 5)
  if kind == 1 then -- one after another
    local actions, models = list(r, depth, r.int(2, 3))
    local d = 0
    for _, m in ipairs(models) do d = d + m.d end
    return cc.Sequence:create(actions), {
      d = d,
      desc = "sequence(" .. names(models) .. ")",
      at = function(k)
        local v, start = 0, 0
        for _, m in ipairs(models) do
          v = v + m.at(clamp01((k * d - start) / m.d))
          start = start + m.d
        end
        return v
      end,
    }
  elseif kind == 2 then -- together, the shorter ones done early
    local actions, models = list(r, depth, r.int(2, 3))
    local d = 0
    for _, m in ipairs(models) do d = math.max(d, m.d) end
    return cc.Spawn:create(actions), {
      d = d,
      desc = "spawn(" .. names(models) .. ")",
      at = function(k)
        local v = 0
        for _, m in ipairs(models) do v = v + m.at(clamp01(k * d / m.d)) end
        return v
      end,
    }
  elseif kind == 3 then -- repeated whole rounds
    local times = r.int(1, 4)
    local a, m = build(r, depth - 1)
    return cc.Repeat:create(a, times), {
      d = m.d * times,
      desc = string.format("repeat %d of %s", times, m.desc),
      at = function(k)
        local rounds = math.min(math.floor(k * times), times)
        local frac = k * times - rounds
        return rounds * m.at(1) + (rounds < times and m.at(frac) or 0)
      end,
    }
  elseif kind == 4 then -- eased
    local e = r.pick(monotone)
    local a, m = build(r, depth - 1)
    local action = e[2] and cc[e[1]]:create(a, e[2]) or cc[e[1]]:create(a)
    return action, { d = m.d, desc = e[1] .. " of " .. m.desc, at = function(k) return m.at(e[3](k)) end }
  end
  return leaf(r)
end
-- The model of the reverse: the same tree run backwards from its end, so at progress k it has
-- moved what the forward tree moves at 1 - k, less all of it.
local function reversedModel(m)
  return { d = m.d, desc = "reverse of " .. m.desc, at = function(k) return m.at(1 - k) - m.at(1) end }
end

local FRAME_TIMES = { 0, 0, 1, 3, 5, 8, 16, 33, 47, 80, 130, 400 } -- in 1/64 s; 400 outlasts any tree
local manager = cc.ActionManager:new()
for seed = 1, 90 do
  local r = source(seed * 7877 + 3)
  local action, m = build(r, r.int(1, 3))
  -- Eases are curved only around trees whose members never turn back, so an ease of an ease
  -- keeps its meaning; a reverse of the eased tree is checked only where the curve is
  -- symmetric, so run the reverse of trees without eases only.
  local how = r.int(1, 3)
  if how == 2 then action = action:clone() end
  if how == 3 and not m.desc:find("Ease") then action, m = action:reverse(), reversedModel(m) end
  -- A speed around it (a speed wraps only interval actions, so it is always outermost); its
  -- rate may change part-way.
  local s1 = r.pick({ 0.5, 1, 2, 3.25 })
  if not t.near(action:getDuration(), m.d, 1e-5) then
    fail("%s (seed %d): lasts %.9g, expected %.9g", m.desc, seed, action:getDuration(), m.d)
  end
  -- A third of the trees repeat forever: when the tree ends, the time past its end starts the
  -- next round (only what is left over whole rounds: a longer frame skips the rounds between).
  local tree, forever = action, r.int(0, 2) == 0
  if forever then
    action = cc.RepeatForever:create(tree)
    if action:getInnerAction() ~= tree then fail("%s (seed %d): the repeat answers another inner action", m.desc, seed) end
  end
  local speed = cc.Speed:create(action, s1)
  if speed:getInnerAction() ~= action then fail("%s (seed %d): the speed answers another inner action", m.desc, seed) end
  local node = cc.Node:create()
  local x0 = r.int(-100, 100)
  node:setPosition(x0, 0)
  manager:addAction(speed, node, false)
  local E, started, trace, rounds = 0, false, {}, 0
  local change = r.int(2, 20)
  for frame = 1, 40 do
    if frame == change then
      s1 = r.pick({ 0.25, 1, 4 })
      speed:setSpeed(s1)
      trace[#trace + 1] = "speed " .. s1
    end
    local dt = r.pick(FRAME_TIMES) / 64
    manager:update(dt)
    trace[#trace + 1] = dt * 64
    -- The tree's clock E is the speed's frame times scaled by the speed of each frame. A done
    -- action has left the manager: its clock stands.
    if not started then
      started = true
    elseif forever then
      E = E + dt * s1
      if E >= m.d then
        local past = E - m.d
        if past > m.d then past = math.fmod(past, m.d) end
        rounds, E = rounds + 1, past
      end
    elseif E < m.d then
      E = E + dt * s1
    end
    local want = x0 + rounds * m.at(1) + m.at(clamp01(E / m.d))
    local running = manager:getNumberOfRunningActionsInTarget(node)
    local nearEnd = not forever and math.abs(E - m.d) < 1e-6
    local wantRunning = (forever or E < m.d) and 1 or 0
    -- A repeat forever keeps no clock of its own.
    if not t.near(node:getPositionX(), want, EPS) or (not nearEnd and running ~= wantRunning)
        or not t.near(tree:getElapsed(), E, 1e-5) or (forever and action:getElapsed() ~= 0)
        or speed:getSpeed() ~= s1 then
      fail("%s%s under a speed (seed %d), frame %d (round %d, clock %g of %g; frame times /64 %s): x %.6g, expected %.6g; %d running; elapsed %.9g, speed %g",
        forever and "forever " or "", m.desc, seed, frame, rounds, E, m.d, table.concat(trace, " "),
        node:getPositionX(), want, running, tree:getElapsed(), speed:getSpeed())
      break
    end
  end
  manager:removeAllActionsFromTarget(node)
end

-- ---- Part three: trees driven by progress that turns back. Eases that overshoot or swing
-- (back, elastic, bounce) hand their inner actions progress outside 0..1 and progress that goes
-- back and forth; a sequence then switches between its two actions both ways. The model keeps the
-- state each action keeps: a move adds its share to wherever the node stands when it updates
-- (other moves may have moved it since), and starts from where the node stands; a sequence of
-- two knows which action ran last, runs a skipped first action to its end, and sets the second
-- back to its start when progress goes back; lists nest as pairs from the left; a spawn pads the
-- shorter of its two actions with a wait. Each tree is started, given seeded progress values
-- (some outside 0..1), sometimes stopped and started again.
local X = 0 -- where the model's node stands
local function nop() end
local swinging = {
  "EaseBackIn", "EaseBackOut", "EaseBackInOut", "EaseElasticIn", "EaseElasticOut", "EaseElasticInOut",
  "EaseBounceIn", "EaseBounceOut", "EaseBounceInOut", "EaseSineInOut", "EaseExponentialIn",
  "EaseQuadraticActionInOut", "EaseCubicActionIn", "EaseQuarticActionOut", "EaseIn", "EaseInOut",
}
local function mMove(d, dx)
  local m = { d = d }
  function m.start() m.sx, m.px = X, X end
  function m.update(k)
    m.sx = m.sx + (X - m.px)
    X = m.sx + dx * k
    m.px = X
  end
  m.stop = nop
  return m
end
local function mDelay(d) return { d = d, start = nop, update = nop, stop = nop } end
local function mSequence(one, two)
  local m = { d = one.d + two.d, a = { [0] = one, [1] = two } }
  function m.start() m.split, m.last = one.d / m.d, -1 end
  function m.stop() if m.last ~= -1 then m.a[m.last].stop() end end
  function m.update(k)
    local found, nk
    if k < m.split then
      found, nk = 0, m.split ~= 0 and k / m.split or 1
    else
      found, nk = 1, m.split == 1 and 1 or (k - m.split) / (1 - m.split)
    end
    if found == 1 then
      if m.last == -1 then
        one.start(); one.update(1); one.stop()
      elseif m.last == 0 then
        one.update(1); one.stop()
      end
    elseif m.last == 1 then
      two.update(0); two.stop()
    end
    if found ~= m.last then m.a[found].start() end
    m.a[found].update(nk)
    m.last = found
  end
  return m
end
local function mSpawn(one, two)
  if one.d > two.d then two = mSequence(two, mDelay(one.d - two.d)) end
  if two.d > one.d then one = mSequence(one, mDelay(two.d - one.d)) end
  local m = { d = one.d }
  function m.start() one.start(); two.start() end
  function m.stop() one.stop(); two.stop() end
  function m.update(k) one.update(k); two.update(k) end
  return m
end
local function mEase(curve, param, inner)
  return { d = inner.d, start = inner.start, stop = inner.stop, update = function(k) inner.update(curve(k, param)) end }
end

local buildSwing
local function swingList(r, depth, pair, mPair, cPair)
  local a, m = buildSwing(r, depth - 1)
  local actions, desc = { a }, { m.desc }
  for i = 2, r.int(2, 3) do
    local b, mb = buildSwing(r, depth - 1)
    actions[i], desc[i] = b, mb.desc
    m = mPair(m, mb)
  end
  m.desc = cPair .. "(" .. table.concat(desc, ", ") .. ")"
  return pair:create(actions), m
end
function buildSwing(r, depth)
  local kind = depth <= 0 and 1 or r.int(1, 4)
  if kind == 1 then
    local d = r.pick({ 0.125, 0.25, 0.375, 0.5, 1 })
    if r.int(0, 5) == 0 then
      local m = mDelay(d)
      m.desc = "delay " .. d
      return cc.DelayTime:create(d), m
    end
    local dx = r.int(-99, 99)
    local m = mMove(d, dx)
    m.desc = string.format("move %d in %g", dx, d)
    return cc.MoveBy:create(d, { x = dx, y = 0 }), m
  elseif kind == 2 then
    return swingList(r, depth, cc.Sequence, mSequence, "sequence")
  elseif kind == 3 then
    return swingList(r, depth, cc.Spawn, mSpawn, "spawn")
  end
  local class = r.pick(swinging)
  local a, inner = buildSwing(r, depth - 1)
  local param = class == "EaseIn" and r.pick({ 2, 3 }) or class == "EaseInOut" and r.pick({ 2, 4 })
    or class:find("Elastic") and r.pick({ 0.3, 0.45 }) or nil
  local m = mEase(curves[class], param, inner)
  m.desc = string.format("%s%s of %s", class, param and " " .. param or "", inner.desc)
  return param and cc[class]:create(a, param) or cc[class]:create(a), m
end

for seed = 1, 80 do
  local r = source(seed * 6007 + 11)
  local action, m = buildSwing(r, r.int(1, 4))
  local node = cc.Node:create()
  X = r.int(-50, 50)
  node:setPositionX(X)
  action:startWithTarget(node)
  m.start()
  local trace = {}
  for step = 1, 24 do
    local k
    if r.int(0, 9) == 0 then
      action:stop(); m.stop()
      action:startWithTarget(node); m.start()
      trace[#trace + 1] = "restart"
    end
    if r.int(0, 5) == 0 then k = r.pick({ 0, 1, 0.5, -0.25, 1.25 }) else k = r.unit() end
    trace[#trace + 1] = string.format("%g", k)
    action:update(k)
    m.update(k)
    -- Progress that turns back can carry the node far (a move started again starts from where
    -- the node stands), so the tolerance grows with the distance, as single precision does.
    if not t.near(node:getPositionX(), X, EPS + 1e-5 * math.abs(X)) then
      fail("%s (seed %d), step %d (progress %s): x %.6g, expected %.6g", m.desc, seed, step,
        table.concat(trace, " "), node:getPositionX(), X)
      break
    end
  end
  action:stop()
end

t.check(#failures == 0, #failures .. " difference(s) from the model:\n" .. table.concat(failures, "\n"))
