-- A hidden emitter in a particle batch (luarun --frames 10): its quads stay in the batch's atlas
-- as they were when it was hidden, and the batch keeps drawing them, frozen where they stood
-- (moving the emitter leaves them there) and without the disabled ones, until it shows again.
-- A hidden emitter of its own draws nothing.

local t = require("harness")

local director = cc.Director:getInstance()
if not t.gl_view(32, 32) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
director:runWithScene(scene)

local still_particle = dofile("lua/still_particle.lua")
local function emitter(x, y, colour) return still_particle(1, x, y, 8, colour) end
local red, green, black = { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 0 }
local batched = emitter(8, 8, { r = 1, g = 0, b = 0, a = 1 })
local batch = cc.ParticleBatchNode:createWithTexture(batched:getTexture(), 10)
batch:addChild(batched)
scene:addChild(batch)
local alone = emitter(8, 24, { r = 0, g = 1, b = 0, a = 1 })
scene:addChild(alone)

local shots = t.read_frames(scene, 32, 32)
local function at(shot, x, y)
  local i = (y * 32 + x) * 4
  return { shot[i + 1], shot[i + 2], shot[i + 3] }
end

t.at_frames({
  [3] = function()
    t.close(at(shots[2], 8, 8), red, "the batched particle", 40)
    t.close(at(shots[2], 8, 24), green, "the particle of its own", 40)
    batched:setVisible(false)
    alone:setVisible(false)
  end,
  [5] = function()
    t.close(at(shots[4], 8, 8), red, "the hidden emitter's quad in the batch", 40)
    t.close(at(shots[4], 8, 24), black, "the hidden emitter of its own", 40)
    batched:setPosition(24, 8)
  end,
  [7] = function()
    t.close(at(shots[6], 8, 8), red, "the quad where it stood", 40)
    t.close(at(shots[6], 24, 8), black, "nothing where the hidden emitter went", 40)
    batch:disableParticle(0)
  end,
  [8] = function()
    t.close(at(shots[7], 8, 8), black, "the disabled quad", 40)
    batched:setVisible(true)
  end,
  [10] = function()
    t.close(at(shots[9], 24, 8), red, "the emitter shown again where it is", 40)
    t.close(at(shots[9], 8, 8), black, "nothing left where it stood", 40)
    t.done()
  end,
})
