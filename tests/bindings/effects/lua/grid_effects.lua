-- Grid effects on a node grid over the director's frames of 0.1 s (luarun --frames 30): the
-- node grid's grid while an effect runs and after StopGrid, the reuse count, the tile-fade test
-- functions by their formulas, the shuffle's deltas, and the effects' setters read back.

luarun.seedRandom(3)
local t = require("harness")
local check = t.later

-- testFunc of the four tile fades on a 4 x 4 grid: position (width, height), time, expected.
local size = { width = 4, height = 4 }
local fades = {
  { "FadeOutTRTiles", { width = 2, height = 2 }, 0.5, 1 },           -- ((2+2) / (2+2))^6
  { "FadeOutTRTiles", { width = 1, height = 2 }, 0.5, (3 / 4) ^ 6 },
  { "FadeOutTRTiles", { width = 3, height = 3 }, 0, 1 },             -- no time: whole
  { "FadeOutTRTiles", { x = 1, y = 2 }, 0.5, 0 },                    -- a Vec2 reads as size 0
  { "FadeOutBLTiles", { width = 1, height = 1 }, 0.5, (4 / 2) ^ 6 },  -- ((2+2) / (1+1))^6
  { "FadeOutBLTiles", { width = 3, height = 1 }, 0.75, (2 / 4) ^ 6 },
  { "FadeOutBLTiles", { width = 0, height = 0 }, 0.5, 1 },
  { "FadeOutUpTiles", { width = 3, height = 1 }, 0.5, (1 / 2) ^ 6 },
  { "FadeOutUpTiles", { width = 0, height = 3 }, 0.25, 3 ^ 6 },
  { "FadeOutDownTiles", { width = 1, height = 1 }, 0.5, 2 ^ 6 },
  { "FadeOutDownTiles", { width = 2, height = 4 }, 0.5, (2 / 4) ^ 6 },
  { "FadeOutDownTiles", { width = 2, height = 0 }, 0.5, 1 },
}
for _, c in ipairs(fades) do
  local got = cc[c[1]]:create(1, size):testFunc(c[2], c[3])
  check(t.near(got, c[4]), string.format("%s testFunc at time %s: %s, expected %s", c[1], c[3], got, c[4]))
end

-- Setters and getters of the effects' values.
local grid = { width = 3, height = 3 }
local centre = { x = 10, y = 20 }
local setters = {
  { cc.Waves3D:create(1, grid, 2, 5), "Amplitude", 7 },
  { cc.Waves3D:create(1, grid, 2, 5), "AmplitudeRate", 0.5 },
  { cc.Liquid:create(1, grid, 2, 5), "Amplitude", 2 },
  { cc.Waves:create(1, grid, 2, 5, true, false), "AmplitudeRate", 0.25 },
  { cc.WavesTiles3D:create(1, grid, 2, 5), "Amplitude", 9 },
  { cc.JumpTiles3D:create(1, grid, 2, 5), "Amplitude", 3 },
  { cc.Twirl:create(1, grid, centre, 2, 5), "Amplitude", 4 },
  { cc.Ripple3D:create(1, grid, centre, 50, 2, 5), "AmplitudeRate", 0.75 },
  { cc.Lens3D:create(1, grid, centre, 50), "LensEffect", 0.25 },
}
for _, c in ipairs(setters) do
  local effect, key, value = c[1], c[2], c[3]
  check(effect["set" .. key](effect, value) == effect, tolua.type(effect) .. ":set" .. key .. " returns the effect")
  check(t.near(effect["get" .. key](effect), value), tolua.type(effect) .. ":get" .. key .. " reads back")
end
-- Values as created: the amplitude given and a rate of 1; the lens's default effect 0.7.
check(cc.Waves3D:create(1, grid, 2, 5):getAmplitude() == 5 and cc.Waves3D:create(1, grid, 2, 5):getAmplitudeRate() == 1,
      "a new wave has its amplitude and rate 1")
check(t.near(cc.Lens3D:create(1, grid, centre, 50):getLensEffect(), 0.7), "a new lens has the effect 0.7")
for _, e in ipairs({ cc.Lens3D:create(1, grid, centre, 50), cc.Twirl:create(1, grid, centre, 1, 1),
                     cc.Ripple3D:create(1, grid, centre, 5, 1, 1) }) do
  local p = e:getPosition()
  check(p.x == 10 and p.y == 20, tolua.type(e) .. " keeps its centre")
  e:setPosition({ x = 3, y = 4 })
  p = e:getPosition()
  check(p.x == 3 and p.y == 4, tolua.type(e) .. ":setPosition moves its centre")
end

-- Over frames: a node grid gets an active grid of the effect's size while it runs; StopGrid
-- deactivates it; ReuseGrid raises the reuse count of the active grid.
local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local scene = cc.Scene:create()
local nodeGrid = cc.NodeGrid:create()
scene:addChild(nodeGrid)
director:runWithScene(scene)
local shuffle = cc.ShuffleTiles:create(0.5, { width = 3, height = 2 }, 5)
nodeGrid:runAction(cc.Sequence:create({
  cc.Waves3D:create(0.5, { width = 4, height = 5 }, 1, 10),
  cc.ReuseGrid:create(2),
  cc.DelayTime:create(0.3),
  cc.StopGrid:create(),
  cc.DelayTime:create(0.2),
  shuffle,
}))
t.at_frames({
  [4] = function()
    local g = nodeGrid:getGrid()
    check(g and tolua.type(g) == "cc.Grid3D" and g:isActive(), "a running wave has an active 3-D grid")
    local s = g and g:getGridSize() or {}
    check(s.width == 4 and s.height == 5, "the grid has the effect's size")
    local step = g and g:getStep() or {}
    check(t.near(step.x, 960 / 4) and t.near(step.y, 640 / 5), "the step spans the window")
  end,
  [9] = function()
    local g = nodeGrid:getGrid()
    check(g:isActive() and g:getReuseGrid() == 2, "ReuseGrid raises the active grid's reuse count: " .. g:getReuseGrid())
  end,
  [11] = function()
    check(not nodeGrid:getGrid():isActive(), "StopGrid deactivates the grid")
  end,
  [14] = function()
    local g = nodeGrid:getGrid()
    check(tolua.type(g) == "cc.TiledGrid3D" and g:isActive(), "the shuffle runs on a fresh tiled grid")
    -- The deltas move each tile to a distinct place of the 3 x 2 grid.
    local seen = {}
    for x = 0, 2 do
      for y = 0, 1 do
        local d = shuffle:getDelta({ width = x, height = y })
        local tx, ty = x + d.width, y + d.height
        check(tx >= 0 and tx < 3 and ty >= 0 and ty < 2, "a shuffled place is on the grid")
        seen[tx * 2 + ty] = true
      end
    end
    local n = 0
    for _ in pairs(seen) do n = n + 1 end
    check(n == 6, "the shuffle is a permutation of the six tiles")
    t.done()
  end,
})
