-- The ready-made emitters: each one's parameters, particle count, place in the 960 x 640 window
-- and blend function; an emitter made with create() and one read from a table.

local t = require("harness")

local ADD, PRE = { src = 770, dst = 1 }, { src = 1, dst = 771 }
local black, none = { r = 0, g = 0, b = 0, a = 1 }, { r = 0, g = 0, b = 0, a = 0 }
-- name, total, duration, gravity, speed/var, radial/var, tangential/var, angle/var, life/var,
-- start size/var, emission rate, position, position variance, colours, blend
local cases = {
  { "ParticleFire", 250, -1, { x = 0, y = 0 }, { 60, 20 }, { 0, 0 }, { 0, 0 }, { 90, 10 }, { 3, 0.25 }, { 54, 10 }, 250 / 3,
    { x = 480, y = 60 }, { x = 40, y = 20 }, { { r = 0.76, g = 0.25, b = 0.12, a = 1 }, none, black, none }, ADD },
  { "ParticleFireworks", 1500, -1, { x = 0, y = -90 }, { 180, 50 }, { 0, 0 }, { 0, 0 }, { 90, 20 }, { 3.5, 1 }, { 8, 2 }, 1500 / 3.5,
    { x = 480, y = 320 }, { x = 0, y = 0 },
    { { r = 0.5, g = 0.5, b = 0.5, a = 1 }, { r = 0.5, g = 0.5, b = 0.5, a = 0.1 }, { r = 0.1, g = 0.1, b = 0.1, a = 0.2 },
      { r = 0.1, g = 0.1, b = 0.1, a = 0.2 } }, PRE },
  { "ParticleSun", 350, -1, { x = 0, y = 0 }, { 20, 5 }, { 0, 0 }, { 0, 0 }, { 90, 360 }, { 1, 0.5 }, { 30, 10 }, 350,
    { x = 480, y = 320 }, { x = 0, y = 0 }, { { r = 0.76, g = 0.25, b = 0.12, a = 1 }, none, black, none }, ADD },
  { "ParticleGalaxy", 200, -1, { x = 0, y = 0 }, { 60, 10 }, { -80, 0 }, { 80, 0 }, { 90, 360 }, { 4, 1 }, { 37, 10 }, 50,
    { x = 480, y = 320 }, { x = 0, y = 0 }, { { r = 0.12, g = 0.25, b = 0.76, a = 1 }, none, black, none }, ADD },
  { "ParticleFlower", 250, -1, { x = 0, y = 0 }, { 80, 10 }, { -60, 0 }, { 15, 0 }, { 90, 360 }, { 4, 1 }, { 30, 10 }, 62.5,
    { x = 480, y = 320 }, { x = 0, y = 0 },
    { { r = 0.5, g = 0.5, b = 0.5, a = 1 }, { r = 0.5, g = 0.5, b = 0.5, a = 0.5 }, black, none }, ADD },
  { "ParticleMeteor", 150, -1, { x = -200, y = 200 }, { 15, 5 }, { 0, 0 }, { 0, 0 }, { 90, 360 }, { 2, 1 }, { 60, 10 }, 75,
    { x = 480, y = 320 }, { x = 0, y = 0 },
    { { r = 0.2, g = 0.4, b = 0.7, a = 1 }, { r = 0, g = 0, b = 0.2, a = 0.1 }, black, none }, ADD },
  { "ParticleSpiral", 500, -1, { x = 0, y = 0 }, { 150, 0 }, { -380, 0 }, { 45, 0 }, { 90, 0 }, { 12, 0 }, { 20, 0 }, 500 / 12,
    { x = 480, y = 320 }, { x = 0, y = 0 },
    { { r = 0.5, g = 0.5, b = 0.5, a = 1 }, { r = 0.5, g = 0.5, b = 0.5, a = 0 }, { r = 0.5, g = 0.5, b = 0.5, a = 1 },
      { r = 0.5, g = 0.5, b = 0.5, a = 0 } }, PRE },
  { "ParticleExplosion", 700, 0.1, { x = 0, y = 0 }, { 70, 40 }, { 0, 0 }, { 0, 0 }, { 90, 360 }, { 5, 2 }, { 15, 10 }, 7000,
    { x = 480, y = 320 }, { x = 0, y = 0 },
    { { r = 0.7, g = 0.1, b = 0.2, a = 1 }, { r = 0.5, g = 0.5, b = 0.5, a = 0 }, { r = 0.5, g = 0.5, b = 0.5, a = 0 },
      { r = 0.5, g = 0.5, b = 0.5, a = 0 } }, PRE },
  { "ParticleSmoke", 200, -1, { x = 0, y = 0 }, { 25, 10 }, { 0, 0 }, { 0, 0 }, { 90, 5 }, { 4, 1 }, { 60, 10 }, 50,
    { x = 480, y = 0 }, { x = 20, y = 0 },
    { { r = 0.8, g = 0.8, b = 0.8, a = 1 }, { r = 0.02, g = 0.02, b = 0.02, a = 0 }, black, none }, PRE },
  { "ParticleSnow", 700, -1, { x = 0, y = -1 }, { 5, 1 }, { 0, 1 }, { 0, 1 }, { -90, 5 }, { 45, 15 }, { 10, 5 }, 10,
    { x = 480, y = 650 }, { x = 480, y = 0 }, { { r = 1, g = 1, b = 1, a = 1 }, none, { r = 1, g = 1, b = 1, a = 0 }, none }, PRE },
  { "ParticleRain", 1000, -1, { x = 10, y = -10 }, { 130, 30 }, { 0, 1 }, { 0, 1 }, { -90, 5 }, { 4.5, 0 }, { 4, 2 }, 20,
    { x = 480, y = 640 }, { x = 480, y = 0 },
    { { r = 0.7, g = 0.8, b = 1, a = 1 }, none, { r = 0.7, g = 0.8, b = 1, a = 0.5 }, none }, PRE },
}

for _, c in ipairs(cases) do
  local name = c[1]
  for _, made in ipairs({ { cc[name]:create(), c[2] }, { cc[name]:createWithTotalParticles(7), 7 } }) do
    local p, total = made[1], made[2]
    assert(tolua.type(p) == "cc." .. name, name .. " is made under its own type")
    assert(p:getTotalParticles() == total, name .. " particle count " .. p:getTotalParticles())
    assert(t.near(p:getDuration(), c[3]) and p:getEmitterMode() == 0 and p:getEndSize() == -1, name .. " duration and mode")
    t.close(p:getGravity(), c[4], name .. " gravity")
    assert(t.near(p:getSpeed(), c[5][1]) and t.near(p:getSpeedVar(), c[5][2]), name .. " speed")
    assert(t.near(p:getRadialAccel(), c[6][1]) and t.near(p:getRadialAccelVar(), c[6][2]), name .. " radial acceleration")
    assert(t.near(p:getTangentialAccel(), c[7][1]) and t.near(p:getTangentialAccelVar(), c[7][2]), name .. " tangential acceleration")
    assert(t.near(p:getAngle(), c[8][1]) and t.near(p:getAngleVar(), c[8][2]), name .. " angle")
    assert(t.near(p:getLife(), c[9][1]) and t.near(p:getLifeVar(), c[9][2]), name .. " life")
    assert(t.near(p:getStartSize(), c[10][1]) and t.near(p:getStartSizeVar(), c[10][2]), name .. " start size")
    -- The rate empties the emitter over one life (over the duration for a burst).
    local rate = c[11] * total / c[2]
    if name == "ParticleSnow" or name == "ParticleRain" then rate = c[11] end  -- fixed rates
    assert(math.abs(p:getEmissionRate() - rate) < 1e-2, name .. " emission rate " .. p:getEmissionRate())
    t.close({ x = p:getPositionX(), y = p:getPositionY() }, c[12], name .. " position")
    t.close(p:getPosVar(), c[13], name .. " position variance")
    t.close(p:getStartColor(), c[14][1], name .. " start colour")
    t.close(p:getStartColorVar(), c[14][2], name .. " start colour variance")
    t.close(p:getEndColor(), c[14][3], name .. " end colour")
    t.close(p:getEndColorVar(), c[14][4], name .. " end colour variance")
    t.close(p:getBlendFunc(), c[15], name .. " blend function")
    assert(p:isBlendAdditive() == (c[15] == ADD), name .. " additive")
    assert(p:isActive() and p:getParticleCount() == 0, name .. " starts active and empty")
  end
end

-- create() makes 150 particles with nothing to emit; a table takes the particle-file keys.
local plain = cc.ParticleSystemQuad:create()
assert(plain:getTotalParticles() == 150 and plain:getEmissionRate() == 0 and plain:getDuration() == 0)
local b = plain:getBlendFunc()
assert(b.src == 1 and b.dst == 771, "premultiplied alpha by default")
local fromTable = cc.ParticleSystemQuad:create({
  maxParticles = 40, particleLifespan = 2, emitterType = 1, maxRadius = 100, minRadius = 10, rotatePerSecond = 30,
  startColorRed = 1, finishColorAlpha = 0.5, duration = 3, positionType = 2,
})
assert(fromTable:getTotalParticles() == 40 and fromTable:getEmissionRate() == 20 and fromTable:getEmitterMode() == 1)
assert(fromTable:getStartRadius() == 100 and fromTable:getEndRadius() == 10 and fromTable:getRotatePerSecond() == 30)
assert(fromTable:getStartColor().r == 1 and fromTable:getEndColor().a == 0.5 and fromTable:getDuration() == 3)
assert(fromTable:getPositionType() == 2)

-- Setters round-trip, including the blend switch.
plain:setBlendAdditive(true)
assert(plain:isBlendAdditive() and plain:getBlendFunc().dst == 1)
plain:setBlendAdditive(false)
assert(not plain:isBlendAdditive() and plain:getBlendFunc().src == 1)
plain:setTotalParticles(3):setAtlasIndex(4):setPositionType(1)
assert(plain:getTotalParticles() == 3 and plain:getAtlasIndex() == 4 and plain:getPositionType() == 1)

-- Regression: a huge particle count reserved memory for every particle; it is refused instead.
assert(cc.ParticleSystemQuad:createWithTotalParticles(2 ^ 30) == nil)
plain:setTotalParticles(2 ^ 30)
assert(plain:getTotalParticles() == 3, "a huge total is refused")
