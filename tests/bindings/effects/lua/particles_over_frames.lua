-- Particle emitters over the director's frames of 0.1 s (luarun --frames 40), with the engine's
-- generator seeded. Checks run after each frame's updates; the script ends the director after its
-- last check, and the probe's finalizer fails the run if a check failed or never ran.

luarun.seedRandom(7)
local t = require("harness")
local check = t.later

local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local scene = cc.Scene:create()
director:runWithScene(scene)

-- A finite emitter: 10 particles a second for 1 s, each living 0.5 s, removing itself when done.
local finite = cc.ParticleSystemQuad:createWithTotalParticles(50)
finite:setDuration(1):setEmissionRate(10):setLife(0.5):setLifeVar(0):setSpeed(20)
finite:setAutoRemoveOnFinish(true)
scene:addChild(finite, 0, 1)
local function finiteInScene() return scene:getChildByTag(1) ~= nil end

-- A full emitter in radius mode, forever: it stays at its total once full.
local forever = cc.ParticleSystemQuad:createWithTotalParticles(5)
forever:setDuration(-1):setEmissionRate(100):setLife(100):setEmitterMode(1)
forever:setStartRadius(50):setEndRadius(0):setRotatePerSecond(90)
scene:addChild(forever)

-- A stopped emitter emits nothing; reset, it starts again.
local stopped = cc.ParticleSystemQuad:createWithTotalParticles(10)
stopped:setDuration(-1):setEmissionRate(20):setLife(10)
stopped:stopSystem()
scene:addChild(stopped)

local counts = {}

local at = {
  [25] = function()
    -- The count rose while emitting, never beyond what a second of emission gives.
    local peak, rose = 0, false
    for i = 2, #counts do
      if counts[i] > counts[i - 1] then rose = true end
      peak = math.max(peak, counts[i])
    end
    check(rose and peak >= 4 and peak <= 6, "the finite count rose to about five: " .. table.concat(counts, ","))
    check(counts[#counts] == 0, "the finite count fell to zero: " .. table.concat(counts, ","))
    -- Left: the scene's default camera and the endless emitter.
    check(not finiteInScene() and scene:getChildrenCount() == 3, "the finished emitter removed itself")
    check(forever:getParticleCount() == 5 and forever:isFull() and forever:isActive(), "the endless emitter stays full")
    check(stopped:getParticleCount() == 0, "a stopped emitter emits nothing")
    stopped:resetSystem()
  end,
  [28] = function()
    check(stopped:getParticleCount() >= 3, "a reset emitter emits again: " .. stopped:getParticleCount())
    t.done()
  end,
}
t.every_frame(function(frame)
  counts[#counts + 1] = finiteInScene() and finite:getParticleCount() or 0
  if at[frame] then at[frame]() end
end)
