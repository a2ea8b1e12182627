-- What seeded random TMX maps draw, frame by frame, against a rasteriser of the maps (luarun
-- --frames N). Each seed writes one to three tilesets (each its own RGBA image whose every texel
-- tells its place: red 4x + 3, green 4y + 3, blue the tileset, and a scatter of clear texels; tile
-- sizes, spacing and margin of their own, the image's width sometimes declared wrong) and a map of
-- one of the four orientations with layers in every data encoding (flipped tiles, own sizes,
-- offsets, hidden and translucent layers). The map, placed, scaled and turned by quarter turns, is
-- drawn as a "cc" map and then as a "ccexp" map; each picture is compared with the model's, then a
-- few rounds of random edits (setTileGID with and without flags, removeTileAt, getTileAt and moves
-- of the tile sprites, visibility, opacity and colour of a layer, moves of the map partly out of
-- the view) are drawn and compared. The model places tile (x, y) by the map's orientation, shows
-- the tileset's rectangle of its id turned by its flags (the diagonal flip swaps the axes, then
-- the horizontal and vertical flips mirror that), draws layers by their index and tiles row by
-- row from the top; a tile sprite keeps the opacity its layer had when it was made and takes none
-- of the layer's colour; a "ccexp" layer draws its tile sprites after its own tiles. At a frame's
-- update the surface holds the frame before. TILE_PIXEL_SEED=n runs one seed.

local t = require("harness")
local zlib = require("zlib")
local band, bor, rshift = bit.band, bit.bor, bit.rshift

local W, H = 200, 160
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local only = tonumber(os.getenv("TILE_PIXEL_SEED"))
local FIRST_SEED, SEEDS = only or 1, only and 1 or 24
local ROUNDS = 3

local FH, FV, FD = 0x80000000, 0x40000000, 0x20000000
local ORIENTATIONS = { { "orthogonal", 0 }, { "hexagonal", 1 }, { "isometric", 2 }, { "staggered", 3 } }
local ENCODINGS = { "xml", "csv", "base64", "zlib", "gzip" }

local folder = os.tmpname()
os.remove(folder)
folder = folder:match("^(.*)/[^/]*$")
local written = {}

local rng = math.random
local function chance(p) return rng() < p end
local function u32(n) return n % 4294967296 end
local function signed(n) return n >= FH and n - 4294967296 or n end

-- ---- files

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function le32(n)
  return string.char(n % 256, rshift(n, 8) % 256, rshift(n, 16) % 256, math.floor(n / 16777216) % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end

-- The texel (x, y) of tileset k's image: r, g, b, or nil where it is clear.
local function texel(k, x, y)
  if (x * 5 + y * 3 + k) % 13 == 0 then return nil end
  return 4 * x + 3, 4 * y + 3, 40 + 60 * k + (x + y) % 2 * 20
end

local function write_png(path, k, width, height)
  local rows = {}
  for y = 0, height - 1 do
    local row = { "\0" }
    for x = 0, width - 1 do
      local r, g, b = texel(k, x, y)
      row[#row + 1] = r and string.char(r, g, b, 255) or "\0\0\0\0"
    end
    rows[#rows + 1] = table.concat(row)
  end
  local file = assert(io.open(path, "wb"))
  file:write("\137PNG\r\n\26\n", chunk("IHDR", be32(width) .. be32(height) .. "\8\6\0\0\0"),
             chunk("IDAT", zlib.deflate()(table.concat(rows), "finish")), chunk("IEND", ""))
  file:close()
  written[#written + 1] = path
end

local B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
local function base64(s)
  local out = {}
  for i = 1, #s, 3 do
    local a, b, c = s:byte(i, i + 2)
    local n = a * 65536 + (b or 0) * 256 + (c or 0)
    local chars = {}
    for k = 3, 0, -1 do
      local v = rshift(n, k * 6) % 64
      chars[#chars + 1] = B64:sub(v + 1, v + 1)
    end
    if not b then chars[3], chars[4] = "=", "=" elseif not c then chars[4] = "=" end
    out[#out + 1] = table.concat(chars)
  end
  return table.concat(out)
end

local function data_text(encoding, tiles)
  if encoding == "xml" then
    local out = {}
    for i, raw in ipairs(tiles) do out[i] = string.format('<tile gid="%.0f"/>', raw) end
    return "<data>" .. table.concat(out) .. "</data>"
  elseif encoding == "csv" then
    local out = {}
    for i, raw in ipairs(tiles) do out[i] = string.format("%.0f", raw) end
    return '<data encoding="csv">' .. table.concat(out, ",") .. "</data>"
  end
  local bytes = {}
  for i, raw in ipairs(tiles) do bytes[i] = le32(raw) end
  bytes = table.concat(bytes)
  if encoding == "base64" then return '<data encoding="base64">' .. base64(bytes) .. "</data>" end
  local packed = zlib.deflate(6, encoding == "gzip" and 31 or 15)(bytes, "finish")
  return string.format('<data encoding="base64" compression="%s">%s</data>', encoding, base64(packed))
end

-- ---- a random map and its model

local function random_map(seed)
  math.randomseed(seed)
  local name, orientation = unpack(ORIENTATIONS[rng(1, #ORIENTATIONS)])
  local m = { seed = seed, orientation = orientation, width = rng(1, 7), height = rng(1, 7),
              tilewidth = 4 * rng(1, 4), tileheight = 2 * rng(1, 6), tilesets = {}, layers = {} }
  local out = { string.format('<?xml version="1.0"?>\n<map version="1.0" orientation="%s" width="%d" height="%d" tilewidth="%d" tileheight="%d">',
                              name, m.width, m.height, m.tilewidth, m.tileheight) }
  local first = rng(1, 3)
  for k = 1, rng(1, 3) do
    local ts = { k = k, firstgid = first, tw = rng(2, 16), th = rng(2, 16), spacing = rng(0, 2), margin = rng(0, 2) }
    local columns, rows = rng(1, 4), rng(1, 3)
    ts.iw = math.min(63, ts.margin * 2 + columns * ts.tw + (columns - 1) * ts.spacing + rng(0, 3))
    ts.ih = math.min(63, ts.margin * 2 + rows * ts.th + (rows - 1) * ts.spacing + rng(0, 3))
    ts.columns = math.max(1, math.floor((ts.iw - ts.margin * 2 + ts.spacing) / (ts.tw + ts.spacing)))
    ts.rows = math.floor((ts.ih - ts.margin * 2 + ts.spacing) / (ts.th + ts.spacing))
    ts.count = ts.columns * ts.rows
    local file = string.format("tiles%d_%d.png", seed, k)
    write_png(folder .. "/" .. file, k, ts.iw, ts.ih)
    -- The image as loaded cuts the tiles, whatever width the file declares.
    local declared = chance(0.25) and ts.iw + rng(-ts.iw + 1, 40) or ts.iw
    out[#out + 1] = string.format('<tileset firstgid="%d" name="ts%d" tilewidth="%d" tileheight="%d" spacing="%d" margin="%d"><image source="%s" width="%d" height="%d"/></tileset>',
                                  first, k, ts.tw, ts.th, ts.spacing, ts.margin, file, declared, ts.ih)
    m.tilesets[k] = ts
    first = first + math.max(ts.count, 1) + rng(0, 4)
  end
  for i = 1, rng(1, 3) do
    local own = chance(0.25)
    local l = { name = "layer" .. i, index = i - 1, width = own and rng(1, 7) or m.width,
                height = own and rng(1, 7) or m.height, visible = not chance(0.15),
                opacity = chance(0.3) and ({ 0.25, 0.5, 0.75, 0.9 })[rng(1, 4)] or nil,
                offsetx = chance(0.3) and rng(-8, 8) or 0, offsety = chance(0.3) and rng(-8, 8) or 0,
                encoding = ENCODINGS[rng(1, #ENCODINGS)], tiles = {} }
    -- A layer draws from one tileset; one whose image holds no whole tile makes the layer empty.
    local ts = m.tilesets[rng(1, #m.tilesets)]
    if ts.count > 0 then l.tileset = ts end
    for n = 1, l.width * l.height do
      local raw = 0
      if l.tileset and chance(0.7) then
        raw = ts.firstgid + rng(0, ts.count - 1)
        if chance(0.4) then raw = raw + rng(1, 7) * FD end
      end
      l.tiles[n] = raw
    end
    m.layers[i] = l
    out[#out + 1] = string.format('<layer name="%s"%s%s%s%s%s>%s</layer>', l.name,
                                  own and string.format(' width="%d" height="%d"', l.width, l.height) or "",
                                  l.visible and "" or ' visible="0"',
                                  l.opacity and string.format(' opacity="%g"', l.opacity) or "",
                                  l.offsetx ~= 0 and string.format(' offsetx="%d"', l.offsetx) or "",
                                  l.offsety ~= 0 and string.format(' offsety="%d"', l.offsety) or "",
                                  data_text(l.encoding, l.tiles))
  end
  out[#out + 1] = "</map>"
  return table.concat(out, "\n"), m
end

local function has_tiles(l)
  for _, raw in ipairs(l.tiles) do if raw % FD ~= 0 then return true end end
  return false
end

-- The bottom-left corner of tile (x, y) of a layer of w x h tiles of tw x th.
local function position_at(orientation, w, h, tw, th, x, y)
  if orientation == 2 then return tw / 2 * (w + x - y - 1), th / 2 * (h * 2 - x - y - 2) end
  if orientation == 1 then return x * tw * 3 / 4, (h - y - 1) * th - (x % 2 == 1 and th / 2 or 0) end
  if orientation == 3 then return x * tw + (y % 2 == 1 and tw / 2 or 0), (h - y - 1) * th / 2 end
  return x * tw, (h - y - 1) * th
end

-- The picture: one packed colour per pixel of the view, bottom row first.
local function rasterise(m, state)
  local fb = {}
  for i = 1, W * H do fb[i] = 0 end
  -- look: the opacity, colour and displacement the tile is drawn with (its layer's, or its sprite's).
  local function draw(l, n, look)
    local raw, ts = l.tiles[n], l.tileset
    local g = raw % FD - ts.firstgid
    local rx = g % ts.columns * (ts.tw + ts.spacing) + ts.margin
    local ry = math.floor(g / ts.columns) * (ts.th + ts.spacing) + ts.margin
    local flags = raw - raw % FD
    local diagonal, horizontal, vertical = flags % (2 * FD) >= FD, flags >= FH, flags % FH >= FV
    local pw, ph = ts.tw, ts.th
    if diagonal then pw, ph = ts.th, ts.tw end
    local x, y = (n - 1) % l.width, math.floor((n - 1) / l.width)
    local px, py = position_at(m.orientation, l.width, l.height, m.tilewidth, m.tileheight, x, y)
    -- The tile's bottom-left corner in the map, and each texel's square in the view: scaled, then
    -- turned clockwise by the map's quarter turns about the map's place.
    local s = state.scale
    local ox, oy = l.offsetx + px + look.dx, -l.offsety + py + look.dy
    local turn = state.turns
    local function place(u, v)
      u, v = u * s, v * s
      if turn == 1 then u, v = v, -u elseif turn == 2 then u, v = -u, -v elseif turn == 3 then u, v = -v, u end
      return state.x + u, state.y + v
    end
    local a = look.opacity / 255
    local function mix(v, tint, b) return math.floor(v * tint / 255 * a + b * (1 - a) + 0.5) end
    for r = 0, ph - 1 do
      for c = 0, pw - 1 do
        local tc, tr = c, r
        if vertical then tr = ph - 1 - tr end
        if horizontal then tc = pw - 1 - tc end
        if diagonal then tc, tr = tr, tc end
        local cr, cg, cb = texel(ts.k, rx + tc, ry + tr)
        if cr then
          local x0, y0 = place(ox + c, oy + ph - 1 - r)
          local x1, y1 = place(ox + c + 1, oy + ph - r)
          for sy = math.min(y0, y1), math.max(y0, y1) - 1 do
            for sx = math.min(x0, x1), math.max(x0, x1) - 1 do
              if sy >= 0 and sy < H and sx >= 0 and sx < W then
                local i = sy * W + sx + 1
                local d = fb[i]
                local dr, dg, db = math.floor(d / 65536), math.floor(d / 256) % 256, d % 256
                fb[i] = mix(cr, look.r, dr) * 65536 + mix(cg, look.g, dg) * 256 + mix(cb, look.b, db)
              end
            end
          end
        end
      end
    end
  end
  for _, l in ipairs(m.layers) do
    local ls = state.layers[l.index]
    if ls and ls.visible then
      local later = {}
      local own = { opacity = ls.opacity, r = ls.color[1], g = ls.color[2], b = ls.color[3], dx = 0, dy = 0 }
      for n, raw in ipairs(l.tiles) do
        if raw % FD ~= 0 then
          if ls.sprites[n] and state.kind == "ccexp" then later[#later + 1] = n
          else draw(l, n, ls.sprites[n] or own) end
        end
      end
      for _, n in ipairs(later) do draw(l, n, ls.sprites[n]) end
    end
  end
  return fb
end

local function differences(shot, fb)
  local bad, first = 0, nil
  for i = 1, W * H do
    local k = (i - 1) * 4
    local want = fb[i]
    local wr, wg, wb = math.floor(want / 65536), math.floor(want / 256) % 256, want % 256
    local r, g, b = shot[k + 1], shot[k + 2], shot[k + 3]
    if math.abs(r - wr) > 2 or math.abs(g - wg) > 2 or math.abs(b - wb) > 2 then
      bad = bad + 1
      first = first or string.format("(%d, %d) shows %d %d %d, the model %d %d %d", (i - 1) % W,
                                     math.floor((i - 1) / W), r, g, b, wr, wg, wb)
    end
  end
  return bad, first
end

-- ---- the cases: each seed as a "cc" map, then as a "ccexp" map

local scene = cc.Scene:create()
-- The maps go under a holder drawn before the node that reads the frame.
local holder = cc.Node:create()
scene:addChild(holder)
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local cases = {}
for seed = FIRST_SEED, FIRST_SEED + SEEDS - 1 do
  local text, model = random_map(seed)
  cases[#cases + 1] = { kind = "cc", text = text, model = model }
  cases[#cases + 1] = { kind = "ccexp", text = text, model = model }
end

local case, state, round = 0, nil, 0

local function fail(what)
  t.later(false, string.format("[seed %d, %s, round %d] %s", state.model.seed, state.kind, round, what))
end

local function start(c)
  math.randomseed(c.model.seed * 31 + (c.kind == "cc" and 1 or 2))
  state = { kind = c.kind, model = c.model, x = rng(12, 40), y = rng(12, 40), scale = chance(0.25) and 2 or 1,
            turns = chance(0.7) and 0 or rng(1, 3), layers = {} }
  -- A turned map reaches left of or below its place.
  if state.turns > 0 then state.x, state.y = rng(60, 140), rng(50, 110) end
  local class = c.kind == "cc" and cc.TMXTiledMap or ccexp.TMXTiledMap
  local map = class:createWithXML(c.text, folder)
  if not map then
    fail("the map does not load:\n" .. c.text)
    return false
  end
  map:setPosition(state.x, state.y)
  map:setScale(state.scale)
  map:setRotation(90 * state.turns)
  holder:addChild(map)
  state.map = map
  for _, l in ipairs(c.model.layers) do
    -- A layer without tiles has no node; "ccexp" makes none for a hidden layer either.
    local made = l.tileset ~= nil and has_tiles(l) and (c.kind == "cc" or l.visible)
    local layer = map:getLayer(l.name)
    if (layer ~= nil) ~= made then fail(l.name .. (made and " has no node" or " has a node")) end
    if layer then
      state.layers[l.index] = { node = layer, model = l, visible = l.visible, sprites = {},
                                opacity = math.floor(255 * (l.opacity or 1)), color = { 255, 255, 255 } }
    end
  end
  -- Edits change the model's tiles: each case starts from the file's.
  for _, l in ipairs(c.model.layers) do l.original = l.original or { unpack(l.tiles) } end
  for _, l in ipairs(c.model.layers) do l.tiles = { unpack(l.original) } end
  return true
end

-- A few random edits of the map's layers, made on the host and in the model.
local function edit()
  local shown = {}
  for _, ls in pairs(state.layers) do shown[#shown + 1] = ls end
  table.sort(shown, function(a, b) return a.model.index < b.model.index end)
  if #shown == 0 then return end
  for _ = 1, rng(1, 6) do
    local ls = shown[rng(1, #shown)]
    local l, layer = ls.model, ls.node
    local x, y = rng(-1, l.width), rng(-1, l.height)
    local inside = x >= 0 and y >= 0 and x < l.width and y < l.height
    local n = inside and y * l.width + x + 1 or nil
    local at = { x = x, y = y }
    local op = rng(1, 13)
    if op <= 4 then
      local ts = l.tileset
      local gid = chance(0.1) and 0 or chance(0.1) and ts.firstgid - 1 or ts.firstgid + rng(0, ts.count - 1)
      local flags = chance(0.5) and rng(0, 7) * FD or 0
      if flags ~= 0 or chance(0.5) then
        layer:setTileGID(gid, at, signed(flags))
      elseif state.kind == "cc" and chance(0.5) then
        -- The core layer reads the id unsigned: flags in its high bits are the tile's.
        flags = rng(0, 7) * FD
        layer:setTileGID(gid + flags, at)
      else
        layer:setTileGID(gid, at)
      end
      if n then
        if gid == 0 then
          l.tiles[n], ls.sprites[n] = 0, nil
        elseif gid >= ts.firstgid then
          l.tiles[n] = gid + flags
        end
      end
    elseif op <= 6 then
      layer:removeTileAt(at)
      if n then l.tiles[n], ls.sprites[n] = 0, nil end
    elseif op <= 8 then
      local sprite = layer:getTileAt(at)
      local want = n ~= nil and l.tiles[n] % FD ~= 0
      if (sprite ~= nil) ~= want then fail(string.format("%s (%d, %d): a sprite %s", l.name, x, y, tostring(sprite))) end
      -- A tile sprite keeps the opacity the layer had when it was made, and none of its colour.
      if sprite and not ls.sprites[n] then
        ls.sprites[n] = { node = sprite, opacity = ls.opacity, r = 255, g = 255, b = 255, dx = 0, dy = 0 }
      end
    elseif op == 9 then
      ls.visible = not ls.visible
      layer:setVisible(ls.visible)
    elseif op == 10 then
      ls.opacity = ({ 255, 200, 128, 60 })[rng(1, 4)]
      layer:setOpacity(ls.opacity)
    elseif op == 11 then
      ls.color = ({ { 255, 255, 255 }, { 255, 0, 0 }, { 128, 255, 64 } })[rng(1, 3)]
      layer:setColor({ r = ls.color[1], g = ls.color[2], b = ls.color[3] })
    elseif op == 12 then
      -- A tile sprite moved by a script: it draws where it is, and an edit of its tile keeps it there.
      local made = {}
      for k in pairs(ls.sprites) do made[#made + 1] = k end
      table.sort(made)
      local look = #made > 0 and ls.sprites[made[rng(1, #made)]]
      if look then
        local dx, dy = rng(-6, 6), rng(-6, 6)
        local p = look.node:getPosition3D()
        look.node:setPosition(p.x + dx, p.y + dy)
        look.dx, look.dy = look.dx + dx, look.dy + dy
      end
    else
      -- The map moved, partly out of the view, or back.
      state.x, state.y = rng(-60, W - 20), rng(-60, H - 20)
      state.map:setPosition(state.x, state.y)
    end
  end
end

local function compare()
  local bad, first = differences(shots.last, rasterise(state.model, state))
  if bad > 0 then fail(string.format("%d pixels differ from the model; first %s", bad, first)) end
end

-- Frame f sets up or edits; frame f + 1 compares what frame f drew.
local pending = false
t.every_frame(function()
  if pending then
    compare()
    pending = false
  end
  if state and round < ROUNDS then
    round = round + 1
    edit()
    pending = true
    return
  end
  if state then
    state.map:removeFromParent()
    state = nil
  end
  case = case + 1
  if case > #cases then
    for _, path in ipairs(written) do os.remove(path) end
    t.done()
    return
  end
  round = 0
  if start(cases[case]) then pending = true end
end)
