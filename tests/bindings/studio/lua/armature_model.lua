-- Seeded random armature files against a plain model of how a movement poses its bones: at each
-- frame a bone takes its last key frame's transform and colour added to its rest pose, moved
-- towards the next key frame along the key frame's easing (the movement's when the frame has
-- none) when the key frame tweens; key frame numbers skip. Each seed writes one file, plays each
-- movement by name, index and in lists, and compares every frame reached with gotoAndPause;
-- then steps the armature by random times, speed scales and movement scales and compares its
-- notices (frame events in frame order, then the movement's start, complete and loop complete)
-- with the model's.
local t = require("harness")

local pi, sin, cos, sqrt = math.pi, math.sin, math.cos, math.sqrt
local function bounce(x)
  if x < 1 / 2.75 then return 7.5625 * x * x end
  if x < 2 / 2.75 then x = x - 1.5 / 2.75 return 7.5625 * x * x + 0.75 end
  if x < 2.5 / 2.75 then x = x - 2.25 / 2.75 return 7.5625 * x * x + 0.9375 end
  x = x - 2.625 / 2.75
  return 7.5625 * x * x + 0.984375
end
local function elastic(x, out)
  if x == 0 or x == 1 then return x end
  local p = 0.3
  if out then return 2 ^ (-10 * x) * sin((x - p / 4) * 2 * pi / p) + 1 end
  x = x - 1
  return -(2 ^ (10 * x)) * sin((x - p / 4) * 2 * pi / p)
end
local function in_out(x, f_in, f_out)
  if x < 0.5 then return f_in(x * 2) / 2 end
  return f_out(x * 2 - 1) / 2 + 0.5
end
local function power(n)
  local f_in = function(x) return x ^ n end
  local f_out = function(x) return 1 - (1 - x) ^ n end
  return f_in, f_out, function(x) return in_out(x, f_in, f_out) end
end
local O = 1.70158
local easings = {
  function(x) return 1 - cos(x * pi / 2) end,
  function(x) return sin(x * pi / 2) end,
  function(x) return -0.5 * (cos(pi * x) - 1) end,
}
for n = 2, 5 do
  local a, b, c = power(n)
  easings[#easings + 1], easings[#easings + 2], easings[#easings + 3] = a, b, c
end
local expo_in = function(x) return x == 0 and 0 or 2 ^ (10 * (x - 1)) - 0.001 end
local expo_out = function(x) return x == 1 and 1 or 1 - 2 ^ (-10 * x) end
local circ_in = function(x) return 1 - sqrt(1 - x * x) end
local circ_out = function(x) return sqrt(1 - (x - 1) ^ 2) end
local back_in = function(x, o) o = o or O return x * x * ((o + 1) * x - o) end
local back_out = function(x, o) o = o or O x = x - 1 return x * x * ((o + 1) * x + o) + 1 end
for _, e in ipairs({
  expo_in, expo_out,
  function(x)
    if x == 0 or x == 1 then return x end
    x = x * 2
    if x < 1 then return 0.5 * 2 ^ (10 * (x - 1)) end
    return 0.5 * (2 - 2 ^ (-10 * (x - 1)))
  end,
  circ_in, circ_out, function(x) return in_out(x, circ_in, circ_out) end,
  function(x) return elastic(x, false) end, function(x) return elastic(x, true) end,
  function(x)
    if x == 0 or x == 1 then return x end
    local p = 0.3
    x = x * 2 - 1
    if x < 0 then return -0.5 * 2 ^ (10 * x) * sin((x - p / 4) * 2 * pi / p) end
    return 2 ^ (-10 * x) * sin((x - p / 4) * 2 * pi / p) * 0.5 + 1
  end,
  back_in, back_out,
  function(x)
    local o = O * 1.525
    return in_out(x, function(y) return back_in(y, o) end, function(y) return back_out(y, o) end)
  end,
  function(x) return 1 - bounce(1 - x) end, bounce,
  function(x) return in_out(x, function(y) return 1 - bounce(1 - y) end, bounce) end,
}) do
  easings[#easings + 1] = e
end
assert(#easings == 30)

local DEG = 180 / pi
-- Degrees come from float radians; colour channels may round either way.
local EPS = { rx = 0.05, ry = 0.05, a = 1, r = 1, g = 1, b = 1 }
local FIELDS = { "x", "y", "kX", "kY", "cX", "cY" }
local COLOUR = { "a", "r", "g", "b" }

-- The model's pose of a bone at a frame: tween values {x, y, kX, kY, cX, cY, a, r, g, b}.
local function model_pose(frames, movement_easing, frame)
  local at = 1
  for i, k in ipairs(frames) do
    if k.fi <= frame then at = i end
  end
  local key, nxt = frames[at], frames[at + 1]
  local pose = {}
  for _, f in ipairs(FIELDS) do pose[f] = key[f] end
  local colour = key.color or { a = 255, r = 255, g = 255, b = 255 }
  for _, c in ipairs(COLOUR) do pose[c] = colour[c] end
  if key.tweenFrame and nxt then
    local p = (frame - key.fi) / (nxt.fi - key.fi)
    if p > 0 then
      local easing = key.twE ~= 0 and key.twE or movement_easing
      local e = easings[easing] and easings[easing](math.min(p, 1)) or math.min(p, 1)
      for _, f in ipairs(FIELDS) do pose[f] = key[f] + (nxt[f] - key[f]) * e end
      if key.color or nxt.color then
        local to = nxt.color or { a = 255, r = 255, g = 255, b = 255 }
        for _, c in ipairs(COLOUR) do
          local v = colour[c] + (to[c] - colour[c]) * e
          pose[c] = math.max(0, math.min(255, math.floor(v + 0.5)))
        end
      end
    end
  end
  return pose
end

-- What a script reads from a root bone for a rest pose and a tween pose.
local function expected_reading(rest, pose)
  return { px = rest.x + pose.x, py = rest.y + pose.y, rx = (rest.kX + pose.kX) * DEG,
           ry = -(rest.kY + pose.kY) * DEG, sx = pose.cX, sy = pose.cY, a = pose.a, r = pose.r,
           g = pose.g, b = pose.b }
end
local function reading(bone)
  local c = bone:getColor()
  return { px = bone:getPositionX(), py = bone:getPositionY(), rx = bone:getRotationSkewX(),
           ry = bone:getRotationSkewY(), sx = bone:getScaleX(), sy = bone:getScaleY(),
           a = bone:getOpacity(), r = c.r, g = c.g, b = c.b }
end

-- A JSON text of a Lua value (tables with a first element are arrays).
local function json(v) return require("json_text").encode(v, true) end

local function run_seed(seed)
  math.randomseed(seed)
  local r = math.random
  local name = "model" .. seed
  local bones, rests = {}, {}
  for b = 1, r(1, 3) do
    local rest = { x = r(-50, 50), y = r(-50, 50), kX = r(-10, 10) / 10, kY = r(-10, 10) / 10 }
    rests[b] = rest
    bones[b] = { name = "b" .. b, parent = "", x = rest.x, y = rest.y, z = b, kX = rest.kX,
                 kY = rest.kY, cX = 1, cY = 1, display_data = { { name = "", displayType = 0 } } }
  end
  local movements = {}
  for m = 1, r(1, 3) do
    local duration = r(8, 30)
    local movement = { name = "m" .. m, dr = duration, lp = r(0, 1) == 1, to = 0, drTW = duration,
                       sc = ({ 1, 1, 0.5, 1.5 })[r(1, 4)], twE = r(0, 3) == 0 and r(1, 30) or 0, mov_bone_data = {} }
    for b = 1, #bones do
      local frames, fi = {}, r(0, 2)
      repeat
        local frame = { evt = r(0, 2) == 0 and string.format("b%d@%d", b, fi) or nil, fi = fi, dr = 1, x = r(-100, 100), y = r(-100, 100), kX = r(-30, 30) / 10,
                        kY = r(-30, 30) / 10, cX = r(-20, 20) / 10, cY = r(-20, 20) / 10,
                        tweenFrame = r(0, 3) > 0, twE = r(0, 2) == 0 and 0 or r(0, 30) }
        if r(0, 2) == 0 then
          frame.color = { a = r(0, 255), r = r(0, 255), g = r(0, 255), b = r(0, 255) }
        end
        frames[#frames + 1] = frame
        fi = fi + r(1, 8)
      until fi > duration
      for i = 1, #frames - 1 do frames[i].dr = frames[i + 1].fi - frames[i].fi end
      movement.mov_bone_data[b] = { name = "b" .. b, dl = 0, frame_data = frames }
    end
    movements[m] = movement
  end
  local path = os.tmpname() .. ".json"
  local file = assert(io.open(path, "w"))
  file:write(json({ armature_data = { { name = name, version = 1.6, bone_data = bones } },
                    animation_data = { { name = name, mov_data = movements } } }))
  file:close()
  local manager = ccs.ArmatureDataManager:getInstance()
  manager:addArmatureFileInfo(path)
  local armature = ccs.Armature:create(name)
  t.check(armature ~= nil, "seed " .. seed .. ": the armature is built")
  local anim = armature:getAnimation()
  for m, movement in ipairs(movements) do
    -- By name, by index and as the first of a list: the same poses.
    local starts = { function() anim:play(movement.name) end,
                     function() anim:playWithIndex(m - 1) end,
                     function() anim:playWithNames({ movement.name, "m1" }, 0, false) end }
    starts[r(1, 3)]()
    t.equal(anim:getCurrentMovementID(), movement.name, "seed " .. seed .. ": movement played")
    for frame = 0, movement.dr - 1 do
      anim:gotoAndPause(frame)
      for b, bone_data in ipairs(movement.mov_bone_data) do
        local want = expected_reading(rests[b],
                                      model_pose(bone_data.frame_data, movement.twE, frame))
        local got = reading(armature:getBone("b" .. b))
        for k, v in pairs(want) do
          local eps = EPS[k] or 2e-3
          t.check(math.abs(got[k] - v) <= eps,
                  string.format("seed %d, %s, bone %d, frame %d: %s is %s, expected %s", seed,
                                movement.name, b, frame, k, tostring(got[k]), tostring(v)))
        end
      end
    end
  end

  -- Stepped, on a new armature: notices against the model's.
  armature = ccs.Armature:create(name)
  anim = armature:getAnimation()
  local got, want = {}, {}
  anim:setFrameEventCallFunc(function(bone, evt, origin, current)
    got[#got + 1] = string.format("%s %s %d %d", bone:getName(), evt, origin, current)
  end)
  anim:setMovementEventCallFunc(function(_, kind, id)
    got[#got + 1] = string.format("movement %d %s", kind, id)
  end)
  local m = { movement = nil, current = 0, last = -1, playing = false, speed = 1, list = nil }
  local frames_q, moves_q = {}, {}
  local function start(movement)
    m.movement, m.current, m.last, m.playing, m.paused = movement, 0, -1, true, false
    moves_q[#moves_q + 1] = "movement 0 " .. movement.name
  end
  local function reach(up_to)
    if up_to <= m.last then return end
    local found = {}
    for _, bone_data in ipairs(m.movement.mov_bone_data) do
      for _, f in ipairs(bone_data.frame_data) do
        if f.evt and f.fi > m.last and f.fi <= up_to then
          found[#found + 1] = { f.fi, #found, string.format("%s %s %d %d", bone_data.name, f.evt, f.fi, f.fi) }
        end
      end
    end
    table.sort(found, function(a, b) return a[1] < b[1] or (a[1] == b[1] and a[2] < b[2]) end)
    for _, f in ipairs(found) do frames_q[#frames_q + 1] = f[3] end
    m.last = up_to
  end
  local function model_update(dt)
    if m.playing and not m.paused then
      m.current = m.current + dt * 60 * m.speed * m.movement.sc
      local duration = m.movement.dr
      if m.current >= duration then
        reach(duration)
        if m.loop then
          -- Each pass the step completed: its events and its loop notice.
          for pass = 1, math.floor(m.current / duration) do
            if pass > 1 then
              m.last = -1
              reach(duration)
            end
            moves_q[#moves_q + 1] = "movement 2 " .. m.movement.name
          end
          m.current = math.fmod(m.current, duration)
          m.last = -1
        else
          m.playing = false
          moves_q[#moves_q + 1] = "movement 1 " .. m.movement.name
          if m.list then
            m.list.at = m.list.at + 1
            if m.list.at > #m.list then
              if m.list.loop then m.list.at = 1 else m.list = nil end
            end
            if m.list then
              m.loop = false
              start(m.list[m.list.at])
            end
          end
        end
      end
      if m.playing then reach(math.floor(m.current + 1e-4)) end
    end
    for _, n in ipairs(frames_q) do want[#want + 1] = n end
    for _, n in ipairs(moves_q) do want[#want + 1] = n end
    frames_q, moves_q = {}, {}
  end
  for step = 1, 150 do
    local op = r(1, 14)
    if op == 1 then
      -- The movement's own loop, or one given.
      local movement, loop = movements[r(1, #movements)], r(-1, 1)
      anim:play(movement.name, -1, loop)
      m.list, m.loop = nil, (loop < 0 and movement.lp) or loop > 0
      start(movement)
    elseif op == 4 and m.movement then
      local f = r(0, m.movement.dr - 1)
      anim:gotoAndPlay(f)
      m.current, m.last, m.playing, m.paused = f, f - 1, true, false
    elseif op == 5 and m.movement then
      local f = r(0, m.movement.dr - 1)
      anim:gotoAndPause(f)
      m.current, m.last, m.playing, m.paused = f, f - 1, true, true
    elseif op == 2 then
      local list = { at = 1, loop = r(0, 1) == 1 }
      local names = {}
      for i = 1, r(1, 3) do
        list[i] = movements[r(1, #movements)]
        names[i] = list[i].name
      end
      anim:playWithNames(names, 0, list.loop)
      m.list, m.loop = list, false
      start(list[1])
    elseif op == 3 then
      m.speed = ({ 0.5, 1, 1.5, 2, 3, 12 })[r(1, 6)]
      anim:setSpeedScale(m.speed)
    else
      local dt = ({ 1, 1, 1, 0.5, 2 })[r(1, 5)] / 60
      armature:update(dt)
      model_update(dt)
    end
    for i = 1, math.max(#got, #want) do
      t.equal(got[i], want[i], string.format("seed %d, step %d, notice %d", seed, step, i))
    end
  end
  manager:removeArmatureFileInfo(path)
  os.remove(path)
end

local cases = {}
for seed = 1, 40 do
  cases[#cases + 1] = { "seed " .. seed, function() run_seed(seed) end }
end
t.run(cases)
