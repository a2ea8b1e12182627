-- An emitter of `total` particles holding one still particle of `size` points (the soft round
-- default image) at (x, y) in the colour given, living for good and emitting no more: what the
-- particle-batch tests draw and read back.
return function(total, x, y, size, colour)
  local e = cc.ParticleFire:createWithTotalParticles(total)
  e:setPositionType(2):setPosition(x, y):setPosVar({ x = 0, y = 0 }):setSpeed(0):setSpeedVar(0)
  e:setStartSize(size):setStartSizeVar(0):setLife(100):setLifeVar(0):setBlendAdditive(false)
  e:setStartColor(colour):setEndColor(colour):setStartColorVar({ r = 0, g = 0, b = 0, a = 0 })
  e:setEndColorVar({ r = 0, g = 0, b = 0, a = 0 }):setEmissionRate(0)
  e:addParticle()
  return e
end
