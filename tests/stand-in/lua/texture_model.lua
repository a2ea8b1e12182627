-- Textures and the texture cache against a model (luarun --frames 2). Seeded 4 x 4 images, with
-- and without alpha, become textures under seeded default and asked-for pixel formats: the
-- format a texture keeps, its bits per pixel and premultiplication follow the engine's
-- conversions, and what it draws (read back with blending off) is the image's pixels as that
-- format holds them. Then seeded operations on a cache of its own (adds by path and by image,
-- lookups, retains and releases, removals, reloads) against a model of its keys and counts, and
-- of mipmaps and filtering parameters over seeded changes.
local t = require("harness")
local zlib = require("zlib")
local seeded = require("seeded")
local GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_BUFFER_BIT, GL_BLEND = 0x1908, 0x1401, 0x4000, 0x0BE2
local S = 4 -- image side
if not t.gl_view(16, 16) then return end

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
-- A PNG of S x S pixels (rows from the top), 3 or 4 channels.
local function write_png(path, pixels, channels)
  local rows = {}
  for y = 0, S - 1 do
    local row = { "\0" }
    for x = 0, S - 1 do
      local p = pixels[y * S + x + 1]
      row[#row + 1] = string.char(unpack(p, 1, channels))
    end
    rows[#rows + 1] = table.concat(row)
  end
  local file = assert(io.open(path, "wb"))
  file:write("\137PNG\r\n\26\n" .. chunk("IHDR", be32(S) .. be32(S) .. "\8" .. (channels == 4 and "\6" or "\2") .. "\0\0\0") ..
             chunk("IDAT", zlib.deflate()(table.concat(rows), "finish")) .. chunk("IEND", ""))
  file:close()
end

-- ---- the model of formats

local AUTO, BGRA8888, RGBA8888, RGB888, RGB565, A8, I8, AI88, RGBA4444, RGB5A1 = 0, 1, 2, 3, 4, 5, 6, 7, 8, 9
local names = { [RGBA8888] = "RGBA8888", [RGB888] = "RGB888", [RGB565] = "RGB565", [A8] = "A8", [I8] = "I8",
                [AI88] = "AI88", [RGBA4444] = "RGBA4444", [RGB5A1] = "RGB5A1" }
local bits = { [BGRA8888] = 32, [RGBA8888] = 32, [RGB888] = 24, [RGB565] = 16, [A8] = 8, [I8] = 8,
               [AI88] = 16, [RGBA4444] = 16, [RGB5A1] = 16 }
-- The formats pixels of each kind convert to; any other asked-for format keeps the image's own.
local converts = {
  [RGBA8888] = { [RGB888] = true, [RGB565] = true, [A8] = true, [I8] = true, [AI88] = true, [RGBA4444] = true, [RGB5A1] = true },
  [RGB888] = { [RGBA8888] = true, [RGB565] = true, [I8] = true, [AI88] = true, [RGBA4444] = true, [RGB5A1] = true },
}
local function kept(own, asked)
  if asked == AUTO or asked == -1 or asked == own then return own end
  return converts[own][asked] and asked or own
end

local function top(v, n) local q = math.floor(v / 2 ^ (8 - n)) return math.floor(q * 255 / (2 ^ n - 1) + 0.5) end
local function grey(p) return math.floor((p[1] * 299 + p[2] * 587 + p[3] * 114 + 500) / 1000) end
-- An image pixel (premultiplied where the image has alpha) as a texture of the format draws it.
local function drawn(p, format)
  local r, g, b, a = p[1], p[2], p[3], p[4] or 255
  if format == RGB888 then return { r, g, b, 255 }
  elseif format == RGB565 then return { top(r, 5), top(g, 6), top(b, 5), 255 }
  elseif format == RGBA4444 then return { top(r, 4), top(g, 4), top(b, 4), top(a, 4) }
  elseif format == RGB5A1 then return { top(r, 5), top(g, 5), top(b, 5), a >= 128 and 255 or 0 }
  elseif format == A8 then return { 0, 0, 0, a }
  elseif format == I8 then local y = grey(p) return { y, y, y, 255 }
  elseif format == AI88 then local y = grey(p) return { y, y, y, a }
  end
  return { r, g, b, a }
end
local function premultiplied(p)
  local function m(v) return math.floor(v * (p[4] + 1) / 256) end
  return { m(p[1]), m(p[2]), m(p[3]), p[4] }
end

-- ---- seeded textures

local base = os.tmpname()
local dir = base .. "-textures"
assert(cc.FileUtils:getInstance():createDirectory(dir), "a folder for the images")
cc.FileUtils:getInstance():addSearchPath(dir)
local CASES = 60
local cases, failures = {}, {}
local function fail(seed, what) if #failures < 6 then failures[#failures + 1] = ("seed %d: %s"):format(seed, what) end end
local formats = { AUTO, BGRA8888, RGBA8888, RGB888, RGB565, A8, I8, AI88, RGBA4444, RGB5A1, 12, -1 }
for seed = 1, CASES do
  local g = seeded.generator(seed * 7919)
  local channels = g.chance(0.5) and 4 or 3
  local pixels = {}
  for i = 1, S * S do
    pixels[i] = { g.int(0, 255), g.int(0, 255), g.int(0, 255), channels == 4 and g.pick({ 0, 255, g.int(0, 255) }) or nil }
  end
  local path = dir .. "/image" .. seed .. ".png"
  write_png(path, pixels, channels)
  local own = channels == 4 and RGBA8888 or RGB888
  local default, asked = g.pick(formats), g.chance(0.5) and g.pick(formats) or nil
  local image = cc.Image:new()
  t.check(image:initWithImageFile(path), "image " .. seed)
  cc.Texture2D:setDefaultAlphaPixelFormat(default)
  local texture = cc.Texture2D:new()
  -- A texture without pixels names no format and has no program; a program set before the
  -- pixels gives way to the default one.
  t.equal(texture:getStringForFormat(), nil, "the format of a texture without pixels")
  t.equal(texture:getGLProgram(), nil, "the program of a texture without pixels")
  if g.chance(0.5) then texture:setGLProgram(cc.GLProgramCache:getInstance():getGLProgram("ShaderPositionColor")) end
  local ok
  if asked then ok = texture:initWithImage(image, asked) else ok = texture:initWithImage(image) end
  cc.Texture2D:setDefaultAlphaPixelFormat(AUTO)
  local want = kept(own, asked or default)
  local got = { ok = ok, format = texture:getPixelFormat(), bits = texture:getBitsPerPixelForFormat(),
                premultiplied = texture:hasPremultipliedAlpha(), wide = texture:getPixelsWide(),
                named = texture:getStringForFormat() }
  local expected = { ok = true, format = want, bits = bits[want], premultiplied = channels == 4, wide = S,
                     named = names[want] }
  texture:setMaxS(g.pick({ 1, 0.5, 0.3 }))
  local described = ("<Texture2D | Name = %d | Dimensions = %d x %d | Coordinates = (%.2f, 1.00)>"):format(
    texture:getName(), S, S, texture:getMaxS())
  if texture:getDescription() ~= described then
    fail(seed, ("described as %s, not %s"):format(texture:getDescription(), described))
  end
  texture:setMaxS(1)
  if texture:getGLProgram() ~= cc.GLProgramCache:getInstance():getGLProgram("ShaderPositionTexture") then
    fail(seed, "not the default program")
  end
  for k, v in pairs(expected) do
    if got[k] ~= v then
      fail(seed, ("%s %s, not %s (image of %d channels, default %d, asked %s)"):format(k, tostring(got[k]), tostring(v), channels, default, tostring(asked)))
      break
    end
  end
  texture:retain()
  cases[seed] = { texture = texture, pixels = pixels, channels = channels, format = want }
end

-- Texts take the default format as images with alpha do.
for seed = 1, 12 do
  local g = seeded.generator(seed * 31)
  local default = g.pick(formats)
  cc.Texture2D:setDefaultAlphaPixelFormat(default)
  local text = cc.Texture2D:new()
  local made = g.chance(0.5) and text:initWithString("Hi", "DejaVu Sans", 10)
               or text:initWithString("Hi", { fontName = "DejaVu Sans", fontSize = 10 })
  cc.Texture2D:setDefaultAlphaPixelFormat(AUTO)
  local want = kept(RGBA8888, default)
  if not made or text:getPixelFormat() ~= want or text:getBitsPerPixelForFormat() ~= bits[want] then
    fail(seed, ("a text under default %d kept format %d, not %d"):format(default, text:getPixelFormat(), want))
  end
end

-- ---- seeded filtering: mipmaps, alias and antialias parameters, explicit ones, a new image

local NEAREST, LINEAR, CLAMP = 9728, 9729, 33071
local function filtering(seed)
  local g = seeded.generator(seed)
  local image = cc.Image:new()
  image:initWithImageFile(dir .. "/image" .. g.int(1, CASES) .. ".png")
  local texture = cc.Texture2D:new()
  texture:initWithImage(image)
  local m = { mip = false, aa = true, params = { LINEAR, LINEAR, CLAMP, CLAMP } }
  local log = {}
  for _ = 1, 8 do
    local op = g.int(1, 5)
    if op == 1 then
      log[#log + 1] = "generateMipmap"
      texture:generateMipmap()
      m.mip = true
    elseif op == 2 then
      log[#log + 1] = "alias"
      texture:setAliasTexParameters()
      m.aa = false
      m.params[1], m.params[2] = m.mip and 9984 or NEAREST, NEAREST
    elseif op == 3 then
      log[#log + 1] = "antialias"
      texture:setAntiAliasTexParameters()
      m.aa = true
      m.params[1], m.params[2] = m.mip and 9985 or LINEAR, LINEAR
    elseif op == 4 then
      local p = { g.pick({ NEAREST, LINEAR }), g.pick({ NEAREST, LINEAR }), g.pick({ CLAMP, 10497, 33648 }), g.pick({ CLAMP, 10497, 33648 }) }
      log[#log + 1] = "parameters " .. table.concat(p, " ")
      texture:setTexParameters(unpack(p))
      m.params = p
    else
      log[#log + 1] = "a new image"
      texture:initWithImage(image)
      m.mip = false
      m.params = { m.aa and LINEAR or NEAREST, m.aa and LINEAR or NEAREST, CLAMP, CLAMP }
    end
  end
  gl._bindTexture(0x0DE1, texture:getName())
  local got = { gl.getTexParameter(0x0DE1, 0x2801), gl.getTexParameter(0x0DE1, 0x2800),
                gl.getTexParameter(0x0DE1, 0x2802), gl.getTexParameter(0x0DE1, 0x2803) }
  gl._bindTexture(0x0DE1, 0)
  if texture:hasMipmaps() ~= m.mip or table.concat(got, " ") ~= table.concat(m.params, " ") then
    return ("mipmaps %s, parameters %s, not %s, %s after %s"):format(tostring(texture:hasMipmaps()), table.concat(got, " "),
           tostring(m.mip), table.concat(m.params, " "), table.concat(log, ", "))
  end
end
for seed = 1, 40 do
  local diff = filtering(seed)
  if diff then fail(seed, diff) end
end

local node = cc.GLNode:create()
local drawn_cases = 0
node:registerScriptDrawHandler(function()
  if drawn_cases > 0 then return end
  local blending = gl.isEnabled(GL_BLEND)
  gl.disable(GL_BLEND)
  gl.clearColor(0, 0, 0, 0)
  for seed = 1, CASES do
    local c = cases[seed]
    gl.clear(GL_COLOR_BUFFER_BIT)
    c.texture:drawAtPoint({ x = 2, y = 2 })
    local shot = gl.readPixels(2, 2, S, S, GL_RGBA, GL_UNSIGNED_BYTE, S * S * 4)
    for y = 0, S - 1 do
      for x = 0, S - 1 do
        -- Rows read back run up from the bottom; the image's rows run down from the top.
        local p = c.pixels[(S - 1 - y) * S + x + 1]
        local want = drawn(c.channels == 4 and premultiplied(p) or p, c.format)
        local i = (y * S + x) * 4
        local got = { shot[i + 1], shot[i + 2], shot[i + 3], shot[i + 4] }
        for k = 1, 4 do
          if math.abs(got[k] - want[k]) > 1 then
            fail(seed, ("format %d pixel %d,%d drew %s, not %s"):format(c.format, x, y, table.concat(got, ","), table.concat(want, ",")))
            break
          end
        end
      end
    end
    c.texture:release()
    drawn_cases = drawn_cases + 1
  end
  if blending then gl.enable(GL_BLEND) end
end)
local scene = cc.Scene:create()
scene:addChild(node)
cc.Director:getInstance():runWithScene(scene)

-- ---- seeded cache operations

-- The model: key -> { file, count } where count is the texture's reference count; the cache's
-- keys are full paths for files and the script's key for images.
local function cache_run(seed)
  local g = seeded.generator(seed)
  local cache = cc.TextureCache:new()
  local model, held, holder, dangling = {}, {}, {}, {} -- held: key -> retains the script made
  local names = { "image1.png", "image2.png", "image3.png", "image4.png" }
  local function full(name) return dir .. "/" .. name end
  local function check(what)
    local count = 0
    for key, entry in pairs(model) do
      count = count + 1
      local texture = cache:getTextureForKey(key)
      if not texture then return ("%s: %s missing"):format(what, key) end
      if texture:getReferenceCount() ~= entry.count then
        return ("%s: %s counts %d, not %d"):format(what, key, texture:getReferenceCount(), entry.count)
      end
    end
    for _, name in ipairs(names) do
      if not model[full(name)] and not model[name] and cache:getTextureForKey(name) then
        return ("%s: %s still cached"):format(what, name)
      end
    end
    local want = "<TextureCache | Number of textures = " .. count .. ">"
    if cache:getDescription() ~= want then return ("%s: %s, not %s"):format(what, cache:getDescription(), want) end
    local info = cache:getCachedTextureInfo()
    local lines = select(2, info:gsub("\n", "\n"))
    if lines ~= count + 1 then return ("%s: %d lines of information for %d textures"):format(what, lines, count) end
    local kb = 0
    for key, entry in pairs(model) do
      local bytes = S * S * (entry.channels == 4 and 32 or 24) / 8
      kb = kb + bytes
      local line = ('"%s" rc=%d id=%d %d x %d @ %d bpp => %d KB\n'):format(key, entry.count,
                   cache:getTextureForKey(key):getName(), S, S, entry.channels == 4 and 32 or 24, math.floor(bytes / 1024))
      if not info:find(line, 1, true) then return ("%s: no line %q in %q"):format(what, line, info) end
    end
    local tail = ("TextureCache dumpDebugInfo: %d textures, for %d KB (%.2f MB)\n"):format(count, math.floor(kb / 1024), kb / (1024 * 1024))
    if info:sub(-#tail) ~= tail then return ("%s: information ends %q, not %q"):format(what, info:sub(-#tail), tail) end
  end
  for step = 1, 40 do
    local op, name = g.int(1, 8), g.pick(names)
    local key = full(name)
    local what
    if op == 1 then
      what = "addImage " .. name
      local texture = cache:addImage(g.chance(0.5) and name or key)
      if not model[key] then model[key] = { count = 1, channels = cases[tonumber(name:match("%d"))].channels } end
      if texture ~= cache:getTextureForKey(key) then return what .. ": not the cached texture" end
    elseif op == 2 then
      -- The key as it stands: a file's plain name is a key of its own beside the file's.
      local as = g.chance(0.5) and name or key
      what = "addImage of an image under " .. as
      local image = cc.Image:new()
      image:initWithImageFile(key)
      local texture = cache:addImage(image, as)
      if not model[as] then model[as] = { count = 1, channels = cases[tonumber(name:match("%d"))].channels } end
      if texture ~= cache:getTextureForKey(as) then return what .. ": not the cached texture" end
    elseif op == 3 and model[key] then
      what = "retain " .. name
      holder[key] = cache:getTextureForKey(key)
      holder[key]:retain()
      model[key].count = model[key].count + 1
      held[key] = (held[key] or 0) + 1
    elseif op == 4 and (held[key] or 0) > 0 then
      what = "release " .. name
      holder[key]:release()
      model[key].count = model[key].count - 1
      held[key] = held[key] - 1
    elseif op == 5 then
      local as = g.chance(0.5) and name or key
      what = "removeTextureForKey " .. as
      cache:removeTextureForKey(as)
      if model[as] then model[as] = nil else model[key] = nil end
    elseif op == 6 and model[key] then
      what = "removeTexture " .. name
      cache:removeTexture(cache:getTextureForKey(key))
      model[key] = nil
    elseif op == 7 then
      what = "removeUnusedTextures"
      cache:removeUnusedTextures()
      for k, entry in pairs(model) do if entry.count == 1 then model[k] = nil end end
    elseif op == 8 then
      what = "reloadTexture " .. name
      local before = cache:getTextureForKey(key)
      if not cache:reloadTexture(name) then return what .. ": failed" end
      if not model[key] then model[key] = { count = 1, channels = cases[tonumber(name:match("%d"))].channels } end
      if before and cache:getTextureForKey(key) ~= before then return what .. ": another texture" end
    end
    -- Textures the model dropped while the script still holds them: the script's retains go.
    for k, n in pairs(held) do
      if not model[k] and n > 0 then dangling[#dangling + 1] = { holder[k], n }; held[k] = 0 end
    end
    if what then
      local diff = check(what)
      if diff then return ("step %d, %s"):format(step, diff) end
    end
  end
  for _, d in ipairs(dangling) do for _ = 1, d[2] do d[1]:release() end end
  cache:removeAllTextures()
  for k, n in pairs(held) do for _ = 1, n do holder[k]:release() end end
  if cache:getDescription() ~= "<TextureCache | Number of textures = 0>" then return "removeAllTextures left textures" end
end

t.at_close(function()
  t.equal(drawn_cases, CASES, "textures drawn")
  for seed = 1, 25 do
    local diff = cache_run(seed)
    if diff then fail(seed, diff) end
  end
  for seed = 1, CASES do os.remove(dir .. "/image" .. seed .. ".png") end
  os.remove(dir)
  os.remove(base)
  t.check(#failures == 0, table.concat(failures, "\n"))
end)
