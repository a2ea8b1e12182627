-- Actions stepped by seeded random frame times, compared after every frame with a model built
-- from each action's closed form: the clock E of an action is the sum of the frame times after
-- its first frame (the first frame starts it at time 0), and its progress is E / duration held
-- to 0..1. Frame times are multiples of 1/64 s (0 among them, and times longer than whole
-- actions), so clocks add up exactly in single precision. Each case runs under 20 seeds; the
-- seed also chooses whether the action runs as made or as a copy, and whether its target is
-- paused now and then (a paused frame adds nothing to the clock).

local t = require("harness")

local EPS = 0.02
local function clamp01(v) return v < 0 and 0 or (v > 1 and 1 or v) end
local function fmod(a, b) return math.fmod(a, b) end
local function trunc(v) return v < 0 and math.ceil(v) or math.floor(v) end

-- The easing curves.
local pi = math.pi
local function bounce(t)
  if t < 1 / 2.75 then return 7.5625 * t * t end
  if t < 2 / 2.75 then t = t - 1.5 / 2.75; return 7.5625 * t * t + 0.75 end
  if t < 2.5 / 2.75 then t = t - 2.25 / 2.75; return 7.5625 * t * t + 0.9375 end
  t = t - 2.625 / 2.75; return 7.5625 * t * t + 0.984375
end
local function elasticIn(t, p)
  if t == 0 or t == 1 then return t end
  t = t - 1; return -(2 ^ (10 * t)) * math.sin((t - p / 4) * 2 * pi / p)
end
local function elasticOut(t, p)
  if t == 0 or t == 1 then return t end
  return 2 ^ (-10 * t) * math.sin((t - p / 4) * 2 * pi / p) + 1
end
local function elasticInOut(t, p)
  if t == 0 or t == 1 then return t end
  t = t * 2 - 1
  if t < 0 then return -0.5 * 2 ^ (10 * t) * math.sin((t - p / 4) * 2 * pi / p) end
  return 2 ^ (-10 * t) * math.sin((t - p / 4) * 2 * pi / p) * 0.5 + 1
end
local function inOut(f) -- an in-out curve from its in curve
  return function(t) if t < 0.5 then return f(t * 2) / 2 end return 1 - f(2 - t * 2) / 2 end
end
local function power(n) return function(t) return t ^ n end end
local function out(f) return function(t) return 1 - f(1 - t) end end
local backS, backS2 = 1.70158, 1.70158 * 1.525
local function backIn(t) return t * t * ((backS + 1) * t - backS) end
local function circIn(t) return 1 - math.sqrt(1 - t * t) end
local function expoIn(t) return t == 0 and 0 or 2 ^ (10 * (t - 1)) - 0.001 end
local function expoOut(t) return t == 1 and 1 or 1 - 2 ^ (-10 * t) end
local function expoInOut(t)
  if t == 0 or t == 1 then return t end
  if t < 0.5 then return 0.5 * 2 ^ (10 * (t * 2 - 1)) end
  return 0.5 * (2 - 2 ^ (-10 * (t * 2 - 1)))
end
local function sineIn(t) return 1 - math.cos(t * pi / 2) end
local function bezier(a, b, c, d, t)
  local u = 1 - t
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d
end

-- Ease class, extra create arguments, curve, and the curve of its reverse (the same when left
-- out).
local eases = {
  { "EaseIn", { 2.5 }, power(2.5), power(1 / 2.5) },
  { "EaseOut", { 3 }, power(1 / 3), power(3) },
  { "EaseInOut", { 3 }, function(t)
      t = t * 2
      if t < 1 then return 0.5 * t ^ 3 end
      return 1 - 0.5 * (2 - t) ^ 3
    end },
  { "EaseSineIn", {}, sineIn, out(sineIn) },
  { "EaseSineOut", {}, out(sineIn), sineIn },
  { "EaseSineInOut", {}, function(t) return -0.5 * (math.cos(pi * t) - 1) end },
  { "EaseExponentialIn", {}, expoIn, expoOut },
  { "EaseExponentialOut", {}, expoOut, expoIn },
  { "EaseExponentialInOut", {}, expoInOut, expoInOut },
  { "EaseBackIn", {}, backIn, out(backIn) },
  { "EaseBackOut", {}, out(backIn), backIn },
  { "EaseBackInOut", {}, inOut(function(t) return t * t * ((backS2 + 1) * t - backS2) end) },
  { "EaseBounceIn", {}, out(bounce), bounce },
  { "EaseBounceOut", {}, bounce, out(bounce) },
  { "EaseBounceInOut", {}, inOut(out(bounce)) },
  { "EaseElasticIn", {}, function(t) return elasticIn(t, 0.3) end, function(t) return elasticOut(t, 0.3) end },
  { "EaseElasticOut", { 0.45 }, function(t) return elasticOut(t, 0.45) end, function(t) return elasticIn(t, 0.45) end },
  { "EaseElasticInOut", { 0.6 }, function(t) return elasticInOut(t, 0.6) end },
  { "EaseElasticInOut", { 0 }, function(t) return elasticInOut(t, 0.45) end },
  { "EaseQuadraticActionIn", {}, power(2), out(power(2)) },
  { "EaseQuadraticActionOut", {}, out(power(2)), power(2) },
  { "EaseQuadraticActionInOut", {}, inOut(power(2)) },
  { "EaseCubicActionIn", {}, power(3), out(power(3)) },
  { "EaseCubicActionOut", {}, out(power(3)), power(3) },
  { "EaseCubicActionInOut", {}, inOut(power(3)) },
  { "EaseQuarticActionIn", {}, power(4), out(power(4)) },
  { "EaseQuarticActionOut", {}, out(power(4)), power(4) },
  { "EaseQuarticActionInOut", {}, inOut(power(4)) },
  { "EaseQuinticActionIn", {}, power(5), out(power(5)) },
  { "EaseQuinticActionOut", {}, out(power(5)), power(5) },
  { "EaseQuinticActionInOut", {}, inOut(power(5)) },
  { "EaseCircleActionIn", {}, circIn, out(circIn) },
  { "EaseCircleActionOut", {}, out(circIn), circIn },
  { "EaseCircleActionInOut", {}, inOut(circIn) },
}

-- Readers of node state.
local function xy(n) return { n:getPositionX(), n:getPositionY() } end
local function rgb(n) local c = n:getColor(); return { c.r, c.g, c.b } end

-- A By move of (dx, dy) over d from p0 after clock E.
local function moved(p0, dx, dy, d, E)
  local k = clamp01(E / d)
  return { p0[1] + dx * k, p0[2] + dy * k }
end

-- Cases: name, setup (given the node and a random source; returns the action and the model,
-- a function of the clock answering the expected state), reader.
local cases = {}
local function case(name, read, setup) cases[#cases + 1] = { name, setup, read } end

-- The By actions run half the time reversed: by the opposite amount (a scale by its inverse).
local function maybeReversed(r, action)
  if r.int(0, 1) == 0 then return action, 1 end
  return action:reverse(), -1
end
case("move by and its reverse", xy, function(n, r)
  local d, dx, dy = r.d(), r.v(), r.v()
  n:setPosition(r.v(), r.v())
  local p0 = xy(n)
  local action, s = maybeReversed(r, cc.MoveBy:create(d, { x = dx, y = dy }))
  return action, function(E) return moved(p0, s * dx, s * dy, d, E) end
end)
case("move to", xy, function(n, r)
  local d, x1, y1 = r.d(), r.v(), r.v()
  n:setPosition(r.v(), r.v())
  local p0 = xy(n)
  return cc.MoveTo:create(d, { x = x1, y = y1 }),
    function(E) return moved(p0, x1 - p0[1], y1 - p0[2], d, E) end
end)
case("jump by and its reverse", xy, function(n, r)
  local d, dx, dy, h, jumps = r.d(), r.v(), r.v(), r.v(), r.int(1, 4)
  local action, s = maybeReversed(r, cc.JumpBy:create(d, { x = dx, y = dy }, h, jumps))
  return action, function(E)
    local k = clamp01(E / d)
    local f = fmod(k * jumps, 1)
    return { s * dx * k, h * 4 * f * (1 - f) + s * dy * k }
  end
end)
case("jump to", xy, function(n, r)
  local d, x1, y1, h = r.d(), r.v(), r.v(), r.v()
  n:setPosition(r.v(), r.v())
  local p0 = xy(n)
  return cc.JumpTo:create(d, { x = x1, y = y1 }, h, 1), function(E)
    local k = clamp01(E / d)
    return { p0[1] + (x1 - p0[1]) * k, p0[2] + h * 4 * k * (1 - k) + (y1 - p0[2]) * k }
  end
end)
case("bezier by and its reverse", xy, function(n, r)
  local d, c = r.d(), { { r.v(), r.v() }, { r.v(), r.v() }, { r.v(), r.v() } }
  n:setPosition(r.v(), r.v())
  local p0 = xy(n)
  local pts = {}
  for i, p in ipairs(c) do pts[i] = { x = p[1], y = p[2] } end
  local action, s = maybeReversed(r, cc.BezierBy:create(d, pts))
  if s < 0 then -- back from the end through the control points in turn
    local e = c[3]
    c = { { c[2][1] - e[1], c[2][2] - e[2] }, { c[1][1] - e[1], c[1][2] - e[2] }, { -e[1], -e[2] } }
  end
  return action, function(E)
    local k = clamp01(E / d)
    return { p0[1] + bezier(0, c[1][1], c[2][1], c[3][1], k), p0[2] + bezier(0, c[1][2], c[2][2], c[3][2], k) }
  end
end)
case("bezier to", xy, function(n, r)
  local d, c = r.d(), { { r.v(), r.v() }, { r.v(), r.v() }, { r.v(), r.v() } }
  n:setPosition(r.v(), r.v())
  local p0 = xy(n)
  local pts = {}
  for i, p in ipairs(c) do pts[i] = { x = p[1], y = p[2] } end
  return cc.BezierTo:create(d, pts), function(E)
    local k = clamp01(E / d)
    return { bezier(p0[1], c[1][1], c[2][1], c[3][1], k), bezier(p0[2], c[1][2], c[2][2], c[3][2], k) }
  end
end)
-- A cardinal spline through points p with tension s: segment i runs from p[i] to p[i + 1].
local function spline(pts, s, k)
  local n, ds = #pts, 1 / (#pts - 1)
  local i, lt
  if k == 1 then i, lt = n - 1, 1 else i = math.floor(k / ds); lt = (k - ds * i) / ds end
  local function at(j) return pts[math.max(1, math.min(n, j + 1))] end
  local p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
  local t2, t3, c = lt * lt, lt * lt * lt, (1 - s) / 2
  local b1 = c * (-t3 + 2 * t2 - lt)
  local b2 = c * (-t3 + t2) + (2 * t3 - 3 * t2 + 1)
  local b3 = c * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2)
  local b4 = c * (t3 - t2)
  return { p0[1] * b1 + p1[1] * b2 + p2[1] * b3 + p3[1] * b4, p0[2] * b1 + p1[2] * b2 + p2[2] * b3 + p3[2] * b4 }
end
case("cardinal spline by", xy, function(n, r)
  local d, s, pts, arg = r.d(), r.pick({ 0, 0.5, 1 }), {}, {}
  for i = 1, r.int(2, 5) do pts[i] = { r.v(), r.v() }; arg[i] = { x = pts[i][1], y = pts[i][2] } end
  n:setPosition(r.v(), r.v())
  local p0 = xy(n)
  return cc.CardinalSplineBy:create(d, arg, s), function(E)
    local p = spline(pts, s, clamp01(E / d))
    return { p0[1] + p[1], p0[2] + p[2] }
  end
end)
case("catmull-rom by", xy, function(n, r)
  local d, pts, arg = r.d(), { { 0, 0 } }, { { x = 0, y = 0 } }
  for i = 2, r.int(2, 5) do pts[i] = { r.v(), r.v() }; arg[i] = { x = pts[i][1], y = pts[i][2] } end
  n:setPosition(r.v(), r.v())
  local p0 = xy(n)
  return cc.CatmullRomBy:create(d, arg), function(E)
    local p = spline(pts, 0.5, clamp01(E / d))
    return { p0[1] + p[1], p0[2] + p[2] }
  end
end)
-- Rotation and skew take the shortest way from the start reduced to (-360, 360), or (-180, 180).
local function shortest(start, dst, range)
  local from = start > 0 and fmod(start, range) or fmod(start, -range)
  local diff = dst - from
  if diff > 180 then diff = diff - 360 end
  if diff < -180 then diff = diff + 360 end
  return from, diff
end
local function angles(n) return { n:getRotationSkewX(), n:getRotationSkewY() } end
case("rotate to, shortest way", angles, function(n, r)
  local d, ax, ay, single = r.d(), r.int(-720, 720), r.int(-720, 720), r.int(0, 1) == 0
  n:setRotationSkewX(r.int(-1000, 1000))
  n:setRotationSkewY(r.int(-1000, 1000))
  -- Now and then exactly half a turn away: it turns on the side the destination lies.
  if r.int(0, 2) == 0 then
    ax = fmod(n:getRotationSkewX(), 360) + r.pick({ -180, 180 })
    ay = fmod(n:getRotationSkewY(), 360) + r.pick({ -180, 180 })
  end
  if single then ay = ax end
  local fx, dx = shortest(n:getRotationSkewX(), ax, 360)
  local fy, dy = shortest(n:getRotationSkewY(), ay, 360)
  return single and cc.RotateTo:create(d, ax) or cc.RotateTo:create(d, ax, ay), function(E)
    local k = clamp01(E / d)
    return { fx + dx * k, fy + dy * k }
  end
end)
case("rotate by and its reverse", angles, function(n, r)
  local d, ax, ay = r.d(), r.v() * 4, r.v() * 4
  n:setRotation(r.v())
  local a0 = angles(n)
  local action, s = maybeReversed(r, cc.RotateBy:create(d, ax, ay))
  return action, function(E)
    local k = s * clamp01(E / d)
    return { a0[1] + ax * k, a0[2] + ay * k }
  end
end)
case("scale to", function(n) return { n:getScaleX(), n:getScaleY() } end, function(n, r)
  local d, sx, sy = r.d(), r.v() / 50, r.v() / 50
  n:setScaleX(r.v() / 50)
  n:setScaleY(r.v() / 50)
  local x0, y0 = n:getScaleX(), n:getScaleY()
  return cc.ScaleTo:create(d, sx, sy), function(E)
    local k = clamp01(E / d)
    return { x0 + (sx - x0) * k, y0 + (sy - y0) * k }
  end
end)
case("scale by and its reverse", function(n) return { n:getScaleX(), n:getScaleY() } end, function(n, r)
  local d, s = r.d(), r.int(1, 200) / 50 * r.pick({ -1, 1 })
  n:setScale(r.v() / 50)
  local s0 = n:getScaleX()
  local action, sign = maybeReversed(r, cc.ScaleBy:create(d, s))
  if sign < 0 then s = 1 / s end
  return action, function(E)
    local k = clamp01(E / d)
    return { s0 + (s0 * s - s0) * k, s0 + (s0 * s - s0) * k }
  end
end)
case("skew to, shortest way", function(n) return { n:getSkewX(), n:getSkewY() } end, function(n, r)
  local d, kx, ky = r.d(), r.int(-170, 170), r.int(-170, 170)
  n:setSkewX(r.int(-400, 400))
  n:setSkewY(r.int(-400, 400))
  local fx, dx = shortest(n:getSkewX(), kx, 180)
  local fy, dy = shortest(n:getSkewY(), ky, 180)
  return cc.SkewTo:create(d, kx, ky), function(E)
    local k = clamp01(E / d)
    return { fx + dx * k, fy + dy * k }
  end
end)
case("skew by and its reverse", function(n) return { n:getSkewX(), n:getSkewY() } end, function(n, r)
  local d, kx, ky = r.d(), r.v(), r.v()
  n:setSkewX(r.v())
  n:setSkewY(r.v())
  local x0, y0 = n:getSkewX(), n:getSkewY()
  local action, s = maybeReversed(r, cc.SkewBy:create(d, kx, ky))
  return action, function(E)
    local k = s * clamp01(E / d)
    return { x0 + kx * k, y0 + ky * k }
  end
end)
case("fade to", function(n) return n:getOpacity() end, function(n, r)
  local d, to = r.d(), r.int(0, 255)
  n:setOpacity(r.int(0, 255))
  local o0 = n:getOpacity()
  return cc.FadeTo:create(d, to), function(E) return trunc(o0 + (to - o0) * clamp01(E / d)) end
end)
case("fade in, fade out", function(n) return n:getOpacity() end, function(n, r)
  local d, fadeIn = r.d(), r.int(0, 1) == 1
  n:setOpacity(r.int(0, 255))
  local o0, to = n:getOpacity(), fadeIn and 255 or 0
  return fadeIn and cc.FadeIn:create(d) or cc.FadeOut:create(d),
    function(E) return trunc(o0 + (to - o0) * clamp01(E / d)) end
end)
case("tint to", rgb, function(n, r)
  local d, to = r.d(), { r.int(0, 255), r.int(0, 255), r.int(0, 255) }
  n:setColor({ r = r.int(0, 255), g = r.int(0, 255), b = r.int(0, 255) })
  local c0 = rgb(n)
  return cc.TintTo:create(d, to[1], to[2], to[3]), function(E)
    local k, c = clamp01(E / d), {}
    for i = 1, 3 do c[i] = trunc(c0[i] + (to[i] - c0[i]) * k) end
    return c
  end
end)
case("tint by and its reverse", rgb, function(n, r)
  local d, by = r.d(), { r.int(-60, 60), r.int(-60, 60), r.int(-60, 60) }
  n:setColor({ r = r.int(60, 195), g = r.int(60, 195), b = r.int(60, 195) })
  local c0 = rgb(n)
  local action, s = maybeReversed(r, cc.TintBy:create(d, by[1], by[2], by[3]))
  return action, function(E)
    local k, c = s * clamp01(E / d), {}
    for i = 1, 3 do c[i] = trunc(c0[i] + by[i] * k) end
    return c
  end
end)
-- A blink shows the node in the second half of each slice; on its last frame it is done and
-- stops, giving the node back the visibility it had.
case("blink", function(n) return n:isVisible() end, function(n, r)
  local d, times = r.d(), r.pick({ 1, 2, 4, 5 }) -- slices whose halves no frame meets inexactly
  local shown, last = r.int(0, 1) == 1, nil
  n:setVisible(shown)
  return cc.Blink:create(d, times), function(E)
    if E >= d then return shown end
    local slice = 1 / times
    last = fmod(E / d, slice) > slice / 2
    return last
  end
end)

-- Each ease on a move by; half the cases run its reverse, from the end of the move.
for _, e in ipairs(eases) do
  local name, extra, curve, reversed = e[1], e[2], e[3], e[4] or e[3]
  case(name .. " and its reverse", xy, function(n, r)
    local d, dx, dy = r.d(), r.v(), r.v()
    local action = cc[name]:create(cc.MoveBy:create(d, { x = dx, y = dy }), unpack(extra))
    if r.int(0, 1) == 0 then
      return action, function(E) local k = curve(clamp01(E / d)); return { dx * k, dy * k } end
    end
    return action:reverse(), function(E) local k = reversed(clamp01(E / d)); return { -dx * k, -dy * k } end
  end)
end

-- Composites of moves along x by 1, 10, 100, ... (each move its own digit of x).
local function moves(r, count, durations)
  local list, ds = {}, {}
  for i = 1, count do
    local d = r.pick(durations)
    list[i] = cc.MoveBy:create(d, { x = 10 ^ (i - 1), y = 0 })
    ds[i] = math.max(d, 2 ^ -23) -- an action made with no time lasts the least float above 0
  end
  return list, ds
end
local function x(n) return n:getPositionX() end
local function doneBy(E, d) return clamp01(E / d) end
-- A sequence runs its moves one after the other.
local function sequenceModel(ds, backwards)
  return function(E)
    local v, start = 0, 0
    local order = {}
    for i = 1, #ds do order[i] = backwards and #ds + 1 - i or i end
    for _, i in ipairs(order) do
      local k = E < start and 0 or doneBy(E - start, ds[i])
      v = v + (backwards and -1 or 1) * 10 ^ (i - 1) * k
      start = start + ds[i]
    end
    return v
  end
end
local function longest(ds) local m = 0; for _, d in ipairs(ds) do m = math.max(m, d) end return m end

case("sequence, its clone and its reverse", x, function(n, r)
  -- No action of no time: its progress at its start (where frames meet it) is the rounding
  -- of the times around it.
  local list, ds = moves(r, r.int(1, 4), { 1 / 64, 0.25, 0.5, 0.75, 1 })
  local seq = cc.Sequence:create(list)
  local pick = r.int(1, 3)
  if pick == 1 then return seq, sequenceModel(ds, false) end
  if pick == 2 then return seq:clone(), sequenceModel(ds, false) end
  return seq:reverse(), sequenceModel(ds, true)
end)
case("spawn, its clone and its reverse", x, function(n, r)
  local list, ds = moves(r, r.int(1, 4), { 0, 1 / 64, 0.25, 0.5, 0.75, 1 })
  local spawn = cc.Spawn:create(list)
  local pick, sign = r.int(1, 3), 1
  if pick == 2 then spawn = spawn:clone() elseif pick == 3 then spawn, sign = spawn:reverse(), -1 end
  local d = longest(ds)
  return spawn, function(E)
    local v = 0
    for i = 1, #ds do
      -- A reversed spawn waits out its shorter members before running them back.
      local start = sign < 0 and d - ds[i] or 0
      v = v + sign * 10 ^ (i - 1) * (E < start and 0 or doneBy(E - start, ds[i]))
    end
    return v
  end
end)
case("repeat, its clone and its reverse", x, function(n, r)
  local d, times, dx = r.pick({ 1 / 64, 0.25, 0.5, 0.75 }), r.int(1, 5), r.v()
  local rep = cc.Repeat:create(cc.MoveBy:create(d, { x = dx, y = 0 }), times)
  local pick = r.int(1, 3)
  if pick == 2 then rep = rep:clone() elseif pick == 3 then rep, dx = rep:reverse(), -dx end
  return rep, function(E) return dx * math.min(E / d, times) end
end)
-- Forever: when the inner action ends, the time past its end starts the next round (only what
-- is left over a whole round of it: a frame longer than a round skips the rounds in between).
case("repeat forever, its clone and its reverse", x, function(n, r)
  local d, dx = r.pick({ 0.25, 0.5, 0.75 }), r.v()
  local rep = cc.RepeatForever:create(cc.MoveBy:create(d, { x = dx, y = 0 }))
  local pick = r.int(1, 3)
  if pick == 2 then rep = rep:clone() elseif pick == 3 then rep, dx = rep:reverse(), -dx end
  local rounds, e, lastE = 0, 0, 0
  return rep, function(E)
    e = e + (E - lastE)
    lastE = E
    if e >= d then
      local diff = e - d
      if diff > d then diff = fmod(diff, d) end
      rounds, e = rounds + 1, diff
    end
    return dx * (rounds + e / d)
  end
end)
case("speed, its clone and its reverse", x, function(n, r)
  local d, s, dx = r.d(), r.pick({ 0.5, 1, 2, 3.25 }), r.v()
  local speed = cc.Speed:create(cc.MoveBy:create(d, { x = dx, y = 0 }), s)
  local pick = r.int(1, 3)
  if pick == 2 then speed = speed:clone() elseif pick == 3 then speed, dx = speed:reverse(), -dx end
  return speed, function(E) return dx * clamp01(E * s / d) end
end)
case("delay then move, eased", x, function(n, r)
  local wait, d, dx = r.d(), r.d(), r.v()
  return cc.Sequence:create(cc.DelayTime:create(wait), cc.EaseIn:create(cc.MoveBy:create(d, { x = dx, y = 0 }), 2)),
    function(E) return E < wait and 0 or dx * clamp01((E - wait) / d) ^ 2 end
end)
-- Calls of functions placed in a sequence, repeated: one call each time a round passes it.
case("calls in a repeated sequence", function(n) return calls end, function(n, r)
  local wait, times = r.pick({ 0.25, 0.5 }), r.pick({ 1, 2, 4 })
  calls = 0
  local seq = cc.Sequence:create(cc.DelayTime:create(wait), cc.CallFunc:create(function() calls = calls + 1 end))
  return cc.Repeat:create(seq, times), function(E) return math.min(math.floor(E / wait), times) end
end)

-- Forever around a sequence of two moves; a speed and an ease around one.
local function forever(d, at)
  local rounds, e, lastE = 0, 0, 0
  return function(E)
    e = e + (E - lastE)
    lastE = E
    if e >= d then
      local diff = e - d
      if diff > d then diff = fmod(diff, d) end
      rounds, e = rounds + 1, diff
    end
    return at(rounds, e)
  end
end
case("repeat forever of a sequence", x, function(n, r)
  local list, ds = moves(r, 2, { 1 / 64, 0.25, 0.5, 0.75 })
  local d, seq = ds[1] + ds[2], sequenceModel(ds, false)
  return cc.RepeatForever:create(cc.Sequence:create(list)),
    forever(d, function(rounds, e) return rounds * 11 + seq(e) end)
end)
case("speed of a sequence, eased", x, function(n, r)
  local list, ds = moves(r, r.int(1, 3), { 1 / 64, 0.25, 0.5, 0.75, 1 })
  local d, s, rate = 0, r.pick({ 0.5, 2, 3.25 }), r.pick({ 0.5, 2 })
  for _, di in ipairs(ds) do d = d + di end
  local seq = sequenceModel(ds, false)
  return cc.Speed:create(cc.EaseIn:create(cc.Sequence:create(list), rate), s),
    function(E) return seq(d * clamp01(E * s / d) ^ rate) end
end)
case("bezier ease", x, function(n, r)
  local d, dx, p = r.d(), r.v(), { r.v() / 100, r.v() / 100, r.v() / 100, r.v() / 100 }
  local action = cc.EaseBezierAction:create(cc.MoveBy:create(d, { x = dx, y = 0 }))
  action:setBezierParamer(p[1], p[2], p[3], p[4])
  if r.int(0, 1) == 0 then
    return action, function(E) return dx * bezier(p[1], p[2], p[3], p[4], clamp01(E / d)) end
  end
  return action:reverse(), function(E) return -dx * bezier(p[4], p[3], p[2], p[1], clamp01(E / d)) end
end)
case("targeted move", function(n) return { n:getPositionX(), aside:getPositionX() } end, function(n, r)
  local d, dx = r.d(), r.v()
  aside = cc.Node:create()
  return cc.TargetedAction:create(aside, cc.MoveBy:create(d, { x = dx, y = 0 })),
    function(E) return { 0, dx * clamp01(E / d) } end
end)
-- Calls: a function in a sequence is called once when its turn passes, however long the frame;
-- a repeated instant runs all its rounds at once; forever, a round is called once and a frame
-- longer than a round skips the rounds in between.
case("calls in sequences and repeats", function() return calls end, function(n, r)
  local wait, times = r.pick({ 1 / 64, 0.25, 0.5 }), r.int(1, 5)
  calls = 0
  local function call() return cc.CallFunc:create(function() calls = calls + 1 end) end
  local pick = r.int(1, 4)
  if pick == 1 then
    return cc.Sequence:create(cc.DelayTime:create(wait), call(), cc.DelayTime:create(wait), call()),
      function(E) return (E >= wait and 1 or 0) + (E >= 2 * wait and 1 or 0) end
  elseif pick == 2 then
    return cc.Spawn:create(call(), cc.DelayTime:create(wait)), function() return 1 end
  elseif pick == 3 then
    return cc.Repeat:create(call(), times), function() return times end
  end
  return cc.RepeatForever:create(cc.Sequence:create(cc.DelayTime:create(wait), call())),
    forever(wait, function(rounds, e) return rounds + (e >= wait and 1 or 0) end)
end)

-- Random source of a case: durations (multiples of 1/8 s, from 1/64), values, choices.
local function source(seed)
  local state = seed
  local function next() -- a small LCG, the same in every Lua
    state = (state * 1103515245 + 12345) % 2147483648
    return state
  end
  for _ = 1, 4 do next() end -- near seeds part ways
  local r = {}
  function r.int(a, b) return a + math.floor(next() / 65536) % (b - a + 1) end -- high bits
  function r.pick(list) return list[r.int(1, #list)] end
  function r.d() return r.pick({ 1 / 64, 0.125, 0.25, 0.5, 0.75, 1, 1.5 }) end
  function r.v() return r.int(-200, 200) end
  return r
end

local SEEDS, FRAMES = 20, 60
local failures = {}
local manager = cc.ActionManager:new()
for _, c in ipairs(cases) do
  local name, setup, read = c[1], c[2], c[3]
  for seed = 1, SEEDS do
    local r = source(seed * 7919 + #name)
    local node = cc.Node:create()
    local ok, action, model = pcall(setup, node, r)
    if not ok then
      failures[#failures + 1] = string.format("%s, seed %d: %s", name, seed, tostring(action))
    else
      -- Some cases pause their node now and then: a paused frame leaves all as it was.
      local pauses, paused, stepped = r.int(0, 1) == 1, false, false
      if r.int(0, 2) == 0 then action = action:clone() end -- a copy runs as its original
      manager:addAction(action, node, false)
      local E, trace, want = 0, {}, nil
      for frame = 1, FRAMES do
        local dt = r.pick({ 0, 1, 3, 5, 8, 16, 33, 47, 80, 130 }) / 64
        if pauses and r.int(1, 4) == 1 then
          paused = not paused
          if paused then manager:pauseTarget(node) else manager:resumeTarget(node) end
        end
        manager:update(dt)
        trace[#trace + 1] = paused and "p" or dt * 64
        if not paused then
          if stepped then E = E + dt end
          stepped, want = true, model(E)
        end
        local got, wanted = read(node), want
        -- A finite action leaves the manager on the frame its clock reaches its duration.
        local d = action.getDuration and tolua.type(action) ~= "cc.RepeatForever" and action:getDuration()
        if stepped and d and math.abs(E - d) > 1e-6 then
          got, wanted = { got, manager:getNumberOfRunningActionsInTarget(node) }, { want, E < d and 1 or 0 }
        end
        if stepped and not t.same(got, wanted, EPS) then
          failures[#failures + 1] = string.format("%s, seed %d, frame %d (clock %g, frame times %s /64): %s, expected %s",
            name, seed, frame, E, table.concat(trace, " "), t.describe(got), t.describe(wanted))
          break
        end
      end
      manager:removeAllActionsFromTarget(node)
    end
  end
end
if #failures > 0 then
  error(#failures .. " case(s) differ from the model:\n" .. table.concat(failures, "\n"), 0)
end
