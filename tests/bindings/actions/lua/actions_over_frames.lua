-- Actions on nodes over a fixed number of frames, checked against their formulas.
--
-- Part one steps a private action manager with frames of 0.1 s and checks each case at chosen
-- frames (the first frame starts the clock, so after k frames an action is at (k - 1) / 10 s).
-- Part two runs actions on nodes through the director's frames (luarun --frames 70); luarun
-- gives a script no call after its frames, so those checks run when the Lua state closes, and
-- a failed check exits with status 1. Numbers compare within EPS.

local t = require("harness")
local check = t.later
local EPS = 0.01

local pi = math.pi
local function bounce(t)
  if t < 1 / 2.75 then return 7.5625 * t * t end
  if t < 2 / 2.75 then t = t - 1.5 / 2.75; return 7.5625 * t * t + 0.75 end
  if t < 2.5 / 2.75 then t = t - 2.25 / 2.75; return 7.5625 * t * t + 0.9375 end
  t = t - 2.625 / 2.75; return 7.5625 * t * t + 0.984375
end
local function bezier(a, b, c, d, t)
  local u = 1 - t
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d
end

-- Eases of a 100-point move along x: class, extra create arguments, curve.
local eases = {
  { "EaseSineIn", {}, function(t) return 1 - math.cos(t * pi / 2) end },
  { "EaseSineOut", {}, function(t) return math.sin(t * pi / 2) end },
  { "EaseSineInOut", {}, function(t) return -0.5 * (math.cos(pi * t) - 1) end },
  { "EaseIn", { 2 }, function(t) return t ^ 2 end },
  { "EaseOut", { 2 }, function(t) return t ^ 0.5 end },
  { "EaseInOut", { 3 }, function(t) t = t * 2; if t < 1 then return 0.5 * t ^ 3 end return 1 - 0.5 * (2 - t) ^ 3 end },
  { "EaseExponentialIn", {}, function(t) return t == 0 and 0 or 2 ^ (10 * (t - 1)) - 0.001 end },
  { "EaseExponentialOut", {}, function(t) return t == 1 and 1 or 1 - 2 ^ (-10 * t) end },
  { "EaseBackIn", {}, function(t) return t * t * (2.70158 * t - 1.70158) end },
  { "EaseBackOut", {}, function(t) t = t - 1; return t * t * (2.70158 * t + 1.70158) + 1 end },
  { "EaseBounceOut", {}, bounce },
  { "EaseBounceIn", {}, function(t) return 1 - bounce(1 - t) end },
  { "EaseElasticOut", {}, function(t)
      if t == 0 or t == 1 then return t end
      return 2 ^ (-10 * t) * math.sin((t - 0.075) * 2 * pi / 0.3) + 1
    end },
  { "EaseElasticIn", { 0.5 }, function(t)
      if t == 0 or t == 1 then return t end
      t = t - 1; return -(2 ^ (10 * t)) * math.sin((t - 0.125) * 2 * pi / 0.5)
    end },
  { "EaseQuadraticActionInOut", {}, function(t) t = t * 2; if t < 1 then return 0.5 * t * t end t = t - 1; return -0.5 * (t * (t - 2) - 1) end },
  { "EaseCubicActionIn", {}, function(t) return t ^ 3 end },
  { "EaseQuarticActionOut", {}, function(t) return 1 - (t - 1) ^ 4 end },
  { "EaseQuinticActionIn", {}, function(t) return t ^ 5 end },
  { "EaseCircleActionOut", {}, function(t) return math.sqrt(1 - (t - 1) ^ 2) end },
}

-- Sprite frames 0, 10 and 20 along a sheet (an animation of 0.3 s each), and frame 50 that a
-- sprite shows before it animates.
local function frameAt(x) return cc.SpriteFrame:create("sheet.png", { x = x, y = 0, width = 10, height = 10 }) end
local function animation(restore)
  local a = cc.Animation:createWithSpriteFrames({ frameAt(0), frameAt(10), frameAt(20) }, 0.3)
  a:setRestoreOriginalFrame(restore)
  return a
end
local function sprite() return cc.Sprite:createWithSpriteFrame(frameAt(50)) end
local function frameX(n) return n:getSpriteFrame():getRect().x end

-- Other actions: a make function (given the node), what to read, and the expected values by frame,
-- and what the node is when it is no plain node.
local function x(n) return n:getPositionX() end
local function y(n) return n:getPositionY() end
local function xy(n) return { n:getPositionX(), n:getPositionY() } end
local function colour(n) local c = n:getColor(); return { c.r, c.g, c.b } end
local cases = {
  { "jump by, two jumps", function() return cc.JumpBy:create(1, { x = 100, y = 0 }, 50, 2) end, xy,
    { [4] = { 30, 50 * 4 * 0.6 * 0.4 }, [11] = { 100, 0 } } },
  { "jump to, one jump", function() return cc.JumpTo:create(1, { x = 10, y = 20 }, 30, 1) end, xy,
    { [6] = { 5, 30 + 10 }, [11] = { 10, 20 } } },
  { "bezier to through control points", function()
      return cc.BezierTo:create(1, { { x = 0, y = 0 }, { x = 50, y = 100 }, { x = 100, y = 0 } })
    end, xy, { [6] = { bezier(0, 0, 50, 100, 0.5), bezier(0, 0, 100, 0, 0.5) }, [11] = { 100, 0 } } },
  { "catmull-rom to its control points", function()
      return cc.CatmullRomTo:create(1, { { x = 0, y = 0 }, { x = 100, y = 0 }, { x = 100, y = 100 } })
    end, xy, { [6] = { 100, 0 }, [11] = { 100, 100 } } },
  { "cardinal spline by offsets", function(n)
      n:setPosition(10, 10)
      return cc.CardinalSplineBy:create(1, { { x = 0, y = 0 }, { x = 50, y = 0 } }, 0)
    end, xy, { [11] = { 60, 10 } } },
  { "tint to bytes", function() return cc.TintTo:create(1, 255, 256, 128) end, colour,
    { [6] = { 255, 127, 191 }, [11] = { 255, 0, 128 } } },
  { "tint by 16-bit deltas", function(n)
      n:setColor({ r = 100, g = 100, b = 100 })
      return cc.TintBy:create(1, -10, 70000, 0)
    end, colour, { [11] = { 90, (100 + 4464) % 256, 100 } } },
  { "blink twice", function() return cc.Blink:create(1, 2) end, function(n) return n:isVisible() end,
    { [2] = false, [4] = true, [7] = false, [11] = true } },
  { "skew to", function() return cc.SkewTo:create(1, 30, 60) end, function(n) return { n:getSkewX(), n:getSkewY() } end,
    { [6] = { 15, 30 }, [11] = { 30, 60 } } },
  { "skew by, reversed", function(n)
      n:setSkewX(10)
      return cc.SkewBy:create(1, 20, 0):reverse()
    end, function(n) return n:getSkewX() end, { [11] = -10 } },
  { "fade out", function() return cc.FadeOut:create(1) end, function(n) return n:getOpacity() end,
    { [6] = 127, [11] = 0 } },
  { "speed doubles", function() return cc.Speed:create(cc.MoveBy:create(1, { x = 100, y = 0 }), 2) end, x,
    { [4] = 60, [6] = 100 } },
  { "repeat twice", function() return cc.Repeat:create(cc.MoveBy:create(0.5, { x = 10, y = 0 }), 2) end, x,
    { [4] = 6, [11] = 20 } },
  { "rotate by, eased out", function() return cc.EaseOut:create(cc.RotateBy:create(1, 90), 2) end,
    function(n) return n:getRotation() end, { [6] = 90 * 0.5 ^ 0.5 } },
  { "scale to, reversed jump", function() return cc.ScaleTo:create(1, 3) end, function(n) return n:getScale() end,
    { [6] = 2, [11] = 3 } },
  { "place", function() return cc.Place:create({ x = 7, y = 8 }) end, xy, { [1] = { 7, 8 } } },
  { "hide, show, toggle", function() return cc.Hide:create() end, function(n) return n:isVisible() end, { [1] = false } },
  { "toggle visibility", function() return cc.ToggleVisibility:create() end, function(n) return n:isVisible() end,
    { [1] = false } },
  { "remove self, with cleanup", function(n)
      parent = cc.Node:create()
      parent:addChild(n)
      n:runAction(cc.DelayTime:create(5))  -- cleanup stops the node's other actions too
      return cc.RemoveSelf:create()
    end, function(n) return { n:getParent() == nil, n:getNumberOfRunningActions() } end, { [1] = { true, 0 } } },
  { "progress to on a timer", function(n) return cc.ProgressTo:create(1, 80) end,
    function(n) return n:getPercentage() end, { [6] = 40, [11] = 80 }, function() return cc.ProgressTimer:create(nil) end },
  { "progress from-to", function(n) return cc.ProgressFromTo:create(1, 100, 0) end,
    function(n) return n:getPercentage() end, { [3] = 80, [11] = 0 }, function() return cc.ProgressTimer:create(nil) end },
  { "targeted action moves its forced target", function(n)
      forced = cc.Node:create()
      return cc.TargetedAction:create(forced, cc.MoveBy:create(1, { x = 10, y = 0 }))
    end, function(n) return { n:getPositionX(), forced:getPositionX() } end, { [11] = { 0, 10 } } },
  { "animate shows each frame at its time", function(n) return cc.Animate:create(animation(false)) end,
    frameX, { [1] = 0, [3] = 0, [5] = 10, [6] = 10, [8] = 20, [11] = 20 }, sprite },
  { "animate restores the original frame when it ends", function(n) return cc.Animate:create(animation(true)) end,
    frameX, { [5] = 10, [10] = 50 }, sprite },
  { "flip x and flip y flip a sprite", function(n)
      n:setFlippedY(true)
      return cc.Sequence:create(cc.FlipX:create(true), cc.FlipY:create(true):reverse())
    end, function(n) return { n:isFlippedX(), n:isFlippedY() } end, { [1] = { true, false } }, sprite },
  { "flip on a node that is no sprite leaves it be", function() return cc.FlipX:create(true) end,
    function(n, a) return a:isDone() end, { [1] = true } },
  { "grid effect completes after its duration", function() return cc.Waves3D:create(0.5, { width = 4, height = 4 }, 2, 5) end,
    function(n, a) return a:isDone() end, { [5] = false, [7] = true } },
}
for _, e in ipairs(eases) do
  local name, extra, curve = e[1], e[2], e[3]
  cases[#cases + 1] = { name, function()
      return cc[name]:create(cc.MoveBy:create(1, { x = 100, y = 0 }), unpack(extra))
    end, x, { [4] = 100 * curve(0.3), [9] = 100 * curve(0.8), [11] = 100 * curve(1) } }
end

local manager = cc.ActionManager:new()
for _, c in ipairs(cases) do
  local name, make, read, at, node_of = c[1], c[2], c[3], c[4], c[5]
  local node = node_of and node_of() or cc.Node:create()
  local action = make(node)
  manager:addAction(action, node, false)
  local last = 0
  for frame in pairs(at) do last = math.max(last, frame) end
  for frame = 1, last do
    manager:update(0.1)
    if at[frame] ~= nil then
      local got = read(node, action)
      check(t.same(got, at[frame], EPS),
            string.format("%s at frame %d: %s, expected %s", name, frame, t.describe(got), t.describe(at[frame])))
    end
  end
  manager:removeAllActionsFromTarget(node)
end

-- Part two: the director's frames.
local mover, jumper, fader = cc.Node:create(), cc.Node:create(), cc.Node:create()
for _, n in ipairs({ mover, jumper, fader }) do n:retain() end
local eased = mover:runAction(cc.EaseBounceOut:create(cc.MoveTo:create(0.5, { x = 100, y = 40 })))
jumper:runAction(cc.JumpBy:create(0.5, { x = 30, y = 0 }, 20, 3))
fader:setColor({ r = 100, g = 100, b = 100 })
fader:runAction(cc.Repeat:create(cc.TintBy:create(0.25, 10, 0, -10), 2))
for _, n in ipairs({ mover, jumper, fader }) do n:resume() end
check(not eased:isDone(), "the eased move is not done before its frames")

-- A frame with user information sends the frame-displayed event when it shows.
local shown = 0
local frameEvents = cc.EventListenerCustom:create("CCAnimationFrameDisplayedNotification",
  function() shown = shown + 1 end)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(frameEvents, 1)
local animated = sprite()
animated:retain()
local plain, hit = cc.AnimationFrame:create(frameAt(0), 1, {}), cc.AnimationFrame:create(frameAt(10), 1, { hit = 1 })
animated:runAction(cc.Repeat:create(cc.Animate:create(cc.Animation:create({ plain, hit, plain }, 0.1)), 2))
animated:resume()

-- An action kept after its node goes answers no target (the node is gone once its frame ends).
local kept = cc.MoveBy:create(1, { x = 1, y = 0 })
kept:retain()
do
  local gone = cc.Node:create()
  gone:runAction(kept)
  gone:stopAllActions()
end
collectgarbage()

t.at_close(function()
  check(t.near(mover:getPositionX(), 100, EPS) and t.near(mover:getPositionY(), 40, EPS), "the eased move ends at (100, 40)")
  check(t.near(jumper:getPositionX(), 30, EPS) and t.near(jumper:getPositionY(), 0, EPS), "the jumps land at (30, 0)")
  local c = fader:getColor()
  check(c.r == 120 and c.g == 100 and c.b == 80, "two tints by (10, 0, -10) from grey: " .. t.describe({ c.r, c.g, c.b }))
  check(mover:getNumberOfRunningActions() == 0 and jumper:getNumberOfRunningActions() == 0, "finished actions are dropped")
  for _, n in ipairs({ mover, jumper, fader }) do n:release() end
  check(shown == 2, "frames with user information shown: " .. shown)
  check(kept:getTarget() == nil and kept:getOriginalTarget() == nil, "a kept action forgets the node that went")
  kept:release()
  animated:release()
end)
