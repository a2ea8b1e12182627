-- Emitters read from property tables against a model of the reader: seeded random tables in
-- either emitter mode, each key present or missing at random, compared getter by getter. A
-- missing number reads 0, a missing blend function the premultiplied one, a key of the other
-- emitter mode is not read, and the emission rate spreads the total over one life.

local t = require("harness")

-- key, getter (and field of a table-valued getter), the mode it is read in (nil: both)
local numbers = {
  { "angle", "getAngle" }, { "angleVariance", "getAngleVar" },
  { "startParticleSize", "getStartSize" }, { "startParticleSizeVariance", "getStartSizeVar" },
  { "finishParticleSize", "getEndSize" }, { "finishParticleSizeVariance", "getEndSizeVar" },
  { "rotationStart", "getStartSpin" }, { "rotationStartVariance", "getStartSpinVar" },
  { "rotationEnd", "getEndSpin" }, { "rotationEndVariance", "getEndSpinVar" },
  { "particleLifespanVariance", "getLifeVar" }, { "duration", "getDuration" },
  { "sourcePositionx", "getPosition", 1 }, { "sourcePositiony", "getPosition", 2 },
  { "sourcePositionVariancex", "getPosVar", "x" }, { "sourcePositionVariancey", "getPosVar", "y" },
  { "speed", "getSpeed", nil, 0 }, { "speedVariance", "getSpeedVar", nil, 0 },
  { "radialAcceleration", "getRadialAccel", nil, 0 }, { "radialAccelVariance", "getRadialAccelVar", nil, 0 },
  { "tangentialAcceleration", "getTangentialAccel", nil, 0 },
  { "tangentialAccelVariance", "getTangentialAccelVar", nil, 0 },
  { "gravityx", "getGravity", "x", 0 }, { "gravityy", "getGravity", "y", 0 },
  { "maxRadius", "getStartRadius", nil, 1 }, { "maxRadiusVariance", "getStartRadiusVar", nil, 1 },
  { "minRadius", "getEndRadius", nil, 1 }, { "minRadiusVariance", "getEndRadiusVar", nil, 1 },
  { "rotatePerSecond", "getRotatePerSecond", nil, 1 },
  { "rotatePerSecondVariance", "getRotatePerSecondVar", nil, 1 },
}
local colours = {
  { "startColor", "getStartColor" }, { "startColorVariance", "getStartColorVar" },
  { "finishColor", "getEndColor" }, { "finishColorVariance", "getEndColorVar" },
}
local channels = { Red = "r", Green = "g", Blue = "b", Alpha = "a" }

local function read(system, getter, field)
  if getter == "getPosition" then return (select(field, system:getPosition())) end
  local v = system[getter](system)
  if field then return v[field] end
  return v
end

math.randomseed(4242)
-- Present or not (a present false stays false: the key is then in the table).
local function maybe(value)
  if math.random() < 0.7 then return value end
  return nil
end
for seed = 1, 40 do
  local mode = math.random(0, 1)
  local total, life = math.random(0, 300), maybe(math.random(1, 64) / 8)
  local dict = { emitterType = mode, maxParticles = total, particleLifespan = life,
    blendFuncSource = maybe(770), blendFuncDestination = maybe(1), positionType = maybe(math.random(0, 2)),
    rotationIsDir = maybe(math.random() < 0.5) }
  for _, n in ipairs(numbers) do dict[n[1]] = maybe(math.random(-400, 400) / 8) end
  for _, c in ipairs(colours) do
    for name in pairs(channels) do dict[c[1] .. name] = maybe(math.random(0, 8) / 8) end
  end

  local system = cc.ParticleSystemQuad:create(dict)
  local where = string.format("seed %d (mode %d): ", seed, mode)
  t.check(system ~= nil, where .. "an emitter")
  t.equal(system:getEmitterMode(), mode, where .. "emitter mode")
  t.equal(system:getTotalParticles(), total, where .. "total")
  t.equal(system:getLife(), life or 0, where .. "life")
  t.close(system:getEmissionRate(), life and total / life or 0, where .. "emission rate", 1e-3)
  t.equal(system:getPositionType(), dict.positionType or 0, where .. "position type")
  t.equal(system:getRotationIsDir(), mode == 0 and dict.rotationIsDir == true, where .. "rotation is direction")
  t.close(system:getBlendFunc(), { src = dict.blendFuncSource or 1, dst = dict.blendFuncDestination or 771 },
    where .. "blend function")
  t.equal(system:isActive(), true, where .. "active")
  t.equal(system:getParticleCount(), 0, where .. "no particle yet")
  for _, n in ipairs(numbers) do
    local read_in = n[4] == nil or n[4] == mode
    t.equal(read(system, n[2], n[3]), read_in and dict[n[1]] or 0, where .. n[1])
  end
  for _, c in ipairs(colours) do
    local got = system[c[2]](system)
    for name, field in pairs(channels) do
      t.equal(got[field], dict[c[1] .. name] or 0, where .. c[1] .. name)
    end
  end
end
