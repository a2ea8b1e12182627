-- 3D particle systems from a particle script and a material file, and a 3D animation file
-- played by Animate3D on a sprite's skeleton, over the director's frames at 30 a second
-- (luarun --frames 80). Bones have no Lua type: the node attached to a bone shows its motion.

local t = require("harness")

local FIXTURES = "../../stand-in/fixtures/3d/"
local SCRIPT, MATERIAL = FIXTURES .. "fountain.pu.json", FIXTURES .. "flare.material.json"
local MODEL = FIXTURES .. "arm.json"
-- The states as scripts read them: stopped 0, running 1, paused 2.
local STOP, RUNNING, PAUSE = 0, 1, 2

local director = cc.Director:getInstance()
director:setAnimationInterval(1 / 30)
local scene = cc.Scene:create()
director:runWithScene(scene)

t.run({
  { "a particle script and its material", function()
      local ps = cc.PUParticleSystem3D:create(SCRIPT, MATERIAL)
      t.equal(tolua.type(ps), "cc.PUParticleSystem3D")
      t.equal(ps:getParticleQuota(), 40)
      t.equal(ps:getMaterialName(), "fixture_flare")
      t.close(ps:getBlendFunc(), { src = 770, dst = 1 }, "the material's blend function")
      t.equal(ps:getDefaultHeight(), 5)
      t.equal(ps:getState(), STOP)
      t.equal(ps:getAliveParticleCount(), 0)
      t.equal(cc.PUParticleSystem3D:create(SCRIPT):getMaterialName(), "fixture_flare")
      t.equal(cc.PUParticleSystem3D:create(FIXTURES .. "missing.pu.json"), nil)
      t.equal(cc.PUParticleSystem3D:create(SCRIPT, FIXTURES .. "missing.json"), nil)
      t.equal(cc.PUParticleSystem3D:create(5), nil, "a number is read as a file name")
    end },
  { "an empty system: defaults and round trips", function()
      local ps = cc.PUParticleSystem3D:create()
      t.equal(ps:getParticleQuota(), 500)
      t.equal(ps:getDefaultWidth(), 50)
      t.equal(ps:getMaxVelocity(), 9999)
      t.equal(ps:isEnabled(), true)
      t.equal(ps:isKeepLocal(), false)
      t.close(ps:getBlendFunc(), { src = 770, dst = 771 })
      ps:setParticleQuota(7):setKeepLocal(true):setBlendFunc({ src = 1, dst = 1 }):setMaxVelocity(3)
      t.equal(ps:getParticleQuota(), 7)
      t.equal(ps:isKeepLocal(), true)
      t.close(ps:getBlendFunc(), { src = 1, dst = 1 })
      t.equal(ps:getMaxVelocity(), 3)
      local copy = ps:clone()
      t.check(copy ~= ps and copy:getParticleQuota() == 7, "a clone has the attributes")
      t.equal(ps:getParentParticleSystem(), nil)
      t.equal(ps:getParticlePool(), nil, "the pool has no Lua type")
      t.fails("lua_cocos2dx_extension_PUParticleSystem3D_makeParticleLocal", ps.makeParticleLocal, ps, {})
      t.fails("lua_cocos2dx_extension_ParticleSystem3D_setEmitter", ps.setEmitter, ps, ps)
    end },
  { "a step that is no number, or a huge one, leaves later steps as they were", function()
      -- One particle a second living 0.05 s: a step of 0.1 s shows the particles emitted in it.
      local path = os.tmpname()
      local f = assert(io.open(path, "wb"))
      f:write('{ "quota": 1000, "emitters": [ { "type": "Point", "rate": 1, "timeToLive": 0.05 } ] }')
      f:close()
      local ps = cc.PUParticleSystem3D:create(path)
      os.remove(path)
      ps:startParticleSystem()
      t.equal(ps:getState(), RUNNING, "started")
      local function counts(steps)
        local seen = {}
        for i = 1, steps do
          ps:forceUpdate(0.1)
          seen[i] = ps:getAliveParticleCount()
        end
        return table.concat(seen, " ")
      end
      t.equal(counts(10), "0 0 0 0 0 0 0 0 0 1", "one particle in a second")
      ps:forceUpdate(0 / 0)
      t.equal(ps:getTimeElapsedSinceStart(), ps:getTimeElapsedSinceStart(), "the time is a number")
      t.equal(counts(2), "0 0", "the particle dies")
      ps:forceUpdate(1e30)
      t.equal(ps:getAliveParticleCount(), 1000, "the huge step fills the quota")
      t.equal(counts(3), "0 0 0", "the steps after it emit at the rate")
    end },
  { "an animation file: skeleton and animations", function()
      local sprite = cc.Sprite3D:create(MODEL)
      t.equal(sprite:getMeshCount(), 1)
      local skeleton = sprite:getSkeleton()
      t.equal(tolua.type(skeleton), "cc.Skeleton3D")
      t.equal(skeleton:getBoneCount(), 2)
      t.equal(skeleton:getRootCount(), 1)
      t.equal(skeleton:getBoneByName("arm"), nil, "bones have no Lua type")
      t.equal(cc.Animation3D:create(MODEL, "wave"):getDuration(), 2)
      t.equal(cc.Animation3D:create(MODEL):getDuration(), 2, "the first animation")
      t.equal(cc.Animation3D:create(MODEL, "lift"):getDuration(), 1)
      t.equal(cc.Animation3D:create(MODEL, "none"), nil)
      t.equal(cc.Sprite3D:create("fixtures/box.obj"):getMeshCount(), 2, ".obj models still load")
    end },
})

-- Over frames: a fountain started on frame 1 and stopped on frame 40; an arm waving for two
-- seconds (frames 0 to 60 at the default rate of 30).
local fountain = cc.PUParticleSystem3D:create(SCRIPT, MATERIAL)
scene:addChild(fountain)
fountain:startParticleSystem()
local sprite = cc.Sprite3D:create(MODEL)
scene:addChild(sprite)
local hand = sprite:getAttachNode("arm")
local wave = cc.Animate3D:createWithFrames(cc.Animation3D:create(MODEL, "wave"), 0, 60)
t.equal(wave:getDuration(), 2)
sprite:runAction(wave)

-- Script update functions on particle systems run every frame: on one never started, and on the
-- fountain through its stop and after its particles died out.
local idle = cc.PUParticleSystem3D:create()
scene:addChild(idle)
local ticks, ticks_at = { idle = 0, fountain = 0 }, {}
idle:scheduleUpdateWithPriorityLua(function() ticks.idle = ticks.idle + 1 end, 0)
fountain:scheduleUpdateWithPriorityLua(function() ticks.fountain = ticks.fountain + 1 end, 0)

local counts = {}
local heights = {}
t.at_frames({
  [5] = function()
    t.later(counts[2] > 0 and counts[3] > counts[2] and counts[5] > counts[3], "the count rises")
    fountain:pauseParticleSystem()
  end,
  [8] = function()
    t.later(counts[8] == counts[5], "a paused system keeps its particles")
    t.later(fountain:getState() == PAUSE, "paused")
    fountain:resumeParticleSystem()
  end,
  [30] = function()
    local most = 0
    for f = 20, 30 do most = math.max(most, counts[f]) end
    t.later(most == 40, "held to the quota: " .. most)
    t.later(math.abs(heights[30] - 30) < 1.5, "the hand near the key at one second: " .. heights[30])
    t.later(heights[15] > 15 and heights[15] < heights[30], "the hand rises towards the key")
  end,
  [40] = function()
    fountain:stopParticleSystem()
    t.later(fountain:getState() == STOP, "stopped")
  end,
  [60] = function()
    t.later(counts[60] == 0, "the particles died out after the stop: " .. counts[60])
    ticks_at = { idle = ticks.idle, fountain = ticks.fountain }
  end,
  [70] = function()
    t.later(ticks.idle - ticks_at.idle == 10, "a script's update on an idle system: "
      .. ticks.idle - ticks_at.idle .. " of 10 frames")
    t.later(ticks.fountain - ticks_at.fountain == 10, "a script's update on a stopped system: "
      .. ticks.fountain - ticks_at.fountain .. " of 10 frames")
    t.later(sprite:getNumberOfRunningActions() == 0, "the animation ended")
    t.later(math.abs(heights[70] - 10) < 1e-3, "back at the last key: " .. heights[70])
    t.later(math.abs(hand:getScaleX() - 2) < 1e-3, "scaled by the last key")
    t.done()
  end,
})
-- Scheduled after the steps: the newest script function runs first, so each step sees the
-- counts of its own frame.
t.every_frame(function(frame)
  counts[frame] = fountain:getAliveParticleCount()
  heights[frame] = hand:getPosition3D().y
end)
