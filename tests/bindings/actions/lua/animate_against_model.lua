-- Animate over seeded frame steps, compared after every step with a model of its rules. An
-- animation of n frames (each a length in delay units) splits one loop at the frames' starts:
-- frame i starts at (units before it) / (all units). The action lasts a loop's seconds (units
-- times the delay per unit) times the loops; at progress p below 1 it is in loop floor(p * loops)
-- at the fraction fmod(p * loops, 1) (a later loop than the last one counted starts the frames
-- anew, one loop at a time), at p = 1 in the last fraction 1. Each step shows, in order, every
-- frame not shown yet in this loop whose start has come; a frame with user information sends
-- the frame-displayed event as it shows. When the action stops, an animation that restores the
-- original frame puts back the frame the sprite had when the action started (an action taken
-- away from its target unfinished is not stopped and puts back nothing). Copies and speeds
-- run as the model runs them, repeats start and stop it for each repetition, reverses run the
-- frames backwards. Lengths are powers of two, so the single-precision times land exactly where
-- the model's do.

local t = require("harness")
local seeded = require("seeded")

local SEEDS = 300

local function frameAt(x) return cc.SpriteFrame:create("sheet.png", { x = x, y = 0, width = 10, height = 10 }) end
local function frameX(sprite) return sprite:getSpriteFrame():getRect().x end

-- What the notifications report: the frame the sprite shows when each one is sent.
local events = {}
local watched
local listener = cc.EventListenerCustom:create("CCAnimationFrameDisplayedNotification", function()
  events[#events + 1] = watched and frameX(watched) or "?"
end)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)

-- A seeded animation: its frames { x, units, info }, delay per unit, loops, restore flag.
local function makeSpec(r)
  local n, frames = r.int(1, 6), {}
  local total = 0
  for i = 1, n do
    local units = r.pick({ 0, 0.5, 1, 1, 2, 3 })
    frames[i] = { x = i * 10, units = units, info = r.chance(0.4) }
    total = total + units
  end
  -- Pad the last frame so all units add up to a power of two.
  local size = 1
  while size < total or size == 0 do size = size * 2 end
  if total == 0 then size = 4 end
  frames[n].units = frames[n].units + (size - total)
  return {
    frames = frames,
    total = size,
    dpu = r.pick({ 1 / 16, 1 / 8, 1 / 4 }),
    loops = r.pick({ 1, 1, 2, 4 }),
    restore = r.chance(0.5),
  }
end

local function build(spec, viaFrames)
  local list = {}
  for i, f in ipairs(spec.frames) do
    list[i] = cc.AnimationFrame:create(frameAt(f.x), f.units, f.info and { frame = i } or {})
  end
  local animation
  if viaFrames then
    animation = cc.Animation:create(list, spec.dpu, spec.loops)
  else
    animation = cc.Animation:create()
    animation:setFrames(list)
    animation:setDelayPerUnit(spec.dpu)
    animation:setLoops(spec.loops)
  end
  animation:setRestoreOriginalFrame(spec.restore)
  return animation
end

-- The model of one running Animate: the frames in the order played.
local function modelOf(spec, frames)
  local m = { shown = 50, nextFrame = 1, executed = 0, events = {} }
  local splits, acc = {}, 0
  for i, f in ipairs(frames) do
    splits[i] = acc / spec.total
    acc = acc + f.units
  end
  local orig = m.shown
  function m.start() m.nextFrame, m.executed, orig = 1, 0, m.shown end
  function m.stop() if spec.restore then m.shown = orig end end
  function m.update(p)
    if p < 1 then
      p = p * spec.loops
      local loop = math.floor(p)
      if loop > m.executed then
        m.nextFrame, m.executed = 1, m.executed + 1
      end
      p = math.fmod(p, 1)
    end
    for i = m.nextFrame, #frames do
      if splits[i] > p then break end
      m.shown = frames[i].x
      if frames[i].info then m.events[#m.events + 1] = frames[i].x end
      m.nextFrame = i + 1
    end
  end
  return m
end

-- A repeat of the model's action: each repetition ends with the last fraction, a stop and a new
-- start; the time within a repetition is what is left after the repetitions passed, in the
-- repetition's own time.
local function repeatOf(m, times)
  local r, total, nextDt = {}, 0, 1 / times
  function r.update(p)
    if p < nextDt then return m.update(math.fmod(p * times, 1)) end
    while p >= nextDt and total < times do
      m.update(1)
      total = total + 1
      m.stop()
      m.start()
      nextDt = (total + 1) / times
    end
    if p == 1 and total < times then
      m.update(1)
      total = total + 1
    end
    if total == times then m.stop() else m.update((p - (nextDt - 1 / times)) * times) end
  end
  function r.stop() m.stop() end
  return r
end

local failures = {}
local manager = cc.ActionManager:new()
for seed = 1, SEEDS do
  local r = seeded.generator(seed * 7919)
  local spec = makeSpec(r)
  local animation = build(spec, r.chance(0.5))
  local sprite = cc.Sprite:createWithSpriteFrame(frameAt(50))
  watched = sprite
  events = {}
  local animate = cc.Animate:create(animation)
  local form = r.pick({ "plain", "clone", "reverse", "speed", "repeat" })
  local frames, speed = spec.frames, 1
  local action = animate
  if form == "clone" then
    action = animate:clone()
  elseif form == "reverse" then
    action = animate:reverse()
    frames = {}
    for i = #spec.frames, 1, -1 do frames[#frames + 1] = spec.frames[i] end
  elseif form == "speed" then
    speed = r.pick({ 0.5, 2 })
    action = cc.Speed:create(animate, speed)
  end
  local times = 1
  if form == "repeat" then
    times = r.pick({ 2, 4 })
    action = cc.Repeat:create(animate, times)
  end
  local duration = spec.total * spec.dpu * spec.loops
  local inner = (form == "speed" or form == "repeat") and animate or action
  local m = modelOf(spec, frames)
  local run = form == "repeat" and repeatOf(m, times) or m
  local head = string.format("seed %d (%s x%d, %d frames, loops %d, restore %s)", seed, form, times, #frames, spec.loops,
    tostring(spec.restore))
  local function fail(what, got, want)
    failures[#failures + 1] = string.format("%s: %s: got %s, expected %s", head, what, t.describe(got), t.describe(want))
  end
  if not t.near(inner:getDuration(), duration, 1e-6) then fail("duration", inner:getDuration(), duration) end
  if not t.near(animation:getTotalDelayUnits(), spec.total, 1e-6) then
    fail("total delay units", animation:getTotalDelayUnits(), spec.total)
  end

  manager:addAction(action, sprite, false)
  local E, started, done, trace = 0, false, false, {}
  local stopAt = r.chance(0.2) and r.int(1, 12) or nil
  for step = 1, 40 do
    if stopAt == step and not done then
      manager:removeAllActionsFromTarget(sprite) -- taken away, not stopped: no frame is put back
      done = true
    end
    local dt = r.pick({ 0, 1, 2, 3, 4, 8, 16, 40 }) / 64
    trace[#trace + 1] = dt * 64
    manager:update(dt)
    if not done then
      if started then E = E + dt * speed end
      started = true
      local p = math.max(0, math.min(1, E / (duration * times)))
      run.update(p)
      if E >= duration * times then
        done = true
        run.stop()
      end
    end
    local got = { frameX(sprite), manager:getNumberOfRunningActionsInTarget(sprite), events }
    local want = { m.shown, done and 0 or 1, m.events }
    if not t.same(got, want, 1e-6) then
      fail(string.format("step %d (frame times %s /64): shown, running, notifications", step, table.concat(trace, " ")),
        got, want)
      break
    end
  end
  manager:removeAllActionsFromTarget(sprite)
end
watched = nil
cc.Director:getInstance():getEventDispatcher():removeEventListener(listener)
if #failures > 0 then
  error(#failures .. " case(s) differ from the model:\n" .. table.concat(failures, "\n", 1, math.min(#failures, 10)), 0)
end
