-- Seeded random bitmap-font labels against a model of their layout. A font written here has
-- exactly known metrics: two pages, letters of several advances and offsets, digits, ideographs,
-- kerning pairs (one between ideographs), padding that the layout ignores and characters it lacks.
-- Each seed picks a text (words, runs of spaces, line feeds, ideographs, missing characters, long
-- words) and settings (dimensions, maximum line width, alignments, line height, additional
-- kerning, breaking without spaces), sets them in a random order (some labels have their letters
-- as sprites before, which then follow the layout), and compares what a script
-- reads: the content size, the line count, the length, and every letter's sprite (none for a line
-- feed, a missing character or a line below the dimensions), its page, rectangle and centre.
--
-- The rules the model follows: lines break at line feeds and wrap at the maximum line width (the
-- width of the dimensions when they have one) before a word that does not fit, or, when no word
-- boundary is on the line, before the letter that does not fit (the first letter of a line always
-- fits). Spaces never wrap; at a wrap they end the line and do not count in its width. Ideographs
-- are words of their own. Breaking without spaces wraps before any letter. A missing character
-- has no letter, no advance and no kerning. Lines are aligned by their width in the content size;
-- the lines below a set height do not show (the first always does).

local t = require("harness")
local zlib = require("zlib")

local folder = os.tmpname():match("^(.*)/[^/]*$")

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local function png(size, shade)
  local row = "\0" .. string.rep(string.char(shade, shade, shade), size)
  return "\137PNG\r\n\26\n" .. chunk("IHDR", be32(size) .. be32(size) .. "\8\2\0\0\0") ..
         chunk("IDAT", zlib.deflate()(string.rep(row, size), "finish")) .. chunk("IEND", "")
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

local pages = { [0] = write("model0.png", png(64, 80)), [1] = write("model1.png", png(64, 160)) }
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
local function kern(a, b) return KERNING[a] and KERNING[a][b] or 0 end

-- Lines of { first, last, width } (1-based indices into cps) for the settings.
local function break_lines(cps, s)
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
      local g = glyphs[cp]
      if g then
        local k = any and kern(prev, cp) or 0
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
local function model(cps, s)
  local lines = break_lines(cps, s)
  local lh = s.lineHeight > 0 and s.lineHeight or LINE_HEIGHT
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
      local g = glyphs[cps[i]]
      if g then
        if prev then x = x + kern(prev, cps[i]) end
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
local WORD = "abcdefgh0123456789ABCD"
local function random_text()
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
-- answers the settings in force: dimensions that change set the maximum line width to their width.
local function apply(label, s, text, made)
  local now = { width = 0, height = 0, maxLineWidth = made }
  local steps = {
    function() label:setMaxLineWidth(s.maxLineWidth); now.maxLineWidth = s.maxLineWidth end,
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

-- The pages' textures, once the font has loaded them.
local textures = setmetatable({}, { __index = function(_, page)
  return cc.Director:getInstance():getTextureCache():getTextureForKey(pages[page])
end })

local function compare(label, text, s, where)
  local cps = codepoints(text)
  local want = model(cps, s)
  local size = label:getContentSize()
  t.close({ width = size.width, height = size.height, lines = label:getStringNumLines(), length = label:getStringLength() },
          { width = want.width, height = want.height, lines = want.lines, length = #cps }, where .. ": size and lines")
  for i, l in ipairs(want.letters) do
    local sprite = label:getLetter(i - 1)
    if not l then
      t.check(sprite == nil, string.format("%s: letter %d has no sprite", where, i - 1))
    else
      t.check(sprite ~= nil, string.format("%s: letter %d has a sprite", where, i - 1))
      local r = sprite:getTextureRect()
      local got = { x = sprite:getPositionX(), y = sprite:getPositionY(), u = r.x, v = r.y, w = r.width, h = r.height }
      local g = l.g
      local expect = { x = l.x, y = l.y, u = g.x, v = g.y, w = g.w, h = g.h }
      if g.w > 0 then t.close(got, expect, string.format("%s: letter %d", where, i - 1)) end
      t.check(sprite:getTexture() == textures[g.page], string.format("%s: letter %d on page %d", where, i - 1, g.page))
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
  local want = model(codepoints(c[1]), s)
  t.close({ want.width, want.height, want.lines }, { c[3], c[4], c[5] }, "model of " .. string.format("%q", c[1]))
  local label = cc.Label:createWithBMFont(font, "")
  compare(label, c[1], apply(label, s, c[1], 0), string.format("%q", c[1]))
end

for seed = 1, 2000 do
  math.randomseed(seed)
  local text, s = random_text(), random_settings()
  local where = string.format("seed %d %q", seed, text)
  local made = rng() < 0.5 and rng(1, 140) or 0
  local early = rng() < 0.5
  local label = cc.Label:createWithBMFont(font, early and text or "", s.h, made)
  t.check(label ~= nil, where .. ": the font loads")
  -- Letters had before the settings change follow the layout.
  if early then for i = 0, #text do label:getLetter(i) end end
  s = apply(label, s, text, made)
  compare(label, text, s, where .. " " .. t.describe(s))
end
