-- Seeded random timelines with tracks of every key-frame kind (texture frames on a sprite and
-- inner-action frames on a node running its own timeline among them), run on a node tree and
-- compared over random goto, play, pause, speed and step calls:
--   * against a plain model of the texture each sprite shows (the image or sprite frame of the key
--     frame at or before the frame played, as a sprite made from that name shows it) and of the
--     range, frame and play state each inner-action key frame leaves on its node's timeline when
--     the track enters it (a single frame held, a range or a named animation played once or
--     looping, names and ranges the inner timeline does not have, types it does not know);
--   * against a clone of the timeline (cc.Action:clone) run on a second tree built alike: its
--     tracks and frames, copied value for value under their kinds' types, must give the second
--     tree the same values, frame events and inner timelines at every step, and the clone starts
--     without the first one's frame-event and last-frame functions.
-- A second group drives lone tracks (Timeline:gotoFrame) and Frame:apply by hand against the
-- model of the tween between two key frames. A failure names its seed.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")

local function single(x) return tonumber(ffi.new("float", x)) end

local INTERVAL = 1 / 60
local ALL = "-- ALL --"

cc.SpriteFrameCache:getInstance():addSpriteFrames("fixtures/sheeted/parts.plist")
-- Images of the fixtures, and the two sprite frames of parts.plist.
local IMAGES = {
  { name = "fixtures/block.png", w = 16, h = 8 },
  { name = "fixtures/scene_hero.png", w = 64, h = 32 },
  { name = "fixtures/readers/button.png", w = 40, h = 20 },
  { name = "fixtures/readers/tree.png", w = 16, h = 24 },
  { name = "red.png", w = 8, h = 8, frame = true },
  { name = "blue.png", w = 8, h = 8, frame = true },
}
-- How a sprite made from each name shows it: its texture and texture rectangle.
for _, image in ipairs(IMAGES) do
  local sprite = image.frame and cc.Sprite:createWithSpriteFrameName(image.name)
                 or cc.Sprite:create(image.name)
  image.texture = sprite:getTexture()
  image.rect = sprite:getTextureRect()
  sprite:retain()  -- keeps the texture in the cache
  image.sprite = sprite
end

-- Each kind: its random value, how a script sets it on a frame and reads it back from the frame,
-- and what a node shows of it.
local function byte(g) return g.int(0, 255) end
local function point(n) return { n:getPositionX(), n:getPositionY() } end
local kinds = {
  { name = "PositionFrame",
    make = function(g) return { g.int(-200, 200), g.int(-200, 200) } end,
    set = function(f, v) f:setPosition({ x = v[1], y = v[2] }) end,
    get = function(f) local p = f:getPosition() return { p.x, p.y, f:getX(), f:getY() } end,
    read = point },
  { name = "RotationFrame",
    make = function(g) return { g.int(-360, 360) } end,
    set = function(f, v) f:setRotation(v[1]) end,
    get = function(f) return { f:getRotation() } end,
    read = function(n) return { n:getRotation() } end },
  { name = "SkewFrame",
    make = function(g) return { g.int(-60, 60), g.int(-60, 60) } end,
    set = function(f, v) f:setSkewX(v[1]) f:setSkewY(v[2]) end,
    get = function(f) return { f:getSkewX(), f:getSkewY() } end,
    read = function(n) return { n:getSkewX(), n:getSkewY() } end },
  { name = "RotationSkewFrame",
    make = function(g) return { g.int(-90, 90), g.int(-90, 90) } end,
    set = function(f, v) f:setSkewX(v[1]) f:setSkewY(v[2]) end,
    get = function(f) return { f:getSkewX(), f:getSkewY() } end,
    read = function(n) return { n:getRotationSkewX(), n:getRotationSkewY() } end },
  { name = "ScaleFrame",
    make = function(g) return { g.int(-30, 30) / 10, g.int(-30, 30) / 10 } end,
    set = function(f, v) f:setScaleX(v[1]) f:setScaleY(v[2]) end,
    get = function(f) return { f:getScaleX(), f:getScaleY() } end,
    read = function(n) return { n:getScaleX(), n:getScaleY() } end },
  { name = "AlphaFrame", bytes = true,
    make = function(g) return { byte(g) } end,
    set = function(f, v) f:setAlpha(v[1]) end,
    get = function(f) return { f:getAlpha() } end,
    read = function(n) return { n:getOpacity() } end },
  { name = "ColorFrame", bytes = true,
    make = function(g) return { byte(g), byte(g), byte(g) } end,
    set = function(f, v) f:setColor({ r = v[1], g = v[2], b = v[3] }) end,
    get = function(f) local c = f:getColor() return { c.r, c.g, c.b } end,
    read = function(n) local c = n:getColor() return { c.r, c.g, c.b } end },
  { name = "AnchorPointFrame", held = true,
    make = function(g) return { g.int(0, 10) / 10, g.int(0, 10) / 10 } end,
    set = function(f, v) f:setAnchorPoint({ x = v[1], y = v[2] }) end,
    get = function(f) local a = f:getAnchorPoint() return { a.x, a.y } end,
    read = function(n) local a = n:getAnchorPoint() return { a.x, a.y } end },
  { name = "VisibleFrame", held = true,
    make = function(g) return { g.int(0, 1) } end,
    set = function(f, v) f:setVisible(v[1] == 1) end,
    get = function(f) return { f:isVisible() and 1 or 0 } end,
    read = function(n) return { n:isVisible() and 1 or 0 } end },
  { name = "ZOrderFrame", held = true,
    make = function(g) return { g.int(-20, 20) } end,
    set = function(f, v) f:setZOrder(v[1]) end,
    get = function(f) return { f:getZOrder() } end,
    read = function(n) return { n:getLocalZOrder() } end },
  { name = "TextureFrame", held = true, sprite = true,
    make = function(g) return { g.int(1, #IMAGES) } end,
    set = function(f, v) f:setTextureName(IMAGES[v[1]].name) end,
    get = function(f) return { f:getTextureName() } end,
    read = function(n)
      local r, s = n:getTextureRect(), n:getContentSize()
      return { n:getTexture(), r.x, r.y, r.width, r.height, s.width, s.height }
    end },
  { name = "EventFrame", event = true,
    make = function(g) return { "e" .. g.int(1, 99) } end,
    set = function(f, v) f:setEvent(v[1]) end,
    get = function(f) return { f:getEvent() } end },
  { name = "InnerActionFrame", inner = true,
    -- type (two it does not know among them), start, end, single frame, name or false
    make = function(g)
      local name = g.chance(0.5) and g.pick({ "a", "b", ALL, "missing" }) or false
      return { g.pick({ 0, 1, 2, 0, 1, 2, 3, -1 }), g.int(-2, 30), g.int(0, 33), g.int(0, 30),
               name }
    end,
    set = function(f, v)
      f:setInnerActionType(v[1]):setStartFrameIndex(v[2]):setEndFrameIndex(v[3])
      f:setSingleFrameIndex(v[4])
      if v[5] then f:setEnterWithName(true):setAnimationName(v[5]) end
    end,
    get = function(f)
      return { f:getInnerActionType(), f:getStartFrameIndex(), f:getEndFrameIndex(),
               f:getSingleFrameIndex() }
    end },
}

local function same_list(a, b)
  if #a ~= #b then return false end
  for i = 1, #a do
    if a[i] ~= b[i] then return false end
  end
  return true
end
local function show(list)
  local out = {}
  for i, v in ipairs(list) do out[i] = tostring(v) end
  return "{" .. table.concat(out, ", ") .. "}"
end

-- Random increasing frame numbers that skip; the first may be 0.
local function key_indices(g, count, first)
  local out, at = {}, first or g.int(0, 3)
  for i = 1, count do
    out[i] = at
    at = at + g.int(1, 9)
  end
  return out
end

-- A random description of a timeline: its duration, speed, ranges and tracks with their keys.
local function describe_timeline(g)
  local d = { duration = g.int(20, 50), speed = g.pick({ 1, 1, 0.5, 2 }), tracks = {}, infos = {} }
  for _, kind in ipairs(kinds) do
    for _ = 1, (kind.event and 2 or (g.chance(0.7) and 1 or 0)) do
      local keys = {}
      -- Inner-action tracks start at 0: before its first key frame a track shows that one.
      for i, index in ipairs(key_indices(g, g.int(1, 6), kind.inner and 0 or nil)) do
        keys[i] = { index = index, value = kind.make(g), tween = g.chance(0.75) }
      end
      d.tracks[#d.tracks + 1] = { kind = kind, keys = keys, tag = #d.tracks + 1 }
    end
  end
  for i = 1, 2 do
    local from = g.int(0, d.duration - 1)
    d.infos[i] = { name = "r" .. i, startIndex = from, endIndex = g.int(from + 1, d.duration) }
  end
  -- The inner timelines: their durations and named ranges, and whether the node's tag finds it.
  d.inner = { duration = g.int(10, 30), found = g.chance(0.85) }
  local a = g.int(0, 8)
  d.inner.infos = { a = { a, g.int(a, d.inner.duration) }, b = { 3, d.inner.duration + 5 } }
  return d
end

local function build_timeline(d)
  local action = ccs.ActionTimeline:create()
  action:setDuration(d.duration):setTimeSpeed(d.speed)
  for _, tr in ipairs(d.tracks) do
    local track = ccs.Timeline:create():setActionTag(tr.tag)
    for _, k in ipairs(tr.keys) do
      local frame = ccs[tr.kind.name]:create()
      tr.kind.set(frame, k.value)
      frame:setFrameIndex(k.index):setTween(k.tween)
      track:addFrame(frame)
    end
    action:addTimeline(track)
  end
  for _, info in ipairs(d.infos) do action:addAnimationInfo(info) end
  return action
end

-- A tree whose nodes carry the tracks' action tags; inner-action nodes run a timeline of their
-- own under their tag.
local function build_tree(d)
  local root = cc.Node:create()
  root:retain()
  local nodes, inners = {}, {}
  for i, tr in ipairs(d.tracks) do
    local node = tr.kind.sprite and cc.Sprite:create() or cc.Node:create()
    node:setUserObject(ccs.ActionTimelineData:create(tr.tag))
    root:addChild(node)
    nodes[i] = node
    if tr.kind.inner then
      node:setTag(100 + i)
      local inner = ccs.ActionTimeline:create():setDuration(d.inner.duration)
      for name, range in pairs(d.inner.infos) do
        inner:addAnimationInfo({ name = name, startIndex = range[1], endIndex = range[2] })
      end
      node:runAction(inner)
      if not d.inner.found then node:setTag(200 + i) end
      inners[i] = inner
    end
  end
  return root, nodes, inners
end

-- Every value a script reads from a frame, a track and its frames.
local function frame_values(f, kind)
  local v = kind.get(f)
  v[#v + 1] = f:getFrameIndex()
  v[#v + 1] = f:isTween()
  v[#v + 1] = f:isEnterWhenPassed()
  v[#v + 1] = tolua.type(f)
  return v
end

local function check_copies(seed, original, copy, d)
  local what = "seed " .. seed
  t.check(tolua.type(copy) == "ccs.ActionTimeline" and copy ~= original, what .. ": a new timeline")
  t.equal(copy:getDuration(), original:getDuration(), what .. ": duration")
  t.equal(copy:getTimeSpeed(), original:getTimeSpeed(), what .. ": speed")
  for _, info in ipairs(d.infos) do
    t.check(copy:IsAnimationInfoExists(info.name), what .. ": range " .. info.name)
    local got = copy:getAnimationInfo(info.name)
    t.check(got.startIndex == info.startIndex and got.endIndex == info.endIndex,
            what .. ": range " .. info.name .. " bounds")
  end
  local tracks, copies = original:getTimelines(), copy:getTimelines()
  t.equal(#copies, #tracks, what .. ": track count")
  for i, track in ipairs(tracks) do
    local c, kind = copies[i], d.tracks[i].kind
    local where = string.format("%s, track %d (%s)", what, i, kind.name)
    t.check(c ~= track and tolua.type(c) == "ccs.Timeline", where .. ": a new track")
    t.equal(c:getActionTag(), track:getActionTag(), where .. ": tag")
    t.check(c:getActionTimeline() == copy, where .. ": on the copy")
    t.check(c:getNode() == nil, where .. ": on no node")
    -- A track cloned alone is on no timeline; its frames are its own.
    local alone = track:clone()
    t.check(alone:getActionTimeline() == nil and alone:getActionTag() == track:getActionTag(),
            where .. ": a lone copy")
    local frames, copied, lone = track:getFrames(), c:getFrames(), alone:getFrames()
    t.check(#copied == #frames and #lone == #frames, where .. ": frame count")
    for j, f in ipairs(frames) do
      local want = frame_values(f, kind)
      for _, set in ipairs({ { copied[j], c }, { lone[j], alone }, { f:clone(), nil } }) do
        local cf = set[1]
        t.check(cf ~= f, where .. ": a new frame " .. j)
        local got = frame_values(cf, kind)
        t.check(same_list(got, want), string.format("%s: frame %d is %s, not %s", where, j,
                                                    show(got), show(want)))
        t.check(cf:getTimeline() == set[2], where .. ": frame " .. j .. " on its own track")
        t.check(cf:getNode() == nil, where .. ": frame " .. j .. " on no node")
      end
    end
  end
end

-- The model of a timeline's play head (as the key-frame model of timeline_model.lua) and of the
-- key frames its tracks enter.
local function new_model(d)
  local m = { time = 0, start = 0, stop = d.duration, current = 0, loop = true, playing = false,
              last = -1, speed = d.speed, applied = 0, keys = {}, inner = {} }
  for i, tr in ipairs(d.tracks) do
    if tr.kind.inner then
      m.inner[i] = d.inner.found and { start = 0, stop = 0, current = 0, playing = false } or nil
    end
  end
  return m
end

local function key_at(keys, frame)
  local key = 1
  for i, k in ipairs(keys) do
    if k.index <= frame then key = i end
  end
  return key
end

-- An inner-action key frame entered: what it does to its node's timeline.
local function enter_inner(d, state, v)
  if not state then return end
  local kind, s, e, one, name = v[1], v[2], v[3], v[4], v[5]
  if kind == 2 then
    state.start, state.current, state.playing = one, one, false
    return
  end
  if kind ~= 0 and kind ~= 1 then return end
  if name then
    if name == ALL then
      s, e = 0, d.inner.duration
    elseif d.inner.infos[name] then
      s, e = d.inner.infos[name][1], d.inner.infos[name][2]
    else
      return
    end
  end
  if s < 0 or e > d.inner.duration or s > e then return end
  state.start, state.stop, state.current, state.playing = s, e, s, true
end

local function enter(d, m, i, key)
  m.keys[i] = key
  local tr = d.tracks[i]
  if tr.kind.inner then enter_inner(d, m.inner[i], tr.keys[key].value) end
end

local function model_goto(d, m, frame)
  m.last, m.applied = frame, frame
  for i, tr in ipairs(d.tracks) do
    if not tr.kind.event then enter(d, m, i, key_at(tr.keys, frame)) end
  end
end

local function model_step_to(d, m, frame)
  local last = m.last
  m.current = frame
  for i, tr in ipairs(d.tracks) do
    if not tr.kind.event then
      local key = key_at(tr.keys, frame)
      local at = tr.keys[key].index
      if last >= 0 and frame < last and m.speed < 0 then
        if key ~= m.keys[i] or frame < at then enter(d, m, i, key) end
      elseif last < 0 or frame < last or (at > last and at <= frame) or key ~= m.keys[i] then
        enter(d, m, i, key)
      end
    end
  end
  m.last, m.applied = frame, frame
end

local function model_play(d, m, s, e, c, loop)
  m.start, m.stop, m.current, m.loop = s, e, c, loop
  m.time = c * INTERVAL
  m.playing = true
  model_goto(d, m, c)
end

local function model_step(d, m, dt)
  if not m.playing then return end
  m.time = m.time + single(dt) * single(m.speed)
  local reached = math.floor(m.time / INTERVAL + 1e-6)
  if reached <= m.stop then
    model_step_to(d, m, reached)
    return
  end
  m.playing = m.loop
  if not m.loop then m.time = m.stop * INTERVAL end
  if m.current ~= m.stop then model_step_to(d, m, m.stop) end
  if m.loop then model_play(d, m, m.start, m.stop, m.start, true) end
end

local function run_seed(seed)
  local g = seeded.generator(seed)
  local d = describe_timeline(g)
  local original = build_timeline(d)
  local copy = original:clone()
  check_copies(seed, original, copy, d)

  local rootA, nodesA, innersA = build_tree(d)
  local rootB, nodesB, innersB = build_tree(d)
  rootA:runAction(original)
  rootB:runAction(copy)
  local firedA, firedB = {}, {}
  local function recorder(list, action)
    return function(frame)
      list[#list + 1] = string.format("%s at %d", frame:getEvent(), action:getCurrentFrame())
      t.check(frame:getTimeline():getActionTimeline() == action, "seed " .. seed
              .. ": an event of another timeline")
    end
  end
  original:setFrameEventCallFunc(recorder(firedA, original))
  -- The copy fires its events to no function until it is given one.
  copy:gotoFrameAndPause(d.duration)
  t.equal(#firedA, 0, "seed " .. seed .. ": the copy's events reach the first timeline's function")
  copy:setFrameEventCallFunc(recorder(firedB, copy))
  original:gotoFrameAndPause(d.duration)
  for i in ipairs(firedA) do firedA[i] = nil end

  local m = new_model(d)
  model_goto(d, m, d.duration)
  local function compare(where)
    local what = string.format("seed %d, %s", seed, where)
    for _, f in ipairs({ "getCurrentFrame", "getStartFrame", "getEndFrame", "isPlaying",
                         "getTimeSpeed" }) do
      t.equal(copy[f](copy), original[f](original), what .. ": the copy's " .. f)
    end
    t.equal(original:getCurrentFrame(), m.current, what .. ": current frame")
    t.equal(original:isPlaying(), m.playing, what .. ": playing")
    for i, tr in ipairs(d.tracks) do
      local kind = tr.kind
      if kind.read then
        local a, b = kind.read(nodesA[i]), kind.read(nodesB[i])
        t.check(same_list(a, b), string.format("%s: %s track %d shows %s on the copy's tree, %s "
                .. "on the first", what, kind.name, i, show(b), show(a)))
      end
      if kind.sprite then
        local image = IMAGES[tr.keys[key_at(tr.keys, m.applied)].value[1]]
        local r = image.rect
        local want = { image.texture, r.x, r.y, r.width, r.height, image.w, image.h }
        local got = kind.read(nodesA[i])
        t.check(same_list(got, want), string.format("%s: track %d shows %s, the model %s (%s)",
                what, i, show(got), show(want), image.name))
      end
      if kind.inner then
        local want = m.inner[i]
        for _, pair in ipairs({ { innersA[i], "first" }, { innersB[i], "copy's" } }) do
          local inner, who = pair[1], pair[2]
          local got = { inner:getStartFrame(), inner:getEndFrame(), inner:getCurrentFrame(),
                        inner:isPlaying() }
          local expected = want and { want.start, want.stop, want.current, want.playing }
                           or { 0, 0, 0, false }
          t.check(same_list(got, expected), string.format("%s: the %s inner timeline of track %d "
                  .. "is %s, the model %s", what, who, i, show(got), show(expected)))
        end
      end
    end
    for i = 1, math.max(#firedA, #firedB) do
      t.equal(firedB[i], firedA[i], what .. ": event " .. i)
    end
  end

  local function both(f) f(original) f(copy) end
  both(function(a) a:gotoFrameAndPlay(0) end)
  model_play(d, m, 0, d.duration, 0, true)
  compare("start")
  for n = 1, 60 do
    local op = g.int(1, 16)
    if op == 1 then
      local s = g.int(0, d.duration - 1)
      local e = g.int(s + 1, d.duration)
      local loop = g.chance(0.5)
      both(function(a) a:gotoFrameAndPlay(s, e, loop) end)
      model_play(d, m, s, e, s, loop)
    elseif op == 2 then
      local f = g.int(0, d.duration)
      both(function(a) a:gotoFrameAndPause(f) end)
      m.start, m.current, m.time, m.playing = f, f, f * INTERVAL, false
      model_goto(d, m, f)
    elseif op == 3 then
      both(function(a) a:pause() end)
      m.playing = false
    elseif op == 4 then
      both(function(a) a:resume() end)
      m.playing = true
    elseif op == 5 then
      m.speed = g.pick({ 0.5, 1, 2, -1 })
      both(function(a) a:setTimeSpeed(m.speed) end)
    elseif op == 6 then
      local f = g.int(0, d.duration + 3)
      both(function(a) a:setCurrentFrame(f) end)
      if f >= m.start and f <= m.stop then
        m.current, m.time, m.last = f, f * INTERVAL, f
        for i in pairs(m.keys) do m.keys[i] = nil end  -- entered again on the next step
      end
    elseif op == 7 then
      local info, loop = d.infos[g.int(1, 2)], g.chance(0.5)
      both(function(a) a:play(info.name, loop) end)
      model_play(d, m, info.startIndex, info.endIndex, info.startIndex, loop)
    else
      local dt = INTERVAL * g.pick({ 1, 1, 1, 2, 0.5, 3, 7 })
      both(function(a) a:step(dt) end)
      model_step(d, m, dt)
    end
    compare(string.format("operation %d (%d)", n, op))
  end
  -- Nor does a copy take the first one's last-frame function.
  local lasts = 0
  original:setLastFrameCallFunc(function() lasts = lasts + 1 end)
  local again = original:clone():setTimeSpeed(1)
  again:gotoFrameAndPlay(0, false)
  again:step(INTERVAL * (d.duration + 2))
  t.check(lasts == 0 and not again:isPlaying(), "seed " .. seed .. ": a copy played to its end "
          .. "calls the first timeline's last-frame function")
  original:setTimeSpeed(1):gotoFrameAndPlay(0, false)
  original:step(INTERVAL * (d.duration + 2))
  t.equal(lasts, 1, "seed " .. seed .. ": the first timeline played to its end")
  rootA:stopAllActions()
  rootB:stopAllActions()
  rootA:release()
  rootB:release()
end

-- A lone track on a node: gotoFrame enters the key frame there and tweens towards the next one;
-- Frame:apply on that key frame moves the node the given part of the way.
local tweened = { kinds[1], kinds[2], kinds[3], kinds[4], kinds[5], kinds[6], kinds[7] }
-- p is the single-precision part of the way; bytes are worked out in single precision, cut
-- toward zero and kept to their low 8 bits.
local function expected_tween(kind, from, to, p)
  local v = {}
  for i = 1, #from do
    if kind.bytes then
      local x = single(from[i] + single((to[i] - from[i]) * p))
      v[i] = (x >= 0 and math.floor(x) or math.ceil(x)) % 256
    else
      v[i] = from[i] + (to[i] - from[i]) * p
    end
  end
  return v
end

local function run_lone(seed)
  local g = seeded.generator(seed)
  local kind = g.pick(tweened)
  local node = cc.Node:create()
  local track = ccs.Timeline:create()
  local keys = {}
  for i, index in ipairs(key_indices(g, g.int(2, 5))) do
    keys[i] = { index = index, value = kind.make(g), tween = g.chance(0.75) }
    local frame = ccs[kind.name]:create():setFrameIndex(index):setTween(keys[i].tween)
    kind.set(frame, keys[i].value)
    track:addFrame(frame)
  end
  track:setNode(node)
  local frames = track:getFrames()
  local function near(got, want, what)
    for i = 1, #want do
      local eps = kind.bytes and 1e-9 or 1e-3 * math.max(1, math.abs(want[i]))
      t.check(math.abs(got[i] - want[i]) <= eps, string.format("seed %d, %s: %s value %d is %s, "
              .. "expected %s", seed, what, kind.name, i, tostring(got[i]), tostring(want[i])))
    end
  end
  for n = 1, 12 do
    local f = g.int(0, keys[#keys].index + 3)
    track:gotoFrame(f)
    local key = key_at(keys, f)
    local k, nxt = keys[key], keys[key + 1]
    local want = k.value
    if k.tween and nxt and f >= k.index then
      want = expected_tween(kind, k.value, nxt.value, single((f - k.index) / (nxt.index - k.index)))
    end
    near(kind.read(node), want, string.format("gotoFrame(%d) %d", f, n))
    -- Any part of the way, past either end too.
    local p = g.pick({ 0, 1, 0.25, g.int(0, 100) / 100, -0.5, 1.5, 3 })
    t.check(frames[key]:apply(p) == frames[key], "apply answers the frame")
    if k.tween and nxt then want = expected_tween(kind, k.value, nxt.value, single(p)) end
    near(kind.read(node), want, string.format("apply(%s) after gotoFrame(%d)", tostring(p), f))
  end
end

local cases = {}
for seed = 1, 25 do
  cases[#cases + 1] = { "timeline and its clone, seed " .. seed, function() run_seed(seed) end }
end
for seed = 1, 40 do
  cases[#cases + 1] = { "lone track, seed " .. seed, function() run_lone(seed) end }
end
t.run(cases)
