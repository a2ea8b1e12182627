-- What TrueType labels with a shadow, a text colour and a node colour draw, against a model made
-- from a plain copy of the same label drawn beside it: where the plain copy is fully covered the
-- label shows its text colour tinted by the node colour; where it is clear but the plain copy
-- moved by the shadow's offset is covered, the shadow's colour; where both are clear, nothing.
-- Half the labels sit under a parent that cascades its colour: it tints both; the others under
-- one of another colour that does not. The label's opacity fades both over what lies below. The
-- last row holds system-font labels without a shadow. Pixels at the glyphs' soft edges are left
-- out.

local t = require("harness")
local seeded = require("seeded")

local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local W, H, CW, CH = 480, 400, 120, 80
if not t.gl_view(W, H) then return end
local director = cc.Director:getInstance()
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()

local function colour(g)
  local c = { r = 0, g = 0, b = 0, a = 255 }
  for _, k in ipairs({ "r", "g", "b" }) do c[k] = g.pick({ 0, 64, 128, 255 }) end
  return c
end

local pairs_ = {}
for n = 0, 9 do
  local g = seeded.generator(500 + n)
  local text = g.pick({ "Hb", "MW", "ok!", "TI", "Lz" })
  local size = g.int(22, 34)
  local case = { seed = 500 + n, dx = g.int(-4, 4), dy = g.int(-4, 4), shadow = colour(g), text_colour = colour(g),
                 node = colour(g), opacity = g.pick({ 255, 128 }) }
  case.parent = n % 2 == 1 and colour(g) or { r = 255, g = 255, b = 255 }
  case.text_colour.r = 255 -- keep the text apart from a black ground
  local x, y = n % 2 * 2 * CW, math.floor(n / 2) * CH
  local system = n >= 8
  local function make()
    if system then return cc.Label:createWithSystemFont(text, "DejaVu Sans", size) end
    return cc.Label:createWithTTF(text, FONT, size)
  end
  local plain, label = make(), make()
  local parent = cc.Node:create()
  -- a parent that does not cascade its colour tints neither the text nor the shadow
  parent:setCascadeColorEnabled(n % 2 == 1)
  parent:setColor(n % 2 == 1 and case.parent or { r = 64, g = 128, b = 255 })
  scene:addChild(parent)
  for i, l in ipairs({ plain, label }) do
    l:setAnchorPoint({ x = 0, y = 0 })
    l:setPosition(x + (i - 1) * CW + 10, y + 10)
    if i == 1 then scene:addChild(l) else parent:addChild(l) end
  end
  label:setOpacity(case.opacity)
  label:setTextColor(case.text_colour)
  label:setColor({ r = case.node.r, g = case.node.g, b = case.node.b })
  if system then
    case.dx, case.dy, case.shadow = 0, 0, { r = 0, g = 0, b = 0, a = 255 } -- none drawn
  else
    label:enableShadow(case.shadow, { width = case.dx, height = case.dy }, 0)
  end
  case.x, case.y = x, y
  pairs_[#pairs_ + 1] = case
end

local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)
t.at_frames({
  [3] = function()
    local shot = shots.last
    for _, c in ipairs(pairs_) do
      local function plain(px, py)
        if px < c.x or px >= c.x + CW or py < c.y or py >= c.y + CH then return 0 end
        return shot[(py * W + px) * 4 + 1]
      end
      local o = c.opacity / 255
      local text, shadow = {}, {}
      for i, k in ipairs({ "r", "g", "b" }) do
        shadow[i] = c.shadow[k] * c.parent[k] / 255 * o
        text[i] = c.text_colour[k] * c.node[k] / 255 * c.parent[k] / 255 * o
      end
      local function over(top, below)
        local m = {}
        for i = 1, 3 do m[i] = math.floor(top[i] + below[i] * (1 - o) + 0.5) end
        return m
      end
      local black = { 0, 0, 0 }
      local covered = 0
      local bad, first = t.shot_differences(shot, W, function(px, py)
        local a = plain(px - CW, py)
        local s = plain(px - CW - c.dx, py - c.dy)
        if s ~= 0 and s ~= 255 or a ~= 0 and a ~= 255 then return nil end
        local below = s == 255 and over(shadow, black) or black
        if a == 255 then
          covered = covered + 1
          return over(text, below)
        end
        return below
      end, c.x + CW, c.y, c.x + 2 * CW, c.y + CH, 2)
      t.later(covered > 20, string.format("seed %d: the plain label shows (%d pixels)", c.seed, covered))
      t.later(bad == 0, string.format("seed %d text %s node %s parent %s opacity %d shadow %s (offset %d, %d): %d pixels differ, first %s", c.seed, t.describe(c.text_colour), t.describe(c.node), t.describe(c.parent), c.opacity, t.describe(c.shadow), c.dx, c.dy, bad,
                                      tostring(first)))
    end
    t.done()
  end,
})
