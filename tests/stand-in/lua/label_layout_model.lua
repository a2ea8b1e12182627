-- Seeded random bitmap-font labels against a model of their layout (then character maps, the older
-- and the widget label classes, text fields, and, run with "pixels", what labels draw). A font
-- written here has exactly known metrics: two pages, letters of several advances and offsets,
-- digits, ideographs, kerning pairs (one between ideographs), padding that the layout ignores and
-- characters it lacks. Each seed picks a text (words, runs of spaces, line feeds, ideographs,
-- missing characters, long words) and settings (dimensions, maximum line width, alignments, line
-- height, additional kerning, breaking without spaces), sets them in a random order (some labels
-- have their letters as sprites before, which then follow the layout), and compares what a script
-- reads: the content size, the line count, the length, and every letter's sprite (none for a line
-- feed, a missing character or a line below the dimensions), its page, rectangle and centre.
--
-- The rules the model follows: lines break at line feeds and wrap at the maximum line width (the
-- width of the dimensions when they have one) before a word that does not fit, or, when no word
-- boundary is on the line, before the letter that does not fit (the first letter of a line always
-- fits). Spaces never wrap; at a wrap they end the line and do not count in its width. Ideographs
-- are words of their own. Breaking without spaces wraps before any letter. A missing character has
-- no letter and no advance (the letters around it kern as neighbours). Lines are aligned by their
-- width in the content size; the lines below a set height do not show (the first always does).

local t = require("harness")
local zlib = require("zlib")

-- Run with "pixels", the random comparisons are left to the run without it.
local pixels = arg and arg[1] == "pixels"
local function seeds(n) return pixels and 0 or n end

local folder = os.tmpname():match("^(.*)/[^/]*$")

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local function png(width, height, shade)
  local row = "\0" .. string.rep(string.char(shade, shade, shade), width)
  return "\137PNG\r\n\26\n" .. chunk("IHDR", be32(width) .. be32(height) .. "\8\2\0\0\0") ..
         chunk("IDAT", zlib.deflate()(string.rep(row, height), "finish")) .. chunk("IEND", "")
end
local function write(name, data)
  local file = assert(io.open(folder .. "/" .. name, "wb"))
  file:write(data)
  file:close()
  return folder .. "/" .. name
end

-- ---- the font

local LINE_HEIGHT = 20
local glyphs = {} -- by code point: x, y, w, h, xo, yo, adv, page
local function glyph(cp, g) glyphs[cp] = g end
glyph(32, { x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, adv = 5, page = 0 })
for i = 0, 7 do -- a .. h
  glyph(97 + i, { x = i * 8, y = 0, w = 6 + i % 3, h = 10, xo = i % 2, yo = 6, adv = 7 + i % 3, page = 0 })
end
for i = 0, 9 do -- 0 .. 9
  glyph(48 + i, { x = i * 6, y = 20, w = 6, h = 12, xo = 1, yo = 4, adv = 8, page = 0 })
end
for i = 0, 3 do -- A .. D
  glyph(65 + i, { x = i * 12, y = 0, w = 10, h = 14, xo = 0, yo = 2, adv = 11 + i, page = 1 })
end
for i = 0, 3 do -- four ideographs from U+4E00
  glyph(0x4E00 + i, { x = i * 16, y = 30, w = 16, h = 16, xo = 1, yo = 2, adv = 18, page = 1 })
end
local KERNING = { [97] = { [98] = -1 }, [98] = { [97] = 1 }, [99] = { [99] = -3 },
                  [65] = { [97] = -2 }, [0x4E00] = { [0x4E01] = -2 } }

local function fnt()
  local lines = {
    'info face="Model" size=16 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=2,2,2,2 spacing=1,1',
    "common lineHeight=" .. LINE_HEIGHT .. " base=16 scaleW=64 scaleH=64 pages=2 packed=0",
    'page id=0 file="model0.png"', 'page id=1 file="model1.png"',
  }
  local ids = {}
  for cp in pairs(glyphs) do ids[#ids + 1] = cp end
  table.sort(ids)
  lines[#lines + 1] = "chars count=" .. #ids
  for _, cp in ipairs(ids) do
    local g = glyphs[cp]
    lines[#lines + 1] = string.format("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=%d chnl=15",
                                      cp, g.x, g.y, g.w, g.h, g.xo, g.yo, g.adv, g.page)
  end
  for first, row in pairs(KERNING) do
    for second, amount in pairs(row) do
      lines[#lines + 1] = string.format("kerning first=%d second=%d amount=%d", first, second, amount)
    end
  end
  return table.concat(lines, "\r\n") .. "\r\n"
end

local bmfont = {
  glyphs = glyphs, lineHeight = LINE_HEIGHT,
  kern = function(a, b) return KERNING[a] and KERNING[a][b] or 0 end,
  pages = { [0] = write("model0.png", png(64, 64, 80)), [1] = write("model1.png", png(64, 64, 160)) },
}
local font = write("model.fnt", fnt())

-- ---- the model

-- Code points of valid UTF-8 of at most three bytes a character.
local function codepoints(text)
  local out, i = {}, 1
  while i <= #text do
    local b = text:byte(i)
    if b < 0x80 then out[#out + 1] = b; i = i + 1
    elseif b < 0xE0 then out[#out + 1] = (b - 0xC0) * 64 + text:byte(i + 1) - 0x80; i = i + 2
    else out[#out + 1] = ((b - 0xE0) * 64 + text:byte(i + 1) - 0x80) * 64 + text:byte(i + 2) - 0x80; i = i + 3 end
  end
  return out
end

local function is_space(cp) return cp == 32 end
local function is_ideograph(cp) return cp >= 0x4E00 and cp <= 0x9FFF end

-- Lines of { first, last, width } (1-based indices into cps) for the settings.
local function break_lines(font, cps, s)
  local lines = {}
  if #cps == 0 then return lines end
  local max = s.width > 0 and s.width or s.maxLineWidth
  local start = 1
  while start <= #cps + 1 do
    local stop = start
    while stop <= #cps and cps[stop] ~= 10 do stop = stop + 1 end
    -- one paragraph: cps[start .. stop - 1]
    local first, x, any, prev, prev_space = start, 0, false, nil, false
    local break_at, width_at_break, width_before_spaces = nil, 0, 0
    local i = start
    while i < stop do
      local cp = cps[i]
      local g = font.glyphs[cp]
      if g then
        local k = any and font.kern(prev, cp) or 0
        if any and not is_space(cp) then
          -- a wrap may come before this letter: after spaces, and around ideographs
          if prev_space then
            break_at, width_at_break = i, width_before_spaces
          elseif is_ideograph(cp) or is_ideograph(prev) then
            break_at, width_at_break = i, x
          end
        end
        if max > 0 and any and not is_space(cp) and x + k + g.adv > max then
          if not s.noSpace and break_at and break_at > first then
            lines[#lines + 1] = { first, break_at - 1, width_at_break }
            i = break_at
          else
            lines[#lines + 1] = { first, i - 1, x }
          end
          first, x, any, prev, prev_space, break_at = i, 0, false, nil, false, nil
        else
          if is_space(cp) and not prev_space then width_before_spaces = x end
          prev_space = is_space(cp)
          x = x + k + g.adv + s.kerning
          any, prev = true, cp
          i = i + 1
        end
      else
        i = i + 1
      end
    end
    lines[#lines + 1] = { first, stop - 1, x }
    start = stop + 1
  end
  return lines
end

-- What a script reads: size, line count and the letters (false: no letter) by 0-based index.
local function model(font, cps, s)
  local lines = break_lines(font, cps, s)
  local lh = s.lineHeight > 0 and s.lineHeight or font.lineHeight
  local text_width = 0
  for _, l in ipairs(lines) do text_width = math.max(text_width, l[3]) end
  local shown = #lines
  if s.height > 0 and lh * #lines > s.height then shown = math.max(math.floor(s.height / lh), 1) end
  local w = s.width > 0 and s.width or text_width
  local h = s.height > 0 and s.height or lh * #lines
  local text_height = lh * shown
  local top = h
  if s.v == 1 then top = top - (h - text_height) / 2 elseif s.v == 2 then top = top - (h - text_height) end
  local letters = {}
  for i = 1, #cps do letters[i] = false end
  for n, l in ipairs(lines) do
    if n > shown then break end
    local x = 0
    if s.h == 1 then x = (w - l[3]) / 2 elseif s.h == 2 then x = w - l[3] end
    local prev
    for i = l[1], l[2] do
      local g = font.glyphs[cps[i]]
      if g then
        if prev then x = x + font.kern(prev, cps[i]) end
        letters[i] = { x = x + g.xo + g.w / 2, y = top - g.yo - g.h / 2, g = g }
        x = x + g.adv + s.kerning
        prev = cps[i]
      end
    end
    top = top - lh
  end
  return { width = w, height = h, lines = #lines, letters = letters }
end

-- ---- random texts and settings

local rng = math.random
local function random_text(WORD)
  local parts = {}
  for _ = 1, rng(0, 12) do
    local r = rng()
    if r < 0.45 then
      local word = {}
      for _ = 1, rng(1, r < 0.05 and 20 or 6) do
        local k = rng(#WORD)
        word[#word + 1] = WORD:sub(k, k)
      end
      if rng() < 0.1 then table.insert(word, rng(#word + 1), "z") end -- the font lacks it
      parts[#parts + 1] = table.concat(word)
    elseif r < 0.7 then parts[#parts + 1] = string.rep(" ", rng(1, 3))
    elseif r < 0.8 then parts[#parts + 1] = "\n"
    elseif r < 0.92 then
      for _ = 1, rng(1, 4) do
        local cp = 0x4E00 + rng(0, 4) -- U+4E04 is not in the font
        parts[#parts + 1] = string.char(0xE0 + math.floor(cp / 4096), 0x80 + math.floor(cp / 64) % 64, 0x80 + cp % 64)
      end
    else parts[#parts + 1] = "\195\169" end -- é, not in the font
  end
  return table.concat(parts)
end

local function random_settings()
  local function maybe(p, f) if rng() < p then return f() end return 0 end
  local s = {
    width = maybe(0.4, function() return rng(1, 140) end),
    height = maybe(0.3, function() return rng(1, 90) end),
    maxLineWidth = maybe(0.4, function() return rng(1, 140) end),
    lineHeight = maybe(0.3, function() return rng(8, 40) end),
    kerning = maybe(0.3, function() return rng(-2, 4) end),
    noSpace = rng() < 0.2, h = rng(0, 2), v = rng(0, 2),
  }
  return s
end

-- Sets the settings in a random order on a label made with the maximum line width `made`, and
-- answers the settings in force: dimensions that change set the maximum line width to their width,
-- which then holds until they have no width again.
local function apply(label, s, text, made)
  local now = { width = 0, height = 0, maxLineWidth = made }
  local steps = {
    function()
      label:setMaxLineWidth(s.maxLineWidth)
      if now.width == 0 then now.maxLineWidth = s.maxLineWidth end -- the dimensions' width holds
    end,
    function()
      label:setDimensions(s.width, s.height)
      if s.width ~= now.width or s.height ~= now.height then
        now.width, now.height, now.maxLineWidth = s.width, s.height, s.width
      end
    end,
    function() if s.lineHeight > 0 then label:setLineHeight(s.lineHeight) end end,
    function() label:setAdditionalKerning(s.kerning) end,
    function() label:setLineBreakWithoutSpace(s.noSpace) end,
    function() label:setAlignment(s.h, s.v) end,
    function() label:setString(text) end,
  }
  for i = #steps, 2, -1 do
    local j = rng(i)
    steps[i], steps[j] = steps[j], steps[i]
  end
  for _, step in ipairs(steps) do step() end
  local out = {}
  for k, v in pairs(s) do out[k] = v end
  for k, v in pairs(now) do out[k] = v end
  return out
end

local function texture(path) return cc.Director:getInstance():getTextureCache():getTextureForKey(path) end

local function compare(font, label, text, s, where, older)
  local cps = codepoints(text)
  local want = model(font, cps, s)
  local size = label:getContentSize()
  if older then
    t.close({ size.width, size.height }, { want.width, want.height }, where .. ": size")
  else
    t.close({ width = size.width, height = size.height, lines = label:getStringNumLines(),
              length = label:getStringLength(), maxLineWidth = label:getMaxLineWidth() },
            { width = want.width, height = want.height, lines = want.lines, length = #cps,
              maxLineWidth = s.maxLineWidth }, where .. ": size and lines")
  end
  for i, l in ipairs(want.letters) do
    local sprite = label:getLetter(i - 1)
    if not l then
      t.check(sprite == nil, string.format("%s: letter %d has no sprite", where, i - 1))
    else
      t.check(sprite ~= nil, string.format("%s: letter %d has a sprite", where, i - 1))
      local r = sprite:getTextureRect()
      local got = { x = sprite:getPositionX(), y = sprite:getPositionY(), u = r.x, v = r.y, w = r.width, h = r.height }
      local g = l.g
      local expect = { x = l.x, y = l.y, u = g.x + (s.ox or 0), v = g.y + (s.oy or 0), w = g.w, h = g.h }
      if g.w > 0 then t.close(got, expect, string.format("%s: letter %d", where, i - 1)) end
      t.check(sprite:getTexture() == texture(font.pages[g.page]), string.format("%s: letter %d on page %d", where, i - 1, g.page))
    end
  end
end

-- Hand-checked cases first: the model's rules on small texts.
local cases = {
  -- text, settings, size, lines
  { "ab", {}, 7 - 1 + 8, LINE_HEIGHT, 1 },
  { "abc abc", { maxLineWidth = 30 }, 23, 2 * LINE_HEIGHT, 2 },
  { "\228\184\128\228\184\129\228\184\130", { maxLineWidth = 40 }, 34, 2 * LINE_HEIGHT, 2 },
  { "ab\228\184\128\228\184\129", { maxLineWidth = 40 }, 32, 2 * LINE_HEIGHT, 2 },
  { "a \228\184\128\228\184\129\228\184\130", { maxLineWidth = 50 }, 46, 2 * LINE_HEIGHT, 2 },
  { "a\n\nb", {}, 8, 3 * LINE_HEIGHT, 3 },
  { "", {}, 0, 0, 0 },
  { "zz", {}, 0, LINE_HEIGHT, 1 },
}
for _, c in ipairs(cases) do
  local s = { width = 0, height = 0, maxLineWidth = 0, lineHeight = 0, kerning = 0, noSpace = false, h = 0, v = 0 }
  for k, v in pairs(c[2]) do s[k] = v end
  local want = model(bmfont, codepoints(c[1]), s)
  t.close({ want.width, want.height, want.lines }, { c[3], c[4], c[5] }, "model of " .. string.format("%q", c[1]))
  local label = cc.Label:createWithBMFont(font, "")
  compare(bmfont, label, c[1], apply(label, s, c[1], 0), string.format("%q", c[1]))
end

for seed = 1, seeds(1000) do
  math.randomseed(seed)
  local text, s = random_text("abcdefgh0123456789ABCD"), random_settings()
  local where = string.format("seed %d %q", seed, text)
  local made = rng() < 0.5 and rng(1, 140) or 0
  local early = rng() < 0.5
  local offset = rng() < 0.3 and { x = rng(0, 3), y = rng(0, 3) } or { x = 0, y = 0 }
  local label = cc.Label:createWithBMFont(font, early and text or "", s.h, made, offset)
  t.check(label ~= nil, where .. ": the font loads")
  -- The older class lays its text out as a label of the same settings.
  local older = cc.LabelBMFont:create(text, font, made, s.h, offset)
  compare(bmfont, older, text, { width = 0, height = 0, maxLineWidth = made, lineHeight = 0, kerning = 0,
                                 noSpace = false, h = s.h, v = 0, ox = offset.x, oy = offset.y },
          where .. " cc.LabelBMFont", true)
  -- So does the widget, with its text given before or after its font.
  local plain = model(bmfont, codepoints(text), { width = 0, height = 0, maxLineWidth = 0, lineHeight = 0, kerning = 0, h = 0, v = 0 })
  local widget = ccui.TextBMFont:create(text, font)
  if rng() < 0.5 then
    widget = ccui.TextBMFont:create()
    widget:setString(text)
    widget:setFntFile(font)
  end
  local size = widget:getContentSize()
  t.close({ size.width, size.height, widget:getStringLength(), widget:getString() },
          { plain.width, plain.height, #codepoints(text), text }, where .. ": ccui.TextBMFont")
  -- Letters had before the settings change follow the layout.
  if early then for i = 0, #text do label:getLetter(i) end end
  s = apply(label, s, text, made)
  s.ox, s.oy = offset.x, offset.y
  compare(bmfont, label, text, s, where .. " " .. t.describe(s))
end

-- ---- character maps

-- A 50 x 36 image of 10 x 12 items from "0": five to a row, three rows, "0" to ">".
local map = { file = write("digits.png", png(50, 36, 200)), glyphs = {}, lineHeight = 12,
              kern = function() return 0 end }
map.pages = { [0] = map.file }
for i = 0, 14 do
  map.glyphs[48 + i] = { x = i % 5 * 10, y = math.floor(i / 5) * 12, w = 10, h = 12, xo = 0, yo = 0, adv = 10, page = 0 }
end
write("digits.plist", '<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>' ..
      "<key>version</key><integer>1</integer><key>textureFilename</key><string>digits.png</string>" ..
      "<key>itemWidth</key><integer>10</integer><key>itemHeight</key><integer>12</integer>" ..
      "<key>firstChar</key><integer>48</integer></dict></plist>")
local makers = {
  function() return cc.Label:createWithCharMap(map.file, 10, 12, 48) end,
  function()
    return cc.Label:createWithCharMap(cc.Director:getInstance():getTextureCache():addImage(map.file), 10, 12, 48)
  end,
  function() return cc.Label:createWithCharMap(folder .. "/digits.plist") end,
}
for seed = 1, seeds(200) do
  math.randomseed(seed)
  local text, s = random_text("0123456789:;<=>?/a"), random_settings()
  local label = makers[seed % 3 + 1]()
  t.check(label ~= nil, "the character map loads")
  s = apply(label, s, text, 0)
  local where = string.format("map seed %d %q %s", seed, text, t.describe(s))
  compare(map, label, text, s, where)
  -- The widget shows the text on one line; the older label gives every byte an item.
  local cps = codepoints(text)
  local want = model(map, cps, { width = 0, height = 0, maxLineWidth = 0, lineHeight = 0, kerning = 0, h = 0, v = 0 })
  local widget = ccui.TextAtlas:create(text, map.file, 10, 12, "0")
  local size = widget:getContentSize()
  t.close({ size.width, size.height, widget:getStringLength(), widget:getString() },
          { want.width, want.height, #cps, text }, where .. ": ccui.TextAtlas")
  local older = cc.LabelAtlas:_create(text, map.file, 10, 12, 48)
  size = older:getContentSize()
  t.close({ size.width, size.height, older:getString() }, { #text * 10, 12, text }, where .. ": cc.LabelAtlas")
end

-- Text that is not UTF-8 leaves the label's letters as they were (its text is kept as given); a
-- replacement character that is in the text is a character like any other.
do
  local label = cc.Label:createWithBMFont(font, "ab")
  local cases = {
    -- text, its length when valid (nil: not valid)
    { "a\255" }, { "\239\191\189\255" }, { "\192\175" }, { "\224\128\175" }, { "\237\160\128" },
    { "\244\144\128\128" }, { "\248\136\128\128\128" }, { "a\195" }, { "\239\191\189", 1 },
    { "\244\143\191\191", 2 }, { "\238\128\128", 1 },
  }
  for _, c in ipairs(cases) do
    label:setString("ab")
    label:setString(c[1])
    t.close({ label:getString(), label:getStringLength(), label:getLetter(0) ~= nil and c[2] == nil },
            { c[1], c[2] or 2, c[2] == nil }, string.format("the text %q", c[1]))
  end
end

-- A widget whose character map or bitmap font does not load shows nothing (no other font) and
-- keeps its text; a font that loads later shows it.
do
  local atlas = ccui.TextAtlas:create("123", folder .. "/none.png", 10, 12, "0")
  local bm = ccui.TextBMFont:create("123", folder .. "/none.fnt")
  for _, w in ipairs({ atlas, bm }) do
    local size = w:getContentSize()
    t.close({ size.width, size.height, w:getString() }, { 0, 0, "123" }, tolua.type(w) .. " without its font")
  end
  atlas:setString("1234")
  bm:setString("1234")
  atlas:setProperty("1234", map.file, 10, 12, "0")
  bm:setFntFile(font)
  local want = model(bmfont, codepoints("1234"), { width = 0, height = 0, maxLineWidth = 0, lineHeight = 0, kerning = 0, h = 0, v = 0 })
  t.close({ atlas:getContentSize().width, bm:getContentSize().width }, { 40, want.width }, "widgets with their fonts")
  -- A clone shows the same text in the same font; an empty font name leaves the font as it is.
  local copy = bm:clone()
  t.close({ copy:getString(), copy:getContentSize().width }, { "1234", want.width }, "a clone")
  bm:setFntFile("")
  bm:setString("12")
  local two = model(bmfont, codepoints("12"), { width = 0, height = 0, maxLineWidth = 0, lineHeight = 0, kerning = 0, h = 0, v = 0 })
  t.close(bm:getContentSize().width, two.width, "no font name: the font kept")
end

-- ---- text fields

-- A field keeps at most its maximal length of characters (UTF-8 that is not valid too) while that
-- is on (a negative length keeps all), and its label shows the text, masked by the style character in password mode, or
-- the place holder while the text is empty.
local function characters(text)
  local n = 0
  for i = 1, #text do
    local b = text:byte(i)
    if b < 0x80 or b >= 0xC0 then n = n + 1 end
  end
  return n
end
-- A character is a byte that does not continue a sequence with the bytes that continue it
-- (bytes that continue nothing go with the first), valid or not.
local function first_characters(text, n)
  if n == 0 then return "" end
  local count = 0
  for i = 1, #text do
    local b = text:byte(i)
    if b < 0x80 or b >= 0xC0 then
      if count == n then return text:sub(1, i - 1) end
      count = count + 1
    end
  end
  return text
end
local PIECES = { "a", "Z", "7", " ", "\195\169", "\228\184\128", "\240\159\152\128", "\255", "\128", "\240\159" }
local function random_piece_text()
  local out = {}
  for _ = 1, rng(0, 14) do out[#out + 1] = PIECES[rng(#PIECES)] end
  return table.concat(out)
end
for seed = 1, seeds(200) do
  math.randomseed(seed)
  local f = ccui.TextField:create("hint", "Arial", 12)
  local m = { text = "", on = false, max = 10, password = false, style = "*", hint = "hint" }
  local function cut()
    if m.on and m.max >= 0 and characters(m.text) > m.max then m.text = first_characters(m.text, m.max) end
  end
  local ops = {
    function() local v = random_piece_text() f:setString(v) m.text = v cut() return "setString " .. v end,
    function() local v = rng() < 0.5 f:setMaxLengthEnabled(v) m.on = v cut() return "setMaxLengthEnabled" end,
    function() local v = rng(-1, 12) f:setMaxLength(v) m.max = v cut() return "setMaxLength " .. v end,
    function() local v = rng() < 0.5 f:setPasswordEnabled(v) m.password = v return "setPasswordEnabled" end,
    function()
      local v = PIECES[rng(#PIECES)]
      if rng() < 0.3 then v = v .. "x" end -- two characters: refused
      f:setPasswordStyleText(v)
      if characters(v) == 1 then m.style = v end
      return "setPasswordStyleText " .. v
    end,
    function() local v = random_piece_text() f:setPlaceHolder(v) m.hint = v return "setPlaceHolder " .. v end,
  }
  local done = {}
  for _ = 1, 12 do
    done[#done + 1] = ops[rng(#ops)]()
    local shown = m.text == "" and m.hint or m.password and string.rep(m.style, characters(m.text)) or m.text
    t.close({ f:getString(), f:getStringLength(), f:getVirtualRenderer():getString(), f:getPlaceHolder(),
              f:getPasswordStyleText(), f:getMaxLength(), f:isMaxLengthEnabled(), f:isPasswordEnabled() },
            { m.text, characters(m.text), shown, m.hint, m.style, m.max, m.on, m.password },
            string.format("field seed %d after %s", seed, table.concat(done, "; ")))
  end
end

-- ---- drawn letters (run with "pixels" and luarun --frames 3)

-- Labels of random texts and settings in the cells of a 480 x 320 view: each letter's middle shows
-- its page's shade where the model puts it, and nothing is drawn outside the labels.
if pixels then
  local W, H = 480, 320
  if not t.gl_view(W, H) then return end
  local director = cc.Director:getInstance()
  director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
  local scene = cc.Scene:create()
  local placed = {}
  for n = 0, 7 do
    math.randomseed(1000 + n)
    local s = random_settings()
    s.width, s.height, s.maxLineWidth = rng(40, 110), rng(20, 150), 0
    s.lineHeight = rng() < 0.5 and 0 or rng(20, 30) -- lines that do not overlap
    local text = random_text("abcdefgh0123456789ABCD")
    local label = cc.Label:createWithBMFont(font, "")
    s = apply(label, s, text, 0)
    label:setAnchorPoint({ x = 0, y = 0 })
    local x, y = n % 4 * 120, math.floor(n / 4) * 160
    label:setPosition(x, y)
    scene:addChild(label)
    placed[#placed + 1] = { x = x, y = y, text = text, s = s, want = model(bmfont, codepoints(text), s) }
  end
  local shots = t.read_frames(scene, W, H)
  director:runWithScene(scene)
  t.at_frames({
    [3] = function()
      local shot = shots.last
      local function shade(px, py) return shot[(py * W + px) * 4 + 1] end
      local inside = {}
      for _, p in ipairs(placed) do
        for i, l in ipairs(p.want.letters) do
          if l and l.g.w > 0 then
            local px, py = math.floor(p.x + l.x), math.floor(p.y + l.y)
            local want = l.g.page == 0 and 80 or 160
            t.check(math.abs(shade(px, py) - want) <= 2,
                    string.format("%q %s: letter %d at (%d, %d) shows %d, expected %d", p.text, t.describe(p.s),
                                  i - 1, px, py, shade(px, py), want))
          end
        end
        -- Cells hold their label (and no more): the rest of the view stays clear.
        for py = p.y, p.y + 159 do
          for px = p.x, p.x + 119 do
            if px < p.x + p.want.width and py < p.y + p.want.height then inside[py * W + px] = true end
          end
        end
      end
      for py = 0, H - 1 do
        for px = 0, W - 1 do
          if not inside[py * W + px] and shade(px, py) ~= 0 then
            error(string.format("(%d, %d) outside the labels shows %d", px, py, shade(px, py)))
          end
        end
      end
      t.done()
    end,
  })
end
