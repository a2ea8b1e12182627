-- What a script sees of a skeleton node's tracks, against a small model of the track rules: seeded
-- random sequences of setAnimation, addAnimation (with delays), clearTrack, clearTracks and node
-- updates under a node time scale, with handlers of every kind that log the event tables they get
-- and, at chosen notifications, play, queue or clear tracks themselves. The hero's animations:
-- "walk" (1 s, events "step" at 0.5 and "beat" at 0.75) and "jump" (0.5 s); no mixes are set.
-- Times are multiples of 1/64 s, so the node's single precision and the model's double agree.
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")

local DURATION = { walk = 1, jump = 0.5 }
local EVENTS = { walk = { { 0.5, "step", 7 }, { 0.75, "beat", 2 } }, jump = {} }
local NAMES = { "walk", "jump" }
local TRACKS = 3

local function numbers(seed)
  local state = seed
  return function(n)
    state = state * 16807 % 2147483647
    return state % n
  end
end

local function pick(random, values) return values[random(#values) + 1] end

-- ---- the model

local Model = {}
Model.__index = Model

local function fire(keys, last, time, out)
  if #keys == 0 then return end
  if last > time then -- wrapped: the keys after the last time, then those from the start
    fire(keys, last, 2147483648, out)
    last = -1
  elseif last >= keys[#keys][1] then
    return
  end
  if time < keys[1][1] then return end
  for _, key in ipairs(keys) do
    if key[1] > last or last < keys[1][1] then
      if key[1] > time then break end
      out[#out + 1] = key
    end
  end
end

function Model:current(i) return i < self.count and self.tracks[i] or nil end

function Model:notify(i, kind, loopCount, event)
  local item = self:current(i)
  self:heard({ type = kind, trackIndex = i, animation = item and item.name or "", loopCount = loopCount,
               eventData = event and { name = event[2], intValue = event[3] } })
end

function Model:grow(i) if i >= self.count then self.count = i + 1 end end

function Model:item(name, loop)
  return { name = name, loop = loop, endTime = DURATION[name], time = 0, last = -1, delay = 0 }
end

-- End notifications, once per item; false when a handler changed the track meanwhile.
function Model:finish(i, item)
  if item.ended then return true end
  item.ended = true
  self:notify(i, "end", 0)
  return self:current(i) == item
end

function Model:switch(i, item)
  local current = self:current(i)
  if current then
    if not self:finish(i, current) then return end -- the handler's change wins
    current.next = nil
  end
  self:grow(i)
  self.tracks[i] = item
  self:notify(i, "start", 0)
end

function Model:play(i, name, loop)
  self:grow(i)
  local current = self:current(i)
  if current then current.next = nil end
  self:switch(i, self:item(name, loop))
end

function Model:queue(i, name, loop, delay)
  self:grow(i)
  local item, last = self:item(name, loop), self:current(i)
  if last then
    while last.next do last = last.next end
    last.next = item
  else
    self.tracks[i] = item
  end
  if delay <= 0 then delay = last and last.endTime + delay or 0 end
  item.delay = delay
end

function Model:clear(i)
  local current = self:current(i)
  if not current or not self:finish(i, current) then return end
  self.tracks[i] = nil
end

function Model:clearAll()
  local i = 0
  while i < self.count do
    self:clear(i)
    i = i + 1
  end
  self.tracks, self.count = {}, 0 -- what handlers started meanwhile goes too
end

function Model:pose(i)
  local current = self:current(i)
  if not current then return end
  local duration = current.endTime
  local time, last = current.time, current.last
  if not current.loop then
    time, last = math.min(time, duration), math.min(last, duration)
  end
  local poseTime, poseLast = time, last
  if current.loop then
    poseTime = math.fmod(time, duration)
    local wrapped = math.fmod(last, duration)
    poseLast = (last < 0 and wrapped == 0) and last or wrapped -- not posed yet: before every key
  end
  local events = {}
  fire(EVENTS[current.name], poseLast, poseTime, events)
  for _, event in ipairs(events) do
    self:notify(i, "event", 0, event)
    if self:current(i) ~= current then return end
  end
  local completed
  if current.loop then
    completed = math.fmod(current.last, duration) > math.fmod(time, duration)
  else
    completed = current.last < duration and time >= duration
  end
  if completed then
    self:notify(i, "complete", math.floor(time / duration))
    if self:current(i) ~= current then return end
  end
  current.last = current.time
end

function Model:step(delta)
  delta = delta * self.timeScale
  local i = 0
  while i < self.count do
    local current = self.tracks[i]
    if current then
      current.time = current.time + delta
      local next = current.next
      if next then
        next.time = current.last - next.delay
        if next.time >= 0 then self:switch(i, next) end
      elseif not current.loop and current.last >= current.endTime then
        self:clear(i)
      end
    end
    i = i + 1
  end
  i = 0
  while i < self.count do
    self:pose(i)
    i = i + 1
  end
end

function Model:name(i)
  local item = self:current(i)
  return item and item.name or ""
end

-- ---- the node, through the same calls

local Node = {}
Node.__index = Node

function Node:play(i, name, loop) self.node:setAnimation(i, name, loop) end
function Node:queue(i, name, loop, delay) self.node:addAnimation(i, name, loop, delay) end
function Node:clear(i) self.node:clearTrack(i) end
function Node:clearAll() self.node:clearTracks() end
function Node:step(delta) self.node:update(delta) end
function Node:name(i) return self.node:getCurrentAniName(i) end

-- ---- both, driven alike

local function line(e)
  local text = string.format("%s %d %s %d", e.type, e.trackIndex, e.animation, e.loopCount)
  if e.eventData then text = text .. " " .. e.eventData.name .. ":" .. e.eventData.intValue end
  return text
end

-- A handler logs the event table and, now and then, changes the tracks itself.
local function heard(self, e)
  self.log[#self.log + 1] = line(e)
  local random = numbers(self.seed * 7919 + #self.log)
  if self.depth > 1 or random(100) >= 12 then return end
  self.depth = self.depth + 1
  local action, track = random(7), random(TRACKS)
  local name = pick(random, NAMES)
  if action < 2 then
    self:play(track, name, random(2) == 0)
  elseif action < 4 then
    self:queue(track, name, random(2) == 0, pick(random, { 0, -0.125, 0.25 }))
  elseif action < 6 then
    self:clear(track)
  else
    self:clearAll()
  end
  self.depth = self.depth - 1
end
Model.heard, Node.heard = heard, heard

local source = sp.SkeletonAnimation:create(SKELETON, ATLAS)
local frames, notifications = 0, 0
for seed = 1, 300 do
  local random = numbers(seed)
  local timeScale = pick(random, { 1, 1, 2, 0.5 })
  local model = setmetatable({ tracks = {}, count = 0, timeScale = timeScale }, Model)
  local node = setmetatable({ node = sp.SkeletonAnimation:createWithData(source) }, Node)
  node.node:setTimeScale(timeScale)
  for kind = 0, 3 do
    node.node:registerSpineEventHandler(function(e) node:heard(e) end, kind)
  end
  for _, player in ipairs({ model, node }) do
    player.log, player.seed, player.depth = {}, seed, 0
  end
  local history = {}
  for frame = 1, 40 do
    local action, track, name, loop = random(16), random(TRACKS), pick(random, NAMES), random(2) == 0
    local delay = pick(random, { 0, 0, -0.25, 0.375, 1 })
    local delta = pick(random, { 0, 1 / 64, 0.125, 0.25, 0.375, 0.5, 1.25, 2 })
    history[#history + 1] = string.format("%d/%d/%s/%s/%g/%g", action, track, name, tostring(loop), delay, delta)
    for _, player in ipairs({ model, node }) do
      if action < 4 then
        player:play(track, name, loop)
      elseif action < 8 then
        player:queue(track, name, loop, delay)
      elseif action == 8 then
        player:clear(track)
      elseif action == 9 then
        player:clearAll()
      end
      player:step(delta)
    end
    frames = frames + 1
    local same = #model.log == #node.log
    for i = 1, math.max(#model.log, #node.log) do same = same and model.log[i] == node.log[i] end
    for i = 0, TRACKS - 1 do same = same and model:name(i) == node:name(i) end
    if not same then
      t.later(false, string.format("seed %d frame %d (%s)\nnode:  %s\nmodel: %s", seed, frame,
        table.concat(history, " "), table.concat(node.log, ", "), table.concat(model.log, ", ")))
      return
    end
  end
  notifications = notifications + #model.log
end
t.later(notifications > frames, "the sequences reached the handlers: " .. notifications)
