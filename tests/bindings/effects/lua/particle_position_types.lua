-- Where a particle stands once its emitter or the emitter's parent moves (luarun --frames 6), by
-- position type: free particles stay where they were emitted in the world, relative ones move
-- with the parent but not with the emitter, grouped ones move with both. One still red particle
-- per case, each case on its own row of the view.

local t = require("harness")

if not t.gl_view(64, 96) then return end
local director = cc.Director:getInstance()
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
director:runWithScene(scene)

local FREE, RELATIVE, GROUPED = 0, 1, 2
-- position type, what moves by 24 points to the right, the particle's centre x afterwards
local cases = {
  { FREE, "emitter", 16 }, { FREE, "parent", 16 },
  { RELATIVE, "emitter", 16 }, { RELATIVE, "parent", 40 },
  { GROUPED, "emitter", 40 }, { GROUPED, "parent", 40 },
}
local red = { r = 1, g = 0, b = 0, a = 1 }
local clear = { r = 0, g = 0, b = 0, a = 0 }
local moved = {}
for i, c in ipairs(cases) do
  local parent = cc.Node:create()
  parent:setPosition(0, (i - 1) * 16)
  local emitter = cc.ParticleFire:createWithTotalParticles(1)
  emitter:setPositionType(c[1]):setPosition(16, 8):setPosVar({ x = 0, y = 0 }):setSpeed(0):setSpeedVar(0)
  emitter:setStartSize(8):setStartSizeVar(0):setLife(100):setLifeVar(0):setBlendAdditive(false)
  emitter:setStartColor(red):setEndColor(red):setStartColorVar(clear):setEndColorVar(clear)
  emitter:setEmissionRate(0)
  parent:addChild(emitter)
  scene:addChild(parent)
  emitter:addParticle()
  moved[i] = c[2] == "emitter" and emitter or parent
end
local shots = t.read_frames(scene, 64, 96)

local function isRed(r, g, b) return r > 100 and g < 60 and b < 60 end
t.at_frames({
  [2] = function()
    for _, node in ipairs(moved) do node:setPositionX(node:getPositionX() + 24) end
  end,
  [4] = function()
    for i, c in ipairs(cases) do
      local box = t.pixel_box(shots.last, 64, isRed, 0, (i - 1) * 16, 64, i * 16)
      t.check(box ~= "none", string.format("case %d: a particle drawn", i))
      t.equal((box.x0 + box.x1 + 1) / 2, c[3],
        string.format("case %d (type %d, %s moved): the particle's centre", i, c[1], c[2]))
    end
    t.done()
  end,
})
