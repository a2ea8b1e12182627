-- A running lens laid already is laid again when its effect or its side changes, not only when
-- its centre moves: the frame after the change differs from the one before, and putting the
-- value back shows the first picture again.

local t = require("harness")
local check = t.later
local W, H = 48, 48
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local nodeGrid = cc.NodeGrid:create()
-- Stripes, so that the lens's bending shows in the picture.
for i = 0, 11 do
  local stripe = cc.LayerColor:create({ r = 255 * (i % 2), g = 128, b = 255 * ((i + 1) % 2), a = 255 }, 4, H)
  stripe:setPosition(i * 4, 0)
  nodeGrid:addChild(stripe)
end
scene:addChild(nodeGrid)
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local lens
local function same(a, b)
  for i = 1, W * H * 4 do
    if a[i] ~= b[i] then return false end
  end
  return true
end

-- Each change on its frame, then the value put back two frames later.
local cases = {
  { what = "setLensEffect", change = function() lens:setLensEffect(0.2) end, back = function() lens:setLensEffect(0.7) end },
  { what = "setConcave", change = function() lens:setConcave(true) end, back = function() lens:setConcave(false) end },
}
local steps = {
  [2] = function()
    lens = cc.Lens3D:create(100, { width = 12, height = 12 }, { x = W / 2, y = H / 2 }, 20)
    nodeGrid:runAction(lens)
  end,
}
local first
local frame = 4
for _, c in ipairs(cases) do
  steps[frame] = function()
    first = first or shots.last
    c.change()
  end
  steps[frame + 2] = function()
    check(not same(shots.last, first), c.what .. " changes the picture")
    c.back()
  end
  steps[frame + 4] = function()
    check(same(shots.last, first), c.what .. " back to its first value shows the first picture")
  end
  frame = frame + 6
end
steps[frame] = function() t.done() end
t.at_frames(steps)
