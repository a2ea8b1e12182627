-- Sliders drawn at seeded sizes and percents (run with luarun --frames 12 on the GL context),
-- compared pixel by pixel with a model: the bar image stretched over the slider, the progress bar
-- showing the left part of its image up to the percent at the bar's scale, and the ball, at its
-- own size, centred over the bar at the percent's place. Sliced, the progress bar is instead a
-- nine-slice of its image (thirds, or the cap insets given) as wide as the percent's part of
-- the bar. The progress image is a gradient (red 4 u at texel u across, green 4 v down), so a
-- pixel tells which point of it shows.

local t = require("harness")
local seeded = require("seeded")

local SIZE = 256
if not t.gl_view(SIZE, SIZE) then return end
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local holder = cc.Node:create() -- drawn before the reader
scene:addChild(holder)
local shots = t.read_frames(scene, SIZE, SIZE)

local SLOTS = { 35, 95, 155, 215 } -- the sliders' centres, one above the other at x 128
local BALL = 12

local function is_ball(r, g, b) return r > 200 and g < 40 and b < 40 end

local function random_case(g, seed)
  local c = { seed = seed, w = g.int(40, 220), h = g.int(10, 40), percent = g.int(0, 100),
              scale9 = g.chance(0.5), g = g }
  -- Sliced bars taller than their image's two outer thirds, or than the rows outside the
  -- centre of the cap insets given to some of them.
  c.l, c.t, c.cw, c.ch = 64 / 3, 64 / 3, 64 / 3, 64 / 3
  if c.scale9 then
    c.h = g.int(44, 56)
    c.caps = g.chance(0.5) and "setCapInsetProgressBarRebderer" or false
    if c.caps then
      c.l, c.t = g.int(1, 20), g.int(1, 20)
      c.cw, c.ch = g.int(10, 64 - c.l - 2), g.int(10, 64 - c.t - 2)
      c.h = math.max(c.h, 64 - c.ch + 2)
    end
  end
  return c
end

local function make(c)
  local s = ccui.Slider:create()
  s:loadBarTexture("fixtures/bar.png")
  s:loadProgressBarTexture("fixtures/gradient.png")
  s:loadSlidBallTextures("fixtures/ball.png", "", "")
  s:setScale9Enabled(c.scale9)
  if c.caps then s[c.caps](s, { x = c.l, y = c.t, width = c.cw, height = c.ch }) end
  s:ignoreContentAdaptWithSize(false)
  s:setContentSize({ width = c.w, height = c.h })
  s:setPercent(c.percent)
  return s
end

-- The image point shown at x of a drawn length d, sliced: the outer spans of the image (first,
-- and what follows the middle) at its own size, the middle stretched.
local function sliced(x, d, first, middle)
  local last = 64 - first - middle
  if x <= first then return x end
  if x >= d - last then return 64 - (d - x) end
  return first + (x - first) * middle / (d - first - last)
end

local function check(c, s, shot, cy)
  local x0, y0 = 128 - c.w / 2, cy - c.h / 2
  local at = x0 + c.w * c.percent / 100
  local what = string.format("seed %d: slider %dx%d at %d%%%s", c.seed, c.w, c.h, c.percent,
                             c.scale9 and string.format(", sliced by %s %d %d %d %d", tostring(c.caps),
                                                        c.l, c.t, c.cw, c.ch) or "")
  if c.caps then
    t.close(s:getCapInsetsProgressBarRebderer(), { x = c.l, y = c.t, width = c.cw, height = c.ch },
            what .. ": progress bar insets")
  end
  local box = t.pixel_box(shot, SIZE, is_ball, 0, math.floor(cy - 30), SIZE, math.ceil(cy + 30))
  t.check(type(box) == "table", what .. ": no ball drawn")
  local bx, by = (box.x0 + box.x1 + 1) / 2, (box.y0 + box.y1 + 1) / 2
  if math.abs(bx - at) > 1 or math.abs(by - cy) > 1 or box.x1 - box.x0 + 1 ~= BALL then
    error(string.format("%s: ball %d..%d x %d..%d, model centred at %.1f,%.1f", what, box.x0, box.x1,
                        box.y0, box.y1, at, cy))
  end
  local g = c.g
  for i = 1, 60 do
    local px = g.int(math.ceil(x0 + 1), math.floor(x0 + c.w - 2))
    local py = g.int(math.ceil(y0 + 1), math.floor(y0 + c.h - 2))
    local cx = px + 0.5
    local offBall = cx < box.x0 - 1 or cx > box.x1 + 2 or py < box.y0 - 1 or py > box.y1 + 1
    -- A sliced progress bar narrower than its image's outer spans is left out.
    local narrow = c.scale9 and cx < at and at - x0 < 64 - c.cw + 2
    if offBall and math.abs(cx - at) > 1.5 and not narrow then
      local r, gg, b
      if cx < at then
        local u, v = (cx - x0) * 64 / c.w, (c.h - (py + 0.5 - y0)) * 64 / c.h
        if c.scale9 then
          u, v = sliced(cx - x0, at - x0, c.l, c.cw), sliced(c.h - (py + 0.5 - y0), c.h, c.t, c.ch)
        end
        r, gg, b = math.max(2, math.min(254, 4 * u)), math.max(2, math.min(254, 4 * v)), 128
      else
        r, gg, b = 0, 0, 200
      end
      local k = (py * SIZE + px) * 4
      if math.abs(shot[k + 1] - r) > 8 or math.abs(shot[k + 2] - gg) > 8 or math.abs(shot[k + 3] - b) > 8 then
        error(string.format("%s: pixel %d,%d is %d,%d,%d, model %.0f,%.0f,%.0f", what, px, py,
                            shot[k + 1], shot[k + 2], shot[k + 3], r, gg, b))
      end
    end
  end
end

local batches, placed, steps = 5, {}, {}
for k = 1, batches do
  local drawFrame = 2 * k
  steps[drawFrame] = function()
    placed = {}
    for i, cy in ipairs(SLOTS) do
      local seed = (k - 1) * #SLOTS + i
      local c = random_case(seeded.generator(9000 + seed), seed)
      local s = make(c)
      s:setPosition(128, cy)
      holder:addChild(s)
      placed[i] = { c = c, s = s }
    end
  end
  steps[drawFrame + 1] = function()
    for i, cy in ipairs(SLOTS) do
      check(placed[i].c, placed[i].s, shots[drawFrame], cy)
      placed[i].s:removeFromParent()
    end
    if k == batches then t.done() end
  end
end
t.at_frames(steps)
