-- Seeded random TMX maps against a model of what a script reads of them. Each seed writes a map
-- (one of the four orientations, one to three tilesets with their own first id, tile size,
-- spacing and margin, layers in each of the five data encodings with flipped tiles, hidden and
-- translucent layers with offsets, object groups, properties), loads it as a core and as a
-- "ccexp" map, and compares the records, the ids and flags at every coordinate (and around the
-- layer), the tile positions, the tile sprites' rectangles, places, turns and flips, and then a
-- random run of tile edits, with what the model computes. Malformed documents are refused.

local t = require("harness")
local zlib = require("zlib")
local band, rshift = bit.band, bit.rshift

local fixtures = "../bindings/text/fixtures"
local image = { file = "terrain.png", width = 138, height = 52 }

local H, V, D = 0x80000000, 0x40000000, 0x20000000
local ORIENTATIONS = { { "orthogonal", 0 }, { "isometric", 2 }, { "hexagonal", 1 }, { "staggered", 3 } }
-- "csv," writes a comma after every id, the last one too.
local ENCODINGS = { "xml", "csv", "csv,", "base64", "zlib", "gzip" }

local function u32(n) return n % 4294967296 end
local function flags_of(raw) return raw - raw % D end -- the three high bits
local function gid_of(raw) return raw % D end

-- ---- the model

local function rect_for(ts, gid, imageWidth)
  local g = u32(gid_of(gid) - ts.firstgid)
  local stepX, stepY = ts.tilewidth + ts.spacing, ts.tileheight + ts.spacing
  local columns = math.max(1, math.floor((imageWidth - ts.margin * 2 + ts.spacing) / stepX))
  return { x = g % columns * stepX + ts.margin, y = math.floor(g / columns) * stepY + ts.margin,
           width = ts.tilewidth, height = ts.tileheight }
end

-- The bottom-left corner of tile (x, y) of a layer of w x h tiles of tw x th. The odd columns of
-- a hexagonal map and the odd rows of a staggered one are shifted: odd as the coordinate cut
-- towards zero leaves 1 over 2, so column -1 (and -0.5) is not.
local function odd(n) return math.fmod(n - math.fmod(n, 1), 2) == 1 end
local function position_at(orientation, w, h, tw, th, x, y)
  if orientation == 2 then return tw / 2 * (w + x - y - 1), th / 2 * (h * 2 - x - y - 2) end
  if orientation == 1 then return x * tw * 3 / 4, (h - y - 1) * th - (odd(x) and th / 2 or 0) end
  if orientation == 3 then return x * tw + (odd(y) and tw / 2 or 0), (h - y - 1) * th / 2 end
  return x * tw, (h - y - 1) * th
end

-- What the sprite of a tile shows: anchor, position, rotation and flips, for its flags.
local function sprite_model(ox, oy, raw, rw, rh)
  local f = flags_of(raw)
  if band(f, D) == 0 then
    return { ax = 0, ay = 0, x = ox, y = oy, rotation = 0, flipX = band(f, H) ~= 0, flipY = band(f, V) ~= 0 }
  end
  local hv = u32(band(f, H + V))
  local rotation = ({ [H] = 90, [V] = 270, [H + V] = 90, [0] = 270 })[hv]
  return { ax = 0.5, ay = 0.5, x = ox + rh / 2, y = oy + rw / 2, rotation = rotation,
           flipX = hv == 0 or hv == H + V, flipY = false }
end

-- ---- writing maps

local rng
local function rand(a, b) return rng(a, b) end
local function chance(p) return rng() < p end

local function le32(n)
  return string.char(n % 256, rshift(n, 8) % 256, rshift(n, 16) % 256, math.floor(n / 16777216) % 256)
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

local function data_text(encoding, tiles, w)
  if encoding == "xml" then
    local out = {}
    for i, raw in ipairs(tiles) do out[i] = string.format('<tile gid="%.0f"/>', raw) end
    return "<data>" .. table.concat(out, "\n") .. "</data>"
  elseif encoding == "csv" or encoding == "csv," then
    local rows = {}
    for i, raw in ipairs(tiles) do
      rows[#rows + 1] = string.format("%.0f", raw) .. ((i < #tiles or encoding == "csv,") and "," or "") ..
                        (i % w == 0 and "\n" or "")
    end
    return '<data encoding="csv">\n' .. table.concat(rows) .. "  </data>"
  end
  local bytes = {}
  for i, raw in ipairs(tiles) do bytes[i] = le32(raw) end
  bytes = table.concat(bytes)
  if encoding == "base64" then return '<data encoding="base64">\n  ' .. base64(bytes) .. "\n</data>" end
  local packed = zlib.deflate(6, encoding == "gzip" and 31 or 15)(bytes, "finish")
  return string.format('<data encoding="base64" compression="%s">%s</data>', encoding, base64(packed))
end

local function properties_text(props)
  local out = {}
  for k, v in pairs(props) do out[#out + 1] = string.format('<property name="%s" value="%s"/>', k, v) end
  return #out > 0 and "<properties>" .. table.concat(out) .. "</properties>" or ""
end

local function some_properties(prefix)
  local props = {}
  for i = 1, rand(0, 3) do props[prefix .. i] = tostring(rand(-50, 50)) .. (chance(0.3) and ".5" or "") end
  return props
end

-- A random map: its text and the model's record of it.
local function random_map(seed)
  rng = math.random
  math.randomseed(seed)
  local name, orientation = unpack(ORIENTATIONS[rand(1, #ORIENTATIONS)])
  local m = { orientation = orientation, width = rand(1, 6), height = rand(1, 5),
              tilewidth = rand(4, 40), tileheight = rand(4, 24), tilesets = {}, layers = {},
              groups = {}, properties = some_properties("m"), tileProperties = {} }
  local out = { string.format('<?xml version="1.0"?>\n<map version="1.0" orientation="%s" width="%d" height="%d" tilewidth="%d" tileheight="%d">',
                              name, m.width, m.height, m.tilewidth, m.tileheight),
                properties_text(m.properties) }
  local first = rand(1, 4)
  for i = 1, rand(1, 3) do
    local ts = { firstgid = first, count = rand(1, 30), tilewidth = rand(4, 40), tileheight = rand(4, 24),
                 spacing = rand(0, 3), margin = rand(0, 3), declared = rand(20, 300) }
    m.tilesets[i] = ts
    local body = { string.format('name="ts%d" tilewidth="%d" tileheight="%d" spacing="%d" margin="%d"><image source="%s" width="%d" height="52"/>',
                                 i, ts.tilewidth, ts.tileheight, ts.spacing, ts.margin, image.file, ts.declared) }
    for _ = 1, rand(0, 2) do
      local id = rand(0, ts.count - 1)
      local props = { kind = "k" .. rand(1, 9) }
      m.tileProperties[ts.firstgid + id] = props
      body[#body + 1] = string.format('<tile id="%d">%s</tile>', id, properties_text(props))
    end
    body = table.concat(body) .. "</tileset>"
    if chance(0.3) then
      -- An external tileset: the map names the file and gives the first id.
      local path = os.tmpname()
      local file = assert(io.open(path, "w"))
      file:write('<?xml version="1.0"?>\n<tileset ', body)
      file:close()
      out[#out + 1] = string.format('<tileset firstgid="%d" source="%s"/>', ts.firstgid, path)
    else
      out[#out + 1] = string.format('<tileset firstgid="%d" %s', ts.firstgid, body)
    end
    first = first + ts.count + rand(0, 5)
  end
  for i = 1, rand(1, 3) do
    local own = chance(0.3)
    local l = { name = "layer" .. i, index = i - 1, width = own and rand(1, 6) or m.width,
                height = own and rand(1, 5) or m.height, visible = not chance(0.2),
                opacity = chance(0.3) and rand(0, 100) / 100 or nil, offsetx = chance(0.3) and rand(-20, 20) or 0,
                offsety = chance(0.3) and rand(-20, 20) or 0, properties = some_properties("l"), tiles = {},
                encoding = ENCODINGS[rand(1, #ENCODINGS)] }
    local ts = m.tilesets[rand(1, #m.tilesets)]
    local empty = chance(0.1)
    for k = 1, l.width * l.height do
      local raw = 0
      if not empty and chance(0.7) then
        raw = ts.firstgid + rand(0, ts.count - 1)
        if chance(0.4) then raw = raw + rand(1, 7) * D end
      end
      l.tiles[k] = raw
      if raw ~= 0 then l.tileset = ts end
    end
    m.layers[i] = l
    out[#out + 1] = string.format('<layer name="%s"%s%s%s%s%s>%s%s</layer>', l.name,
                                  own and string.format(' width="%d" height="%d"', l.width, l.height) or "",
                                  l.visible and "" or ' visible="0"',
                                  l.opacity and string.format(' opacity="%g"', l.opacity) or "",
                                  l.offsetx ~= 0 and string.format(' offsetx="%d"', l.offsetx) or "",
                                  l.offsety ~= 0 and string.format(' offsety="%d"', l.offsety) or "",
                                  properties_text(l.properties), data_text(l.encoding, l.tiles, l.width))
  end
  for i = 1, rand(0, 2) do
    local g = { name = "group" .. i, properties = some_properties("g"), objects = {} }
    m.groups[i] = g
    out[#out + 1] = string.format('<objectgroup name="%s">%s', g.name, properties_text(g.properties))
    for k = 1, rand(0, 3) do
      local o = { id = tostring(k), name = "o" .. k, type = "t" .. rand(1, 3), x = rand(-500, 2000) / 4,
                  y = rand(-500, 2000) / 4, width = rand(0, 200) / 4, height = rand(0, 200) / 4,
                  properties = some_properties("p") }
      g.objects[k] = o
      -- Points of a polygon or polyline, relative to the object, in whole points.
      local shape, points, shapeText = ({ "polygon", "polyline" })[rand(0, 3)], {}, {}
      if shape then
        for n = 1, rand(1, 4) do
          local px, py = rand(-80, 80) / 4, rand(-80, 80) / 4
          points[n] = { x = math.modf(px), y = math.modf(py) }
          shapeText[n] = string.format("%g,%g", px, py)
        end
        o.shape = string.format('<%s points="%s"/>', shape, table.concat(shapeText, " "))
        o[shape == "polygon" and "points" or "polylinePoints"] = points
      end
      out[#out + 1] = string.format('<object id="%s" name="%s" type="%s" x="%g" y="%g" width="%g" height="%g">%s%s</object>',
                                    o.id, o.name, o.type, o.x, o.y, o.width, o.height, properties_text(o.properties),
                                    o.shape or "")
    end
    out[#out + 1] = "</objectgroup>"
  end
  out[#out + 1] = "</map>"
  return table.concat(out, "\n"), m
end

-- ---- comparing

local SEEDS = 80
local maps = {}
for seed = 1, SEEDS do
  local text, model = random_map(seed)
  maps[seed] = { text = text, model = model, core = cc.TMXTiledMap:createWithXML(text, fixtures),
                 fast = ccexp.TMXTiledMap:createWithXML(text, fixtures),
                 info = cc.TMXMapInfo:createWithXML(text, fixtures) }
end

local function near(a, b) return math.abs(a - b) <= 1e-3 * math.max(1, math.abs(b)) end
local function same_table(got, want)
  if type(want) ~= "table" then return got == want end
  if type(got) ~= "table" then return false end
  for k, v in pairs(want) do if not same_table(got[k], v) then return false end end
  for k in pairs(got) do if want[k] == nil then return false end end
  return true
end

-- Runs `compare(seed, map, report)` over every seed; one error lists the first mismatches.
local function over_seeds(compare)
  local bad = {}
  for seed, map in ipairs(maps) do
    compare(seed, map, function(ok, what)
      if not ok and #bad < 8 then bad[#bad + 1] = "seed " .. seed .. ": " .. what end
    end)
  end
  t.check(#bad == 0, table.concat(bad, "\n"))
end

-- The two kinds of map and whether each makes a node for a hidden layer.
local KINDS = { { "core", "core", true, function(f) return f end },
                { "ccexp", "fast", false, function(f) return f >= H and f - 4294967296 or f end } }

local function each_layer(map, kind, f)
  local node = map[kind[2]]
  for _, l in ipairs(map.model.layers) do
    local shown = l.tileset ~= nil and (kind[3] or l.visible)
    f(l, shown and node:getLayer(l.name) or nil, shown)
  end
end

t.run({
  { "every seeded map loads", function()
      over_seeds(function(seed, map, report)
        report(map.core and map.fast and map.info, "not loaded")
      end)
    end },

  { "map records", function()
      over_seeds(function(seed, map, report)
        local m = map.model
        for _, kind in ipairs(KINDS) do
          local node = map[kind[2]]
          local size, tile = node:getMapSize(), node:getTileSize()
          report(size.width == m.width and size.height == m.height, kind[1] .. " map size")
          report(tile.width == m.tilewidth and tile.height == m.tileheight, kind[1] .. " tile size")
          report(node:getMapOrientation() == m.orientation, kind[1] .. " orientation")
          report(same_table(node:getProperties(), m.properties), kind[1] .. " properties")
          for k, v in pairs(m.properties) do report(node:getProperty(k) == v, kind[1] .. " property " .. k) end
          for gid, props in pairs(m.tileProperties) do
            report(same_table(node:getPropertiesForGID(gid), props), kind[1] .. " properties of tile " .. gid)
          end
          local width, height = 0, 0
          each_layer(map, kind, function(l, layer, shown)
            if shown then
              width = math.max(width, l.width * m.tilewidth)
              height = math.max(height, l.height * m.tileheight)
            end
          end)
          local content = node:getContentSize()
          report(content.width == width and content.height == height,
                 string.format("%s content size %gx%g, expected %gx%g", kind[1], content.width, content.height, width, height))
        end
      end)
    end },

  { "layer records", function()
      over_seeds(function(seed, map, report)
        local m = map.model
        for _, kind in ipairs(KINDS) do
          local count = 0
          each_layer(map, kind, function(l, layer, shown)
            local what = kind[1] .. " " .. l.name
            report((layer ~= nil) == shown, what .. (shown and " has no node" or " has a node"))
            if not layer then return end
            count = count + 1
            local size, tile, pos = layer:getLayerSize(), layer:getMapTileSize(), layer:getPosition3D()
            report(size.width == l.width and size.height == l.height, what .. " size")
            report(tile.width == m.tilewidth and tile.height == m.tileheight, what .. " tile size")
            report(layer:getLayerOrientation() == m.orientation, what .. " orientation")
            report(layer:getTag() == l.index and layer:getLocalZOrder() == l.index, what .. " tag and z order")
            report(layer:isVisible() == l.visible, what .. " visibility")
            report(layer:getOpacity() == math.floor(255 * (l.opacity or 1)), what .. " opacity " .. layer:getOpacity())
            report(pos.x == l.offsetx and pos.y == -l.offsety, string.format("%s offset %g,%g", what, pos.x, pos.y))
            report(same_table(layer:getProperties(), l.properties), what .. " properties")
            report(layer:getTileSet():getRectForGID(l.tileset.firstgid).width == l.tileset.tilewidth, what .. " tileset")
          end)
          report(map[kind[2]]:getChildrenCount() == count, kind[1] .. " layer count")
        end
      end)
    end },

  { "ids and flags at every tile and around the layer", function()
      over_seeds(function(seed, map, report)
        for _, kind in ipairs(KINDS) do
          each_layer(map, kind, function(l, layer)
            if not layer then return end
            for y = -1, l.height do
              for x = -1, l.width do
                local raw = (x >= 0 and y >= 0 and x < l.width and y < l.height) and l.tiles[y * l.width + x + 1] or 0
                local gid, flags = layer:getTileGIDAt({ x = x, y = y }, 0)
                local plain, none = layer:getTileGIDAt({ x = x, y = y })
                report(gid == gid_of(raw) and flags == kind[4](flags_of(raw)) and none == 0 and
                       u32(plain) == gid_of(raw),
                       string.format("%s %s (%d,%d) %s/%s, expected %s/%s (%s)", kind[1], l.name, x, y,
                                     tostring(gid), tostring(flags), gid_of(raw), flags_of(raw), l.encoding))
              end
            end
          end)
        end
      end)
    end },

  { "tile positions and tile sprites", function()
      local m
      over_seeds(function(seed, map, report)
        m = map.model
        for _, kind in ipairs(KINDS) do
          each_layer(map, kind, function(l, layer)
            if not layer then return end
            for y = -1, l.height do
              for x = -1, l.width do
                local px, py = position_at(m.orientation, l.width, l.height, m.tilewidth, m.tileheight, x, y)
                local at = layer:getPositionAt({ x = x, y = y })
                report(near(at.x, px) and near(at.y, py),
                       string.format("%s orientation %d (%d,%d) at %g,%g, expected %g,%g", kind[1], m.orientation, x, y, at.x, at.y, px, py))
                local raw = (x >= 0 and y >= 0 and x < l.width and y < l.height) and l.tiles[y * l.width + x + 1] or 0
                local sprite = layer:getTileAt({ x = x, y = y })
                report((sprite ~= nil) == (gid_of(raw) ~= 0), string.format("%s (%d,%d) sprite", kind[1], x, y))
                if sprite then
                  local r, want = sprite:getTextureRect(), rect_for(l.tileset, raw, image.width)
                  report(r.x == want.x and r.y == want.y and r.width == want.width and r.height == want.height,
                         string.format("%s gid %d rect %g,%g,%g,%g expected %g,%g,%g,%g", kind[1], gid_of(raw), r.x, r.y,
                                       r.width, r.height, want.x, want.y, want.width, want.height))
                  local s = sprite_model(px, py, raw, want.width, want.height)
                  local a, p = sprite:getAnchorPoint(), sprite:getPosition3D()
                  report(a.x == s.ax and a.y == s.ay and near(p.x, s.x) and near(p.y, s.y) and
                         sprite:getRotation() == s.rotation and sprite:isFlippedX() == s.flipX and
                         sprite:isFlippedY() == s.flipY,
                         string.format("%s sprite of flags %x: %g,%g at %g,%g turned %g flips %s %s", kind[1], flags_of(raw),
                                       a.x, a.y, p.x, p.y, sprite:getRotation(), tostring(sprite:isFlippedX()),
                                       tostring(sprite:isFlippedY())))
                  report(sprite:getOpacity() == layer:getOpacity(), kind[1] .. " sprite opacity")
                end
              end
            end
          end)
        end
      end)
    end },

  { "tile positions at coordinates between and outside the tiles", function()
      -- Every orientation, both kinds of map: whole, fractional, negative and far coordinates.
      local coords = { -3, -2, -1.5, -1, -0.5, 0, 0.25, 0.5, 1, 1.5, 2, 2.75, 3, 1e6 + 1 }
      local seen = {}
      over_seeds(function(seed, map, report)
        local m = map.model
        for _, kind in ipairs(KINDS) do
          each_layer(map, kind, function(l, layer)
            if not layer or seen[m.orientation .. kind[1]] then return end
            seen[m.orientation .. kind[1]] = true
            for _, x in ipairs(coords) do
              for _, y in ipairs(coords) do
                local px, py = position_at(m.orientation, l.width, l.height, m.tilewidth, m.tileheight, x, y)
                local at = layer:getPositionAt({ x = x, y = y })
                report(near(at.x, px) and near(at.y, py),
                       string.format("%s orientation %d (%g,%g) at %g,%g, expected %g,%g", kind[1], m.orientation,
                                     x, y, at.x, at.y, px, py))
              end
            end
          end)
        end
      end)
      for orientation = 0, 3 do
        for _, kind in ipairs(KINDS) do t.check(seen[orientation .. kind[1]], "the seeds hold every orientation") end
      end
    end },

  { "map infos: tilesets, layers and object groups", function()
      over_seeds(function(seed, map, report)
        local m, info = map.model, map.info
        local tilesets = info:getTilesets()
        report(#tilesets == #m.tilesets and #info:getLayers() == #m.layers, "tileset and layer count")
        for i, ts in ipairs(m.tilesets) do
          for _, gid in ipairs({ ts.firstgid, ts.firstgid + ts.count - 1, ts.firstgid + 5 + H }) do
            local r, want = tilesets[i] and tilesets[i]:getRectForGID(gid), rect_for(ts, gid, ts.declared)
            report(r and r.x == want.x and r.y == want.y and r.width == want.width and r.height == want.height,
                   string.format("tileset %d rect of %d", i, gid))
          end
        end
        for i, l in ipairs(m.layers) do
          report(same_table(info:getLayers()[i]:getProperties(), l.properties), "layer info properties")
        end
        local mapHeight = m.height * m.tileheight
        for _, kind in ipairs({ map.info, map.core, map.fast }) do
          local groups = kind:getObjectGroups()
          report(#groups == #m.groups, "group count")
          for i, g in ipairs(m.groups) do
            local group = groups[i]
            report(group and group:getGroupName() == g.name and same_table(group:getProperties(), g.properties), "group " .. i)
            local objects = group and group:getObjects() or {}
            report(#objects == #g.objects, "object count")
            for k, o in ipairs(g.objects) do
              local want = { id = o.id, name = o.name, type = o.type, x = math.modf(o.x),
                             y = mapHeight - math.modf(o.y) - math.modf(o.height),
                             width = math.modf(o.width), height = math.modf(o.height) }
              for key, value in pairs(o.properties) do want[key] = value end
              want.points, want.polylinePoints = o.points, o.polylinePoints
              report(same_table(objects[k], want), "object " .. k .. ": " .. t.describe(objects[k]) ..
                     ", expected " .. t.describe(want))
              report(same_table(group:getObject(o.name), want), "object by name")
            end
          end
        end
      end)
    end },

  { "random tile edits", function()
      over_seeds(function(seed, map, report)
        math.randomseed(seed * 7919)
        rng = math.random
        local m = map.model
        for _, kind in ipairs(KINDS) do
          each_layer(map, kind, function(l, layer)
            if not layer then return end
            local tiles = {}
            for i, raw in ipairs(l.tiles) do tiles[i] = raw end
            local sprites = {}
            local function index(x, y)
              return (x >= 0 and y >= 0 and x < l.width and y < l.height) and y * l.width + x + 1 or nil
            end
            for step = 1, 40 do
              local x, y = rand(-1, l.width), rand(-1, l.height)
              local at, i = { x = x, y = y }, index(x, y)
              local op = rand(1, 4)
              local what = string.format("%s step %d op %d (%d,%d)", kind[1], step, op, x, y)
              if op == 1 or op == 2 then
                local gid = chance(0.15) and 0 or l.tileset.firstgid + rand(-1, 10)
                -- An id with flags in its high bits: the core reads it unsigned, "ccexp" as a
                -- signed word, so bit 31 alone; an id of 0 with flags is no tile.
                local flagged = op == 1 and chance(0.25)
                if flagged then gid = (chance(0.3) and 0 or gid) + rand(1, 7) * D end
                local sent = gid
                if flagged and kind[1] == "ccexp" and gid >= H then gid = H end
                -- Flags are read as a signed word: bit 31 set is passed negative, or as a
                -- number out of that range, which reads as bit 31 alone.
                local flags = op == 2 and rand(0, 7) * D or 0
                if op == 2 and flags >= H and chance(0.5) then
                  layer:setTileGID(gid, at, flags)
                  flags = H
                elseif op == 2 then
                  layer:setTileGID(gid, at, flags >= H and flags - 4294967296 or flags)
                else
                  layer:setTileGID(sent, at)
                end
                if i and gid_of(gid) == 0 then
                  tiles[i] = 0
                  if sprites[i] then report(sprites[i]:getParent() == nil, what .. ": id 0 takes the sprite"); sprites[i] = nil end
                elseif i and gid_of(gid) >= l.tileset.firstgid then
                  tiles[i] = gid + flags
                end
              elseif op == 3 then
                layer:removeTileAt(at)
                if i then
                  tiles[i] = 0
                  if sprites[i] then report(sprites[i]:getParent() == nil, what .. ": removed with its tile"); sprites[i] = nil end
                end
              else
                local sprite = layer:getTileAt(at)
                report((sprite ~= nil) == (i ~= nil and gid_of(tiles[i]) ~= 0), what .. ": sprite")
                report(not sprites[i] or sprite == sprites[i], what .. ": the same sprite")
                if sprite and i then sprites[i] = sprite end
              end
              -- Every sprite made shows its tile as the layer would.
              for k, sprite in pairs(sprites) do
                local raw = tiles[k]
                local sx, sy = (k - 1) % l.width, math.floor((k - 1) / l.width)
                local px, py = position_at(m.orientation, l.width, l.height, m.tilewidth, m.tileheight, sx, sy)
                local want = rect_for(l.tileset, raw, image.width)
                local s, r = sprite_model(px, py, raw, want.width, want.height), sprite:getTextureRect()
                local a, p = sprite:getAnchorPoint(), sprite:getPosition3D()
                report(near(r.x, want.x) and near(r.y, want.y) and a.x == s.ax and a.y == s.ay and near(p.x, s.x) and
                       near(p.y, s.y) and sprite:getRotation() == s.rotation and sprite:isFlippedX() == s.flipX and
                       sprite:isFlippedY() == s.flipY,
                       string.format("%s: sprite of tile (%d,%d) raw %x at %g,%g turned %g, expected %g,%g turned %g",
                                     what, sx, sy, raw, p.x, p.y, sprite:getRotation(), s.x, s.y, s.rotation))
              end
            end
            for y = 0, l.height - 1 do
              for x = 0, l.width - 1 do
                local raw = tiles[y * l.width + x + 1]
                local gid, flags = layer:getTileGIDAt({ x = x, y = y }, 0)
                report(gid == gid_of(raw) and flags == kind[4](flags_of(raw)),
                       string.format("%s after edits (%d,%d): %s/%s expected %s/%s", kind[1], x, y, tostring(gid),
                                     tostring(flags), gid_of(raw), flags_of(raw)))
              end
            end
          end)
        end
      end)
    end },

  { "a core layer's ids from a table", function()
      over_seeds(function(seed, map, report)
        math.randomseed(seed * 104729)
        rng = math.random
        each_layer(map, KINDS[1], function(l, layer)
          if not layer then return end
          -- Each id is truncated to an integer and cut to its low 32 bits; other values are 0. A
          -- short list leaves the rest of the layer empty, a long one is cut.
          local list, want = {}, {}
          for i = 1, rand(1, l.width * l.height + 3) do
            local n = rand(0, 40) + (chance(0.3) and rand(0, 7) * D or 0)
            local kind = rand(1, 5)
            if kind == 1 then list[i], want[i] = n + 0.75, n
            elseif kind == 2 then list[i], want[i] = n + 4294967296, n
            elseif kind == 3 then list[i], want[i] = tostring(n), n  -- a numeric string reads as its number
            elseif kind == 4 then list[i], want[i] = "x", 0
            else list[i], want[i] = n, n end
          end
          report(layer:setTiles(list) == layer, "setTiles answers the layer")
          for y = 0, l.height - 1 do
            for x = 0, l.width - 1 do
              local raw = want[y * l.width + x + 1] or 0
              local gid, flags = layer:getTileGIDAt({ x = x, y = y }, 0)
              report(gid == gid_of(raw) and flags == flags_of(raw),
                     string.format("%s (%d,%d): %s/%s expected %s/%s", l.name, x, y, tostring(gid), tostring(flags),
                                   gid_of(raw), flags_of(raw)))
            end
          end
          layer:releaseMap()
          report(layer:getTileGIDAt({ x = 0, y = 0 }) == 0 and layer:getTileAt({ x = 0, y = 0 }) == nil,
                 l.name .. ": no tiles after releaseMap")
          layer:setTileGID(l.tileset.firstgid, { x = 0, y = 0 })
          report(layer:getTileGIDAt({ x = 0, y = 0 }) == 0, l.name .. ": a released map takes no tile")
        end)
      end)
    end },

  { "malformed documents are refused; csv as writers lay it out is read", function()
      local function doc(layer, map)
        return string.format('<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8"%s>' ..
                             '<tileset firstgid="1" tilewidth="8" tileheight="8"><image source="terrain.png"/></tileset>' ..
                             '<layer name="l" width="2" height="2">%s</layer></map>', map or "", layer)
      end
      local cases = {
        { "empty text", "" },
        { "cut XML", doc('<data encoding="csv">1,2,3,4</data>'):sub(1, 60) },
        { "no map element", "<world/>" },
        { "unknown orientation", doc('<data encoding="csv">1,2,3,4</data>'):gsub("orthogonal", "diagonal") },
        { "too few csv cells", doc('<data encoding="csv">1,2,3</data>') },
        { "too many csv cells", doc('<data encoding="csv">1,2,3,4,5</data>') },
        { "too few tile elements", doc('<data><tile gid="1"/></data>') },
        { "bad base64", doc('<data encoding="base64">AQAA*AAA</data>') },
        { "short base64", doc('<data encoding="base64">' .. base64(le32(1) .. le32(2)) .. "</data>") },
        { "cut zlib", doc('<data encoding="base64" compression="zlib">' ..
                          base64(zlib.deflate()(string.rep(le32(1), 4), "finish"):sub(1, 8)) .. "</data>") },
        { "zlib of too many tiles", doc('<data encoding="base64" compression="zlib">' ..
                                        base64(zlib.deflate()(string.rep(le32(1), 400), "finish")) .. "</data>") },
        { "gzip of garbage", doc('<data encoding="base64" compression="gzip">' .. base64("not gzip at all") .. "</data>") },
        { "unknown compression", doc('<data encoding="base64" compression="lzma">' .. base64(string.rep(le32(1), 4)) .. "</data>") },
        { "no data", doc("") },
        { "negative map size", doc('<data encoding="csv">1,2,3,4</data>'):gsub('width="2" height="2" tilewidth', 'width="-2" height="2" tilewidth') },
        { "huge layer", doc('<data encoding="csv">1</data>'):gsub('<layer name="l" width="2"', '<layer name="l" width="2000000000"') },
        { "missing external tileset", doc('<data encoding="csv">1,2,3,4</data>'):gsub('<tileset firstgid="1"', '<tileset firstgid="1" source="none.tsx"') },
      }
      local layouts = {
        { "one line", "1,2,3,4" },
        { "rows", "\n1,2,\n3,4\n" },
        { "a comma after every id", "\n  1,2,\n  3,4,\n  " },
        { "a comma after the last id", "1,2,3,4," },
        { "blanks around ids", " 1 , 2 ,\r\n 3 , 4 " },
      }
      for _, c in ipairs(layouts) do
        local map = cc.TMXTiledMap:createWithXML(doc('<data encoding="csv">' .. c[2] .. "</data>"), fixtures)
        local layer = map and map:getLayer("l")
        t.check(layer and layer:getTileGIDAt({ x = 0, y = 0 }) == 1 and layer:getTileGIDAt({ x = 1, y = 1 }) == 4,
                "csv " .. c[1] .. " is read")
      end
      for _, c in ipairs(cases) do
        local text = c[2]
        t.check(cc.TMXMapInfo:createWithXML(text, fixtures) == nil, c[1] .. ": map info")
        t.check(cc.TMXTiledMap:createWithXML(text, fixtures) == nil, c[1] .. ": core map")
        t.check(ccexp.TMXTiledMap:createWithXML(text, fixtures) == nil, c[1] .. ": ccexp map")
      end
    end },
})
