-- Layers and container nodes against a model of what they draw and where they put their children
-- (luarun --frames 6), over seeded cases, one to a 40-pixel cell of the view:
--   row 0-1: gradient layers of random colours, opacities and vectors, compressed or not, some
--            under a parent that cascades its opacity: the colour of every pixel;
--   row 2:   colour layers resized by changeWidth, changeHeight, changeWidthAndHeight or
--            setContentSize under such parents: the rectangle and its colour;
--   row 3:   rectangle clipping nodes under scaled parents, clipping on or off, some nested;
--   row 4:   stencil clipping nodes of random rectangles, inverted or not, some nested;
--   row 5:   stencil clipping nodes of a translucent sprite under random alpha thresholds.
-- Then parallax children's positions as the parallax node and its parents move, and a
-- multiplexer's shown layer over a random sequence of switches and adds.

local t = require("harness")
local seeded = require("seeded")
local zlib = require("zlib")

local W, H, CELL = 320, 240, 40
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local g = seeded.generator(241)
local scene = cc.Scene:create()
local cells = {} -- each: x, y and expected(i, j) -> {r, g, b} for pixel (i, j) of the cell

local function cell_at(n) return (n % 8) * CELL, math.floor(n / 8) * CELL end
local function colour4() return { r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255), a = g.int(0, 255) } end

-- A parent at the cell's corner that, half the time, cascades a random opacity; answers it and
-- the factor it puts on its children's opacity.
local function parent_at(x, y)
  local p = cc.Node:create()
  p:setPosition(x, y)
  scene:addChild(p)
  if not g.chance(0.5) then return p, 1 end
  local opacity = g.int(0, 255)
  p:setCascadeOpacityEnabled(true)
  p:setOpacity(opacity)
  return p, opacity / 255
end

-- Non-premultiplied alpha over black: each channel times the alpha.
local function over_black(r, gg, b, a) return { r * a, gg * a, b * a } end

-- ---- gradients: the start share at a point runs linearly along the unit vector, from all
-- start at the rectangle's edge behind the vector to all end at its edge ahead when compressed,
-- across the square's diagonal otherwise
local SIZE = 32
for n = 0, 15 do
  local x, y = cell_at(n)
  local start, finish = colour4(), colour4()
  local vector = g.chance(0.3) and { x = g.pick({ -1, 0, 1 }), y = g.pick({ -1, 1 }) } or
                   { x = g.int(-100, 100) / 10, y = g.int(-100, 100) / 10 }
  if vector.x == 0 and vector.y == 0 then vector.x = 1 end
  local compressed = g.chance(0.5)
  local parent, factor = parent_at(x, y)
  -- The start colour is the layer's own colour: a parent cascading its colour tints it.
  local tint = { r = 255, g = 255, b = 255 }
  if g.chance(0.3) then
    tint = { r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) }
    parent:setCascadeColorEnabled(true)
    parent:setColor(tint)
  end
  local layer = cc.LayerGradient:create(start, finish, vector)
  layer:setCompressedInterpolation(compressed)
  layer:changeWidthAndHeight(SIZE, SIZE)
  -- Some change colours, opacities or the vector after the layer was made.
  if g.chance(0.4) then
    local c = colour4()
    start = { r = c.r, g = c.g, b = c.b, a = start.a }
    layer:setStartColor(c)
    finish.a = g.int(0, 255)
    layer:setEndOpacity(finish.a)
  end
  if g.chance(0.4) then
    local c = colour4()
    finish = { r = c.r, g = c.g, b = c.b, a = finish.a }
    layer:setEndColor(c)
    start.a = g.int(0, 255)
    layer:setStartOpacity(start.a)
  end
  if g.chance(0.3) then
    vector = { x = g.int(-100, 100) / 10, y = g.int(1, 100) / 10 }
    layer:setVector(vector)
  end
  if g.chance(0.3) then layer:setOpacity(g.int(0, 255)) end
  local own = layer:getOpacity() / 255
  layer:setPosition(4, 4)
  parent:addChild(layer)
  local c, ux, uy = math.sqrt(2), 0, 0
  local function along()
    local len = math.sqrt(vector.x ^ 2 + vector.y ^ 2)
    ux, uy = vector.x / len, vector.y / len
    if compressed then ux, uy = ux * c / (math.abs(ux) + math.abs(uy)), uy * c / (math.abs(ux) + math.abs(uy)) end
  end
  along()
  local sa, ea = start.a / 255 * own * factor, finish.a / 255 * own * factor
  cells[#cells + 1] = {
    x = x, y = y,
    what = string.format("gradient %d (vector %g,%g, compressed %s)", n, vector.x, vector.y, tostring(compressed)),
    change = function()
      compressed = not compressed
      layer:setCompressedInterpolation(compressed)
      vector = { x = g.int(-100, 100) / 10, y = g.int(-100, -1) / 10 }
      layer:setVector(vector)
      along()
    end,
    expected = function(i, j)
      if i < 4 or j < 4 or i >= 4 + SIZE or j >= 4 + SIZE then return { 0, 0, 0 } end
      local px, py = (i - 4 + 0.5) / SIZE * 2 - 1, (j - 4 + 0.5) / SIZE * 2 - 1
      local k = (c - ux * px - uy * py) / (2 * c)
      local function mix(s, e) return e + (s - e) * k end
      local a = mix(sa, ea)
      return over_black(mix(math.floor(start.r * tint.r / 255), finish.r), mix(math.floor(start.g * tint.g / 255), finish.g),
                        mix(math.floor(start.b * tint.b / 255), finish.b), a)
    end,
  }
end

-- ---- colour layers: the resized rectangle, of the layer's colour and cascaded opacity
local RESIZE = {
  function(l, w, h) l:changeWidth(w) l:changeHeight(h) end,
  function(l, w, h) l:changeWidthAndHeight(w, h) end,
  function(l, w, h) l:setContentSize({ width = w, height = h }) end,
  function(l, w, h) l:changeHeight(h) l:changeWidth(w) end,
}
for n = 16, 23 do
  local x, y = cell_at(n)
  local colour = colour4()
  local parent, factor = parent_at(x, y)
  local layer = cc.LayerColor:create(colour, g.int(1, 40), g.int(1, 40))
  local lx, ly, w, h = g.int(0, 10), g.int(0, 10), g.int(1, 30), g.int(1, 30)
  RESIZE[n % 4 + 1](layer, w, h)
  layer:setPosition(lx, ly)
  parent:addChild(layer)
  local a = colour.a / 255 * factor
  -- A source factor of one (through either form of setBlendFunc) draws the colour unscaled.
  local blend = g.int(1, 3)
  if blend == 2 then layer:setBlendFunc({ src = 1, dst = 771 }) a = 1 end
  if blend == 3 then layer:setBlendFunc(1, 1) a = 1 end
  cells[#cells + 1] = {
    x = x, y = y, what = string.format("colour layer %d (%d,%d %dx%d)", n, lx, ly, w, h),
    change = function()
      w, h = g.int(1, 30), g.int(1, 30)
      RESIZE[(n + 1) % 4 + 1](layer, w, h)
      -- The parent's new opacity reaches the layer only when the parent cascades it.
      local opacity = g.int(0, 255)
      parent:setOpacity(opacity)
      if parent:isCascadeOpacityEnabled() and blend == 1 then a = colour.a / 255 * opacity / 255 end
    end,
    expected = function(i, j)
      if i < lx or j < ly or i >= lx + w or j >= ly + h then return { 0, 0, 0 } end
      return over_black(colour.r, colour.g, colour.b, a)
    end,
  }
end

-- A colour layer filling the cell whose corner lies at (x, y) of its parent's space, scaled by s.
local function filler(parent, x, y, s, colour)
  local layer = cc.LayerColor:create(colour, CELL / s, CELL / s)
  layer:setPosition(x, y)
  parent:addChild(layer)
  return layer
end

-- ---- rectangle clipping: the region, in the clipping node's space, seen through the parents'
-- scale and position
for n = 24, 31 do
  local x, y = cell_at(n)
  local s = g.pick({ 0.5, 1, 2 })
  local unit, L = s == 0.5 and 2 or 1, CELL / s
  local outer = cc.Node:create()
  outer:setPosition(x, y)
  outer:setScale(s)
  scene:addChild(outer)
  local sc = g.pick({ 1, 1, 2 }) -- the clipping node's own scale
  local px, py = unit * g.int(0, L / 4 / unit), unit * g.int(0, L / 4 / unit)
  local function span(p)
    local room = math.floor((L - p) / sc / unit)
    local r = unit * g.int(-math.floor(p / sc / unit), math.floor(room / 2))
    return r, unit * g.int(1, room - r / unit)
  end
  local rx, rw = span(px)
  local ry, rh = span(py)
  local clip = cc.ClippingRectangleNode:create({ x = rx, y = ry, width = rw, height = rh })
  local enabled = g.chance(0.75)
  clip:setClippingEnabled(enabled)
  clip:setPosition(px, py)
  clip:setScale(sc)
  outer:addChild(clip)
  local colour = { r = g.int(60, 255), g = g.int(60, 255), b = g.int(60, 255), a = 255 }
  -- Every other one holds the content in a clipping node of its own region: both clip.
  local content, inner = clip, nil
  if n % 2 == 1 then
    local ix, iw = span(px)
    local iy, ih = span(py)
    inner = { enabled = g.chance(0.75) }
    local nested = cc.ClippingRectangleNode:create({ x = ix, y = iy, width = iw, height = ih })
    nested:setClippingEnabled(inner.enabled)
    clip:addChild(nested)
    content = nested
    inner.x0, inner.y0, inner.x1, inner.y1 = s * (px + sc * ix), s * (py + sc * iy), s * (px + sc * (ix + iw)),
                                             s * (py + sc * (iy + ih))
  end
  filler(content, -px / sc, -py / sc, s * sc, colour)
  local x0, y0, x1, y1 = s * (px + sc * rx), s * (py + sc * ry), s * (px + sc * (rx + rw)), s * (py + sc * (ry + rh))
  cells[#cells + 1] = {
    x = x, y = y,
    change = function()
      if g.chance(0.5) then
        enabled = not enabled
        clip:setClippingEnabled(enabled)
      end
      rx, rw = span(px)
      ry, rh = span(py)
      clip:setClippingRegion({ x = rx, y = ry, width = rw, height = rh })
      x0, y0, x1, y1 = s * (px + sc * rx), s * (py + sc * ry), s * (px + sc * (rx + rw)), s * (py + sc * (ry + rh))
    end,
    what = string.format("clipping rectangle %d (scales %g and %g, at %d,%d, region %d,%d %dx%d, %s)", n, s, sc, px, py,
                         rx, ry, rw, rh, enabled and "on" or "off") .. (inner and (", nested " .. (inner.enabled and "on" or "off")) or ""),
    expected = function(i, j)
      if enabled and (i < x0 or j < y0 or i >= x1 or j >= y1) then return { 0, 0, 0 } end
      if inner and inner.enabled and (i < inner.x0 or j < inner.y0 or i >= inner.x1 or j >= inner.y1) then
        return { 0, 0, 0 }
      end
      return { colour.r, colour.g, colour.b }
    end,
  }
end

-- ---- stencil clipping: the content shows where a stencil rectangle covers it (or, inverted,
-- where none does); a nested clipping node shows only where both let it
-- A stencil of the rectangles (cell pixels) as a node drawn at scale sc; none without any.
local function stencil_of(rects, sc)
  if #rects == 0 then return nil end
  local stencil = cc.DrawNode:create()
  for _, r in ipairs(rects) do
    stencil:drawSolidRect({ x = r[1] / sc, y = r[2] / sc }, { x = (r[1] + r[3]) / sc, y = (r[2] + r[4]) / sc },
                          { r = 1, g = 1, b = 1, a = 1 })
  end
  return stencil
end
local function random_rects()
  local rects = {}
  for _ = 1, g.int(1, 3) do
    local rx, ry = g.int(0, 30), g.int(0, 30)
    rects[#rects + 1] = { rx, ry, g.int(2, CELL - rx), g.int(2, CELL - ry) }
  end
  return rects
end
local function lets_through(rects, inverted, i, j)
  local inside = false
  for _, r in ipairs(rects) do
    if i >= r[1] and j >= r[2] and i < r[1] + r[3] and j < r[2] + r[4] then inside = true end
  end
  return inside ~= inverted
end
for n = 32, 39 do
  local x, y = cell_at(n)
  -- The first has no stencil: nothing is inside it.
  local rects, inverted = n == 32 and {} or random_rects(), g.chance(0.5)
  local sc = g.pick({ 1, 1, 2, 0.5 }) -- the clipping node's scale; its stencil and content drawn to match
  local stencil = stencil_of(rects, sc)
  local clip = stencil and cc.ClippingNode:create(stencil) or cc.ClippingNode:create()
  clip:setInverted(inverted)
  clip:setScale(sc)
  clip:setPosition(x, y)
  scene:addChild(clip)
  local colour = { r = g.int(60, 255), g = g.int(60, 255), b = g.int(60, 255), a = 255 }
  local content, inner = clip, nil
  if n % 2 == 1 then
    inner = { rects = random_rects(), inverted = g.chance(0.5) }
    local nested = cc.ClippingNode:create(stencil_of(inner.rects, sc))
    nested:setInverted(inner.inverted)
    clip:addChild(nested)
    content = nested
  end
  filler(content, 0, 0, sc, colour)
  cells[#cells + 1] = {
    x = x, y = y,
    change = function()
      inverted = not inverted
      clip:setInverted(inverted)
      if #rects > 0 and g.chance(0.5) then
        rects = random_rects()
        clip:setStencil(stencil_of(rects, sc))
      end
    end,
    what = string.format("stencil clipping %d (%d rectangles, scale %g, inverted %s, nested %s)", n, #rects, sc,
                         tostring(inverted), tostring(inner ~= nil)),
    expected = function(i, j)
      local shown = lets_through(rects, inverted, i, j) and (not inner or lets_through(inner.rects, inner.inverted, i, j))
      return shown and { colour.r, colour.g, colour.b } or { 0, 0, 0 }
    end,
  }
end

-- ---- alpha threshold: a stencil sprite of 8 x 8 texels of random alphas, each drawn 4 x 4,
-- lets the content through where its texel's alpha is above the threshold (a threshold of 1
-- draws the whole sprite)
local ALPHAS = { 0, 40, 100, 160, 220, 255 }
local function be32(v)
  return string.char(math.floor(v / 16777216) % 256, math.floor(v / 65536) % 256, math.floor(v / 256) % 256, v % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local alphas, rows = {}, {}
for ty = 0, 7 do -- ty from the top row
  local row = { "\0" }
  alphas[ty] = {}
  for tx = 0, 7 do
    alphas[ty][tx] = g.pick(ALPHAS)
    row[#row + 1] = string.char(255, 255, 255, alphas[ty][tx])
  end
  rows[#rows + 1] = table.concat(row)
end
local path = os.tmpname() .. ".png"
local file = assert(io.open(path, "wb"))
file:write("\137PNG\r\n\26\n" .. chunk("IHDR", be32(8) .. be32(8) .. "\8\6\0\0\0") ..
           chunk("IDAT", zlib.deflate()(table.concat(rows), "finish")) .. chunk("IEND", ""))
file:close()
local texture = director:getTextureCache():addImage(path)
os.remove(path)
t.check(texture ~= nil, "the stencil texture loads")
texture:setAliasTexParameters()
for n = 40, 47 do
  local x, y = cell_at(n)
  local threshold, inverted = g.pick({ 0.1, 0.3, 0.5, 0.7, 0.9, 1 }), g.chance(0.3)
  local stencil = cc.Sprite:createWithTexture(texture)
  stencil:setAnchorPoint({ x = 0, y = 0 })
  stencil:setScale(4)
  stencil:setPosition(4, 4)
  local clip = cc.ClippingNode:create(stencil)
  clip:setAlphaThreshold(threshold)
  clip:setInverted(inverted)
  clip:setPosition(x, y)
  scene:addChild(clip)
  local colour = { r = g.int(60, 255), g = g.int(60, 255), b = g.int(60, 255), a = 255 }
  filler(clip, 0, 0, 1, colour)
  cells[#cells + 1] = {
    change = function()
      threshold = g.pick({ 0.1, 0.3, 0.5, 0.7, 0.9, 1 })
      clip:setAlphaThreshold(threshold)
    end,
    x = x, y = y, what = string.format("alpha threshold %d (%g, inverted %s)", n, threshold, tostring(inverted)),
    expected = function(i, j)
      local inside = i >= 4 and j >= 4 and i < 36 and j < 36
      if inside and threshold < 1 then inside = alphas[7 - math.floor((j - 4) / 4)][math.floor((i - 4) / 4)] > threshold * 255 end
      return inside ~= inverted and { colour.r, colour.g, colour.b } or { 0, 0, 0 }
    end,
  }
end

-- ---- parallax: each child sits at the parallax node's position (its own and its parents')
-- times its ratio, plus its offset, relative to the parallax node
local holder = cc.Node:create()
scene:addChild(holder)
local parallax = cc.ParallaxNode:create()
holder:addChild(parallax)
holder:setPosition(30, -20)
local layers = {}
local function parallax_child()
  local child = cc.Node:create()
  local ratio = { x = g.int(-20, 20) / 10, y = g.int(-20, 20) / 10 }
  local offset = { x = g.int(-50, 50), y = g.int(-50, 50) }
  parallax:addChild(child, #layers, ratio, offset)
  layers[#layers + 1] = { node = child, ratio = ratio, offset = offset }
end
for _ = 1, 6 do parallax_child() end
local function parallax_step(frame)
  local hx, hy = holder:getPosition()
  local px, py = parallax:getPosition()
  local ax, ay = hx + px, hy + py
  -- Children taken out are gone with their last reference.
  local kept = 0
  for _, l in ipairs(layers) do kept = kept + (l.gone and 0 or 1) end
  t.later(parallax:getChildrenCount() == kept,
          string.format("frame %d: %d parallax children, want %d", frame, parallax:getChildrenCount(), kept))
  for i, l in ipairs(layers) do
    if l.gone then goto next end
    local cx, cy = l.node:getPosition()
    local wx, wy = -ax + ax * l.ratio.x + l.offset.x, -ay + ay * l.ratio.y + l.offset.y
    t.later(t.near(cx, wx, 1e-3) and t.near(cy, wy, 1e-3),
            string.format("frame %d parallax child %d at %g,%g, want %g,%g", frame, i, cx, cy, wx, wy))
    ::next::
  end
  -- A child added where the node stands still takes its place from the start; then moves for
  -- the next frame: the node, its parent, or both.
  if frame == 2 or g.chance(0.3) then parallax_child() end
  local out = layers[g.int(1, #layers)]
  if not out.gone and g.chance(0.5) then
    out.gone = true
    if g.chance(0.5) then out.node:removeFromParent() else parallax:removeChild(out.node, true) end
  end
  if frame == 2 then return end
  if g.chance(0.7) then parallax:setPosition(g.int(-100, 100), g.int(-100, 100)) end
  if g.chance(0.5) then holder:setPosition(g.int(-100, 100), g.int(-100, 100)) end
end

-- ---- the multiplexer: one shown layer, the layer of the index switched to; a layer released by
-- switchToAndReleaseMe is no longer the multiplexer's to show
do
  local first = cc.Layer:create()
  local m = cc.LayerMultiplex:create(first)
  local model, shown = { first }, 1
  for step = 1, 40 do
    local op = g.int(1, 3)
    local what
    if op == 1 then
      local l = cc.Layer:create()
      m:addLayer(l)
      model[#model + 1] = l
      what = "addLayer"
    else
      local index = g.int(0, #model - 1)
      if op == 2 then
        m:switchTo(index)
        what = "switchTo " .. index
      else
        m:switchToAndReleaseMe(index)
        if shown ~= index + 1 and model[shown] then model[shown] = false end
        what = "switchToAndReleaseMe " .. index
      end
      shown = index + 1
    end
    local want = model[shown]
    local children = m:getChildren()
    t.check(#children == (want and 1 or 0) and (not want or children[1] == want),
            string.format("multiplexer step %d (%s): %d children, want %s", step, what, #children,
                          want and "layer " .. shown or "none"))
    for k, l in ipairs(model) do
      if l and k ~= shown then t.check(l:getParent() == nil, string.format("step %d: layer %d not shown", step, k)) end
    end
  end
end

local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local function compare(shot, when)
  for _, cell in ipairs(cells) do
    local wrong, first = 0, nil
    for j = 0, CELL - 1 do
      for i = 0, CELL - 1 do
        local k = ((cell.y + j) * W + cell.x + i) * 4
        local got, want = { shot[k + 1], shot[k + 2], shot[k + 3] }, cell.expected(i, j)
        if not t.same(got, want, 3) then
          wrong = wrong + 1
          first = first or string.format("(%d,%d) got %d,%d,%d want %.1f,%.1f,%.1f", i, j, got[1], got[2], got[3],
                                          want[1], want[2], want[3])
        end
      end
    end
    t.later(wrong == 0, string.format("%s%s: %d pixels wrong, first %s", when, cell.what, wrong, tostring(first)))
  end
end

t.at_frames({
  [2] = function() parallax_step(2) end,
  [3] = function()
    parallax_step(3)
    compare(shots.last, "")
    -- Each cell changes: the frames drawn after show the change.
    for _, cell in ipairs(cells) do cell.change() end
  end,
  [4] = function() parallax_step(4) end,
  [5] = function()
    parallax_step(5)
    compare(shots.last, "after the changes, ")
    t.done()
  end,
})
