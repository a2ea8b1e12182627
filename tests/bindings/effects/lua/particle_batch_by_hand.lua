-- An emitter given a batch node by hand (setBatchNode) without being added to it (luarun --frames
-- 8): the emitter keeps no hold on that batch, so once scripts drop the batch and it goes, the
-- emitter answers no batch and goes on drawing its particles itself, by its own blend function.

local t = require("harness")
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401

local director = cc.Director:getInstance()
if not t.gl_view(32, 32) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
director:runWithScene(scene)

-- One still red particle of 12 points (the soft round default image) in the middle of the view,
-- living for good.
local emitter = cc.ParticleFire:createWithTotalParticles(1)
emitter:setPositionType(2):setPosition(16, 16):setPosVar({ x = 0, y = 0 }):setSpeed(0):setSpeedVar(0)
emitter:setStartSize(12):setStartSizeVar(0):setLife(100):setLifeVar(0):setBlendAdditive(false)
local red = { r = 1, g = 0, b = 0, a = 1 }
emitter:setStartColor(red):setEndColor(red):setStartColorVar({ r = 0, g = 0, b = 0, a = 0 })
emitter:setEndColorVar({ r = 0, g = 0, b = 0, a = 0 }):setEmissionRate(0)
emitter:addParticle()
scene:addChild(emitter)

do
  local batch = cc.ParticleBatchNode:createWithTexture(emitter:getTexture())
  emitter:setBatchNode(batch)
  t.check(emitter:getBatchNode() == nil, "a batch the emitter is not in is not its batch")
end

local function centre() return gl.readPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4) end

t.at_frames({
  [2] = function()
    collectgarbage()
    collectgarbage()
  end,
  [5] = function()
    t.check(emitter:getBatchNode() == nil, "no batch once the batch has gone")
    local got = centre()
    t.close({ got[1], got[2], got[3] }, { 255, 0, 0 }, "the emitter draws its particle itself", 16)
    -- Added to a batch, it is that batch's emitter.
    local batch = cc.ParticleBatchNode:createWithTexture(emitter:getTexture())
    emitter:retain()
    emitter:removeFromParent()
    batch:addChild(emitter)
    emitter:release()
    t.check(emitter:getBatchNode() == batch, "the batch it is in")
    t.done()
  end,
})
