-- A grid whose size a script sets beyond what a grid takes while an effect runs on it (the size
-- is stored as given): laying it out again and the effect's next steps walk no cells, so the
-- frames go on, and the grid is laid out again by a size it can take.

local t = require("harness")
local check = t.later
local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)

local scene = cc.Scene:create()
local effects = {
  { name = "vertex grid", make = function() return cc.Waves3D:create(2, { width = 4, height = 4 }, 1, 8) end },
  { name = "tile grid", make = function() return cc.ShakyTiles3D:create(2, { width = 4, height = 4 }, 3, false) end },
}
for _, case in ipairs(effects) do
  case.node = cc.NodeGrid:create()
  case.node:addChild(cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 64, 64))
  scene:addChild(case.node)
end
director:runWithScene(scene)

t.at_frames({
  [2] = function()
    for _, case in ipairs(effects) do case.node:runAction(case.make()) end
  end,
  [4] = function()
    for _, case in ipairs(effects) do
      local grid = case.node:getGrid()
      grid:setGridSize({ width = 1e6, height = 1e6 })
      check(grid:getGridSize().width == 1e6, case.name .. ": the size is stored as given")
      grid:calculateVertexPoints()
    end
  end,
  [6] = function()
    for _, case in ipairs(effects) do
      check(case.node:getNumberOfRunningActions() == 1, case.name .. ": the effect runs on")
      local grid = case.node:getGrid()
      grid:setGridSize({ width = 2, height = 3 })
      grid:calculateVertexPoints()
    end
  end,
  [8] = function()
    for _, case in ipairs(effects) do
      check(case.node:getNumberOfRunningActions() == 1, case.name .. ": the effect runs on over the new layout")
    end
    t.done()
  end,
})
