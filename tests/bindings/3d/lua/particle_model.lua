-- PU particle systems against a plain model of their rules, over seeded particle scripts and
-- seeded sequences of start, stop, pause, resume, steps, quota changes and enabling: the state,
-- the alive particle count and the time since the start after every operation. Steps, rates and
-- lives are whole numbers of sixteenths, so that the system's floats and the model agree exactly.

local t = require("harness")
local seeded = require("seeded")

local STOP, RUNNING, PAUSE = 0, 1, 2
local TMP = os.getenv("TMPDIR") or "/tmp"

-- ---- The model

local M = {}
M.__index = M

-- p: quota, emitters { { rate, life } ... }.
function M.new(p)
  local m = setmetatable({ quota = p.quota, emitters = {}, alive = {}, state = STOP,
                           enabled = p.enabled ~= false, elapsed = 0 }, M)
  for i, e in ipairs(p.emitters) do
    m.emitters[i] = { rate = math.max(e.rate, 0), life = e.life, carried = 0, on = e.on ~= false }
  end
  return m
end

-- Starting a system that runs already changes nothing.
function M:start()
  if self.state == RUNNING then return end
  self.alive, self.elapsed, self.state, self.scheduled = {}, 0, RUNNING, true
  for _, e in ipairs(self.emitters) do e.carried = 0 end
end

function M:stop() self.state = STOP end
function M:pause() if self.state == RUNNING then self.state = PAUSE end end
function M:resume() if self.state == PAUSE then self.state = RUNNING end end

function M:set_quota(q)
  self.quota = q
  while #self.alive > q do table.remove(self.alive) end
end

-- One step of dt seconds: the old particles age and the dead leave, then every emitter emits
-- its due (fractions carried over) within the quota when the system runs and is enabled. Paused
-- or stopped, a forced step only ages.
function M:step(dt)
  self.elapsed = self.elapsed + dt
  local kept = {}
  for _, life in ipairs(self.alive) do
    if life - dt > 0 then kept[#kept + 1] = life - dt end
  end
  self.alive = kept
  if self.state ~= RUNNING or not self.enabled then return end
  for _, e in ipairs(self.emitters) do
    if not e.on then goto next end
    local due = e.rate * dt + e.carried
    local n = math.floor(due)
    e.carried = due - n
    for _ = 1, math.min(n, self.quota - #self.alive) do self.alive[#self.alive + 1] = e.life end
    ::next::
  end
end

-- One frame of dt seconds, for a system that runs in the scene: a system marked for emission or
-- paused stands still; one stopped and empty has nothing to move and leaves the frames until it
-- starts again, as does one cleaned up (taken out of its parent with cleanup).
function M:frame(dt)
  if not self.scheduled or self.marked or self.state == PAUSE then return end
  if self.state == STOP and #self.alive == 0 then
    self.scheduled = false
    return
  end
  self:step(dt)
end

-- Start, stop, pause and resume reach the systems among the children too.
function M:tree(f)
  f(self)
  for _, child in ipairs(self.children or {}) do child:tree(f) end
end

-- ---- The run

-- A seeded particle script: the quota (left out: 500), the system switched on or off, and up to
-- three emitters, each on or off, with a rate (a negative one emits nothing) and a life (one of
-- none or less dies on the next step).
local function script_of(g)
  local p = { quota = g.chance(0.9) and g.int(0, 40) or nil, enabled = g.chance(0.9), emitters = {} }
  local parts = {}
  for i = 1, g.int(0, 3) do
    local e = { rate = g.chance(0.9) and g.int(0, 48) / 4 or -g.int(1, 8),
                life = g.chance(0.9) and g.int(1, 32) / 16 or -g.int(0, 4) / 4, on = g.chance(0.85) }
    p.emitters[i] = e
    parts[i] = string.format('{ "type": "%s", "rate": %.17g, "timeToLive": %.17g%s }',
                             g.pick({ "Point", "Box", "SphereSurface" }), e.rate, e.life,
                             e.on and "" or ', "enabled": false')
  end
  p.json = string.format('{ %s"enabled": %s, "emitters": [ %s ] }',
                         p.quota and string.format('"quota": %d, ', p.quota) or "",
                         tostring(p.enabled), table.concat(parts, ", "))
  p.quota = p.quota or 500
  return p
end

local function load(p, seed)
  local path = string.format("%s/particle_model_%d.pu.json", TMP, seed)
  local f = assert(io.open(path, "wb"))
  f:write(p.json)
  f:close()
  local ps = cc.PUParticleSystem3D:create(path)
  os.remove(path)
  return ps
end

local check_copy

-- Raises the first difference between the system and its model.
local function compare(ps, m, p, seed, log)
    local got = { ps:getState(), ps:getAliveParticleCount(), ps:getTimeElapsedSinceStart(),
                  ps:getParticleQuota(), ps:isEnabled() }
    local want = { m.state, #m.alive, m.elapsed, m.quota, m.enabled }
    local names = { "state", "alive", "elapsed", "quota", "enabled" }
    for i = 1, #names do
      if got[i] ~= want[i] then
        error(string.format("seed %d, %s: %s is %s, the model has %s\nscript %s\nafter %s", seed,
                            log[#log] or "creation", names[i], tostring(got[i]), tostring(want[i]),
                            p.json, table.concat(log, " ")), 0)
      end
    end
end

-- A model of a copy of the system m models.
local function copied(m)
  local c = M.new({ quota = m.quota, emitters = {} })
  for i, e in ipairs(m.emitters) do
    c.emitters[i] = { rate = e.rate, life = e.life, carried = 0, on = e.on }
  end
  c.enabled = m.enabled
  return c
end

-- Checks a copy against its model: stopped and empty, then a start and a few steps.
check_copy = function(ps, m, seed, g)
  local p, log = { json = "(a copy)" }, { "copy" }
  compare(ps, m, p, seed, log)
  ps:startParticleSystem(); m:start()
  for _ = 1, 4 do
    local dt = g.int(1, 16) / 16
    ps:forceUpdate(dt); m:step(dt)
    log[#log + 1] = "step(" .. dt .. ")"
    compare(ps, m, p, seed, log)
  end
end

local function run_seed(seed)
  local g = seeded.generator(seed)
  local p = script_of(g)
  local ps = load(p, seed)
  if not ps then error("seed " .. seed .. ": the script did not load: " .. p.json) end
  local m = M.new(p)
  local log = {}
  local function compare_now() compare(ps, m, p, seed, log) end
  compare_now()
  local ops = {
    { 3, "start", function() ps:startParticleSystem(); m:start() end },
    { 1, "stop", function() ps:stopParticleSystem(); m:stop() end },
    { 1, "pause", function() ps:pauseParticleSystem(); m:pause() end },
    { 1, "resume", function() ps:resumeParticleSystem(); m:resume() end },
    { 1, "enable", function()
        local on = g.chance(0.6)
        ps:setEnabled(on); m.enabled = on
        return tostring(on)
      end },
    { 1, "quota", function()
        local q = g.int(0, 40)
        ps:setParticleQuota(q); m:set_quota(q)
        return q
      end },
    { 1, "clear", function() ps:clearAllParticles(); m.alive = {} end },
    { 1, "removeAllEmitter", function() ps:removeAllEmitter(); m.emitters = {} end },
    { 1, "clone", function()
        -- A copy takes the attributes and the emitters, not the run: it starts stopped and
        -- empty, and then runs as the original would from a start.
        local copy = copied(m)
        check_copy(ps:clone(), copy, seed, g)
      end },
    { 1, "copy into a running system", function()
        -- The other system keeps its run and its particles (as many as the new quota holds),
        -- and emits from now on as this one's emitters do.
        local q = script_of(g)
        local other, om = load(q, seed), M.new(q)
        other:startParticleSystem(); om:start()
        local dt = g.int(1, 16) / 16
        other:forceUpdate(dt); om:step(dt)
        ps:copyAttributesTo(other)
        local c = copied(m)
        c.alive, c.state, c.elapsed, c.scheduled = om.alive, om.state, om.elapsed, om.scheduled
        c:set_quota(c.quota)
        local log2 = { "copy into a system after step(" .. dt .. ")" }
        compare(other, c, { json = q.json }, seed, log2)
        for _ = 1, 4 do
          dt = g.int(1, 16) / 16
          other:forceUpdate(dt); c:step(dt)
          log2[#log2 + 1] = "step(" .. dt .. ")"
          compare(other, c, { json = q.json }, seed, log2)
        end
      end },
    { 1, "copyAttributesTo", function()
        local other = cc.PUParticleSystem3D:create()
        ps:copyAttributesTo(other)
        check_copy(other, copied(m), seed, g)
      end },
    { 12, "step", function()
        local dt = g.int(0, 24) / 16
        ps:forceUpdate(dt); m:step(dt)
        return dt
      end },
  }
  local weights = 0
  for _, op in ipairs(ops) do weights = weights + op[1] end
  for _ = 1, 60 do
    local r = g.int(1, weights)
    for _, op in ipairs(ops) do
      r = r - op[1]
      if r <= 0 then
        local arg = op[3]()
        log[#log + 1] = op[2] .. (arg ~= nil and ("(" .. tostring(arg) .. ")") or "")
        break
      end
    end
    compare_now()
  end
end

t.run({
  { "seeded scripts and operations", function()
      for seed = 1, 300 do run_seed(seed) end
    end },
})

-- Over the director's frames: seeded systems in the scene, some the children of others, some
-- never added (frames do not move them), with seeded operations between the frames, among them
-- taking a system out of the scene, with or without cleanup, and putting it back (its children
-- go with it).
local FRAMES = 241 -- 240 rounds: the step function is first called on frame 2
local director = cc.Director:getInstance()
director:setAnimationInterval(1 / 16)
local scene = cc.Scene:create()
director:runWithScene(scene)

local g = seeded.generator(9001)
local systems = {}
for i = 1, 8 do
  local p = script_of(g)
  local s = { p = p, ps = load(p, 1000 + i), m = M.new(p), seed = 1000 + i, log = {} }
  s.m.children = {}
  local where = g.int(0, i - 1)
  if where == 0 then
    scene:addChild(s.ps)
    s.top, s.in_scene = true, true
  elseif g.chance(0.8) then
    s.parent = systems[where]
    s.parent.ps:addChild(s.ps)
    table.insert(s.parent.m.children, s.m)
  end
  -- Held while the frames run, in or out of the scene.
  s.ps:retain()
  t.at_close(function() s.ps:release() end)
  systems[i] = s
end

-- True when the system runs in the scene.
local function shown(s)
  if s.top then return s.in_scene end
  return s.parent ~= nil and shown(s.parent)
end

local ops = {
  { "out or in", function(s)
      if not s.top then return "no" end
      local what = "in"
      if s.in_scene then
        local cleanup = g.chance(0.5)
        s.ps:removeFromParent(cleanup)
        -- A cleanup unschedules the system and the systems among its children.
        if cleanup then s.m:tree(function(m) m.scheduled = false end) end
        what = cleanup and "out, cleaned up" or "out"
      else
        scene:addChild(s.ps)
      end
      s.in_scene = not s.in_scene
      return what
    end },
  { "start", function(s) s.ps:startParticleSystem(); s.m:tree(M.start) end },
  { "stop", function(s) s.ps:stopParticleSystem(); s.m:tree(M.stop) end },
  { "pause", function(s) s.ps:pauseParticleSystem(); s.m:tree(M.pause) end },
  { "resume", function(s) s.ps:resumeParticleSystem(); s.m:tree(M.resume) end },
  { "mark", function(s)
      local on = g.chance(0.3)
      s.ps:setMarkedForEmission(on); s.m.marked = on
      return tostring(on)
    end },
  { "quota", function(s)
      local q = g.int(0, 40)
      s.ps:setParticleQuota(q); s.m:set_quota(q)
      return q
    end },
  { "enable", function(s)
      local on = g.chance(0.7)
      s.ps:setEnabled(on); s.m.enabled = on
      return tostring(on)
    end },
}
for _, s in ipairs(systems) do s.ps:startParticleSystem(); s.m:start() end

t.every_frame(function(frame)
  local dt = director:getDeltaTime()
  for _, s in ipairs(systems) do
    -- The scene enters after the updates of the first frame.
    if shown(s) and frame > 1 then s.m:frame(dt) end
    s.log[#s.log + 1] = "frame(" .. dt .. ")"
  end
  for _, s in ipairs(systems) do compare(s.ps, s.m, s.p, s.seed, s.log) end
  for _ = 1, g.int(0, 2) do
    local s, op = g.pick(systems), g.pick(ops)
    local arg = op[2](s)
    s.log[#s.log + 1] = op[1] .. (arg ~= nil and ("(" .. tostring(arg) .. ")") or "")
  end
  if frame == FRAMES then t.done() end
end)
