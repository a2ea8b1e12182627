-- Chains of 20,000 nested node grids (ctest runs this on a 2 MB stack) are drawn as a chain of
-- nodes is: without grids, each with a target of its own, and each the target of the one
-- before. The frames go on and show the layer at each chain's end.

local t = require("harness")
local check = t.later
local W, H = 32, 32
if not t.gl_view(W, H) then return end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local function layer(r, g, b, x)
  local l = cc.LayerColor:create({ r = r, g = g, b = b, a = 255 }, 4, 4)
  l:setPosition(x, 0)
  return l
end
local cases = {
  { what = "nested node grids without grids", r = 255, g = 0, b = 0, x = 0,
    link = function(parent, node) parent:addChild(node) end },
  { what = "nested node grids with targets", r = 0, g = 255, b = 0, x = 8,
    link = function(parent, node)
      parent:addChild(node)
      node:setTarget(cc.Node:create())
    end },
  { what = "node grids each the target of the one before", r = 0, g = 0, b = 255, x = 16,
    link = function(parent, node)
      if parent == scene then parent:addChild(node) else parent:setTarget(node) end
    end },
}
for _, c in ipairs(cases) do
  local parent = scene
  for _ = 1, 20000 do
    local node = cc.NodeGrid:create()
    c.link(parent, node)
    parent = node
  end
  parent:addChild(layer(c.r, c.g, c.b, c.x))
end
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

t.at_frames({
  [3] = function()
    for _, c in ipairs(cases) do
      local box = t.pixel_box(shots.last, W, function(r, g, b) return r == c.r and g == c.g and b == c.b end, 0, 0, W, H)
      check(type(box) == "table" and box.x0 == c.x and box.y0 == 0 and box.x1 == c.x + 3 and box.y1 == 3,
            c.what .. ": the layer at the chain's end is drawn: " .. t.describe(box))
    end
    t.done()
  end,
})
