-- Grid effects given the largest counts a script can pass: shakes of the largest range run their
-- steps, reuse counts raised past the int range hold at its largest, and the delta of a shuffle
-- whose grid is taller than any int is none.

local t = require("harness")
local check = t.later
local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local most = 2 ^ 31 - 1

local delta = cc.ShuffleTiles:create(1, { width = 1, height = 1e30 }, 1):getDelta({ width = 0, height = 0 })
check(delta.width == 0 and delta.height == 0, "a shuffle taller than any int has no delta: " .. t.describe(delta))

local scene = cc.Scene:create()
local size = { width = 2, height = 2 }
local shakes = {
  { name = "shaky", make = function() return cc.Shaky3D:create(1, size, most, true) end },
  { name = "shaky tiles", make = function() return cc.ShakyTiles3D:create(1, size, most, true) end },
  { name = "shattered tiles", make = function() return cc.ShatteredTiles3D:create(1, size, most, true) end },
}
for _, c in ipairs(shakes) do
  c.node = cc.NodeGrid:create()
  scene:addChild(c.node)
end
local reused = cc.NodeGrid:create()
scene:addChild(reused)
director:runWithScene(scene)

t.at_frames({
  [2] = function()
    for _, c in ipairs(shakes) do c.node:runAction(c.make()) end
    reused:runAction(cc.Sequence:create({
      cc.Waves3D:create(0.2, size, 1, 1), cc.ReuseGrid:create(most), cc.ReuseGrid:create(most),
    }))
  end,
  [6] = function()
    for _, c in ipairs(shakes) do
      check(c.node:getNumberOfRunningActions() == 1 and c.node:getGrid():isActive(), c.name .. " runs its steps")
    end
    local count = reused:getGrid():getReuseGrid()
    check(count == most, "the reuse count holds at the largest int: " .. count)
    t.done()
  end,
})
