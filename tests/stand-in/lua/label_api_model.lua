-- Seeded random system-font and TrueType labels against a model of what their getters answer
-- after random setters in a random order: the text and its length in UTF-16 units, both
-- alignments, the dimensions (which, when they change, also set the maximum line width; a maximum line width set
-- while the label has a width changes nothing), line height, additional kerning, text colour,
-- clip margin, system font name and size, and the TrueType configuration with its outline size and
-- distance field. A line height set stands until the label takes another font atlas (another
-- configuration, as an outline or a first glow makes), which brings the font's own line height.

local t = require("harness")
local seeded = require("seeded")

local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local pieces = { "a", "B", " ", "\n", "hello", "\195\169", "\228\184\173", "\240\159\152\128", "7", "" }

local function text_of(g)
  local parts, length = {}, 0
  for _ = 1, g.int(0, 6) do
    local p = g.pick(pieces)
    parts[#parts + 1] = p
    -- counted in UTF-16 units: a character beyond the basic plane takes two
    for c in p:gmatch("[^\128-\191]") do length = length + (c:byte() >= 240 and 2 or 1) end
  end
  return table.concat(parts), length
end

local function check(seed, label, m)
  local function same(got, want, what)
    if got ~= want then
      error(string.format("seed %d: %s is %s, the model says %s", seed, what, tostring(got), tostring(want)), 0)
    end
  end
  same(label:getString(), m.text, "getString")
  same(label:getStringLength(), m.length, "getStringLength")
  same(label:getHorizontalAlignment(), m.h, "getHorizontalAlignment")
  same(label:getTextAlignment(), m.h, "getTextAlignment")
  same(label:getVerticalAlignment(), m.v, "getVerticalAlignment")
  same(label:getWidth(), m.width, "getWidth")
  same(label:getHeight(), m.height, "getHeight")
  local d = label:getDimensions()
  same(d.width, m.width, "getDimensions().width")
  same(d.height, m.height, "getDimensions().height")
  same(label:getMaxLineWidth(), m.maxLineWidth, "getMaxLineWidth")
  same(label:isClipMarginEnabled(), m.clip, "isClipMarginEnabled")
  local c = label:getTextColor()
  same(string.format("%d %d %d %d", c.r, c.g, c.b, c.a), table.concat(m.color, " "), "getTextColor")
  if m.kind == "system" then
    -- system-font text: one line per line feed, a final one opening none, none for "", wraps adding none
    local lines = m.text == "" and 0 or 1
    for _ in m.text:sub(1, -2):gmatch("\n") do lines = lines + 1 end
    same(label:getStringNumLines(), lines, "getStringNumLines")
  end
  if m.kind == "system" then
    same(label:getSystemFontName(), m.fontName, "getSystemFontName")
    same(label:getSystemFontSize(), m.fontSize, "getSystemFontSize")
  else
    same(label:getAdditionalKerning(), m.kerning, "getAdditionalKerning")
    if m.lineHeight then same(label:getLineHeight(), m.lineHeight, "getLineHeight") end
    local config = label:getTTFConfig()
    same(config.fontFilePath, FONT, "getTTFConfig().fontFilePath")
    same(config.fontSize, m.fontSize, "getTTFConfig().fontSize")
    same(config.outlineSize, m.outline, "getTTFConfig().outlineSize")
    same(config.distanceFieldEnabled, m.field, "getTTFConfig().distanceFieldEnabled")
  end
end

local function run(seed)
  local g = seeded.generator(seed)
  local m = { kind = g.chance(0.5) and "system" or "ttf", h = 0, v = 0, width = 0, height = 0, maxLineWidth = 0,
              clip = false, color = { 255, 255, 255, 255 }, kerning = 0, outline = 0,
              field = false, effect = "normal" }
  m.text, m.length = text_of(g)
  m.fontSize = g.int(8, 40)
  local label
  if m.kind == "system" then
    m.fontName = g.pick({ "Arial", "Courier", "Helvetica" })
    label = cc.Label:createWithSystemFont(m.text, m.fontName, m.fontSize)
  else
    label = cc.Label:createWithTTF(m.text, FONT, m.fontSize)
  end
  t.check(label ~= nil, "seed " .. seed .. ": the label is made")
  check(seed, label, m)
  local function dims(w, h)
    if w ~= m.width or h ~= m.height then m.width, m.height, m.maxLineWidth = w, h, w end
  end
  local steps = {
    function() m.text, m.length = text_of(g); label:setString(m.text) end,
    function() m.h = g.int(0, 2); label:setAlignment(m.h) end,
    function() m.h, m.v = g.int(0, 2), g.int(0, 2); label:setAlignment(m.h, m.v) end,
    function() m.h = g.int(0, 2); label:setHorizontalAlignment(m.h) end,
    function() m.v = g.int(0, 2); label:setVerticalAlignment(m.v) end,
    function() local w, h = g.int(0, 3) * 40, g.int(0, 3) * 30; dims(w, h); label:setDimensions(w, h) end,
    function() local w = g.int(0, 3) * 40; dims(w, m.height); label:setWidth(w) end,
    function() local h = g.int(0, 3) * 30; dims(m.width, h); label:setHeight(h) end,
    function()
      local w = g.int(0, 5) * 25
      if m.width == 0 then m.maxLineWidth = w end
      label:setMaxLineWidth(w)
    end,
    function() m.clip = g.chance(0.5); label:setClipMarginEnabled(m.clip) end,
    function()
      m.color = { g.int(0, 255), g.int(0, 255), g.int(0, 255), g.int(0, 255) }
      label:setTextColor({ r = m.color[1], g = m.color[2], b = m.color[3], a = m.color[4] })
    end,
    function() label:enableShadow({ r = 0, g = 0, b = 0, a = 255 }, { width = g.int(-3, 3), height = g.int(-3, 3) }) end,
    function()
      -- a TrueType glow turns the distance field on, dropping the outline the first time
      if m.kind == "ttf" and not m.field then m.field, m.outline, m.lineHeight = true, 0, nil end
      m.effect = "glow"
      label:enableGlow({ r = 255, g = 200, b = 0, a = 255 })
    end,
  }
  if m.kind == "system" then
    steps[#steps + 1] = function() m.fontName = g.pick({ "Arial", "Times" }); label:setSystemFontName(m.fontName) end
    steps[#steps + 1] = function() m.fontSize = g.int(8, 40); label:setSystemFontSize(m.fontSize) end
  else
    steps[#steps + 1] = function() m.kerning = g.int(-2, 4); label:setAdditionalKerning(m.kerning) end
    steps[#steps + 1] = function() m.lineHeight = g.int(10, 50); label:setLineHeight(m.lineHeight) end
    steps[#steps + 1] = function()
      local size = g.int(1, 3)
      if size ~= m.outline then m.lineHeight = nil end
      m.outline, m.effect = size, "outline"
      label:enableOutline({ r = 0, g = 0, b = 255, a = 255 }, size)
    end
    steps[#steps + 1] = function()
      if m.effect == "outline" then m.outline, m.lineHeight = 0, nil end
      m.effect = "normal"
      label:disableEffect()
    end
    steps[#steps + 1] = function()
      local size = g.chance(0.5) and m.fontSize or g.int(8, 40)
      -- the same configuration keeps the font, and so the line height set
      if size ~= m.fontSize or m.field then m.lineHeight = nil end
      m.fontSize, m.field = size, false
      t.check(label:setTTFConfig({ fontFilePath = FONT, fontSize = m.fontSize, outlineSize = m.outline }), "setTTFConfig")
    end
  end
  for _ = 1, g.int(1, 12) do
    g.pick(steps)()
    if g.chance(0.3) then label:getStringNumLines() end
    check(seed, label, m)
  end
end

t.run({ { "seeded getters after setters", function() for seed = 1, 300 do run(seed) end end } })
