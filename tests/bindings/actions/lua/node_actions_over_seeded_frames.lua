-- Node actions on a running scene over the director's frames, whose times come from a seeded
-- sequence (frames of no time and frames longer than whole actions among them), compared after
-- every frame with a model: follows with and without boundaries (a layer keeps the followed node
-- in the middle of the window, held inside its boundary), moves and jumps that run together on
-- one node, fades that go back to where their reverse fade started, and sequences of instant
-- actions and their reverses, and the three-component rotations, scales and moves. Run with
-- --frames 91.

local t = require("harness")

local FRAMES, EPS, SEED = 90, 0.02, 20261217
local director = cc.Director:getInstance()
local win = director:getWinSize()
local half = { win.width / 2, win.height / 2 }

local state = SEED
local function rnd(a, b)
  state = (state * 1103515245 + 12345) % 2147483648
  return a + math.floor(state / 65536) % (b - a + 1)
end
local function pick(list) return list[rnd(1, #list)] end
local function clamp01(v) return v < 0 and 0 or (v > 1 and 1 or v) end
local function trunc(v) return v < 0 and math.ceil(v) or math.floor(v) end

local scene = cc.Scene:create()
director:runWithScene(scene)

-- Each check is { name, read(), model(E, frame) }; E is the clock of actions run from the start
-- (the frame times after the first frame).
local checks = {}
local function check(name, read, model) checks[#checks + 1] = { name, read, model } end
local function xy(n) return { n:getPositionX(), n:getPositionY() } end

-- ---- Follows. The followed node moves to a new seeded place after each frame; on the next
-- frame the layer stands at the middle of the window less that place, held in its boundary.
local function boundaries(rect)
  local left = -((rect.x + rect.width) - win.width)
  local right = -rect.x
  local top = -rect.y
  local bottom = -((rect.y + rect.height) - win.height)
  if right < left then left = (left + right) / 2; right = left end
  if top < bottom then bottom = (top + bottom) / 2; top = bottom end
  return { left = left, right = right, bottom = bottom, top = top,
           covered = left == right and top == bottom }
end
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
local follows = {}
local function follow(name, rect, boundarySet, variant)
  local followed = cc.Node:create()
  followed:setPosition(rnd(-400, 400), rnd(-400, 400))
  scene:addChild(followed)
  local layer = cc.Layer:create()
  local start = { rnd(-50, 50), rnd(-50, 50) }
  layer:setPosition(start[1], start[2])
  scene:addChild(layer)
  local action = rect and cc.Follow:create(followed, rect) or cc.Follow:create(followed)
  if variant == "copy" then action = action:clone() elseif variant == "reverse" then action = action:reverse() end
  if boundarySet ~= nil then action:setBoundarySet(boundarySet) end
  local b = boundaries(rect or { x = 0, y = 0, width = 0, height = 0 })
  local set = boundarySet
  if set == nil then set = rect ~= nil and (rect.x ~= 0 or rect.y ~= 0 or rect.width ~= 0 or rect.height ~= 0) end
  -- Without a rectangle the boundaries are all 0: turning them on holds the layer at (0, 0).
  if not rect then b = { left = 0, right = 0, bottom = 0, top = 0, covered = false } end
  layer:runAction(action)
  local f = { name = name, followed = followed, layer = layer, action = action, last = start, gone = false }
  f.seen = xy(followed) -- where the followed node stands when the next frame steps the follow
  follows[#follows + 1] = f
  check(name, function() return { xy(layer), layer:getNumberOfRunningActions() } end, function()
    if not f.gone then
      local p = { half[1] - f.seen[1], half[2] - f.seen[2] }
      if set then
        if not b.covered then p = { clamp(p[1], b.left, b.right), clamp(p[2], b.bottom, b.top) } end
      end
      if not (set and b.covered) then f.last = p end
    end
    return { f.last, f.gone and 0 or 1 }
  end)
  return f
end
local W, H = win.width, win.height
follow("follow without boundary", nil)
follow("follow in a wide world", { x = -300, y = -200, width = W + 900, height = H + 500 })
follow("follow, its copy", { x = 100, y = 50, width = W + 200, height = H + 300 }, nil, "copy")
follow("follow, its reverse", { x = -100, y = 0, width = W + 400, height = H + 100 }, nil, "reverse")
follow("follow in a world narrower than the window", { x = 40, y = -500, width = W / 2, height = H + 1000 })
follow("follow in a world shorter than the window", { x = -500, y = 30, width = W + 1000, height = H / 3 })
follow("follow in a world inside the window", { x = 20, y = 10, width = W / 2, height = H / 2 })
follow("follow with its boundary turned off", { x = 0, y = 0, width = W + 100, height = H + 100 }, false)
follow("follow of no rectangle with the boundary turned on", nil, true)
-- Its followed node leaves the scene on frame 40: the follow is done and leaves the layer.
local leaving = follow("follow until the followed node leaves", { x = -200, y = -200, width = W + 400, height = H + 400 })

-- ---- Moves and jumps together on one node: each adds its own share to where the node is.
local function jump(dx, dy, h, jumps, k)
  local frac = math.fmod(k * jumps, 1)
  return { dx * k, h * 4 * frac * (1 - frac) + dy * k }
end
do
  local n = cc.Node:create()
  n:setPosition(10, 20)
  scene:addChild(n)
  local d1, d2, d3 = 1.5, 0.75, 2.25
  n:runAction(cc.JumpBy:create(d1, { x = 120, y = -40 }, 60, 3))
  n:runAction(cc.MoveBy:create(d2, { x = -50, y = 30 }))
  n:runAction(cc.JumpBy:create(d3, { x = 30, y = 0 }, 20, 2):reverse())
  check("two jumps and a move", function() return xy(n) end, function(E)
    local a, b = jump(120, -40, 60, 3, clamp01(E / d1)), jump(-30, 0, 20, 2, clamp01(E / d3))
    local k = clamp01(E / d2)
    return { 10 + a[1] + b[1] - 50 * k, 20 + a[2] + b[2] + 30 * k }
  end)
end
do
  -- A move to and a jump to each head for their end from where the node stood when they started;
  -- a move by running beside them carries the node further.
  local n = cc.Node:create()
  n:setPosition(-30, 40)
  scene:addChild(n)
  n:runAction(cc.MoveTo:create(1, { x = 200, y = 100 }))
  n:runAction(cc.JumpTo:create(2, { x = 0, y = -60 }, 25, 1))
  n:runAction(cc.Sequence:create(cc.DelayTime:create(0.5), cc.MoveBy:create(1, { x = 40, y = 0 })))
  check("a move to, a jump to and a move by", function() return xy(n) end, function(E)
    local k1, k2, k3 = clamp01(E / 1), clamp01(E / 2), clamp01((E - 0.5) / 1)
    local j = jump(0 - (-30), -60 - 40, 25, 1, k2)
    return { -30 + (200 + 30) * k1 + j[1] + 40 * k3, 40 + (100 - 40) * k1 + j[2] }
  end)
end

-- ---- The three-component forms: rotations of rotation3D (a rotate to takes each axis the
-- shortest way from its start reduced to (-360, 360)), scales with their z, and moves that reach
-- z (a move to given {x, y} heads for z 0).
local function shortest(start, dst)
  local from = start > 0 and math.fmod(start, 360) or math.fmod(start, -360)
  local diff = dst - from
  if diff > 180 then diff = diff - 360 end
  if diff < -180 then diff = diff + 360 end
  return from, diff
end
local function r3(n) local r = n:getRotation3D(); return { r.x, r.y, r.z } end
do
  local n = cc.Node:create()
  local a0 = { rnd(-800, 800), rnd(-800, 800), rnd(-800, 800) }
  local to = { rnd(-200, 200), rnd(-200, 200), rnd(-200, 200) }
  n:setRotation3D({ x = a0[1], y = a0[2], z = a0[3] })
  scene:addChild(n)
  local from, diff = {}, {}
  for i = 1, 3 do from[i], diff[i] = shortest(a0[i], to[i]) end
  n:runAction(cc.RotateTo:create(1.25, { x = to[1], y = to[2], z = to[3] }))
  check("rotate to in three dimensions", function() return r3(n) end, function(E)
    local k = clamp01(E / 1.25)
    return { from[1] + diff[1] * k, from[2] + diff[2] * k, from[3] + diff[3] * k }
  end)
  local m = cc.Node:create()
  m:setRotation3D({ x = 10, y = -20, z = 30 })
  scene:addChild(m)
  local by = { rnd(-400, 400), rnd(-400, 400), rnd(-400, 400) }
  m:runAction(cc.Sequence:create(cc.RotateBy:create(0.5, { x = by[1], y = by[2], z = by[3] }),
    cc.RotateBy:create(1, { x = by[1], y = by[2], z = by[3] }):reverse()))
  check("rotate by in three dimensions, then its reverse", function() return r3(m) end, function(E)
    local k = clamp01(E / 0.5) - clamp01((E - 0.5) / 1)
    return { 10 + by[1] * k, -20 + by[2] * k, 30 + by[3] * k }
  end)
  local s = cc.Node:create()
  s:setScaleZ(2)
  scene:addChild(s)
  s:runAction(cc.Spawn:create(cc.ScaleBy:create(1, 2, 3, 0.5), cc.Sequence:create(cc.DelayTime:create(1),
    cc.ScaleTo:create(0.5, 4, 0.5))))
  check("scale by and scale to with z", function() return { s:getScaleX(), s:getScaleY(), s:getScaleZ() } end,
    function(E)
      local k1, k2 = clamp01(E / 1), clamp01((E - 1) / 0.5)
      local x, y, z = 1 + (2 - 1) * k1, 1 + (3 - 1) * k1, 2 + (1 - 2) * k1
      return { x + (4 - x) * k2, y + (0.5 - y) * k2, z + (1 - z) * k2 }
    end)
  local p = cc.Node:create()
  p:setPosition3D({ x = 5, y = 6, z = 40 })
  scene:addChild(p)
  p:runAction(cc.Sequence:create(cc.MoveBy:create(0.75, { x = 10, y = 0, z = -16 }), cc.MoveTo:create(0.5, { x = -20, y = 30 })))
  check("move by with z, then a move to a point", function()
    local q = p:getPosition3D()
    return { q.x, q.y, q.z }
  end, function(E)
    local k1, k2 = clamp01(E / 0.75), clamp01((E - 0.75) / 0.5)
    local x, y, z = 5 + 10 * k1, 6, 40 - 16 * k1
    return { x + (-20 - x) * k2, y + (30 - y) * k2, z - z * k2 }
  end)
end

-- ---- Fades: a fade in, then its reverse, which goes back to the opacity the fade in started
-- from; a fade out whose reverse was set to a fade to, which heads for where that fade started.
do
  local n = cc.Sprite:create()
  n:setOpacity(77)
  scene:addChild(n)
  local fadeIn = cc.FadeIn:create(0.75)
  n:runAction(cc.Sequence:create(fadeIn, cc.DelayTime:create(0.25), fadeIn:reverse()))
  check("fade in and its reverse", function() return n:getOpacity() end, function(E)
    if E < 0.75 then return trunc(77 + (255 - 77) * clamp01(E / 0.75)) end
    if E < 1 then return 255 end
    return trunc(255 + (77 - 255) * clamp01((E - 1) / 0.75))
  end)
  local m = cc.Sprite:create()
  m:setOpacity(200)
  scene:addChild(m)
  local fadeTo = cc.FadeTo:create(0.5, 40)
  local fadeOut = cc.FadeOut:create(1)
  fadeOut:setReverseAction(fadeTo)
  m:runAction(cc.Sequence:create(fadeTo, fadeOut))
  check("fade to, then a fade out whose reverse is that fade to", function() return m:getOpacity() end, function(E)
    if E < 0.5 then return trunc(200 + (40 - 200) * clamp01(E / 0.5)) end
    return trunc(40 + (200 - 40) * clamp01((E - 0.5) / 1))
  end)
end

-- ---- Instant actions in a seeded sequence of waits, run forwards or reversed. Waits last
-- whole eighths and a 512th, so no frame lands on the moment an instant runs.
local instants = {
  { "show", function() return cc.Show:create() end, function(s) s.visible = true end, function(s) s.visible = false end },
  { "hide", function() return cc.Hide:create() end, function(s) s.visible = false end, function(s) s.visible = true end },
  { "toggle", function() return cc.ToggleVisibility:create() end, function(s) s.visible = not s.visible end },
  { "flip x", function() return cc.FlipX:create(true) end, function(s) s.fx = true end, function(s) s.fx = false end },
  { "unflip x", function() return cc.FlipX:create(false) end, function(s) s.fx = false end, function(s) s.fx = true end },
  { "flip y", function() return cc.FlipY:create(true) end, function(s) s.fy = true end, function(s) s.fy = false end },
  { "place", function() return cc.Place:create({ x = 33, y = -7 }) end, function(s) s.p = { 33, -7 } end },
}
for run = 1, 4 do
  local reversed = run > 2
  local sprite = cc.Sprite:create()
  scene:addChild(sprite)
  local actions, steps, at = {}, {}, 0
  for i = 1, 6 do
    local wait = rnd(1, 4) / 8 + 1 / 512
    local ins = pick(instants)
    actions[#actions + 1] = cc.DelayTime:create(wait)
    actions[#actions + 1] = ins[2]()
    steps[i] = { wait = wait, ins = ins }
  end
  local seq = cc.Sequence:create(actions)
  -- Forwards: wait then act, in turn. Reversed: the reverse of each, last first, each acting
  -- before its wait.
  local timeline = {}
  if not reversed then
    for _, s in ipairs(steps) do at = at + s.wait; timeline[#timeline + 1] = { at, s.ins[3], s.ins[1] } end
  else
    seq = seq:reverse()
    for i = #steps, 1, -1 do
      local s = steps[i]
      timeline[#timeline + 1] = { at, s.ins[4] or s.ins[3], s.ins[1] .. " reversed" }
      at = at + s.wait
    end
  end
  sprite:runAction(seq)
  local names = {}
  for _, e in ipairs(timeline) do names[#names + 1] = string.format("%s at %g", e[3], e[1]) end
  check(string.format("instants %d (%s)", run, table.concat(names, ", ")), function()
    return { sprite:isVisible(), sprite:isFlippedX(), sprite:isFlippedY(), xy(sprite) }
  end, function(E)
    local s = { visible = true, fx = false, fy = false, p = { 0, 0 } }
    for _, e in ipairs(timeline) do if E >= e[1] then e[2](s) end end
    return { s.visible, s.fx, s.fy, s.p }
  end)
end

-- ---- The driver: after the actions of each frame, compare every check with its model, move the
-- followed nodes, and choose the next frame's time.
local frame, clock, wanted = 0, 0, nil
local trace = {}
local driver = cc.Node:create()
scene:addChild(driver)
driver:scheduleUpdateWithPriorityLua(function(dt)
  frame = frame + 1
  if frame > FRAMES then return end
  if wanted then
    t.later(math.abs(dt - wanted) < 1e-6, string.format("frame %d: time %g, expected %g", frame, dt, wanted))
  end
  if frame > 1 then clock = clock + dt end
  trace[#trace + 1] = string.format("%g", dt * 64)
  for _, c in ipairs(checks) do
    local got, want = c[2](), c[3](clock, frame)
    if not c.failed and not t.same(got, want, EPS) then
      c.failed = true
      t.later(false, string.format("%s, seed %d, frame %d (clock %g; frame times /64 %s): %s, expected %s",
        c[1], SEED, frame, clock, table.concat(trace, " "), t.describe(got), t.describe(want)))
    end
  end
  if frame == 40 then
    -- Done on the next frame, after a last step from where the followed node stood.
    leaving.followed:removeFromParent()
    leaving.gone = true
  end
  for _, f in ipairs(follows) do
    if not f.gone then
      f.seen = { rnd(-600, 600) + 0.5, rnd(-600, 600) - 0.25 }
      f.followed:setPosition(f.seen[1], f.seen[2])
    end
  end
  if frame == FRAMES then t.done() end
  -- Short frames while most actions run; then frames longer than any of them as well.
  wanted = pick(frame < 45 and { 0, 0, 1, 1, 2, 3, 5, 8, 13 } or { 0, 1, 30, 200 }) / 64
  director:setAnimationInterval(wanted)
end, 0)

t.at_close(function() t.check(frame >= FRAMES, "frames run: " .. frame) end)
