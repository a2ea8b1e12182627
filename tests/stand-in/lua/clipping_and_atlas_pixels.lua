-- Clipping nodes and atlas nodes against a small rasteriser, over seeded frames (luarun --frames
-- 18). Each frame the view is rebuilt as 32 x 32 cells. In the middle three rows every cell holds
-- a clipping node: by rectangle (enabled or not), or by stencil (inverted or not), the stencil
-- placed in the node's space and made of opaque or fully transparent coloured layers or draw node
-- rectangles, or of a sprite (at any opacity) whose texels' alpha grows column by column under a
-- random alpha threshold, or hidden, or absent. Its children, at random local Z orders, are
-- coloured layers and at times a nested clipping node of either kind with layers of its own; a
-- layer shows where every clipping node above it lets it through. The top row keeps its clipping
-- nodes, an atlas label and a tile map atlas over the frames and changes them a step at a time.
-- The bottom row holds atlas labels in random colours and opacities (some given a half
-- transparent copy of their texture) and tile map atlases from random TGA maps with tiles set
-- afterwards, both cut from a character map whose every texel has its own colour, some drawing
-- fewer quads than they have. The frame after, every pixel must be the model's.

local t = require("harness")
local seeded = require("seeded")
local zlib = require("zlib")

local W, H, CELL = 256, 160, 32
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local rnd = seeded.generator(4105)

-- ---- images written for the test

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local function png(w, h, channels, texel)
  local rows = {}
  for y = 0, h - 1 do
    local row = { "\0" }
    for x = 0, w - 1 do row[#row + 1] = string.char(unpack(texel(x, y))) end
    rows[#rows + 1] = table.concat(row)
  end
  local path = os.tmpname() .. ".png"
  local file = assert(io.open(path, "wb"))
  file:write("\137PNG\r\n\26\n" .. chunk("IHDR", be32(w) .. be32(h) .. "\8" .. (channels == 4 and "\6" or "\2") .. "\0\0\0") ..
             chunk("IDAT", zlib.deflate()(table.concat(rows), "finish")) .. chunk("IEND", ""))
  file:close()
  return path
end

-- The stencil sprite: 16 x 16 white texels whose alpha is 17 times their column.
local SPRITE = 16
local alpha_path = png(SPRITE, SPRITE, 4, function(x) return { 255, 255, 255, 17 * x } end)
-- The character map: items of 6 x 5 texels, five to a row, three rows ('0' to '>'); the texel at
-- (x, y) (y from the top row) has the colour (8x + 4, 16y + 8, 200).
local IW, IH, PER_ROW, ITEMS = 6, 5, 5, 15
local function map_texel(x, y) return { 8 * x + 4, 16 * y + 8, 200 } end
local map_path = png(IW * PER_ROW, IH * 3, 3, map_texel)
-- The same map half transparent: premultiplied when loaded, so a label given it draws blended for
-- premultiplied texels, whichever texture it was made with.
local half_path = png(IW * PER_ROW, IH * 3, 4, function(x, y)
  local c = map_texel(x, y)
  return { c[1], c[2], c[3], 128 }
end)

-- ---- building a frame, with its model

local palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 255 }, { 128, 64, 32 } }
local thresholds = { 0.1, 0.45, 0.7, 0.95 }

local holder = cc.Node:create()
scene:addChild(holder)
-- The clipping nodes kept over the frames, drawn before the reader too.
local kept_holder = cc.Node:create()
scene:addChild(kept_holder)
local shots = t.read_frames(scene, W, H)

-- The model: painted[y][x] of the whole view, black where nothing is drawn.
local painted
local function paint(x, y, w, h, colour, visible)
  for j = y, y + h - 1 do
    for i = x, x + w - 1 do
      if visible(i, j) then painted[j][i] = colour end
    end
  end
end

-- A random rectangle within the cell at (cx, cy), as { x, y, w, h } in view points.
local function rect_in(cx, cy)
  local w, h = rnd.int(1, 20), rnd.int(1, 20)
  return { cx + rnd.int(0, CELL - w), cy + rnd.int(0, CELL - h), w, h }
end

-- A coloured layer covering r (view points) under a parent placed at (px, py).
local function layer(r, colour, opacity, px, py)
  local l = cc.LayerColor:create({ r = colour[1], g = colour[2], b = colour[3], a = opacity }, r[3], r[4])
  l:setPosition(r[1] - px, r[2] - py)
  return l
end

-- A clipping node at (x, y) of the view under a parent at (px, py): by stencil or by rectangle;
-- answers the node and whether a view point passes it.
local function clipping(cx, cy, x, y, px, py)
  if rnd.chance(0.35) then
    local r = rect_in(cx, cy)
    local clip = cc.ClippingRectangleNode:create({ x = r[1] - x, y = r[2] - y, width = r[3], height = r[4] })
    clip:setPosition(x - px, y - py)
    local enabled = rnd.chance(0.8)
    if not enabled then clip:setClippingEnabled(false) end
    return clip, function(i, j)
      return not enabled or (i >= r[1] and i < r[1] + r[3] and j >= r[2] and j < r[2] + r[4])
    end
  end
  local stencil = cc.Node:create()
  -- The stencil has a place of its own in the clipping node's space.
  local ox, oy = rnd.int(-3, 3), rnd.int(-3, 3)
  stencil:setPosition(ox, oy)
  local clip = cc.ClippingNode:create(stencil)
  clip:setPosition(x - px, y - py)
  local inverted = rnd.chance(0.5)
  clip:setInverted(inverted)
  local inside
  if rnd.chance(0.1) then
    -- A hidden stencil, or none at all, marks nothing.
    if rnd.chance(0.5) then stencil:setVisible(false) else clip:setStencil(nil) end
    inside = function() return false end
  elseif rnd.chance(0.5) then
    -- Coloured layers or rectangles of a draw node, some fully transparent: at the threshold 1
    -- every one of them counts.
    local shapes = {}
    local drawn = rnd.chance(0.3) and cc.DrawNode:create()
    if drawn then stencil:addChild(drawn) end
    for k = 1, rnd.int(1, 2) do
      local r = rect_in(cx, cy)
      shapes[k] = r
      local alpha = rnd.chance(0.3) and 0 or 255
      if drawn then
        local c = rnd.pick(palette)
        local ax, ay = r[1] - x - ox, r[2] - y - oy
        drawn:drawSolidRect({ x = ax, y = ay }, { x = ax + r[3], y = ay + r[4] },
          { r = c[1] / 255, g = c[2] / 255, b = c[3] / 255, a = alpha / 255 })
      else
        stencil:addChild(layer(r, rnd.pick(palette), alpha, x + ox, y + oy))
      end
    end
    inside = function(i, j)
      for _, r in ipairs(shapes) do
        if i >= r[1] and i < r[1] + r[3] and j >= r[2] and j < r[2] + r[4] then return true end
      end
      return false
    end
  else
    local sx, sy = cx + rnd.int(0, CELL - SPRITE), cy + rnd.int(0, CELL - SPRITE)
    local sprite = cc.Sprite:create(alpha_path)
    sprite:setAnchorPoint(0, 0)
    sprite:setPosition(sx - x - ox, sy - y - oy)
    -- Only the texels' alpha counts, not the sprite's opacity.
    sprite:setOpacity(rnd.pick({ 255, 255, 100, 0 }))
    stencil:addChild(sprite)
    local threshold = 1
    if rnd.chance(0.7) then
      threshold = rnd.pick(thresholds)
      clip:setAlphaThreshold(threshold)
    end
    inside = function(i, j)
      if i < sx or i >= sx + SPRITE or j < sy or j >= sy + SPRITE then return false end
      return threshold >= 1 or 17 * (i - sx) / 255 > threshold
    end
  end
  return clip, function(i, j) return inside(i, j) ~= inverted end
end

-- Children drawn by local z order, then in the order they were added.
local function by_z(list)
  for k, item in ipairs(list) do item.order = k end
  table.sort(list, function(a, b)
    if a.z ~= b.z then return a.z < b.z end
    return a.order < b.order
  end)
  return list
end

local function clipping_cell(cx, cy)
  local x, y = cx + rnd.int(0, 8), cy + rnd.int(0, 8)
  local outer, pass_outer = clipping(cx, cy, x, y, 0, 0)
  holder:addChild(outer)
  local nested, drawn = false, {}
  for _ = 1, rnd.int(1, 4) do
    local z = rnd.int(-1, 1)
    if not nested and rnd.chance(0.4) then
      nested = true
      local nx, ny = x + rnd.int(0, 6), y + rnd.int(0, 6)
      local inner, pass_inner = clipping(cx, cy, nx, ny, x, y)
      outer:addChild(inner, z)
      local both = function(i, j) return pass_outer(i, j) and pass_inner(i, j) end
      local layers = {}
      for _ = 1, rnd.int(1, 2) do
        local r, colour = rect_in(cx, cy), rnd.pick(palette)
        inner:addChild(layer(r, colour, 255, nx, ny))
        layers[#layers + 1] = { r = r, colour = colour, pass = both }
      end
      drawn[#drawn + 1] = { z = z, layers = layers }
    else
      local r, colour = rect_in(cx, cy), rnd.pick(palette)
      outer:addChild(layer(r, colour, 255, x, y), z)
      drawn[#drawn + 1] = { z = z, layers = { { r = r, colour = colour, pass = pass_outer } } }
    end
  end
  for _, child in ipairs(by_z(drawn)) do
    for _, l in ipairs(child.layers) do paint(l.r[1], l.r[2], l.r[3], l.r[4], l.colour, l.pass) end
  end
end

-- The item of the character map drawn with its lower left corner at (x, y), each texel's colour
-- scaled by f.
local function paint_item(x, y, item, f)
  local u, v = (item % PER_ROW) * IW, math.floor(item / PER_ROW) * IH
  for j = 0, IH - 1 do
    for i = 0, IW - 1 do
      local c = map_texel(u + i, v + IH - 1 - j)
      painted[y + j][x + i] = { c[1] * f[1], c[2] * f[2], c[3] * f[3] }
    end
  end
end

-- Atlas labels: a quad of IW x IH points per character, the item's texels upright, each texel's
-- colour scaled by the label's colour and opacity.
local function atlas_cell(cx, cy)
  for row = 0, 2 do
    local text = {}
    for k = 1, rnd.int(1, 5) do text[k] = string.char(48 + rnd.int(0, ITEMS - 1)) end
    text = table.concat(text)
    local label = cc.LabelAtlas:_create(text, map_path, IW, IH, 48)
    local colour = rnd.pick(palette)
    local opacity = rnd.pick({ 255, 255, 128 })
    label:setColor({ r = colour[1], g = colour[2], b = colour[3] })
    label:setOpacity(opacity)
    local alpha = 1
    if rnd.chance(0.3) then
      label:setTexture(director:getTextureCache():addImage(half_path))
      alpha = 128 / 255
    end
    local quads = #text
    if rnd.chance(0.3) then
      quads = rnd.int(0, #text)
      label:setQuadsToDraw(quads)
    end
    local x, y = cx + rnd.int(0, CELL - IW * 5), cy + row * 10 + rnd.int(0, 4)
    label:setPosition(x, y)
    holder:addChild(label)
    local f = {}
    for n = 1, 3 do f[n] = colour[n] / 255 * opacity / 255 * alpha end
    for k = 1, quads do paint_item(x + (k - 1) * IW, y, text:byte(k) - 48, f) end
  end
end

-- Tile map atlases: a TGA map of up to 5 x 6 cells (stored bottom row first) whose red values
-- name items of the character map, 0 an empty cell. The cell at (x, y) draws its item at
-- (x * IW, y * IH); its quads are counted column by column, so a smaller quad count keeps the
-- first columns. A tile set where the map is empty is refused.
local function le16(n) return string.char(n % 256, math.floor(n / 256)) end
local function tile_cell(cx, cy)
  local mw, mh = rnd.int(1, 5), rnd.int(1, 6)
  local tiles, bytes = {}, {}
  for y = 0, mh - 1 do
    tiles[y] = {}
    for x = 0, mw - 1 do
      local r = rnd.chance(0.25) and 0 or rnd.int(1, ITEMS - 1)
      tiles[y][x] = { r, rnd.int(0, 255), rnd.int(0, 255) }
      bytes[#bytes + 1] = string.char(tiles[y][x][3], tiles[y][x][2], r)
    end
  end
  local tga = os.tmpname() .. ".tga"
  local file = assert(io.open(tga, "wb"))
  file:write(string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0), le16(mw), le16(mh), string.char(24, 0), table.concat(bytes))
  file:close()
  local atlas = cc.TileMapAtlas:create(map_path, tga, IW, IH)
  os.remove(tga)
  local x0, y0 = cx + rnd.int(0, CELL - IW * mw), cy + rnd.int(0, CELL - IH * mh)
  atlas:setPosition(x0, y0)
  holder:addChild(atlas)
  for _ = 1, rnd.int(0, 3) do
    local x, y, r = rnd.int(0, mw - 1), rnd.int(0, mh - 1), rnd.int(1, ITEMS - 1)
    local tile = { rnd.int(1, ITEMS - 1), rnd.int(0, 255), rnd.int(0, 255) }
    atlas:setTile({ r = tile[1], g = tile[2], b = tile[3] }, { x = x, y = y })
    if tiles[y][x][1] ~= 0 then tiles[y][x] = tile end
  end
  for y = 0, mh - 1 do
    for x = 0, mw - 1 do
      local got, want = atlas:getTileAt({ x = x, y = y }), tiles[y][x]
      t.later(got.r == want[1] and got.g == want[2] and got.b == want[3],
        string.format("tile (%d, %d) of a %d x %d map: %d %d %d, model %d %d %d", x, y, mw, mh, got.r, got.g, got.b, unpack(want)))
    end
  end
  local order = {}
  for x = 0, mw - 1 do
    for y = 0, mh - 1 do
      if tiles[y][x][1] ~= 0 then order[#order + 1] = { x, y } end
    end
  end
  local quads = #order
  if quads > 0 and rnd.chance(0.3) then
    quads = rnd.int(0, quads)
    atlas:setQuadsToDraw(quads)
  end
  for k = 1, quads do
    local x, y = order[k][1], order[k][2]
    paint_item(x0 + x * IW, y0 + y * IH, tiles[y][x][1], { 1, 1, 1 })
  end
end

-- ---- clipping nodes kept over the frames (the top row), a few things changed each frame:
-- inverted, the alpha threshold (a sprite stencil counts whole again at 1), the stencil replaced,
-- moved or hidden, layers added and removed.
local kept = {}
local function new_stencil(c)
  local stencil = cc.Node:create()
  c.shapes, c.sprite = {}, nil
  if rnd.chance(0.5) then
    for k = 1, rnd.int(1, 2) do
      local w, h = rnd.int(2, 20), rnd.int(2, 20)
      local r = { rnd.int(-4, 24 - w), rnd.int(-4, 24 - h), w, h }
      c.shapes[k] = r
      stencil:addChild(layer(r, rnd.pick(palette), 255, 0, 0))
    end
  else
    c.sprite = { rnd.int(-4, 8), rnd.int(-4, 8) }
    local sprite = cc.Sprite:create(alpha_path)
    sprite:setAnchorPoint(0, 0)
    sprite:setPosition(c.sprite[1], c.sprite[2])
    stencil:addChild(sprite)
  end
  c.ox, c.oy, c.hidden = 0, 0, false
  c.clip:setStencil(stencil)
  if not c.sprite then c.threshold = 1 end
  c.clip:setAlphaThreshold(c.threshold)
  c.stencil = stencil
end
local function kept_cell(cx)
  local c = { x = cx + 4, y = 4 * CELL + 4, threshold = 1, inverted = false, layers = {} }
  c.clip = cc.ClippingNode:create()
  c.clip:setPosition(c.x, c.y)
  kept_holder:addChild(c.clip)
  new_stencil(c)
  return c
end
for cx = 0, W - 3 * CELL, CELL do kept[#kept + 1] = kept_cell(cx) end

-- An atlas label and a tile map atlas kept over the frames (the top row's last cells): each frame
-- the label gets a new text and at times a colour, an opacity or fewer quads; tiles of the map
-- are set; what they draw follows.
local kept_label = { x = W - 2 * CELL + 1, y = 4 * CELL + 2, colour = { 255, 255, 255 }, opacity = 255 }
kept_label.obj = cc.LabelAtlas:_create("0", map_path, IW, IH, 48)
kept_label.obj:setPosition(kept_label.x, kept_label.y)
kept_holder:addChild(kept_label.obj)
local function change_kept_label(l)
  local text = {}
  for k = 1, rnd.int(1, 5) do text[k] = string.char(48 + rnd.int(0, ITEMS - 1)) end
  l.text = table.concat(text)
  l.obj:setString(l.text)
  l.quads = #l.text
  if rnd.chance(0.3) then
    l.colour = rnd.pick(palette)
    l.obj:setColor({ r = l.colour[1], g = l.colour[2], b = l.colour[3] })
  end
  if rnd.chance(0.3) then
    l.opacity = rnd.pick({ 255, 128 })
    l.obj:setOpacity(l.opacity)
  end
  if rnd.chance(0.3) then
    l.quads = rnd.int(0, #l.text)
    l.obj:setQuadsToDraw(l.quads)
  end
  local f = {}
  for n = 1, 3 do f[n] = l.colour[n] / 255 * l.opacity / 255 end
  for k = 1, l.quads do paint_item(l.x + (k - 1) * IW, l.y, l.text:byte(k) - 48, f) end
end

local kept_map = { x = W - CELL + 1, y = 4 * CELL + 1, w = 5, h = 6, tiles = {}, order = {} }
do
  local bytes = {}
  for y = 0, kept_map.h - 1 do
    kept_map.tiles[y] = {}
    for x = 0, kept_map.w - 1 do
      local r = rnd.chance(0.2) and 0 or rnd.int(1, ITEMS - 1)
      kept_map.tiles[y][x] = r
      bytes[#bytes + 1] = string.char(0, 0, r)
    end
  end
  for x = 0, kept_map.w - 1 do
    for y = 0, kept_map.h - 1 do
      if kept_map.tiles[y][x] ~= 0 then kept_map.order[#kept_map.order + 1] = { x, y } end
    end
  end
  kept_map.quads = #kept_map.order
  local tga = os.tmpname() .. ".tga"
  local file = assert(io.open(tga, "wb"))
  file:write(string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0), le16(kept_map.w), le16(kept_map.h), string.char(24, 0), table.concat(bytes))
  file:close()
  kept_map.obj = cc.TileMapAtlas:create(map_path, tga, IW, IH)
  os.remove(tga)
  kept_map.obj:setPosition(kept_map.x, kept_map.y)
  kept_holder:addChild(kept_map.obj)
end
local function change_kept_map(m)
  for _ = 1, rnd.int(1, 3) do
    local x, y, r = rnd.int(0, m.w - 1), rnd.int(0, m.h - 1), rnd.int(1, ITEMS - 1)
    m.obj:setTile({ r = r, g = 0, b = 0 }, { x = x, y = y })
    if m.tiles[y][x] ~= 0 then m.tiles[y][x] = r end
  end
  if rnd.chance(0.2) then
    m.quads = rnd.int(0, #m.order)
    m.obj:setQuadsToDraw(m.quads)
  end
  for k = 1, m.quads do
    local x, y = m.order[k][1], m.order[k][2]
    paint_item(m.x + x * IW, m.y + y * IH, m.tiles[y][x], { 1, 1, 1 })
  end
end
local function change_kept(c)
  local step = rnd.int(1, 6)
  if step == 1 then
    c.inverted = not c.inverted
    c.clip:setInverted(c.inverted)
  elseif step == 2 and c.sprite then
    c.threshold = rnd.chance(0.4) and 1 or rnd.pick(thresholds)
    c.clip:setAlphaThreshold(c.threshold)
  elseif step == 3 then
    new_stencil(c)
  elseif step == 4 then
    c.ox, c.oy = rnd.int(-3, 3), rnd.int(-3, 3)
    c.stencil:setPosition(c.ox, c.oy)
  elseif step == 5 then
    c.hidden = not c.hidden
    c.stencil:setVisible(not c.hidden)
  elseif #c.layers > 0 and rnd.chance(0.4) then
    table.remove(c.layers, rnd.int(1, #c.layers)).obj:removeFromParent()
  else
    local w, h = rnd.int(1, 24), rnd.int(1, 24)
    local r, colour = { rnd.int(0, 24 - w), rnd.int(0, 24 - h), w, h }, rnd.pick(palette)
    local l = layer(r, colour, 255, 0, 0)
    c.clip:addChild(l)
    c.layers[#c.layers + 1] = { obj = l, r = r, colour = colour }
  end
end
local function paint_kept(c)
  local function inside(i, j)
    if c.hidden then return false end
    local u, v = i - c.x - c.ox, j - c.y - c.oy
    if c.sprite then
      local su, sv = u - c.sprite[1], v - c.sprite[2]
      if su < 0 or su >= SPRITE or sv < 0 or sv >= SPRITE then return false end
      return c.threshold >= 1 or 17 * su / 255 > c.threshold
    end
    for _, r in ipairs(c.shapes) do
      if u >= r[1] and u < r[1] + r[3] and v >= r[2] and v < r[2] + r[4] then return true end
    end
    return false
  end
  for _, l in ipairs(c.layers) do
    paint(c.x + l.r[1], c.y + l.r[2], l.r[3], l.r[4], l.colour, function(i, j) return inside(i, j) ~= c.inverted end)
  end
end

local function build()
  holder:removeAllChildren()
  painted = {}
  for j = 0, H - 1 do
    painted[j] = {}
    for i = 0, W - 1 do painted[j][i] = { 0, 0, 0 } end
  end
  for _, c in ipairs(kept) do
    for _ = 1, rnd.int(1, 3) do change_kept(c) end
    paint_kept(c)
  end
  change_kept_label(kept_label)
  change_kept_map(kept_map)
  for cy = 0, H - 2 * CELL, CELL do
    for cx = 0, W - CELL, CELL do
      if cy > 0 then
        clipping_cell(cx, cy)
      elseif cx % (2 * CELL) == 0 then
        atlas_cell(cx, cy)
      else
        tile_cell(cx, cy)
      end
    end
  end
  return painted
end

-- Compares a shot with the model; reports the first difference and the count.
local function compare(shot, model, frame)
  local bad, first = t.shot_differences(shot, W, function(x, y) return model[y][x] end, 0, 0, W, H, 3)
  t.later(bad == 0, string.format("frame %d (seed 4105): %d pixels differ (cells of %d), first %s", frame,
    bad, CELL, tostring(first)))
end

local LAST = 17 -- builds on frames 2 to 17: the first call comes on frame 2
local built = {}
t.every_frame(function(frame)
  if built[frame - 1] then
    t.check(shots[frame - 1] ~= nil, "frame " .. (frame - 1) .. " was read")
    compare(shots[frame - 1], built[frame - 1], frame - 1)
    built[frame - 1] = nil
  end
  if frame > LAST then
    holder:removeAllChildren()
    t.done()
    return
  end
  built[frame] = build()
end)

director:runWithScene(scene)
