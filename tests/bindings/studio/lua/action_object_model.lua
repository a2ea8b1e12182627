-- Seeded random widget files with actions ("animation" object) against a plain model of how an
-- action moves its nodes: each kind's track (position, scale, rotation, opacity, colour) from key
-- frame to key frame, eased by the easing of the frame it goes to; the action's total time;
-- updateToFrameByTime at random times (before the first frame, on frames, between them, past the
-- last); and, over frames (run with --frames 120), every node's values each frame while the
-- actions play, once or looping, with the frames their finish functions run on. A failure names
-- its seed, node, kind and time.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")
local eased = require("lua.frame_easing")

local function single(x) return tonumber(ffi.new("float", x)) end
local DT = single(1 / 60)

local function byte(x)
  x = x < 0 and math.ceil(x) or math.floor(x)
  return math.max(0, math.min(255, x))
end

-- Each kind: its frame keys, the node's start value, a random value, the node's value read back.
local kinds = {
  { name = "position", start = { 0, 0 },
    make = function(g) return { g.int(-200, 200), g.int(-200, 200) } end,
    keys = function(v) return { positionx = v[1], positiony = v[2] } end,
    read = function(n) return { n:getPositionX(), n:getPositionY() } end },
  { name = "scale", start = { 1, 1 },
    make = function(g) return { g.int(-20, 20) / 10, g.int(-20, 20) / 10 } end,
    keys = function(v) return { scalex = v[1], scaley = v[2] } end,
    read = function(n) return { n:getScaleX(), n:getScaleY() } end },
  { name = "rotation", start = { 0 },
    make = function(g) return { g.int(-85, 85) } end,
    keys = function(v) return { rotation = v[1] } end,
    read = function(n) return { n:getRotation() } end },
  { name = "opacity", bytes = true, start = { 255 },
    make = function(g) return { g.int(0, 255) } end,
    keys = function(v) return { opacity = v[1] } end,
    read = function(n) return { n:getOpacity() } end },
  { name = "color", bytes = true, tint = true, start = { 255, 255, 255 },
    make = function(g) return { g.int(0, 255), g.int(0, 255), g.int(0, 255) } end,
    keys = function(v) return { colorr = v[1], colorg = v[2], colorb = v[3] } end,
    read = function(n) local c = n:getColor() return { c.r, c.g, c.b } end },
}

-- Easings whose curve ends at 1 (the Bezier and exponential-in curves end short of it).
local EASINGS = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22,
                  23, 24, 25, 26, 27, 28, 29, 30 }

local json = require("json_text").encode

-- A random document: nodes with action tags, one action over some of them. Answers the file's
-- text and the model's description { unit, loop, nodes = { { name, tracks = { kind = frames } } } }.
local function make_document(seed, g)
  local doc = { unit = single(g.int(1, 10) / 20), loop = g.chance(0.4), nodes = {} }
  local children, action_nodes = {}, {}
  for n = 1, g.int(1, 3) do
    local node = { name = "n" .. n, tag = 10 + n, tracks = {} }
    children[n] = { classname = "Panel",
                    options = { name = node.name, tag = n + 1, actionTag = node.tag } }
    local frames, id = {}, g.int(0, 4)
    for i = 1, g.int(1, 5) do
      local frame = { frameid = id, tweenType = g.pick(EASINGS), tweenParameter = { single(g.int(2, 9) / 10) } }
      for _, kind in ipairs(kinds) do
        if g.chance(0.5) then
          local value = kind.make(g)
          for k, v in pairs(kind.keys(value)) do frame[k] = v end
          local track = node.tracks[kind.name] or {}
          node.tracks[kind.name] = track
          track[#track + 1] = { index = id, value = value, easing = frame.tweenType,
                                params = frame.tweenParameter }
        end
      end
      frames[i] = frame
      id = id + g.int(1, 6)
    end
    doc.nodes[n] = node
    action_nodes[n] = { ActionTag = node.tag, actionframelist = frames }
  end
  local file = {
    version = "1.6.0.0", designWidth = 480, designHeight = 320,
    widgetTree = { classname = "Panel", options = { name = "root", tag = 1 }, children = children },
    animation = { actionlist = { { name = "act", loop = doc.loop, unittime = doc.unit,
                                   actionnodelist = action_nodes } } },
  }
  doc.file = string.format("%s/actions_%d.json", os.getenv("TMPDIR") or "/tmp", seed)
  local out = assert(io.open(doc.file, "w"))
  out:write(json(file))
  out:close()
  return doc
end

-- The value between two key frames: the later one's easing over the span.
local function between(kind, a, b, p)
  local e = eased(b.easing, b.params, single(p))
  local v = {}
  for i = 1, #a.value do
    local x = a.value[i] + (b.value[i] - a.value[i]) * e
    if kind.tint and (x < 0 or x >= 256) then return nil end
    v[i] = x
  end
  return v
end

-- The track's value at time s of the document's timeline (frame i at index_i * unit): the first
-- frame's value before it, the last one's after it.
local function timeline_value(kind, track, unit, s)
  for i, k in ipairs(track) do
    local at = single(k.index * unit)
    if s < at then
      if i == 1 then return k.value end
      local from = single(track[i - 1].index * unit)
      return between(kind, track[i - 1], k, (s - from) / (at - from))
    end
  end
  return track[#track].value
end

-- The track's value e seconds into a play: each track plays from its own first frame.
local function played_value(kind, track, unit, e)
  return timeline_value(kind, track, unit, e + single(track[1].index * unit))
end

-- Opacity and colour drop the fraction (held to 0..255); a value a hair from a whole number may
-- fall either side of it.
local function byte_differs(got, x)
  local whole = math.floor(x + 0.5)
  local near = math.abs(x - whole) < 1e-3
  return got ~= byte(x) and not (near and (got == byte(whole) or got == byte(whole - 1)))
end

local function differs(got, want, bytes)
  for i = 1, #want do
    local d = math.abs(got[i] - want[i])
    if bytes and byte_differs(got[i], want[i]) or not bytes and d > 0.02 + 1e-3 * math.abs(want[i]) then return true end
  end
  return false
end
local function show(v) return "{" .. table.concat(v, ", ") .. "}" end

local function total_time(doc)
  local total = 0
  for _, node in ipairs(doc.nodes) do
    local first, last
    for _, track in pairs(node.tracks) do
      first = math.min(first or math.huge, track[1].index)
      last = math.max(last or -math.huge, track[#track].index)
    end
    if first then total = math.max(total, (last - first) * doc.unit) end
  end
  return total
end

-- How long a play runs: its longest track, each from its own first frame to its last.
local function play_time(doc)
  local total = 0
  for _, node in ipairs(doc.nodes) do
    for _, track in pairs(node.tracks) do
      total = math.max(total, single((track[#track].index - track[1].index) * doc.unit))
    end
  end
  return total
end

local function compare(doc, root, seed, value_of, when)
  for _, node in ipairs(doc.nodes) do
    local widget = root:getChildByName(node.name)
    for _, kind in ipairs(kinds) do
      local track = node.tracks[kind.name]
      local want = track and value_of(kind, track, 0) or nil
      if want then
        local got = kind.read(widget)
        -- (a steep curve may take the time the actions summed in single precision)
        local early, late = value_of(kind, track, -1e-5), value_of(kind, track, 1e-5)
        local function between_them()
          if not early or not late then return false end
          for i = 1, #got do
            local lo, hi = math.min(early[i], late[i]), math.max(early[i], late[i])
            if kind.bytes then lo, hi = byte(lo - 1e-3), byte(hi + 1e-3) end
            if got[i] < lo - 1e-3 or got[i] > hi + 1e-3 then return false end
          end
          return true
        end
        if differs(got, want, kind.bytes) and not between_them() then
          error(string.format("seed %d %s: node %s %s is %s, model %s", seed, when, node.name,
                              kind.name, show(got), show(want)), 0)
        end
      end
    end
  end
end

local manager = ccs.ActionManagerEx:getInstance()
local function load(doc)
  local root = ccs.GUIReader:getInstance():widgetFromJsonFile(doc.file)
  local action = manager:getActionByName(doc.file, "act")
  return root, action
end

-- Documents scrubbed with updateToFrameByTime.
local cases = {}
for seed = 1, 200 do
  cases[#cases + 1] = { "scrub " .. seed, function()
    local g = seeded.generator(seed)
    local doc = make_document(seed, g)
    local root, action = load(doc)
    root:retain()
    t.check(t.near(action:getTotalTime(), total_time(doc), 1e-4),
            string.format("seed %d: total time %g, model %g", seed, action:getTotalTime(), total_time(doc)))
    for _ = 1, 8 do
      local s = single(g.int(-2, 35) * doc.unit / g.pick({ 1, 1, 2, 3 }))
      action:updateToFrameByTime(s)
      t.equal(action:getCurrentTime(), s, "the current time")
      compare(doc, root, seed, function(kind, track)
        return timeline_value(kind, track, doc.unit, s)
      end, "at " .. s)
    end
    root:release()
    os.remove(doc.file)
  end }
end
t.run(cases)

-- Documents played over frames, all at once from here (frame 0): a play's values show from the
-- second frame after it, one interval a frame; its end shows on the frame after its last step,
-- when the finish function runs, and a looping action then starts again.
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local plays = {}
for seed = 1001, 1030 do
  local g = seeded.generator(seed)
  local doc = make_document(seed, g)
  local root, action = load(doc)
  scene:addChild(root)
  local play = { seed = seed, doc = doc, root = root, action = action, started = 0, runs = {},
                 total = play_time(doc) }
  -- Some are paused or stopped on a frame and played again later.
  if g.chance(0.5) then
    play.halt = { at = g.int(2, 60), how = g.pick({ "pause", "stop" }) }
    play.halt.again = play.halt.at + g.int(1, 30)
  end
  action:play(cc.CallFunc:create(function() play.runs[#play.runs + 1] = t.frame() - 1 end))
  plays[#plays + 1] = play
  os.remove(doc.file)
end
local LAST = 110
t.every_frame(function()
  local f = t.frame() - 1
  for _, play in ipairs(plays) do
    local halt = play.halt
    if halt and f == halt.at then
      play.action[halt.how](play.action)
      play.held = {}
      for _, node in ipairs(play.doc.nodes) do
        local widget = play.root:getChildByName(node.name)
        for _, kind in ipairs(kinds) do play.held[node.name .. kind.name] = kind.read(widget) end
      end
    elseif halt and f == halt.again then
      play.held = nil
      play.action:play()
      play.started = f
    end
    local e = (f - play.started - 1) * DT
    -- The frame its last step lands on (the steps' sum in single precision, as the actions keep
    -- their time).
    local steps = math.max(0, math.ceil(play.total / DT - 1e-3))
    local ends = play.started + 1 + steps + 1
    if play.held then
      -- Held where the pause or stop left it, with no finish function.
      for _, node in ipairs(play.doc.nodes) do
        local widget = play.root:getChildByName(node.name)
        for _, kind in ipairs(kinds) do
          local got, was = kind.read(widget), play.held[node.name .. kind.name]
          t.later(not differs(got, was, false), string.format("seed %d frame %d: %s %s moved from %s to %s after %s",
                  play.seed, f, node.name, kind.name, show(was), show(got), halt.how))
        end
      end
      t.later(not play.action:isPlaying(), string.format("seed %d: playing after %s", play.seed, halt.how))
      t.later(#play.runs == 0 or play.runs[#play.runs] < halt.at,
              string.format("seed %d: a finish function after %s, on %s", play.seed, halt.how, show(play.runs)))
    else
      if f == ends then
        t.later(play.runs[#play.runs] == f, string.format("seed %d: the finish function runs on frame %d, ran %s",
                                                         play.seed, f, show(play.runs)))
        if play.doc.loop then play.started = f end
      else
        t.later(#play.runs == 0 or play.runs[#play.runs] < f,
                string.format("seed %d: a finish function on frame %d", play.seed, f))
      end
      if f < ends or not play.doc.loop then
        compare(play.doc, play.root, play.seed, function(kind, track, eps)
          return played_value(kind, track, play.doc.unit, math.max(0, e + eps))
        end, string.format("frame %d (%.4f s in)", f, e))
      end
      t.later(play.action:isPlaying() == (play.doc.loop or f < ends),
              string.format("seed %d frame %d: playing %s", play.seed, f, tostring(play.action:isPlaying())))
    end
  end
  if f == LAST then t.done() end
end)
