-- When emitters step (luarun --frames 6: frames of 0.1 s): an emitter made from a table that
-- names no duration stops after its first step, and emitters step at update priority 1, after the
-- frame's priority-0 updates and before those of higher priority.

luarun.seedRandom(3)
local t = require("harness")

local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local scene = cc.Scene:create()
director:runWithScene(scene)

-- 100 particles a second (100 over a life of 1 s), no duration given.
local once = cc.ParticleSystemQuad:create({ maxParticles = 100, particleLifespan = 1 })
t.equal(once:getDuration(), 0, "the duration of a table without one")
scene:addChild(once)

-- An endless emitter, stepping in the scene (from frame 1) before the script updates that watch
-- it are scheduled (on frame 2).
local endless = cc.ParticleSystemQuad:createWithTotalParticles(1000)
endless:setDuration(-1):setEmissionRate(100):setLife(100):setLifeVar(0)
scene:addChild(endless)
local seen = { [0] = {}, [2] = {} }

local afterFirst
t.at_frames({
  [2] = function()
    afterFirst = once:getParticleCount()
    for priority, counts in pairs(seen) do
      local watcher = cc.Node:create()
      watcher:scheduleUpdateWithPriorityLua(function() counts[t.frame()] = endless:getParticleCount() end, priority)
      scene:addChild(watcher)
    end
  end,
  [4] = function()
    t.check(not once:isActive(), "an emitter without a duration stopped")
    t.check(afterFirst > 0 and afterFirst <= 11, "its first step emitted: " .. afterFirst)
    t.equal(once:getParticleCount(), afterFirst, "no particle after its first step")
    for frame = 3, 4 do
      local before, after = seen[0][frame], seen[2][frame]
      t.check(before and after and after > before,
        string.format("frame %d: priority 0 saw %s, priority 2 saw %s", frame, tostring(before), tostring(after)))
    end
    t.done()
  end,
})
