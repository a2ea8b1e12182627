-- The scheduler over the director's frames, compared frame by frame with a model of its rules:
-- per-frame updates run first, by priority and then in the order scheduled; script functions
-- run after them, the newest first, each when the time gathered since its last call reaches its
-- interval (it is given that time and starts gathering anew; its first update only starts the
-- gathering, so a function gets no call on it); paused targets and paused
-- functions are passed over; what a callback unschedules does not run later in that frame; what
-- it schedules runs from the next frame; every frame's time is scaled by the time scale.
-- A driver (the first per-frame update) picks each next frame's time and time scale from a
-- seeded sequence and checks the calls of the frame before, and where a move has brought its
-- node. Run with --frames 121.

local t = require("harness")

local FRAMES = 120
local director = cc.Director:getInstance()
local scheduler = director:getScheduler()

local state = 20261217
local function pick(list)
  state = (state * 1103515245 + 12345) % 2147483648
  return list[1 + math.floor(state / 65536) % #list]
end

-- The entries: per-frame updates (priority) and script functions (interval, paused). A rule
-- says what the entry's callback does on its n-th call: unschedule entries, schedule new ones.
local specs = {
  { "u0a", priority = 0 },
  { "u-5", priority = -5, rule = function(n) if n == 10 then return { stop = { "u7" } } end end },
  { "u7", priority = 7 },
  { "u0b", priority = 0 },
  { "u3", priority = 3 }, -- its node is paused from frame 30 to frame 50
  { "f0", interval = 0 },
  { "fq", interval = 0.1 },
  { "fh", interval = 0.3 },
  { "fp", interval = 0, paused = true },
  { "fself", interval = 0.05, rule = function(n)
      if n == 3 then return { stop = { "fself" }, add = { { "fnew", interval = 0.02 } } } end
    end },
  { "fkill", interval = 0.07, rule = function(n) if n == 5 then return { stop = { "fq" } } end end },
}

-- The model: entries in the order scheduled, each { spec, seq, live, paused, gathered, calls }
-- (gathered is nil until the entry's first update).
local model, seq = {}, 0
local function modelAdd(spec, pending)
  seq = seq + 1
  local e = { spec = spec, name = spec[1], seq = seq, live = true, paused = spec.paused or false, calls = 0 }
  table.insert(pending or model, e)
  return e
end
local function modelFind(name)
  for _, e in ipairs(model) do if e.name == name and e.live then return e end end
end

-- One frame of the model with the scaled time dt: the calls { name, time } in order.
local function modelFrame(dt)
  local order = {}
  for _, e in ipairs(model) do order[#order + 1] = e end
  table.sort(order, function(a, b)
    local fa, fb = a.spec.interval ~= nil, b.spec.interval ~= nil
    if fa ~= fb then return fb end
    if not fa and a.spec.priority ~= b.spec.priority then return a.spec.priority < b.spec.priority end
    if fa then return a.seq > b.seq end
    return a.seq < b.seq
  end)
  local calls, added = {}, {}
  for _, e in ipairs(order) do
    if e.live and not e.paused then
      local given
      if e.spec.interval then
        if not e.gathered then
          e.gathered = 0
        else
          e.gathered = e.gathered + dt
          if e.gathered >= e.spec.interval then given, e.gathered = e.gathered, 0 end
        end
      else
        given = dt
      end
      if given then
        e.calls = e.calls + 1
        calls[#calls + 1] = { e.name, given }
        local does = e.spec.rule and e.spec.rule(e.calls) or {}
        for _, name in ipairs(does.stop or {}) do modelFind(name).live = false end
        for _, spec in ipairs(does.add or {}) do modelAdd(spec, added) end
      end
    end
  end
  for _, e in ipairs(added) do model[#model + 1] = e end
  return calls
end

-- The real entries.
local log = {}
local real = {} -- name -> { node = node } or { id = entry id }
local counts = {}
local function realAdd(spec)
  local name = spec[1]
  local function called(time)
    counts[name] = (counts[name] or 0) + 1
    log[#log + 1] = { name, time }
    local does = spec.rule and spec.rule(counts[name]) or {}
    for _, other in ipairs(does.stop or {}) do
      local r = real[other]
      if r.node then r.node:unscheduleUpdate() else scheduler:unscheduleScriptEntry(r.id) end
    end
    for _, s in ipairs(does.add or {}) do realAdd(s) end
  end
  if spec.interval then
    real[name] = { id = scheduler:scheduleScriptFunc(called, spec.interval, spec.paused or false) }
  else
    local node = cc.Node:create()
    node:retain()
    node:scheduleUpdateWithPriorityLua(called, spec.priority)
    node:resume()
    real[name] = { node = node }
  end
end

-- The driver: the first per-frame update (after the action manager's).
local frame, wanted = 0, nil -- wanted: the scaled time the frame should bring
local function describe(calls)
  local parts = {}
  for _, c in ipairs(calls) do parts[#parts + 1] = string.format("%s %.5f", c[1], c[2]) end
  return table.concat(parts, ", ")
end
local function same(a, b)
  if #a ~= #b then return false end
  for i = 1, #a do
    if a[i][1] ~= b[i][1] or math.abs(a[i][2] - b[i][2]) > 1e-4 then return false end
  end
  return true
end
-- A move of one point a second on a running node: the actions run on the scaled time too, from
-- their second frame on.
local mover = cc.Node:create()
mover:retain()
mover:runAction(cc.MoveBy:create(1000, { x = 1000, y = 0 }))
mover:resume()
local clock = 0
local driver = cc.Node:create()
driver:retain()
driver:scheduleUpdateWithPriorityLua(function(dt)
  frame = frame + 1
  if frame > 1 then
    local want = modelFrame(log.dt)
    t.later(same(log, want), string.format("frame %d (time %g): calls %s, expected %s", frame - 1,
      log.dt, describe(log), describe(want)))
  end
  if frame > FRAMES then return end
  t.later(wanted == nil or math.abs(dt - wanted) < 1e-5,
    string.format("frame %d: time %g, expected %g", frame, dt, wanted or 0))
  if frame > 1 then clock = clock + dt end
  t.later(math.abs(mover:getPositionX() - clock) < 1e-3,
    string.format("frame %d: the move stands at %g, expected %g", frame, mover:getPositionX(), clock))
  log = { dt = dt }
  -- What the frame does before its callbacks run.
  if frame == 30 then real.u3.node:pause(); modelFind("u3").paused = true end
  if frame == 50 then real.u3.node:resume(); modelFind("u3").paused = false end
  -- The next frame's time and scale.
  local interval, scale = pick({ 0, 1 / 120, 1 / 60, 1 / 60, 1 / 30, 0.25, 1 }), pick({ 1, 1, 0.5, 2, 0 })
  director:setAnimationInterval(interval)
  scheduler:setTimeScale(scale)
  wanted = interval * scale
end, -1000)
driver:resume()

for _, spec in ipairs(specs) do
  realAdd(spec)
  modelAdd(spec)
end

t.at_close(function()
  t.check(frame == FRAMES + 1, "frames run: " .. frame)
  for _, name in ipairs({ "u-5", "u7", "f0", "fq", "fh", "fself", "fnew", "fkill" }) do
    t.check((counts[name] or 0) > 0, name .. " was called")
  end
  t.check(counts.fp == nil, "the paused function was never called")
  scheduler:setTimeScale(1)
end)
