-- The easing curves of the editor's action frames, by number: the progress a frame's easing
-- gives at x in 0..1 (-1 the Bezier curve of four parameters, 0 linear, then the in, out and
-- in-out triples of sine, quadratic, cubic, quartic, quintic, exponential, circle, elastic (period
-- from the first parameter), back and bounce; other numbers ease nothing).
-- The easing curves by number.
local pi = math.pi
local function bounce(x)
  if x < 1 / 2.75 then return 7.5625 * x * x end
  if x < 2 / 2.75 then x = x - 1.5 / 2.75 return 7.5625 * x * x + 0.75 end
  if x < 2.5 / 2.75 then x = x - 2.25 / 2.75 return 7.5625 * x * x + 0.9375 end
  x = x - 2.625 / 2.75
  return 7.5625 * x * x + 0.984375
end
local function in_out(f_in, f_out)
  return function(x)
    if x < 0.5 then return f_in(x * 2) / 2 end
    return f_out(x * 2 - 1) / 2 + 0.5
  end
end
local function power_in(n) return function(x) return x ^ n end end
local function power_out(n) return function(x) return 1 - (1 - x) ^ n end end
local BACK = 1.70158
local curves = {
  [0] = function(x) return x end,
  function(x) return 1 - math.cos(x * pi / 2) end,
  function(x) return math.sin(x * pi / 2) end,
  function(x) return -0.5 * (math.cos(pi * x) - 1) end,
  power_in(2), power_out(2), in_out(power_in(2), power_out(2)),
  power_in(3), power_out(3), in_out(power_in(3), power_out(3)),
  power_in(4), power_out(4), in_out(power_in(4), power_out(4)),
  power_in(5), power_out(5), in_out(power_in(5), power_out(5)),
  function(x) return x == 0 and 0 or 2 ^ (10 * (x - 1)) - 0.001 end,
  function(x) return x == 1 and 1 or 1 - 2 ^ (-10 * x) end,
  function(x)
    if x == 0 or x == 1 then return x end
    if x < 0.5 then return 0.5 * 2 ^ (10 * (x * 2 - 1)) end
    return 0.5 * (2 - 2 ^ (-10 * (x * 2 - 1)))
  end,
  function(x) return 1 - math.sqrt(1 - x * x) end,
  function(x) return math.sqrt(1 - (x - 1) ^ 2) end,
  function(x)
    x = x * 2
    if x < 1 then return -0.5 * (math.sqrt(1 - x * x) - 1) end
    x = x - 2
    return 0.5 * (math.sqrt(1 - x * x) + 1)
  end,
  -- 22..24 elastic: given the period below.
  false, false, false,
  function(x) return x * x * ((BACK + 1) * x - BACK) end,
  function(x) x = x - 1 return x * x * ((BACK + 1) * x + BACK) + 1 end,
  function(x)
    local o = BACK * 1.525
    x = x * 2
    if x < 1 then return x * x * ((o + 1) * x - o) / 2 end
    x = x - 2
    return x * x * ((o + 1) * x + o) / 2 + 1
  end,
  function(x) return 1 - bounce(1 - x) end,
  bounce,
  function(x)
    if x < 0.5 then return (1 - bounce(1 - x * 2)) * 0.5 end
    return bounce(x * 2 - 1) * 0.5 + 0.5
  end,
}
local function elastic(kind, period, x)
  if x == 0 or x == 1 then return x end
  if kind == 22 then
    local s = period / 4
    x = x - 1
    return -(2 ^ (10 * x)) * math.sin((x - s) * pi * 2 / period)
  elseif kind == 23 then
    local s = period / 4
    return 2 ^ (-10 * x) * math.sin((x - s) * pi * 2 / period) + 1
  end
  x = x * 2 - 1
  local s = period / 4
  if x < 0 then return -0.5 * 2 ^ (10 * x) * math.sin((x - s) * pi * 2 / period) end
  return 2 ^ (-10 * x) * math.sin((x - s) * pi * 2 / period) * 0.5 + 1
end

-- nil where the model does not say (a curve without its parameters).
return function(easing, params, x)
  if easing == -1 then
    if #params < 4 then return nil end
    local a, b, c, d = params[1], params[2], params[3], params[4]
    return a * (1 - x) ^ 3 + 3 * b * x * (1 - x) ^ 2 + 3 * c * x * x * (1 - x) + d * x ^ 3
  end
  if easing >= 22 and easing <= 24 then
    if #params < 1 then return nil end
    return elastic(easing, params[1], x)
  end
  local curve = curves[easing]
  if curve == nil then return x end -- unknown numbers ease nothing
  return curve(x)
end

