-- A particle batch's disabled particles move with their emitters (luarun --frames 10): when the
-- batch's emitters are reordered, or one before them leaves, the atlas indexes change and the
-- particles disabled there stay hidden at their emitter's new place.

local t = require("harness")

local director = cc.Director:getInstance()
if not t.gl_view(32, 32) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
director:runWithScene(scene)

local still_particle = dofile("lua/still_particle.lua")
local function emitter(total, x, colour) return still_particle(total, x, 16, 8, colour) end
local a = emitter(3, 6, { r = 1, g = 0, b = 0, a = 1 })
local b = emitter(2, 16, { r = 0, g = 1, b = 0, a = 1 })
local c = emitter(2, 26, { r = 0, g = 0, b = 1, a = 1 })
local batch = cc.ParticleBatchNode:createWithTexture(a:getTexture(), 10)
batch:addChild(a, 0)
batch:addChild(b, 1)
batch:addChild(c, 2)
scene:addChild(batch)

-- A reorder to the z an emitter already has is no reorder: it keeps its place among its equals.
do
  local first, second = emitter(3, 6, { r = 1, g = 0, b = 0, a = 1 }), emitter(2, 16, { r = 0, g = 1, b = 0, a = 1 })
  local equals = cc.ParticleBatchNode:createWithTexture(first:getTexture(), 5)
  equals:addChild(first, 0)
  equals:addChild(second, 0)
  equals:reorderChild(first, 0)
  first:setLocalZOrder(0)
  t.close({ first:getAtlasIndex(), second:getAtlasIndex() }, { 0, 3 }, "the atlas indexes after reorders to the same z")
  t.equal(equals:getChildren()[1], first, "the first emitter stays first")
end

local shots = t.read_frames(scene, 32, 32)
local function at(shot, x)
  local i = (16 * 32 + x) * 4
  return { shot[i + 1], shot[i + 2], shot[i + 3] }
end
local red, black = { 255, 0, 0 }, { 0, 0, 0 }
local function indexes() return { a:getAtlasIndex(), b:getAtlasIndex(), c:getAtlasIndex() } end

t.at_frames({
  [3] = function()
    t.close(at(shots[2], 16), { 0, 255, 0 }, "the second emitter's particle", 40)
    t.close(at(shots[2], 26), { 0, 0, 255 }, "the third emitter's particle", 40)
    -- Held still, the emitters lay nothing out again.
    a:pause()
    b:pause()
    c:pause()
    batch:disableParticle(3)
    batch:disableParticle(5)
  end,
  [5] = function()
    t.close(at(shots[4], 16), black, "the second emitter's disabled particle", 40)
    t.close(at(shots[4], 26), black, "the third emitter's disabled particle", 40)
    batch:reorderChild(a, 5)
    t.close(indexes(), { 4, 0, 2 }, "the atlas indexes after the reorder")
  end,
  [7] = function()
    t.close(at(shots[6], 6), red, "the moved emitter's particle", 40)
    t.close(at(shots[6], 16), black, "the second emitter's particle after the reorder", 40)
    t.close(at(shots[6], 26), black, "the third emitter's particle after the reorder", 40)
    batch:removeChild(b, true)
    t.close({ a:getAtlasIndex(), c:getAtlasIndex() }, { 2, 0 }, "the atlas indexes after the removal")
  end,
  [9] = function()
    t.close(at(shots[8], 6), red, "the first emitter's particle after the removal", 40)
    t.close(at(shots[8], 26), black, "the third emitter's particle after the removal", 40)
    t.done()
  end,
})
