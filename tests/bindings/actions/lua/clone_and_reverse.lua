-- clone() and reverse() of the action classes: a clone has its original's class and duration and
-- leaves its target as the original does; cc.Sequence:create(a, a:reverse()) lasts twice as long
-- and, for the relative actions, brings the target back to where it started. Actions run on a
-- private action manager stepped by 0.1 s.

local t = require("harness")
local EPS = 0.01

local manager = cc.ActionManager:new()
local function run(action, node, seconds)
  manager:addAction(action, node, false)
  for _ = 1, math.floor(seconds / 0.1 + 0.5) + 2 do manager:update(0.1) end
  manager:removeAllActionsFromTarget(node)
end

local function fresh(kind)
  local n = kind == "sprite" and cc.Sprite:create() or kind == "grid" and cc.NodeGrid:create()
      or kind == "timer" and cc.ProgressTimer:create(cc.Sprite:create()) or cc.Node:create()
  n:setPosition(10, 20)
  n:setOpacity(100)
  n:setColor({ r = 100, g = 100, b = 100 })
  if kind == "timer" then n:setPercentage(20) end
  return n
end

local function state(n)
  local c = n:getColor()
  local s = { n:getPositionX(), n:getPositionY(), n:getScaleX(), n:getScaleY(), n:getRotation(),
    n:getSkewX(), n:getSkewY(), n:getOpacity(), c.r, c.g, c.b, n:isVisible() and 1 or 0 }
  if tolua.type(n) == "cc.Sprite" then s[#s + 1] = n:isFlippedX() and 1 or 0 end
  if tolua.type(n) == "cc.ProgressTimer" then s[#s + 1] = n:getPercentage() end
  if tolua.type(n) == "cc.NodeGrid" then
    local g = n:getGrid()
    s[#s + 1] = g and (g:isActive() and 1 or 0) or -1
  end
  return s
end

local function by(x, y) return cc.MoveBy:create(1, { x = x, y = y }) end
local path = { { x = 0, y = 0 }, { x = 30, y = 10 }, { x = 60, y = -20 } }
-- Each case: a name, a maker, the target kind, and what its reverse does: by default the sequence
-- of the action and its reverse brings the target back; "no reverse" for the classes that have none
-- (nil), "moves on" for those whose reverse does not undo them.
local cases = {
  { "MoveBy", function() return by(30, 40) end },
  { "MoveTo", function() return cc.MoveTo:create(1, { x = 50, y = 5 }) end, nil, "no reverse" },
  { "JumpBy", function() return cc.JumpBy:create(1, { x = 30, y = 0 }, 10, 2) end },
  { "JumpTo", function() return cc.JumpTo:create(1, { x = 30, y = 0 }, 10, 2) end, nil, "no reverse" },
  { "ScaleBy", function() return cc.ScaleBy:create(1, 2, 3) end },
  { "ScaleTo", function() return cc.ScaleTo:create(1, 2) end, nil, "no reverse" },
  { "RotateBy", function() return cc.RotateBy:create(1, 90) end },
  { "RotateTo", function() return cc.RotateTo:create(1, 45) end, nil, "no reverse" },
  { "SkewBy", function() return cc.SkewBy:create(1, 10, 20) end },
  { "SkewTo", function() return cc.SkewTo:create(1, 10, 20) end, nil, "no reverse" },
  { "FadeIn", function() return cc.FadeIn:create(1) end },
  { "FadeOut", function() return cc.FadeOut:create(1) end },
  { "FadeTo", function() return cc.FadeTo:create(1, 30) end, nil, "no reverse" },
  { "TintBy", function() return cc.TintBy:create(1, 10, -20, 30) end },
  { "TintTo", function() return cc.TintTo:create(1, 10, 20, 30) end, nil, "no reverse" },
  { "BezierBy", function() return cc.BezierBy:create(1, path) end },
  { "BezierTo", function() return cc.BezierTo:create(1, path) end, nil, "no reverse" },
  { "CardinalSplineBy", function() return cc.CardinalSplineBy:create(1, path, 0.5) end },
  { "CatmullRomBy", function() return cc.CatmullRomBy:create(1, path) end },
  { "CatmullRomTo", function() return cc.CatmullRomTo:create(1, path) end, nil, "moves on" },
  { "DelayTime", function() return cc.DelayTime:create(1) end },
  { "Blink", function() return cc.Blink:create(1, 3) end },
  { "Sequence", function() return cc.Sequence:create(by(5, 0), cc.RotateBy:create(0.5, 30)) end },
  { "Spawn", function() return cc.Spawn:create(by(5, 6), cc.ScaleBy:create(0.5, 2)) end },
  -- Parts that set the same thing: the reverse keeps their order, so the later part still wins.
  { "Spawn of a show and a hide", function() return cc.Spawn:create(cc.Show:create(), cc.Hide:create()) end },
  { "Repeat", function() return cc.Repeat:create(cc.MoveBy:create(0.25, { x = 10, y = 0 }), 4) end },
  { "EaseIn", function() return cc.EaseIn:create(by(30, 0), 2) end },
  { "EaseBounceOut", function() return cc.EaseBounceOut:create(by(0, 30)) end },
  { "ProgressFromTo", function() return cc.ProgressFromTo:create(1, 20, 80) end, "timer" },
  { "ProgressTo", function() return cc.ProgressTo:create(1, 70) end, "timer", "no reverse" },
  { "Hide", function() return cc.Hide:create() end },
  { "ToggleVisibility", function() return cc.ToggleVisibility:create() end },
  { "FlipX", function() return cc.FlipX:create(true) end, "sprite" },
  { "Place", function() return cc.Place:create({ x = 3, y = 4 }) end, nil, "moves on" },
  { "OrbitCamera", function() return cc.OrbitCamera:create(1, 1, 0, 0, 90, 0, 0) end },
  { "Waves3D", function() return cc.Waves3D:create(1, { width = 4, height = 4 }, 2, 10) end, "grid", "moves on" },
  { "ShuffleTiles", function() return cc.ShuffleTiles:create(1, { width = 4, height = 4 }, 3) end, "grid", "moves on" },
  { "SplitRows", function() return cc.SplitRows:create(1, 3) end, "grid", "moves on" },
  { "StopGrid", function() return cc.StopGrid:create() end, "grid" },
}

for _, c in ipairs(cases) do
  local name, make, kind, only = c[1], c[2], c[3], c[4]
  local a = make()
  local d = a:getDuration()
  local copy = a:clone()
  t.check(copy ~= nil and tolua.type(copy) == tolua.type(a), name .. ": a clone of its class, got " .. tostring(copy and tolua.type(copy)))
  if copy then
    t.check(t.near(copy:getDuration(), d, 1e-6), name .. ": the clone's duration")
    local n1, n2 = fresh(kind), fresh(kind)
    run(a, n1, d)
    run(copy, n2, d)
    t.check(t.same(state(n2), state(n1), EPS), name .. ": the clone ends as the original: "
      .. t.describe(state(n2)) .. ", expected " .. t.describe(state(n1)))
  end
  local r = make():reverse()
  t.check((r == nil) == (only == "no reverse"), name .. ": a reverse, or none for the absolute classes")
  if r then
    local b = make()
    local there_and_back = cc.Sequence:create(b, b:reverse())
    t.check(t.near(there_and_back:getDuration(), 2 * d, 1e-6), name .. ": the sequence lasts twice the action")
    local n, start = fresh(kind), nil
    start = state(n)
    run(there_and_back, n, 2 * d)
    if not only then
      t.check(t.same(state(n), start, EPS), name .. ": back where it started: " .. t.describe(state(n))
        .. ", expected " .. t.describe(start))
    end
  end
end

-- The reverse of a repeat forever repeats the reversed action.
local forever = cc.RepeatForever:create(by(10, 0)):reverse()
t.check(tolua.type(forever) == "cc.RepeatForever", "a repeat forever reverses into one")
local n = fresh()
run(forever, n, 1.5)
-- (The first update starts the clock: 17 updates of 0.1 s run it for 1.6 s.)
t.check(t.near(n:getPositionX(), 10 - 16, 0.01), "it moves backwards: " .. n:getPositionX())

-- Copies of a script's call-function action come as plain actions (their class has no Lua type of
-- its own); a sequence takes them as it takes any action, and each copy calls the function.
local calls = 0
local call = cc.CallFunc:create(function() calls = calls + 1 end)
run(cc.Sequence:create(call, call:clone(), call:reverse()), fresh(), 0)
t.check(calls == 3, "each copy of a call-function action in a sequence calls its function: " .. calls)

-- One made without a function copies and reverses as one that calls nothing, and so do the
-- sequences, spawns and repeats that hold it (they came out nil).
local silent = function() return cc.CallFunc:create(nil) end
local holders = {
  { "the action itself", silent },
  { "a sequence", function() return cc.Sequence:create(by(5, 0), silent()) end },
  { "a spawn", function() return cc.Spawn:create(by(5, 0), silent()) end },
  { "a repeat", function() return cc.Repeat:create(cc.Sequence:create(by(5, 0), silent()), 2) end },
  { "a targeted action", function() return cc.TargetedAction:create(fresh(), silent()) end },
}
for _, h in ipairs(holders) do
  local a = h[2]()
  for _, how in ipairs({ "clone", "reverse" }) do
    local copy = a[how](a)
    t.check(copy ~= nil, h[1] .. ": a " .. how)
    if copy then
      local n = fresh()
      run(cc.Sequence:create(copy, cc.CallFunc:create(function() calls = calls + 1 end)), n, 2)
      t.check(calls == 4, h[1] .. ": the " .. how .. " runs to its end: " .. calls)
      calls = 3
    end
  end
end
t.done()
