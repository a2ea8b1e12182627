-- A particle batch's atlas (luarun --frames 8): its emitters take atlas indexes one after another,
-- each with room for its total particle count, and disableParticle hides the particle at an atlas
-- index until its emitter next steps; an index outside the atlas is refused.

local t = require("harness")

local director = cc.Director:getInstance()
if not t.gl_view(32, 32) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
director:runWithScene(scene)

local still_particle = dofile("lua/still_particle.lua")
local function emitter(total, x, colour) return still_particle(total, x, 16, 10, colour) end
local left = emitter(3, 8, { r = 1, g = 0, b = 0, a = 1 })
local right = emitter(2, 24, { r = 0, g = 1, b = 0, a = 1 })
local batch = cc.ParticleBatchNode:createWithTexture(left:getTexture(), 10)
batch:addChild(right, 1)
batch:addChild(left, 0)
scene:addChild(batch)
t.equal(left:getAtlasIndex(), 0, "the emitter drawn first")
t.equal(right:getAtlasIndex(), 3, "the emitter after one of 3 particles")

local shots = t.read_frames(scene, 32, 32)
local function at(shot, x)
  local i = (16 * 32 + x) * 4
  return { shot[i + 1], shot[i + 2], shot[i + 3] }
end
local red, green, black = { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 0 }

t.at_frames({
  [3] = function()
    t.close(at(shots[2], 8), red, "the first emitter's particle", 16)
    t.close(at(shots[2], 24), green, "the second emitter's particle", 16)
    -- Held still, the emitters lay nothing out again: what is disabled stays hidden.
    left:pause()
    right:pause()
    batch:disableParticle(3)
    batch:disableParticle(-1)
    batch:disableParticle(10)
    batch:disableParticle(2 ^ 31 - 1)
  end,
  [5] = function()
    t.close(at(shots[3], 8), red, "the particle left alone", 16)
    t.close(at(shots[3], 24), black, "the disabled particle", 16)
    t.close(at(shots[4], 24), black, "the disabled particle a frame later", 16)
    right:resume()
  end,
  [7] = function()
    t.close(at(shots[6], 24), green, "the particle laid out again by its emitter's step", 16)
    t.close(at(shots[6], 8), red, "the particle left alone", 16)
    t.done()
  end,
})
