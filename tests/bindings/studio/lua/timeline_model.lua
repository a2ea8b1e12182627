-- Seeded random timelines against a plain model of how an action timeline plays its tracks: the
-- value each kind of key frame gives its node at every step (held, or tweened linearly towards
-- the next key frame), frame numbers that skip, steps of random lengths and speeds that cross
-- several frames, the end frame with and without loop, gotoFrameAndPlay / gotoFrameAndPause /
-- pause / resume, animation infos played by name, speeds below zero, and the frame events with
-- the frames they fire at and their order. Each seed is one case; a failure names its seed, step
-- and property.
local t = require("harness")
local ffi = require("ffi")

-- A number as the host keeps it: single precision.
local function single(x) return tonumber(ffi.new("float", x)) end

local INTERVAL = 1 / 60

-- Each kind: how a script sets a frame's value, what the value is read back as from the node,
-- whether it tweens, and a random value.
local function byte(r) return r(0, 255) end
local kinds = {
  { name = "PositionFrame", tween = true,
    make = function(r) return { r(-200, 200), r(-200, 200) } end,
    set = function(f, v) f:setPosition({ x = v[1], y = v[2] }) end,
    read = function(n) local p = n:getPositionX() return { p, n:getPositionY() } end },
  { name = "RotationFrame", tween = true,
    make = function(r) return { r(-360, 360) } end,
    set = function(f, v) f:setRotation(v[1]) end,
    read = function(n) return { n:getRotation() } end },
  { name = "SkewFrame", tween = true,
    make = function(r) return { r(-60, 60), r(-60, 60) } end,
    set = function(f, v) f:setSkewX(v[1]) f:setSkewY(v[2]) end,
    read = function(n) return { n:getSkewX(), n:getSkewY() } end },
  { name = "RotationSkewFrame", tween = true,
    make = function(r) return { r(-90, 90), r(-90, 90) } end,
    set = function(f, v) f:setSkewX(v[1]) f:setSkewY(v[2]) end,
    read = function(n) return { n:getRotationSkewX(), n:getRotationSkewY() } end },
  { name = "ScaleFrame", tween = true,
    make = function(r) return { r(-30, 30) / 10, r(-30, 30) / 10 } end,
    set = function(f, v) f:setScaleX(v[1]) f:setScaleY(v[2]) end,
    read = function(n) return { n:getScaleX(), n:getScaleY() } end },
  { name = "AlphaFrame", tween = true, bytes = true,
    make = function(r) return { byte(r) } end,
    set = function(f, v) f:setAlpha(v[1]) end,
    read = function(n) return { n:getOpacity() } end },
  { name = "ColorFrame", tween = true, bytes = true,
    make = function(r) return { byte(r), byte(r), byte(r) } end,
    set = function(f, v) f:setColor({ r = v[1], g = v[2], b = v[3] }) end,
    read = function(n) local c = n:getColor() return { c.r, c.g, c.b } end },
  { name = "AnchorPointFrame", tween = false,
    make = function(r) return { r(0, 10) / 10, r(0, 10) / 10 } end,
    set = function(f, v) f:setAnchorPoint({ x = v[1], y = v[2] }) end,
    read = function(n) local a = n:getAnchorPoint() return { a.x, a.y } end },
  { name = "VisibleFrame", tween = false,
    make = function(r) return { r(0, 1) } end,
    set = function(f, v) f:setVisible(v[1] == 1) end,
    read = function(n) return { n:isVisible() and 1 or 0 } end },
  { name = "ZOrderFrame", tween = false,
    make = function(r) return { r(-20, 20) } end,
    set = function(f, v) f:setZOrder(v[1]) end,
    read = function(n) return { n:getLocalZOrder() } end },
}

-- The model's value of a track at a frame: the last key frame at or before it (the first when
-- none is), tweened linearly towards the next one when the key tweens.
local function model_value(track, kind, frame)
  local key = 1
  for i, k in ipairs(track) do
    if k.index <= frame then key = i end
  end
  local k, nxt = track[key], track[key + 1]
  if not (kind.tween and k.tween and nxt and frame >= k.index) then return k.value end
  local p = (frame - k.index) / (nxt.index - k.index)
  local v = {}
  for i = 1, #k.value do
    local x = k.value[i] + (nxt.value[i] - k.value[i]) * p
    v[i] = kind.bytes and math.floor(x) or x
  end
  return v
end

-- Random increasing frame numbers that skip.
local function key_indices(r, count)
  local out, at = {}, r(0, 3)
  for i = 1, count do
    out[i] = at
    at = at + r(1, 9)
  end
  return out
end

local function run_seed(seed)
  math.randomseed(seed)
  local r = math.random
  local action = ccs.ActionTimeline:create()
  local duration = r(20, 60)
  action:setDuration(duration)
  local tracks = {}
  for _, kind in ipairs(kinds) do
    if r(0, 2) > 0 then
      local node = cc.Node:create()
      local track = ccs.Timeline:create()
      local keys = {}
      for i, index in ipairs(key_indices(r, r(1, 6))) do
        local frame = ccs[kind.name]:create()
        local value = kind.make(r)
        kind.set(frame, value)
        frame:setFrameIndex(index)
        frame:setTween(r(0, 3) > 0)
        track:addFrame(frame)
        keys[i] = { index = index, value = value, tween = frame:isTween() }
      end
      track:setNode(node)
      action:addTimeline(track)
      tracks[#tracks + 1] = { kind = kind, node = node, keys = keys }
    end
  end
  -- Two event tracks whose frames may share numbers.
  local events = {}
  for e = 1, 2 do
    local track = ccs.Timeline:create()
    for _, index in ipairs(key_indices(r, r(1, 8))) do
      local frame = ccs.EventFrame:create()
      frame:setEvent(string.format("e%d@%d", e, index))
      frame:setFrameIndex(index)
      track:addFrame(frame)
      events[#events + 1] = { track = e, index = index, name = frame:getEvent() }
    end
    action:addTimeline(track)
  end
  -- Named ranges, one of them unknown to the timeline.
  local infos = {}
  for i = 1, 3 do
    local from = r(0, duration - 1)
    infos[i] = { name = "anim" .. i, startIndex = from, endIndex = r(from + 1, duration) }
    action:addAnimationInfo(infos[i])
  end
  infos[4] = { name = "missing" }
  local fired = {}
  action:setFrameEventCallFunc(function(frame)
    fired[#fired + 1] = string.format("%s at %d", frame:getEvent(), action:getCurrentFrame())
  end)

  -- The model's state.
  local m = { time = 0, start = 0, ["end"] = duration, current = 0, loop = true, playing = false,
              last = -1, speed = 1, applied = 0 }
  local expected = {}
  -- Events of the tracks in track order, each in frame order, between two frames.
  local function expect_events(from, to, at)
    for _, e in ipairs(events) do
      if e.index > from and e.index <= to and e.index >= m.start and e.index <= m["end"] then
        expected[#expected + 1] = string.format("%s at %d", e.name, at)
      end
    end
  end
  -- A jump enters each track's key frame there: its last event at or before the frame fires.
  local function model_goto(frame)
    m.last, m.applied = frame, frame
    local by_track = {}
    for _, e in ipairs(events) do
      if e.index <= frame then by_track[e.track] = e end
    end
    for e = 1, 2 do
      local ev = by_track[e]
      if ev and ev.index >= m.start and ev.index <= m["end"] then
        expected[#expected + 1] = string.format("%s at %d", ev.name, m.current)
      end
    end
  end
  -- Played backwards, each event the step went back over fires once, in the order met.
  local function expect_events_back(from, to)
    for e = 1, 2 do
      for i = #events, 1, -1 do
        local ev = events[i]
        if ev.track == e and ev.index >= to and ev.index < from and ev.index >= m.start
           and ev.index <= m["end"] then
          expected[#expected + 1] = string.format("%s at %d", ev.name, to)
        end
      end
    end
  end
  local function model_step_to(frame)
    m.current = frame
    if m.last >= 0 and frame < m.last and m.speed < 0 then
      expect_events_back(m.last, frame)
    else
      expect_events((m.last < 0 or frame < m.last) and -1 or m.last, frame, frame)
    end
    m.last, m.applied = frame, frame
  end
  local function model_play(s, e, c, loop)
    m.start, m["end"], m.current, m.loop = s, e, c, loop
    m.time = c * INTERVAL
    m.playing = true
    model_goto(c)
  end
  local function model_step(dt)
    if not m.playing then return end
    m.time = m.time + single(dt) * single(m.speed)
    local reached = math.floor(m.time / INTERVAL + 1e-6)
    if reached <= m["end"] then
      model_step_to(reached)
      return
    end
    m.playing = m.loop
    if not m.loop then m.time = m["end"] * INTERVAL end
    if m.current ~= m["end"] then model_step_to(m["end"]) end
    if m.loop then model_play(m.start, m["end"], m.start, true) end
  end

  local function compare(where)
    local what = string.format("seed %d, %s", seed, where)
    t.equal(action:getCurrentFrame(), m.current, what .. ": current frame")
    t.equal(action:getStartFrame(), m.start, what .. ": start frame")
    t.equal(action:getEndFrame(), m["end"], what .. ": end frame")
    t.equal(action:isPlaying(), m.playing, what .. ": playing")
    for _, tr in ipairs(tracks) do
      local got, want = tr.kind.read(tr.node), model_value(tr.keys, tr.kind, m.applied)
      for i = 1, #want do
        local eps = tr.kind.bytes and 1 or 1e-3
        t.check(math.abs(got[i] - want[i]) <= eps,
                string.format("%s: %s value %d is %s, expected %s", what, tr.kind.name, i,
                              tostring(got[i]), tostring(want[i])))
      end
    end
    for i = 1, math.max(#fired, #expected) do
      t.equal(fired[i], expected[i], what .. ": event " .. i)
    end
  end

  -- Random operations over frames.
  action:gotoFrameAndPlay(0)
  model_play(0, duration, 0, true)
  compare("start")
  for n = 1, 120 do
    local op = r(1, 24)
    if op == 1 then
      local s = r(0, duration - 1)
      local e = r(s + 1, duration)
      local loop = r(0, 1) == 1
      action:gotoFrameAndPlay(s, e, loop)
      model_play(s, e, s, loop)
    elseif op == 2 then
      local f = r(0, duration)
      action:gotoFrameAndPause(f)
      m.start, m.current, m.time, m.playing = f, f, f * INTERVAL, false
      model_goto(f)
    elseif op == 3 then
      action:pause()
      m.playing = false
    elseif op == 4 then
      action:resume()
      m.playing = true
    elseif op == 6 then
      -- Moves the play head inside the range only; the nodes keep their values until a step,
      -- which plays on from there.
      local f = r(0, duration + 3)
      action:setCurrentFrame(f)
      if f >= m.start and f <= m["end"] then m.current, m.time, m.last = f, f * INTERVAL, f end
    elseif op == 7 then
      local info, loop = infos[r(1, 4)], r(0, 1) == 1
      action:play(info.name, loop)
      if info.startIndex then model_play(info.startIndex, info.endIndex, info.startIndex, loop) end
    elseif op == 5 then
      m.speed = ({ 0.5, 1, 2, 3.5, -1, -2.5 })[r(1, 6)]
      action:setTimeSpeed(m.speed)
    else
      local dt = INTERVAL * ({ 1, 1, 1, 2, 0.5, 5, 13 })[r(1, 7)]
      action:step(dt)
      model_step(dt)
    end
    compare(string.format("operation %d (%d)", n, op))
  end
end

local cases = {}
for seed = 1, 40 do
  cases[#cases + 1] = { "seed " .. seed, function() run_seed(seed) end }
end
t.run(cases)
