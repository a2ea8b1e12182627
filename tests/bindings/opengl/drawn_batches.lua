-- luarun.drawnBatches() on the second frame (run with --frames 3): every triangle batch the
-- first frame drew, whichever node drew it. A red colour layer (a quad of no texture), a sprite (a quad of its
-- texture, with its blend function) and a reversed-bar progress timer (a strip of two pieces,
-- in its node's space) give three batches in drawing order.
local t = require("harness")
local check = t.later

if not t.gl_view(64, 64) then return end

local scene = cc.Scene:create()
local layer = cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 16, 8)
scene:addChild(layer)
local sprite = cc.Sprite:create("../services/fixtures/hero.png")
sprite:setPosition(32, 32)
sprite:setBlendFunc(770, 771)
scene:addChild(sprite)
local bar = cc.ProgressTimer:create(cc.Sprite:create("../services/fixtures/hero.png"))
bar:setType(1)
bar:setMidpoint({ x = 0, y = 0.5 })
bar:setBarChangeRate({ x = 1, y = 0 })
bar:setReverseDirection(true)
bar:setPercentage(50)
bar:setPosition(32, 32)
scene:addChild(bar)
cc.Director:getInstance():runWithScene(scene)

local function list(l) return table.concat(l, ",") end

t.at_frames({ [2] = function()
  local b = luarun.drawnBatches()
  check(#b == 3, "three batches, got " .. #b)
  if #b ~= 3 then return t.done() end
  local quad = "0,1,2,2,1,3"
  check(b[1].textureWidth == 0 and #b[1].vertices == 4 and list(b[1].indices) == quad, "the layer: one untextured quad")
  check(list({ b[1].vertices[1][3], b[1].vertices[1][4], b[1].vertices[1][5], b[1].vertices[1][6] }) == "255,0,0,255",
        "the layer's colour in its vertices")
  local x0, x1 = math.huge, -math.huge
  for _, v in ipairs(b[1].vertices) do x0, x1 = math.min(x0, v[1]), math.max(x1, v[1]) end
  check(x0 == 0 and x1 == 16, "the layer's quad in world space: x from 0 to 16")
  check(b[2].texture ~= b[1].texture and b[2].textureWidth == 48 and b[2].textureHeight == 32,
        "the sprite draws from its 48 x 32 texture")
  check(b[2].src == 770 and b[2].dst == 771 and list(b[2].indices) == quad, "the sprite's blend function and quad")
  check(b[3].texture == b[2].texture and #b[3].vertices == 10 and #b[3].indices == 24,
        "the reversed bar: ten strip vertices, eight triangles (four of them empty joins)")
  check(list({ b[3].indices[1], b[3].indices[2], b[3].indices[3], b[3].indices[4], b[3].indices[5], b[3].indices[6] })
        == "0,1,2,2,1,3", "a strip's triangles as GL turns them")
  t.done()
end })
