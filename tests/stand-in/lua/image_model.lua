-- Images against a model, over seeded files written here. PNGs of every colour type and bit
-- depth (colour keys, palettes with transparency, interlaced, filtered rows, split data) and
-- baseline JPEGs (grey and colour) load as the model decodes them: size, render format, bits per
-- pixel, alpha, premultiplication, file type, and the pixels, read back by saving the image as a
-- PNG (with and without alpha) and decoding that file here. Damaged files (cut short, lying
-- sizes, huge sizes) are refused or load whole, never more. The file-data reader answers every
-- file's bytes as written.
local t = require("harness")
local zlib = require("zlib")
local seeded = require("seeded")

local JPG, PNG, TGA = 0, 1, 8 -- file types
local RGBA8888, RGB888, I8, AI88 = 2, 3, 6, 7 -- render formats
local BITS = { [RGBA8888] = 32, [RGB888] = 24, [I8] = 8, [AI88] = 16 }
local FORMAT_BY_CHANNELS = { I8, AI88, RGB888, RGBA8888 }
local files = cc.FileUtils:getInstance()
-- Formats a texture is asked for (AUTO first), and those each image format converts to.
local ASKED = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }
local CONVERTS = {
  [RGBA8888] = { [3] = true, [4] = true, [5] = true, [6] = true, [7] = true, [8] = true, [9] = true },
  [RGB888] = { [2] = true, [4] = true, [6] = true, [7] = true, [8] = true, [9] = true },
  [I8] = { [2] = true, [3] = true, [4] = true, [7] = true, [8] = true, [9] = true },
  [AI88] = { [2] = true, [3] = true, [4] = true, [5] = true, [6] = true, [8] = true, [9] = true },
}

local base = os.tmpname()
local dir = base .. "-images"
assert(files:createDirectory(dir), "a folder for the images")
local function tidy()
  files:removeDirectory(dir .. "/")
  os.remove(base)
end

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function be16(n) return string.char(math.floor(n / 256) % 256, n % 256) end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local function write(path, bytes)
  local file = assert(io.open(path, "wb"))
  file:write(bytes)
  file:close()
end

-- ---- PNG encoding

local CHANNELS = { [0] = 1, [2] = 3, [3] = 1, [4] = 2, [6] = 4 }
local DEPTHS = { [0] = { 1, 2, 4, 8, 16 }, [2] = { 8, 16 }, [3] = { 1, 2, 4, 8 }, [4] = { 8, 16 }, [6] = { 8, 16 } }
local ADAM7 = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } }

local function paeth(a, b, c)
  local p = a + b - c
  local pa, pb, pc = math.abs(p - a), math.abs(p - b), math.abs(p - c)
  if pa <= pb and pa <= pc then return a elseif pb <= pc then return b end
  return c
end

-- The bytes of one row of samples (a list of sample lists) at the depth.
local function pack_row(row, depth)
  local out, acc, bits = {}, 0, 0
  for _, samples in ipairs(row) do
    for _, v in ipairs(samples) do
      if depth == 16 then
        out[#out + 1] = math.floor(v / 256)
        out[#out + 1] = v % 256
      elseif depth == 8 then
        out[#out + 1] = v
      else
        acc, bits = acc * 2 ^ depth + v, bits + depth
        if bits == 8 then out[#out + 1], acc, bits = acc, 0, 0 end
      end
    end
  end
  if bits > 0 then out[#out + 1] = acc * 2 ^ (8 - bits) end
  return out
end

-- Rows of bytes, each filtered by a seeded filter type, as the data stream holds them.
local function filter_rows(rows, bpp, g)
  local out, prev = {}, nil
  for _, raw in ipairs(rows) do
    local kind = g.int(0, 4)
    local line = { string.char(kind) }
    for i = 1, #raw do
      local a = i > bpp and raw[i - bpp] or 0
      local b = prev and prev[i] or 0
      local c = (prev and i > bpp) and prev[i - bpp] or 0
      local pred = ({ 0, a, b, math.floor((a + b) / 2), paeth(a, b, c) })[kind + 1]
      line[#line + 1] = string.char((raw[i] - pred) % 256)
    end
    out[#out + 1] = table.concat(line)
    prev = raw
  end
  return table.concat(out)
end

-- A PNG of the described picture: spec = { w, h, ctype, depth, samples (row-major sample lists),
-- palette, trns (bytes), interlaced }.
local function encode_png(spec, g)
  local w, h, depth = spec.w, spec.h, spec.depth
  local bpp = math.max(1, CHANNELS[spec.ctype] * depth / 8)
  local passes = spec.interlaced and ADAM7 or { { 0, 0, 1, 1 } }
  local stream = {}
  for _, p in ipairs(passes) do
    local rows = {}
    for y = p[2], h - 1, p[4] do
      local row = {}
      for x = p[1], w - 1, p[3] do row[#row + 1] = spec.samples[y * w + x + 1] end
      if #row > 0 then rows[#rows + 1] = pack_row(row, depth) end
    end
    stream[#stream + 1] = filter_rows(rows, bpp, g)
  end
  -- The "CgBI" variant holds a bare deflate stream.
  local deflate = spec.variant and zlib.deflate(6, -15) or zlib.deflate()
  local data = deflate(table.concat(stream) .. (spec.tail or ""), "finish")
  local out = { "\137PNG\r\n\26\n" .. (spec.variant and chunk("CgBI", "\80\0\32\6") or ""),
                chunk("IHDR", be32(w) .. be32(h) .. string.char(depth, spec.ctype, 0, 0, spec.interlaced and 1 or 0)) }
  if g.chance(0.3) then out[#out + 1] = chunk("tEXt", "Comment\0seeded") end
  if spec.palette then
    local entries = {}
    for _, c in ipairs(spec.palette) do entries[#entries + 1] = string.char(c[1], c[2], c[3]) end
    out[#out + 1] = chunk("PLTE", table.concat(entries))
  end
  if spec.trns then
    out[#out + 1] = chunk("tRNS", spec.trns)
    -- A damaged one (its check sum wrong) is left out.
    if spec.damaged then out[#out] = out[#out]:sub(1, -2) .. string.char((out[#out]:byte(-1) + 1) % 256) end
  end
  -- The data in one chunk or split at seeded places.
  local at = 1
  while at <= #data do
    local size = g.chance(0.5) and #data or g.int(1, #data)
    out[#out + 1] = chunk("IDAT", data:sub(at, at + size - 1))
    at = at + size
  end
  out[#out + 1] = chunk("IEND", "")
  return table.concat(out)
end

-- ---- the model of a PNG's load

local function premultiply(p)
  local function m(v) return math.floor(v * (p[4] + 1) / 256) end
  return { m(p[1]), m(p[2]), m(p[3]), p[4] }
end

-- A seeded picture and what loading it gives: channels and held pixels.
local function seeded_png(g)
  local ctype = g.pick({ 0, 2, 3, 4, 6 })
  local depth = g.pick(DEPTHS[ctype])
  local spec = { w = g.int(1, 9), h = g.int(1, 9), ctype = ctype, depth = depth, interlaced = g.chance(0.3), samples = {} }
  local top = 2 ^ depth - 1
  local count = spec.w * spec.h
  if ctype == 3 then
    spec.palette = {}
    for i = 1, g.int(1, math.min(256, 2 ^ depth)) do
      spec.palette[i] = { g.int(0, 255), g.int(0, 255), g.int(0, 255) }
    end
  end
  for i = 1, count do
    local s = {}
    for c = 1, CHANNELS[ctype] do
      -- A palette index now and then past the palette's end.
      s[c] = ctype == 3 and (g.chance(0.9) and g.int(0, #spec.palette - 1) or g.int(0, top))
             or g.pick({ 0, top, g.int(0, top) })
    end
    spec.samples[i] = s
  end
  -- A colour key or palette alphas, for the types that take them.
  local key
  if (ctype == 0 or ctype == 2 or ctype == 3) and g.chance(0.4) then
    if ctype == 3 then
      -- Now and then no entries, or more than the palette has: not valid, so not used.
      local count = g.pick({ 0, g.int(1, #spec.palette), g.int(1, #spec.palette), #spec.palette + g.int(1, 3) })
      local alphas = {}
      for i = 1, count do alphas[i] = g.pick({ 0, 255, g.int(0, 255) }) end
      spec.trns = string.char(unpack(alphas))
      if count > 0 and count <= #spec.palette then spec.alphas = alphas end
    else
      key = g.chance(0.7) and spec.samples[g.int(1, count)] or spec.samples[1]
      local parts = {}
      for c = 1, #key do parts[c] = be16(key[c]) end
      spec.trns = table.concat(parts)
      -- Now and then a key of the wrong length: not valid, so not used.
      if g.chance(0.15) then spec.trns, key = spec.trns .. "\0\0", nil end
    end
  elseif (ctype == 4 or ctype == 6) and g.chance(0.1) then
    spec.trns = be16(0) -- a key on a picture with alpha: not valid, so not used
  end
  if spec.trns and g.chance(0.1) then spec.damaged, key, spec.alphas = true, nil, nil end
  -- Samples as 8 bits: 16-bit ones keep their high byte, smaller grey ones scale up.
  local function eight(v)
    if depth == 16 then return math.floor(v / 256) end
    return math.floor(v * 255 / top + 0.5)
  end
  local channels = ({ [0] = 1, [2] = 3, [3] = 3, [4] = 2, [6] = 4 })[ctype]
  if key or spec.alphas then channels = channels + 1 end
  local pixels = {}
  for i = 1, count do
    local s, p = spec.samples[i], {}
    if ctype == 3 then
      local c = spec.palette[s[1] + 1] or { 0, 0, 0 } -- black past the palette's end
      p = { c[1], c[2], c[3] }
      if spec.alphas then p[4] = spec.alphas[s[1] + 1] or 255 end
    else
      for c = 1, #s do p[c] = eight(s[c]) end
      if key then
        local keyed = true
        for c = 1, #s do keyed = keyed and s[c] == key[c] end
        p[#p + 1] = keyed and 0 or 255
      end
    end
    if channels == 4 then p = premultiply(p) end
    pixels[i] = p
  end
  return spec, channels, pixels
end

-- ---- drawn (run with "pixels" and luarun --frames 4): sprites of seeded PNGs of every kind,
-- one to a cell over a coloured clear, show each pixel blended as its alpha says (straight or
-- premultiplied, as the image tells).
if arg and arg[1] == "pixels" then
  local W, H, CELL = 160, 32, 16
  if not t.gl_view(W, H) then return end
  local director = cc.Director:getInstance()
  director:setClearColor({ r = 0.4, g = 0.2, b = 0.8, a = 1 })
  local back = { 102, 51, 204 }
  local scene, placed = cc.Scene:create(), {}
  for n = 1, (W / CELL) * (H / CELL) do
    local g = seeded.generator(n * 15485863)
    local spec, channels, held = seeded_png(g)
    local path = ("%s/drawn%d.png"):format(dir, n)
    write(path, encode_png(spec, g))
    local sprite = cc.Sprite:create(path)
    t.check(sprite ~= nil, "a sprite of image " .. n)
    local cx, cy = ((n - 1) % (W / CELL)) * CELL, math.floor((n - 1) / (W / CELL)) * CELL
    sprite:setAnchorPoint({ x = 0, y = 0 })
    sprite:setPosition(cx, cy)
    scene:addChild(sprite)
    placed[n] = { spec = spec, channels = channels, held = held, cx = cx, cy = cy }
  end
  local shots = t.read_frames(scene, W, H)
  director:runWithScene(scene)
  t.at_frames({
    [3] = function()
      local shot = shots.last
      t.check(shot ~= nil, "a frame was read")
      for n, p in ipairs(placed) do
        local first
        for y = 0, p.spec.h - 1 do
          for x = 0, p.spec.w - 1 do
            local q = p.held[y * p.spec.w + x + 1]
            local colour = p.channels <= 2 and { q[1], q[1], q[1] } or { q[1], q[2], q[3] }
            local a = p.channels % 2 == 0 and q[p.channels] or 255
            local want = {}
            for c = 1, 3 do
              local src = p.channels == 4 and colour[c] or colour[c] * a / 255
              want[c] = src + back[c] * (255 - a) / 255
            end
            local k = ((p.cy + p.spec.h - 1 - y) * W + p.cx + x) * 4
            local got = { shot[k + 1], shot[k + 2], shot[k + 3] }
            if not first and not t.same(got, want, 3) then
              first = ("(%d,%d) got %s, want %s"):format(x, y, t.describe(got), t.describe(want))
            end
          end
        end
        t.later(first == nil, ("image %d (type %d, depth %d, %d channels): %s"):format(
          n, p.spec.ctype, p.spec.depth, p.channels, tostring(first)))
      end
      tidy()
      t.done()
    end,
  })
  return
end

-- ---- reading a saved PNG (8 bits a sample, not interlaced: what the host writes)

local function decode_png(bytes)
  t.check(bytes and bytes:sub(1, 8) == "\137PNG\r\n\26\n", "a PNG signature")
  local at, w, h, ctype, data = 9, nil, nil, nil, {}
  local function u32(i) local a, b, c, d = bytes:byte(i, i + 3) return ((a * 256 + b) * 256 + c) * 256 + d end
  while at + 8 <= #bytes do
    local length, kind = u32(at), bytes:sub(at + 4, at + 7)
    local body = bytes:sub(at + 8, at + 7 + length)
    t.equal(u32(at + 8 + length), zlib.crc32()(kind .. body), "check sum of " .. kind)
    if kind == "IHDR" then
      w, h, ctype = u32(at + 8), u32(at + 12), body:byte(10)
      t.equal(body:byte(9), 8, "saved bit depth")
      t.equal(body:byte(13), 0, "saved interlace")
    elseif kind == "IDAT" then
      data[#data + 1] = body
    end
    at = at + 12 + length
  end
  local raw = zlib.inflate()(table.concat(data))
  local channels = CHANNELS[ctype]
  local stride = w * channels
  t.equal(#raw, h * (stride + 1), "saved data length")
  local pixels, prev = {}, {}
  for y = 0, h - 1 do
    local kind, row = raw:byte(y * (stride + 1) + 1), {}
    for i = 1, stride do
      local x = raw:byte(y * (stride + 1) + 1 + i)
      local a = i > channels and row[i - channels] or 0
      local b = prev[i] or 0
      local c = i > channels and prev[i - channels] or 0
      local pred = ({ 0, a, b, math.floor((a + b) / 2), paeth(a, b, c) })[kind + 1]
      row[i] = (x + pred) % 256
    end
    for x = 0, w - 1 do
      pixels[#pixels + 1] = { unpack(row, x * channels + 1, x * channels + channels) }
    end
    prev = row
  end
  return w, h, channels, pixels
end

-- Premultiplied colours written with straight alpha, as a saved PNG keeps them.
local function straight(p)
  if p[4] == 0 then return { 0, 0, 0, 0 } end
  local function s(v) return math.min(255, math.floor((v * 255 + math.floor(p[4] / 2)) / p[4])) end
  return { s(p[1]), s(p[2]), s(p[3]), p[4] }
end

local function first_difference(got, want)
  if #got ~= #want then return ("%d pixels, expected %d"):format(#got, #want) end
  for i = 1, #want do
    for c = 1, math.max(#got[i], #want[i]) do
      if got[i][c] ~= want[i][c] then
        return ("pixel %d is %s, expected %s"):format(i - 1, t.describe(got[i]), t.describe(want[i]))
      end
    end
  end
end

local function answers(image)
  return { w = image:getWidth(), h = image:getHeight(), bits = image:getBitPerPixel(), format = image:getRenderFormat(),
           type = image:getFileType(), alpha = image:hasAlpha(), premultiplied = image:hasPremultipliedAlpha(),
           mipmaps = image:getNumberOfMipmaps(), compressed = image:isCompressed() }
end

local function expected_answers(w, h, channels, premultiplied, type)
  local format = FORMAT_BY_CHANNELS[channels]
  return { w = w, h = h, bits = BITS[format], format = format, type = type, alpha = channels % 2 == 0,
           premultiplied = premultiplied, mipmaps = 0, compressed = false }
end

-- Saves the image as a PNG, with or without alpha, and answers what the file holds.
local function saved(image, name, toRGB)
  local path = dir .. "/" .. name
  t.check(image:saveToFile(path, toRGB), "saved " .. name)
  local w, h, channels, pixels = decode_png(cc.HelperFunc:getFileData(path))
  os.remove(path)
  return { w = w, h = h, channels = channels }, pixels
end

local function without_alpha(pixels, channels)
  local out = {}
  for i, p in ipairs(pixels) do out[i] = { unpack(p, 1, channels) } end
  return out
end

local failures = {}
local function fail(seed, what)
  if #failures < 8 then failures[#failures + 1] = ("seed %d: %s"):format(seed, what) end
end

-- Loads the file and compares every answer and the pixels saved with and without alpha.
-- Every third load goes into the image of the load before, which must keep nothing of it.
local previous
local function compare(seed, path, w, h, channels, pixels, type, premultiplied, tolerance)
  local image = (previous and seed % 3 == 0) and previous or cc.Image:new()
  if previous then previous:release() end
  previous = image
  image:retain()
  if not image:initWithImageFile(path) then return fail(seed, "did not load") end
  local got, want = answers(image), expected_answers(w, h, channels, premultiplied, type)
  if not t.same(got, want) then
    return fail(seed, ("answers %s, expected %s"):format(t.describe(got), t.describe(want)))
  end
  -- A texture keeps the image's format, or converts to the one asked for where the image's
  -- kind of pixels converts to it.
  local asked = ASKED[seed % #ASKED + 1]
  local texture = cc.Texture2D:new()
  t.check(texture:initWithImage(image, asked), "a texture of the image")
  local kept = (asked == 0 or asked == want.format or not CONVERTS[want.format][asked]) and want.format or asked
  local made = { format = texture:getPixelFormat(), premultiplied = texture:hasPremultipliedAlpha() }
  if not t.same(made, { format = kept, premultiplied = premultiplied }) then
    return fail(seed, ("a texture asked for format %d: %s, expected format %d"):format(asked, t.describe(made), kept))
  end
  local with = {}
  for i, p in ipairs(pixels) do with[i] = premultiplied and straight(p) or p end
  local opaque = channels % 2 == 0 and channels - 1 or channels
  -- Saved as a JPEG (alpha or not), it loads back as a colour JPEG, grey ones too.
  local jpeg = ("%s/saved%d.jpg"):format(dir, seed)
  local again = cc.Image:new()
  t.check(image:saveToFile(jpeg, seed % 2 == 0) and again:initWithImageFile(jpeg), "saved as a JPEG")
  os.remove(jpeg)
  local reloaded, expected = answers(again), expected_answers(w, h, 3, false, JPG)
  if not t.same(reloaded, expected) then
    return fail(seed, ("saved as a JPEG, loads as %s, expected %s"):format(t.describe(reloaded), t.describe(expected)))
  end
  for _, form in ipairs({ { false, channels, with }, { true, opaque, without_alpha(pixels, opaque) } }) do
    local file, got_pixels = saved(image, "saved" .. seed .. ".png", form[1])
    local shape = { w = w, h = h, channels = form[2] }
    if not t.same(file, shape) then
      return fail(seed, ("saved (toRGB %s) as %s, expected %s"):format(tostring(form[1]), t.describe(file), t.describe(shape)))
    end
    local differs
    if tolerance then
      for i = 1, #form[3] do
        for c = 1, form[2] do
          if math.abs(got_pixels[i][c] - form[3][i][c]) > tolerance then
            differs = ("pixel %d is %s, expected %s"):format(i - 1, t.describe(got_pixels[i]), t.describe(form[3][i]))
          end
        end
      end
    else
      differs = first_difference(got_pixels, form[3])
    end
    if differs then return fail(seed, ("saved (toRGB %s): %s"):format(tostring(form[1]), differs)) end
  end
end

local CASES = 300
local kinds = {}
files:addSearchPath(dir)
for seed = 1, CASES do
  local g = seeded.generator(seed * 104729)
  local spec, channels, pixels = seeded_png(g)
  local name = ("seed%d.png"):format(seed)
  write(dir .. "/" .. name, encode_png(spec, g))
  kinds[("%d/%d"):format(spec.ctype, spec.depth)] = true
  -- Every other file by its name alone, found along the search paths.
  compare(seed, seed % 2 == 0 and name or dir .. "/" .. name, spec.w, spec.h, channels, pixels, PNG, channels == 4, nil)
  if #failures >= 8 then break end
end

t.check(#failures == 0, "PNG loads:\n" .. table.concat(failures, "\n"))
for ctype, depths in pairs(DEPTHS) do
  for _, depth in ipairs(depths) do t.check(kinds[ctype .. "/" .. depth], ("no PNG of type %d, depth %d"):format(ctype, depth)) end
end

-- ---- JPEG: baseline, every 8 x 8 block of one value per component (its DCT is its DC term
-- alone, quantised by 1), Huffman codes of four bits for the DC sizes and one for the end of
-- block.

local function encode_jpeg(w, h, blocks)
  local nc = #blocks[1]
  local out = { "\255\216", "\255\224" .. be16(16) .. "JFIF\0\1\1\0" .. be16(1) .. be16(1) .. "\0\0",
                "\255\219" .. be16(67) .. "\0" .. string.rep("\1", 64) }
  local frame = { "\8", be16(h), be16(w), string.char(nc) }
  for c = 1, nc do frame[#frame + 1] = string.char(c, 0x11, 0) end
  out[#out + 1] = "\255\192" .. be16(8 + 3 * nc) .. table.concat(frame)
  local sizes = {}
  for k = 0, 11 do sizes[#sizes + 1] = string.char(k) end
  out[#out + 1] = "\255\196" .. be16(3 + 16 + 12) .. "\0\0\0\0\12" .. string.rep("\0", 12) .. table.concat(sizes)
  out[#out + 1] = "\255\196" .. be16(3 + 16 + 1) .. "\16\1" .. string.rep("\0", 15) .. "\0"
  local scan = { string.char(nc) }
  for c = 1, nc do scan[#scan + 1] = string.char(c, 0) end
  out[#out + 1] = "\255\218" .. be16(6 + 2 * nc) .. table.concat(scan) .. "\0\63\0"
  local bytes, acc, bits = {}, 0, 0
  local function put(value, count)
    for i = count - 1, 0, -1 do
      acc, bits = acc * 2 + math.floor(value / 2 ^ i) % 2, bits + 1
      if bits == 8 then
        bytes[#bytes + 1] = string.char(acc)
        if acc == 255 then bytes[#bytes + 1] = "\0" end
        acc, bits = 0, 0
      end
    end
  end
  local previous = {}
  for _, block in ipairs(blocks) do
    for c = 1, nc do
      local dc = (block[c] - 128) * 8
      local diff = dc - (previous[c] or 0)
      previous[c] = dc
      local size = 0
      while math.abs(diff) >= 2 ^ size do size = size + 1 end
      put(size, 4)
      if size > 0 then put(diff < 0 and diff + 2 ^ size - 1 or diff, size) end
      put(0, 1) -- end of block
    end
  end
  if bits > 0 then put(2 ^ (8 - bits) - 1, 8 - bits) end
  out[#out + 1] = table.concat(bytes) .. "\255\217"
  return table.concat(out)
end

local function clamp(v) return math.max(0, math.min(255, math.floor(v + 0.5))) end
for seed = 1, 60 do
  local g = seeded.generator(seed * 7907)
  local w, h, nc = g.int(1, 24), g.int(1, 24), g.pick({ 1, 3 })
  local across, down = math.ceil(w / 8), math.ceil(h / 8)
  local blocks = {}
  for i = 1, across * down do
    local block = {}
    for c = 1, nc do block[c] = g.int(0, 255) end
    blocks[i] = block
  end
  local pixels = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do
      local b = blocks[math.floor(y / 8) * across + math.floor(x / 8) + 1]
      if nc == 1 then
        pixels[#pixels + 1] = { b[1] }
      else
        local Y, cb, cr = b[1], b[2] - 128, b[3] - 128
        pixels[#pixels + 1] = { clamp(Y + 1.402 * cr), clamp(Y - 0.344136 * cb - 0.714136 * cr), clamp(Y + 1.772 * cb) }
      end
    end
  end
  local path = ("%s/seed%d.jpg"):format(dir, seed)
  write(path, encode_jpeg(w, h, blocks))
  compare(seed, path, w, h, nc, pixels, JPG, false, nc == 1 and 1 or 3)
end
t.check(#failures == 0, "JPEG loads:\n" .. table.concat(failures, "\n"))

-- ---- TGA: grey, BGR and BGRA pixels, plain or run-length packed, rows from the bottom or the top.
local function le16(n) return string.char(n % 256, math.floor(n / 256)) end
for seed = 1, 40 do
  local g = seeded.generator(seed * 2741)
  local w, h, channels = g.int(1, 9), g.int(1, 9), g.pick({ 1, 3, 4 })
  local packed, from_top = g.chance(0.5), g.chance(0.5)
  local pixels, stored = {}, {}
  for i = 1, w * h do
    local p = {}
    for c = 1, channels do p[c] = g.pick({ 0, 255, g.int(0, 255) }) end
    -- Runs of one pixel now and then, for the packed form.
    pixels[i] = (i > 1 and g.chance(0.3)) and pixels[i - 1] or p
  end
  for row = 0, h - 1 do
    local y = from_top and row or h - 1 - row
    for x = 0, w - 1 do
      local p = pixels[y * w + x + 1]
      stored[#stored + 1] = channels == 1 and string.char(p[1]) or string.char(p[3], p[2], p[1], unpack(p, 4, channels))
    end
  end
  local body = {}
  if packed then
    local i = 1
    while i <= #stored do
      local run = 1
      while i + run <= #stored and stored[i + run] == stored[i] and run < 128 do run = run + 1 end
      body[#body + 1] = run > 1 and string.char(127 + run) .. stored[i] or "\0" .. stored[i]
      i = i + run
    end
  else
    body = stored
  end
  local header = string.char(0, 0, (channels == 1 and 3 or 2) + (packed and 8 or 0), 0, 0, 0, 0, 0) .. le16(0) .. le16(0) ..
                 le16(w) .. le16(h) .. string.char(channels * 8, (channels == 4 and 8 or 0) + (from_top and 32 or 0))
  local path = ("%s/seed%d.tga"):format(dir, seed)
  write(path, header .. table.concat(body))
  compare(seed, path, w, h, channels, pixels, TGA, false, nil)
end
t.check(#failures == 0, "TGA loads:\n" .. table.concat(failures, "\n"))

-- ---- damaged files: a PNG cut short before the end of its image data, or claiming more
-- pixels than its data holds, is refused; sizes beyond the limits are refused before decoding
-- (a JPEG's too); whatever else loads reports the size its header gives.
local function loads(bytes, name)
  local path = dir .. "/" .. name
  write(path, bytes)
  local image = cc.Image:new()
  local ok = image:initWithImageFile(path)
  os.remove(path)
  return ok, image:getWidth(), image:getHeight()
end
local function u32(s, i) local a, b, c, d = s:byte(i, i + 3) return ((a * 256 + b) * 256 + c) * 256 + d end
-- The PNG with its header's sizes replaced (and its check sum made right).
local function resized(png, w, h)
  local ihdr = png:sub(17, 29)
  return png:sub(1, 8) .. chunk("IHDR", be32(w) .. be32(h) .. ihdr:sub(9)) .. png:sub(34)
end
for seed = 1, 120 do
  local g = seeded.generator(seed * 6007)
  local spec = seeded_png(g)
  local png = encode_png(spec, g)
  local data_end = #png - 12 - 12 -- the last data chunk ends before its check sum and the end chunk
  local cut = g.int(0, #png - 1)
  local ok, w, h = loads(png:sub(1, cut), "cut.png")
  if cut < data_end and ok then fail(seed, ("cut at %d of %d, loaded"):format(cut, #png)) end
  if ok and (w ~= spec.w or h ~= spec.h) then fail(seed, ("cut at %d loaded as %dx%d"):format(cut, w, h)) end
  local lw, lh = spec.w + g.int(0, 3), spec.h + g.int(1, 3) -- more rows than the data holds
  if loads(resized(png, lw, lh), "lying.png") then fail(seed, ("%dx%d claimed as %dx%d, loaded"):format(spec.w, spec.h, lw, lh)) end
  local hw, hh = g.pick({ { 16385, 1 }, { 1, 16385 }, { 8193, 8193 }, { 0x7fffffff, 0x7fffffff }, { 0, 5 }, { 65535, 65535 } })
  if loads(resized(png, hw[1], hw[2]), "huge.png") then fail(seed, ("claimed as %dx%d, loaded"):format(hw[1], hw[2])) end
  -- The "CgBI" variant: a critical chunk no PNG reader knows, before the header.
  spec.variant = true
  if loads(encode_png(spec, g), "variant.png") then fail(seed, "a PNG of the CgBI variant loaded") end
  spec.variant = nil
  -- A seeded byte changed anywhere past the signature: in the type, data or check sum of a
  -- critical chunk (header, palette, data, end) it is refused.
  local at = g.int(9, #png)
  local changed = png:sub(1, at - 1) .. string.char((png:byte(at) + g.int(1, 255)) % 256) .. png:sub(at + 1)
  local critical = false
  local start = 9
  while start + 7 <= #png do
    local length = u32(png, start)
    local first = png:byte(start + 4)
    if at >= start + 4 and at <= start + 11 + length then critical = first < 97 end
    start = start + 12 + length
  end
  local cok, cw, ch = loads(changed, "changed.png")
  if cok and (critical or cw ~= u32(changed, 17) or ch ~= u32(changed, 21)) then
    fail(seed, ("changed at %d (in a critical chunk: %s), loaded as %dx%d"):format(at, tostring(critical), cw, ch))
  end
  if #failures >= 8 then break end
end
-- Image data that inflates to far more than the pixels need (a small file claiming a huge
-- stream) is refused; a few stray bytes past the pixels are not.
for seed = 1, 4 do
  local g = seeded.generator(seed * 1299709)
  for _, tail in ipairs({ 5, 3 * 2 ^ 20 }) do
    local spec, channels, pixels = seeded_png(g)
    spec.tail = string.rep("\0", tail)
    local png = encode_png(spec, g)
    if tail < 100 then
      local path = ("%s/tail%d.png"):format(dir, seed)
      write(path, png)
      compare(seed, path, spec.w, spec.h, channels, pixels, PNG, channels == 4, nil)
    elseif loads(png, "tail.png") then
      fail(seed, "image data inflating to 3 MiB past its pixels, loaded")
    end
  end
end
for _, size in ipairs({ { 16385, 8 }, { 8, 16385 }, { 9000, 9000 }, { 65535, 65535 }, { 0, 8 } }) do
  local jpeg = encode_jpeg(8, 8, { { 128 } })
  local sof = jpeg:find("\255\192", 1, true)
  jpeg = jpeg:sub(1, sof + 4) .. be16(size[2]) .. be16(size[1]) .. jpeg:sub(sof + 9)
  if loads(jpeg, "huge.jpg") then fail(0, ("a JPEG claimed as %dx%d loaded"):format(size[1], size[2])) end
end
t.check(#failures == 0, "damaged files:\n" .. table.concat(failures, "\n"))

-- ---- the file-data reader: each seeded file's bytes whole (NULs and all) by its full path and
-- by its name along the search paths; nil for an empty or missing file and for a folder.
local found = dir .. "/found"
assert(files:createDirectory(found), "a search folder")
files:addSearchPath(found)
for seed = 1, 150 do
  local g = seeded.generator(seed * 3571)
  local size = g.pick({ 0, 1, g.int(2, 64), g.int(65, 5000) })
  local bytes = {}
  for i = 1, size do bytes[i] = string.char(g.pick({ 0, 255, 10, 13, g.int(0, 255) })) end
  bytes = table.concat(bytes)
  local name = ("data%d.%s"):format(seed, g.pick({ "bin", "png", "txt" }))
  write(found .. "/" .. name, bytes)
  local want = size > 0 and bytes or nil
  for _, path in ipairs({ found .. "/" .. name, name }) do
    local got = cc.HelperFunc:getFileData(path)
    if got ~= want then
      fail(seed, ("%s: %s bytes, expected %s"):format(path, got and #got or "nil", want and #want or "nil"))
    end
  end
  if cc.HelperFunc:getFileData("missing" .. name) ~= nil then fail(seed, "a missing file read") end
end
if cc.HelperFunc:getFileData(found) ~= nil then fail(0, "a folder read") end
t.check(#failures == 0, "file data:\n" .. table.concat(failures, "\n"))
tidy()
