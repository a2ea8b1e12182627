-- Nine-slice sprites against a small rasteriser of their nine parts, over seeded inputs (run
-- with luarun --frames 18 on the GL context): random cap insets given three ways (before or
-- after the preferred size), with a part of the image, a frame stored turned or one trimmed,
-- preferred sizes, slicing on or off, flips, tints, fades and the gray state. The image is a
-- gradient (red 4 u, green 4 v at texel coordinate u across, v down), so each drawn pixel tells
-- which point of the texture it shows; the model maps every pixel back through the parts and
-- compares.

local t = require("harness")
local seeded = require("seeded")

local SIZE = 256
if not t.gl_view(SIZE, SIZE) then return end
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local holder = cc.Node:create() -- drawn before the reader
scene:addChild(holder)
local shots = t.read_frames(scene, SIZE, SIZE)

local IMAGE, SIDE = "fixtures/gradient.png", 64
-- A frame of the same image stored a quarter turn round: shown 40 x 24, held in the texture's
-- texels x 8..32, y 4..44.
cc.SpriteFrameCache:getInstance():addSpriteFrames("fixtures/frames.plist")
local TURNED = "turned.png"
-- A frame trimmed of its empty border: 30 x 20 from texel (20, 30), lying 7 from the left and
-- 4 from the top of its 40 x 26 image.
local TRIMMED = "trimmed.png"
local SLOTS = { { 64, 64 }, { 192, 64 }, { 64, 192 }, { 192, 192 } }

-- One random sprite: its insets, how they are given, its size and looks.
local function random_case(g, seed)
  local c = { seed = seed, form = (seed - 1) % 7 + 1, scale9 = g.chance(0.8), flipX = g.chance(0.3),
              flipY = g.chance(0.3), gray = g.chance(0.25), sizeFirst = g.chance(0.5) }
  -- A tint on some of the plain ones: every part takes the sprite's colour.
  if not c.gray and g.chance(0.4) then c.tint = { r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) } end
  -- Turning the cascade off takes the tint from the parts until the colour changes again.
  c.untinted = c.tint and g.chance(0.4)
  -- Faded out: nothing shows, unless the opacity cascade is then disabled.
  c.faded = g.chance(0.2)
  c.unfaded = c.faded and g.chance(0.5)
  c.iw, c.ih = SIDE, SIDE
  if c.form == 5 then c.iw, c.ih = 40, 24 end
  if c.form == 6 then c.iw, c.ih = 40, 30 end
  if c.form == 7 then c.iw, c.ih = 40, 26 end
  if c.form == 4 then
    c.l, c.t, c.cw, c.ch = 0, 0, 0, 0
  else
    c.l, c.t = g.int(1, math.floor(c.iw / 2) - 4), g.int(1, math.floor(c.ih / 2) - 4)
    c.cw, c.ch = g.int(2, c.iw - c.l - 2), g.int(2, c.ih - c.t - 2)
  end
  c.w = g.int(44, 120)
  c.h = g.int(44, 120)
  if c.form ~= 4 then
    c.w = math.max(c.w, c.iw - c.cw + 2)
    c.h = math.max(c.h, c.ih - c.ch + 2)
  end
  return c
end

local function make(c)
  local caps = { x = c.l, y = c.t, width = c.cw, height = c.ch }
  local s
  if c.form == 1 then
    s = ccui.Scale9Sprite:create(IMAGE, { x = 0, y = 0, width = 0, height = 0 }, caps)
  elseif c.form == 5 then
    s = ccui.Scale9Sprite:createWithSpriteFrameName(TURNED, caps)
  elseif c.form == 7 then
    s = ccui.Scale9Sprite:createWithSpriteFrameName(TRIMMED, caps)
  elseif c.form == 6 then
    s = ccui.Scale9Sprite:create(IMAGE, { x = 8, y = 12, width = 40, height = 30 }, caps)
  else
    s = ccui.Scale9Sprite:create(IMAGE)
  end
  -- New insets keep the size asked for before.
  if c.sizeFirst then s:setPreferredSize({ width = c.w, height = c.h }) end
  if c.form == 2 then
    s:setCapInsets(caps)
  elseif c.form == 3 then
    s:setInsetLeft(c.l)
    s:setInsetTop(c.t)
    s:setInsetRight(c.iw - c.l - c.cw)
    s:setInsetBottom(c.ih - c.t - c.ch)
  end
  if not c.sizeFirst then s:setPreferredSize({ width = c.w, height = c.h }) end
  s:setScale9Enabled(c.scale9)
  s:setFlippedX(c.flipX)
  s:setFlippedY(c.flipY)
  s:setState(c.gray and 1 or 0)
  if c.tint then s:setColor(c.tint) end
  if c.untinted then s:disableCascadeColor() end
  if c.faded then s:setOpacity(0) end
  if c.unfaded then s:disableCascadeOpacity() end
  return s
end

-- What a script reads back.
local function check_reads(c, s)
  local what = "seed " .. c.seed
  t.close(s:getOriginalSize(), { width = c.iw, height = c.ih }, what .. ": original size")
  t.close(s:getPreferredSize(), { width = c.w, height = c.h }, what .. ": preferred size")
  t.close(s:getContentSize(), { width = c.w, height = c.h }, what .. ": content size")
  t.close(s:getCapInsets(), { x = c.l, y = c.t, width = c.cw, height = c.ch }, what .. ": cap insets")
  if c.form ~= 4 then
    t.close({ s:getInsetLeft(), s:getInsetTop(), s:getInsetRight(), s:getInsetBottom() },
      { c.l, c.t, c.iw - c.l - c.cw, c.ih - c.t - c.ch }, what .. ": insets")
  end
  t.equal(s:isScale9Enabled(), c.scale9, what .. ": slicing")
  t.equal(s:isFlippedX(), c.flipX, what .. ": flipped x")
  t.equal(s:isFlippedY(), c.flipY, what .. ": flipped y")
end

-- The image point shown at (x, y) of the drawn size, y from the top: three spans on each axis,
-- the outer two at the image's own size and the middle stretched; without slicing one span.
local function span(pos, size, first, middle, whole)
  local last = whole - first - middle
  if pos <= first then return pos end
  if pos >= size - last then return whole - (size - pos) end
  return first + (pos - first) * middle / (size - first - last)
end

local function model_pixel(c, x, y)
  local u, v
  if not c.scale9 then
    u, v = x * c.iw / c.w, y * c.ih / c.h
  else
    local l, tp, cw, ch = c.l, c.t, c.cw, c.ch
    if c.form == 4 then l, tp, cw, ch = SIDE / 3, SIDE / 3, SIDE / 3, SIDE / 3 end
    u, v = span(x, c.w, l, cw, c.iw), span(y, c.h, tp, ch, c.ih)
  end
  -- The turned frame: its left edge runs down the texture from texel (32, 4), its bottom
  -- edge from (8, 4).
  if c.form == 5 then u, v = 8 + (c.ih - v), 4 + u end
  -- A part of the image: 40 x 30 from texel (8, 12).
  if c.form == 6 then u, v = 8 + u, 12 + v end
  if c.form == 7 then
    if u < 7 or u > 37 or v < 4 or v > 24 then return nil end
    u, v = 20 + u - 7, 30 + v - 4
  end
  local function shade(p) return math.max(2, math.min(254, 4 * p)) end
  local r, g, b = shade(u), shade(v), 128
  if c.gray then
    local l = 0.2126 * r + 0.7152 * g + 0.0722 * b
    r, g, b = l, l, l
  end
  if c.tint and not c.untinted then r, g, b = r * c.tint.r / 255, g * c.tint.g / 255, b * c.tint.b / 255 end
  if c.faded and not c.unfaded then r, g, b = 0, 0, 0 end
  return r, g, b
end

local function check_pixels(c, shot, cx, cy, g)
  local x0, y0 = cx - c.w / 2, cy - c.h / 2
  for i = 1, 80 do
    -- Pixel centres at least 1.5 from the drawn edges.
    local px = g.int(math.ceil(x0 + 1), math.floor(x0 + c.w - 2))
    local py = g.int(math.ceil(y0 + 1), math.floor(y0 + c.h - 2))
    local lx, ly = px + 0.5 - x0, c.h - (py + 0.5 - y0)
    if c.flipX then lx = c.w - lx end
    if c.flipY then ly = c.h - ly end
    local r, gg, b = model_pixel(c, lx, ly)
    -- Outside a trimmed frame's part nothing is drawn; pixels astride its edge are left out.
    local astride = false
    for _, d in ipairs({ { -1.5, 0 }, { 1.5, 0 }, { 0, -1.5 }, { 0, 1.5 } }) do
      if (model_pixel(c, lx + d[1], ly + d[2]) == nil) ~= (r == nil) then astride = true end
    end
    if r == nil then r, gg, b = 0, 0, 0 end
    local k = (py * SIZE + px) * 4
    local got = { shot[k + 1], shot[k + 2], shot[k + 3] }
    if not astride and (math.abs(got[1] - r) > 6 or math.abs(got[2] - gg) > 6 or math.abs(got[3] - b) > 6) then
      error(string.format("seed %d (form %d, insets %d %d %d %d, size %dx%d, slicing %s, flips %s %s, gray %s):"
                            .. " pixel (%d, %d) at (%.1f, %.1f) from the top left is %d,%d,%d, model %.0f,%.0f,%.0f",
                          c.seed, c.form, c.l, c.t, c.cw, c.ch, c.w, c.h, tostring(c.scale9),
                          tostring(c.flipX), tostring(c.flipY), tostring(c.gray), px, py, lx, ly,
                          got[1], got[2], got[3], r, gg, b))
    end
  end
end

local batches, placed = 8, {}
local steps = {}
for k = 1, batches do
  local drawFrame = 2 * k
  steps[drawFrame] = function()
    placed = {}
    for i, slot in ipairs(SLOTS) do
      local seed = (k - 1) * #SLOTS + i
      local g = seeded.generator(seed)
      local c = random_case(g, seed)
      local s = make(c)
      check_reads(c, s)
      s:setPosition(slot[1], slot[2])
      holder:addChild(s)
      placed[i] = { c = c, s = s, g = g }
    end
  end
  steps[drawFrame + 1] = function()
    local shot = shots[drawFrame]
    t.check(shot ~= nil, "frame " .. drawFrame .. " read")
    for i, slot in ipairs(SLOTS) do
      local p = placed[i]
      check_pixels(p.c, shot, slot[1], slot[2], p.g)
      p.s:removeFromParent()
    end
    if k == batches then t.done() end
  end
end
t.at_frames(steps)
