-- The blend entries by pixels: half transparent red drawn over black by coloured layers, a draw
-- node and a sprite, each given its blend function as two numbers (the entry's own form) or as
-- a table (the generated form), with the default left on one of each. Every cell's pixel must
-- be what the factors give.
local t = require("harness")

local W, H, CELL = 160, 32, 16
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()

local GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA = 0, 1, 0x0302, 0x0303

-- Each cell: how the red is drawn, the blend set, and the red expected (source red 1, alpha 0.5,
-- over black).
local cells = {
  { kind = "layer", expect = 128 },
  { kind = "layer", blend = { GL_ONE, GL_ZERO }, expect = 255 },
  { kind = "layer", blend = { "0", GL_ONE }, expect = 0 },
  { kind = "layer", table = { src = GL_ONE, dst = GL_ZERO }, expect = 255 },
  { kind = "layer", blend = { GL_ONE, "x" }, expect = 128 }, -- a failed read changes nothing
  -- A draw node's colours reach the blend premultiplied: red 0.5, alpha 0.5.
  { kind = "draw", blend = { GL_SRC_ALPHA, GL_ZERO }, expect = 64 },
  { kind = "draw", table = { src = GL_ZERO, dst = GL_ONE }, expect = 0 },
  { kind = "sprite", blend = { GL_SRC_ALPHA, GL_ZERO }, expect = 128 },
  { kind = "sprite", blend = { GL_ZERO, GL_ONE }, expect = 0 },
  { kind = "sprite", table = { src = GL_ONE, dst = GL_ZERO }, expect = 255 },
}

for i, cell in ipairs(cells) do
  local x = (i - 1) * CELL
  local node
  if cell.kind == "layer" then
    node = cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 128 }, CELL, CELL)
    node:setPosition(x, 0)
  elseif cell.kind == "draw" then
    node = cc.DrawNode:create()
    node:drawSolidRect({ x = x, y = 0 }, { x = x + CELL, y = CELL }, { r = 1, g = 0, b = 0, a = 0.5 })
  else
    -- A sprite without a texture draws opaque white texels over its rectangle.
    node = cc.Sprite:create()
    node:setTextureRect({ x = 0, y = 0, width = CELL, height = CELL })
    node:setPosition(x + CELL / 2, CELL / 2)
    node:setColor({ r = 255, g = 0, b = 0 })
    node:setOpacity(128)
    -- Non-premultiplied factors for the white texels: red 1, alpha 0.5.
    node:setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
  end
  if cell.blend then
    local results = { n = select("#", node:setBlendFunc(cell.blend[1], cell.blend[2])) }
    t.equal(results.n, 0, "cell " .. i .. ": the two-number form answers nothing")
  elseif cell.table then
    t.check(node:setBlendFunc(cell.table) == node, "cell " .. i .. ": the table form answers the node")
  end
  scene:addChild(node)
end

local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

t.at_frames({
  [3] = function()
    local shot = shots.last
    for i, cell in ipairs(cells) do
      local x, y = (i - 1) * CELL + CELL / 2, CELL / 2
      local p = (y * W + x) * 4
      local r, g, b = shot[p + 1], shot[p + 2], shot[p + 3]
      t.later(math.abs(r - cell.expect) <= 2 and g == 0 and b == 0,
              string.format("cell %d (%s): got %d %d %d, expected red %d", i, cell.kind, r, g, b, cell.expect))
    end
    t.done()
  end,
})
