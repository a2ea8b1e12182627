-- Seeded random timelines played by the director (run with --frames 160): eight timelines, each
-- on a node tree of a running scene, with a tweened position track and two event tracks, get
-- random calls between frames (goto and play, pause, resume, ranges by name, speeds, moves of the
-- play head, their node paused and resumed, stopped and run again, frame-event and last-frame
-- functions set, replaced and cleared). After every frame each is compared with a model of its
-- play head stepped by the director's delta time: frame, range and play state, the position its
-- node shows, the frame events with the frame they fire at (each the box of its track's frame),
-- and the calls of the last-frame function. A failure names the seed, frame and timeline.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")

local SEED = 5
local function single(x) return tonumber(ffi.new("float", x)) end
local INTERVAL = 1 / 60
local g  -- the generator of the timeline being made or acted on

local scene = cc.Scene:create()
local director = cc.Director:getInstance()

local function key_indices(count)
  local out, at = {}, g.int(0, 3)
  for i = 1, count do
    out[i] = at
    at = at + g.int(1, 9)
  end
  return out
end

-- One timeline and its model.
local function make(n)
  g = seeded.generator(SEED * 100 + n)
  local d = { n = n, g = g, duration = g.int(15, 40) }
  local root = cc.Node:create()
  local hero = cc.Node:create()
  hero:setUserObject(ccs.ActionTimelineData:create(1))
  root:addChild(hero)
  scene:addChild(root)
  local tl = ccs.ActionTimeline:create():setDuration(d.duration)
  tl:retain()  -- stopped, the action manager lets it go
  local track = ccs.Timeline:create():setActionTag(1)
  d.keys = {}
  for i, index in ipairs(key_indices(g.int(1, 5))) do
    d.keys[i] = { index = index, x = g.int(-100, 100), tween = g.chance(0.75) }
    track:addFrame(ccs.PositionFrame:create():setFrameIndex(index):setTween(d.keys[i].tween)
                   :setPosition({ x = d.keys[i].x, y = 0 }))
  end
  tl:addTimeline(track)
  d.events, d.frames = {}, {}
  for e = 1, 2 do
    local events = ccs.Timeline:create():setActionTag(2)
    for _, index in ipairs(key_indices(g.int(1, 6))) do
      local name = string.format("e%d@%d", e, index)
      local frame = ccs.EventFrame:create():setEvent(name):setFrameIndex(index)
      events:addFrame(frame)
      d.events[#d.events + 1] = { track = e, index = index, name = name }
    end
    tl:addTimeline(events)
    for _, frame in ipairs(events:getFrames()) do d.frames[frame:getEvent()] = frame end
  end
  d.infos = {}
  for i = 1, 2 do
    local from = g.int(0, d.duration - 1)
    d.infos[i] = { name = "r" .. i, startIndex = from, endIndex = g.int(from + 1, d.duration) }
    tl:addAnimationInfo(d.infos[i])
  end
  d.root, d.hero, d.tl = root, hero, tl
  d.fired, d.expected, d.lasts = {}, {}, 0
  d.m = { time = 0, start = 0, stop = 0, current = 0, loop = true, playing = false,
          last = -1, speed = 1, applied = nil, events = false, lastcall = false, lasts = 0,
          running = false, paused = false }
  return d
end

local function event_function(d)
  return function(frame)
    local name = frame:getEvent()
    t.check(rawequal(frame, d.frames[name]), "the event frame is its track's")
    d.fired[#d.fired + 1] = string.format("%s at %d", name, d.tl:getCurrentFrame())
  end
end

-- The model (the rules of timeline_model.lua, with the last-frame calls).
local function expect(d, e, at)
  if d.m.events then d.expected[#d.expected + 1] = string.format("%s at %d", e.name, at) end
end
local function inside(d, e) return e.index >= d.m.start and e.index <= d.m.stop end
local function model_goto(d, frame)
  local m = d.m
  m.last, m.applied = frame, frame
  local by_track = {}
  for _, e in ipairs(d.events) do
    if e.index <= frame then by_track[e.track] = e end
  end
  for e = 1, 2 do
    local ev = by_track[e]
    if ev and inside(d, ev) then expect(d, ev, m.current) end
  end
end
local function model_step_to(d, frame)
  local m = d.m
  m.current = frame
  if m.last >= 0 and frame < m.last and m.speed < 0 then
    for e = 1, 2 do
      for i = #d.events, 1, -1 do
        local ev = d.events[i]
        if ev.track == e and ev.index >= frame and ev.index < m.last and inside(d, ev) then
          expect(d, ev, frame)
        end
      end
    end
  else
    local from = (m.last < 0 or frame < m.last) and -1 or m.last
    for _, ev in ipairs(d.events) do
      if ev.index > from and ev.index <= frame and inside(d, ev) then expect(d, ev, frame) end
    end
  end
  m.last, m.applied = frame, frame
end
local function model_play(d, s, e, c, loop)
  local m = d.m
  m.start, m.stop, m.current, m.loop = s, e, c, loop
  m.time = c * INTERVAL
  m.playing = true
  model_goto(d, c)
end
local function last_frame(d)
  if d.m.lastcall then d.m.lasts = d.m.lasts + 1 end
end
local function model_step(d, dt)
  local m = d.m
  if not (m.playing and m.running and not m.paused) then return end
  m.time = m.time + single(dt) * single(m.speed)
  local reached = math.floor(m.time / INTERVAL + 1e-6)
  if reached <= m.stop then
    model_step_to(d, reached)
    if m.current == m.stop then last_frame(d) end
    return
  end
  m.playing = m.loop
  if not m.loop then m.time = m.stop * INTERVAL end
  if m.current ~= m.stop then
    model_step_to(d, m.stop)
    last_frame(d)
  end
  if m.loop then model_play(d, m.start, m.stop, m.start, true) end
end

local function model_x(d)
  if not d.m.applied then return 0 end  -- no key frame entered yet
  local key = 1
  for i, k in ipairs(d.keys) do
    if k.index <= d.m.applied then key = i end
  end
  local k, nxt = d.keys[key], d.keys[key + 1]
  if not (k.tween and nxt and d.m.applied >= k.index) then return k.x end
  return k.x + (nxt.x - k.x) * (d.m.applied - k.index) / (nxt.index - k.index)
end

local function compare(d, frame)
  local what = string.format("seed %d, frame %d, timeline %d", SEED, frame, d.n)
  local tl, m = d.tl, d.m
  t.equal(tl:getCurrentFrame(), m.current, what .. ": current frame")
  t.equal(tl:getStartFrame(), m.start, what .. ": start frame")
  t.equal(tl:getEndFrame(), m.stop, what .. ": end frame")
  t.equal(tl:isPlaying(), m.playing, what .. ": playing")
  t.check(math.abs(d.hero:getPositionX() - model_x(d)) <= 1e-3,
          string.format("%s: x is %s, the model %s", what, d.hero:getPositionX(), model_x(d)))
  for i = 1, math.max(#d.fired, #d.expected) do
    t.equal(d.fired[i], d.expected[i], what .. ": event " .. i)
  end
  t.equal(d.lasts, m.lasts, what .. ": last-frame calls")
end

-- Random calls between frames.
local function act(d)
  local tl, m = d.tl, d.m
  g = d.g
  local op = g.int(1, 15)
  if op == 1 then
    local s = g.int(0, d.duration - 1)
    local e = g.int(s + 1, d.duration)
    local loop = g.chance(0.5)
    tl:gotoFrameAndPlay(s, e, loop)
    model_play(d, s, e, s, loop)
  elseif op == 2 then
    local f = g.int(0, d.duration)
    tl:gotoFrameAndPause(f)
    m.start, m.current, m.time, m.playing = f, f, f * INTERVAL, false
    model_goto(d, f)
  elseif op == 3 then
    tl:pause()
    m.playing = false
  elseif op == 4 then
    tl:resume()
    m.playing = true
  elseif op == 5 then
    m.speed = g.pick({ 0.5, 1, 2, 3, -1 })
    tl:setTimeSpeed(m.speed)
  elseif op == 6 then
    local f = g.int(0, d.duration + 2)
    tl:setCurrentFrame(f)
    if f >= m.start and f <= m.stop then m.current, m.time, m.last = f, f * INTERVAL, f end
  elseif op == 7 then
    local info, loop = d.infos[g.int(1, 2)], g.chance(0.5)
    tl:play(info.name, loop)
    model_play(d, info.startIndex, info.endIndex, info.startIndex, loop)
  elseif op == 8 then
    -- The action manager keeps a paused mark with the node's running actions only.
    d.root:pause()
    m.paused = m.running
  elseif op == 9 then
    d.root:resume()
    m.paused = false
  elseif op == 10 then
    d.root:stopAllActions()
    m.running, m.paused = false, false
  elseif op == 11 then
    if not m.running then
      d.root:runAction(tl)
      m.running = true
    end
  elseif op == 12 then
    local f = g.chance(0.8) and event_function(d) or 5
    tl:setFrameEventCallFunc(f)
    m.events = type(f) == "function"
  elseif op == 13 then
    tl:clearFrameEventCallFunc()
    m.events = false
  elseif op == 14 then
    if g.chance(0.7) then
      tl:setLastFrameCallFunc(function() d.lasts = d.lasts + 1 end)
      m.lastcall = true
    else
      tl:setLastFrameCallFunc(42)
      m.lastcall = false
    end
  else
    tl:clearLastFrameCallFunc()
    m.lastcall = false
  end
  return op
end

local timelines = {}
for n = 1, 8 do timelines[n] = make(n) end
director:runWithScene(scene)

t.every_frame(function(frame)
  local dt = director:getDeltaTime()
  for _, d in ipairs(timelines) do
    model_step(d, dt)
    compare(d, frame)
  end
  if frame == 2 then -- the first call of a scheduled function
    for _, d in ipairs(timelines) do
      d.root:runAction(d.tl)
      d.m.running = true
      d.tl:setFrameEventCallFunc(event_function(d))
      d.m.events = true
      d.tl:setLastFrameCallFunc(function() d.lasts = d.lasts + 1 end)
      d.m.lastcall = true
      d.tl:gotoFrameAndPlay(0)
      model_play(d, 0, d.duration, 0, true)
    end
  elseif frame == 160 then
    for _, d in ipairs(timelines) do
      d.root:stopAllActions()
      d.tl:release()
    end
    t.done()
  else
    for _, d in ipairs(timelines) do
      if d.g.chance(0.25) then act(d) end
    end
  end
end)
