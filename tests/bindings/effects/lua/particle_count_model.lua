-- Live particle counts against a model of the emission rules: seeded random emitters (life
-- variance 0) stepped by hand with seeded random step lengths, stopped, reset, resized and set to
-- remove themselves when done. The model keeps the emitter's single-precision arithmetic, so
-- counts, isActive, isFull and the parent are compared exactly after every step.

luarun.seedRandom(11)
local t = require("harness")
local ffi = require("ffi")

local cell = ffi.new("float[1]")
local function f32(x)
  cell[0] = x
  return cell[0]
end

-- The emitter as a script sees it: its settings and the lives left of its particles.
local Model = {}
Model.__index = Model

function Model.new(total, life, rate, duration)
  return setmetatable({ total = total, life = f32(life), rate = f32(rate), duration = f32(duration),
    active = true, elapsed = 0, counter = 0, lives = {}, autoRemove = false, parented = true }, Model)
end

function Model:step(dt)
  dt = f32(dt)
  if self.active and self.rate ~= 0 then
    local every = f32(1 / self.rate)
    if #self.lives < self.total then self.counter = f32(self.counter + dt) end
    while #self.lives < self.total and self.counter > every do
      self.lives[#self.lives + 1] = math.max(0, self.life)
      self.counter = f32(self.counter - every)
    end
    self.elapsed = f32(self.elapsed + dt)
    if self.duration ~= -1 and self.duration < self.elapsed then self:stop() end
  end
  local kept = {}
  for _, left in ipairs(self.lives) do
    left = f32(left - dt)
    if left > 0 then kept[#kept + 1] = left end
  end
  local died = #kept < #self.lives
  self.lives = kept
  if died and #kept == 0 and self.autoRemove then self.parented = false end
end

function Model:stop()
  self.active, self.elapsed, self.counter = false, self.duration, 0
end

function Model:reset()
  self.active, self.elapsed = true, 0
  for i = 1, #self.lives do self.lives[i] = 0 end
end

-- A quad emitter resized: the new total, emitting it over one life, reset.
function Model:resize(total)
  self.total = total
  for i = #self.lives, total + 1, -1 do self.lives[i] = nil end
  self.rate = self.life > 0 and f32(total / self.life) or 0
  self:reset()
end

local steps = { 1 / 60, 1 / 30, 0.05, 0.1, 0.125, 0.25, 0.3 }
math.randomseed(20261217)
for seed = 1, 60 do
  local total = math.random(1, 40)
  local life = math.random(1, 40) / 10
  local rate = math.random() < 0.2 and 0 or math.random(1, 400) / 10
  local duration = math.random() < 0.4 and -1 or math.random(1, 30) / 10
  local model = Model.new(total, life, rate, duration)

  local parent = cc.Node:create()
  local host = cc.ParticleSystemQuad:createWithTotalParticles(total)
  host:setLife(life):setLifeVar(0):setEmissionRate(rate):setDuration(duration)
  parent:addChild(host)

  local trace = {}
  for step = 1, 120 do
    local roll = math.random()
    if roll < 0.02 then
      host:stopSystem()
      model:stop()
      trace[#trace + 1] = "stop"
    elseif roll < 0.04 then
      host:resetSystem()
      model:reset()
      trace[#trace + 1] = "reset"
    elseif roll < 0.05 then
      local n = math.random(0, 40)
      host:setTotalParticles(n)
      model:resize(n)
      trace[#trace + 1] = "total " .. n
    elseif roll < 0.06 then
      host:setAutoRemoveOnFinish(true)
      model.autoRemove = true
      trace[#trace + 1] = "autoremove"
    end
    local dt = steps[math.random(#steps)]
    if model.parented then host:update(dt) end
    model:step(dt)
    trace[#trace + 1] = string.format("%.4f:%d", dt, #model.lives)
    local got = { host:getParticleCount(), host:isActive(), host:isFull(), host:getParent() ~= nil }
    local want = { #model.lives, model.active, #model.lives == model.total, model.parented }
    for i = 1, #want do
      if got[i] ~= want[i] then
        error(string.format("seed %d step %d (total %d, life %g, rate %g, duration %g): host %s %s %s %s, model %s %s %s %s\n%s",
          seed, step, total, life, rate, duration, tostring(got[1]), tostring(got[2]), tostring(got[3]),
          tostring(got[4]), tostring(want[1]), tostring(want[2]), tostring(want[3]), tostring(want[4]),
          table.concat(trace, " ")))
      end
    end
    if not model.parented then break end
  end
end
