-- The point-list move actions against their closed forms, on seeded paths and frame steps: the
-- cardinal spline (any tension) and Catmull-Rom (tension 0.5), "By" relative to the start and "To"
-- absolute, the cubic Bezier by and to, their reverses and copies, and moves made by others
-- between steps, which the actions carry along.

local t = require("harness")
local seeded = require("seeded")

-- The cardinal spline through p1 and p2 with neighbours p0 and p3, at lt in 0..1.
local function cardinal_at(p0, p1, p2, p3, tension, lt)
  local t2, t3 = lt * lt, lt * lt * lt
  local s = (1 - tension) / 2
  local b1 = s * ((-t3 + (2 * t2)) - lt)
  local b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1)
  local b3 = s * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2)
  local b4 = s * (t3 - t2)
  return p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4
end

-- The point on the whole path at progress `time`: stretch p (from 0) and the place within it.
local function spline_at(points, tension, time)
  local n = #points
  local delta = 1 / (n - 1)
  local p, lt
  if time == 1 then
    p, lt = n - 1, 1
  else
    p = math.floor(time / delta)
    lt = (time - delta * p) / delta
  end
  local function at(i) return points[math.min(n - 1, math.max(i, 0)) + 1] end
  return cardinal_at(at(p - 1), at(p), at(p + 1), at(p + 2), tension, lt)
end

local function bezier_at(a, b, c, d, time)
  local u = 1 - time
  return u ^ 3 * a + 3 * time * u ^ 2 * b + 3 * time ^ 2 * u * c + time ^ 3 * d
end

-- A model of one running action: start(x, y) when it starts, at(time, x, y) answers the position
-- it sets at that progress given where the node stands before the step.
local function spline_model(points, tension, relative)
  local m = {}
  local start_x, start_y, prev_x, prev_y, acc_x, acc_y
  function m.start(x, y)
    start_x, start_y, prev_x, prev_y, acc_x, acc_y = x, y, x, y, 0, 0
  end
  function m.at(time, x, y)
    local nx, ny = spline_at(points, tension, time)
    -- (the node holds floats: a difference below their rounding is no move)
    local dx, dy = x - prev_x, y - prev_y
    if math.abs(dx) > 1e-3 or math.abs(dy) > 1e-3 then
      acc_x, acc_y = acc_x + dx, acc_y + dy
      nx, ny = nx + acc_x, ny + acc_y
    end
    if relative then nx, ny = nx + start_x, ny + start_y end
    prev_x, prev_y = nx, ny
    return nx, ny
  end
  return m
end

local function bezier_model(c1, c2, finish, relative)
  local m = {}
  local cfg, start_x, start_y, prev_x, prev_y
  function m.start(x, y)
    start_x, start_y, prev_x, prev_y = x, y, x, y
    if relative then
      cfg = { c1, c2, finish }
    else
      cfg = {}
      for i, p in ipairs({ c1, c2, finish }) do cfg[i] = { x = p.x - x, y = p.y - y } end
    end
  end
  function m.at(time, x, y)
    start_x, start_y = start_x + (x - prev_x), start_y + (y - prev_y)
    local bx = bezier_at(0, cfg[1].x, cfg[2].x, cfg[3].x, time)
    local by = bezier_at(0, cfg[1].y, cfg[2].y, cfg[3].y, time)
    prev_x, prev_y = start_x + bx, start_y + by
    return prev_x, prev_y
  end
  return m
end

-- A relative spline's reverse: the path walked back, from its end to its start.
local function reversed_by(points)
  local r, n = {}, #points
  for i = 1, n do
    local p = points[n + 1 - i]
    r[i] = { x = p.x - points[n].x - points[1].x, y = p.y - points[n].y - points[1].y }
  end
  return r
end

local function reversed_to(points)
  local r = {}
  for i = #points, 1, -1 do r[#r + 1] = points[i] end
  return r
end

local function random_points(g, n)
  local list = {}
  for i = 1, n do list[i] = { x = g.int(-400, 400) / 4, y = g.int(-400, 400) / 4 } end
  if g.chance(0.5) then list[1] = { x = 0, y = 0 } end
  return list
end

-- One seeded case: an action and its model, run on a node over random steps.
local function make(g)
  local n = g.int(2, 7)
  local points = random_points(g, n)
  local duration = g.int(1, 40) / 10
  local kind = g.int(1, 7)
  if kind == 1 then
    local tension = g.int(-10, 20) / 10
    local action = cc.CardinalSplineBy:create(duration, points, tension)
    if g.chance(0.3) then action = action:clone() end
    return "CardinalSplineBy " .. tension, action, spline_model(points, tension, true), duration
  elseif kind == 2 then
    local action = cc.CatmullRomBy:create(duration, points)
    if g.chance(0.3) then action = action:clone() end
    return "CatmullRomBy", action, spline_model(points, 0.5, true), duration
  elseif kind == 3 then
    return "CatmullRomTo", cc.CatmullRomTo:create(duration, points), spline_model(points, 0.5, false),
           duration
  elseif kind == 4 then
    local tension = g.int(-10, 20) / 10
    local reverse = cc.CardinalSplineBy:create(duration, points, tension):reverse()
    return "reverse of CardinalSplineBy " .. tension, reverse,
           spline_model(reversed_by(points), tension, true), duration
  elseif kind == 5 then
    local action = g.chance(0.5) and cc.CatmullRomBy:create(duration, points):reverse()
                   or cc.CatmullRomTo:create(duration, points):clone()
    if tolua.type(action) == "cc.CatmullRomBy" then
      return "reverse of CatmullRomBy", action, spline_model(reversed_by(points), 0.5, true), duration
    end
    return "copy of CatmullRomTo", action, spline_model(points, 0.5, false), duration
  elseif kind == 6 then
    local extra = random_points(g, 3)
    local model = bezier_model(extra[1], extra[2], extra[3], true)
    local action = cc.BezierBy:create(duration, extra)
    if g.chance(0.3) then
      action = action:reverse()
      local e = extra[3]
      model = bezier_model({ x = extra[2].x - e.x, y = extra[2].y - e.y },
                           { x = extra[1].x - e.x, y = extra[1].y - e.y }, { x = -e.x, y = -e.y }, true)
      return "reverse of BezierBy", action, model, duration
    end
    return "BezierBy", action, model, duration
  else
    local extra = random_points(g, g.int(3, 5)) -- elements after the third are not used
    local action = cc.BezierTo:create(duration, extra)
    if g.chance(0.3) then action = action:clone() end
    return "BezierTo", action, bezier_model(extra[1], extra[2], extra[3], false), duration
  end
end

local function run_case(g, seed)
  local name, action, model, duration = make(g)
  local what = string.format("seed %d, %s over %gs", seed, name, duration)
  t.check(action ~= nil, what .. ": no action")
  local node = cc.Node:create()
  local x0, y0 = g.int(-100, 100), g.int(-100, 100)
  node:setPosition(x0, y0)
  action:startWithTarget(node)
  model.start(x0, y0)
  -- The first step starts the clock; the later ones add their time.
  local elapsed, first = 0, true
  local steps = 0
  while steps < 400 do
    steps = steps + 1
    local dt = g.int(1, 30) / 100
    if g.chance(0.15) then
      -- someone else moves the node between two steps
      local x, y = node:getPosition()
      node:setPosition(x + g.int(-20, 20), y + g.int(-20, 20))
    end
    if first then first = false else elapsed = elapsed + dt end
    local time = math.max(0, math.min(1, elapsed / duration))
    local bx, by = node:getPosition()
    action:step(dt)
    local wx, wy = model.at(time, bx, by)
    local x, y = node:getPosition()
    local tol = 1e-3 * (1 + math.abs(wx) + math.abs(wy))
    if math.abs(x - wx) > tol or math.abs(y - wy) > tol then
      error(string.format("%s: step %d at progress %.6g: at (%.6g, %.6g), expected (%.6g, %.6g)", what,
                          steps, time, x, y, wx, wy), 0)
    end
    if elapsed > duration + 0.01 then break end
  end
  t.check(action:isDone(), what .. ": not done after its duration")
end

t.run({
  { "paths over seeded steps", function()
      for seed = 1, 400 do run_case(seeded.generator(seed * 31337), seed) end
    end },
  { "edge lists", function()
      local bezier = cc.BezierTo:create(1, { { x = 0, y = 0 }, { x = 50, y = 100 }, { x = 100, y = 0 } })
      local node = cc.Node:create()
      bezier:startWithTarget(node)
      bezier:update(0.5)
      local x, y = node:getPosition()
      t.close({ x, y }, { 50 * 0.375 + 100 * 0.125, 100 * 0.375 }, "bezier half way")
      t.equal(select("#", cc.BezierBy:create(1, { { x = 1, y = 1 }, { x = 2, y = 2 } })), 0,
              "bezier of two points")
      t.fails("cc.CardinalSplineBy:create has wrong number of arguments: 3, was expecting 3\n",
              cc.CardinalSplineBy.create, cc.CardinalSplineBy, 1, {}, 0.5)
    end },
})
