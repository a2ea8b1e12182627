-- Seeded sequences of setters on label widgets, button titles and text fields, every getter
-- compared after each step with a model of what the setters keep: a text and its length (in
-- UTF-16 units for a label, in characters for a field), font names (a font file makes a
-- true-type label) and sizes, colours (a missing alpha reads 0), alignments and text areas; a
-- button's title centred on it and giving a button without an image its size; a field's maximal
-- length cutting its text, its password style of one character and what its label shows. Clones
-- made at random steps answer as their originals. Atlas labels are as wide as their items.

local t = require("harness")
local seeded = require("seeded")

local FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local handle = io.open(FONT_FILE, "rb")
if handle then handle:close() else FONT_FILE = nil end
local FONTS = { "Arial", "Marker Felt", "", FONT_FILE or "Courier" }
local TEXTS = { "", "ok", "héllo wörld", "漢字かな", "😀!", "a\nb", "  spaced  ", 12 }
local STYLES = { "#", "*", "x", "", "ab", "##" }

local function characters(text)
  local n = 0
  for _ in tostring(text):gmatch("[%z\1-\127\194-\244][\128-\191]*") do n = n + 1 end
  return n
end
-- A label counts its text in UTF-16 units: a character beyond the basic plane counts two.
local function units(text)
  local n = 0
  for ch in tostring(text):gmatch("[%z\1-\127\194-\244][\128-\191]*") do n = n + (#ch == 4 and 2 or 1) end
  return n
end
local function cut(text, max)
  local out, n = {}, 0
  for ch in text:gmatch("[%z\1-\127\194-\244][\128-\191]*") do
    if n == max then break end
    n = n + 1
    out[n] = ch
  end
  return table.concat(out)
end
local function color4(g)
  local c = { r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) }
  if g.chance(0.7) then c.a = g.int(0, 255) end
  return c, { r = c.r, g = c.g, b = c.b, a = c.a or 0 }
end
local function size(g) return { width = g.int(0, 200), height = g.int(0, 80) } end

-- Each kind: make(g) answers the widget and its model; STEPS[kind] are the setters, each applying
-- one to widget and model; observe(widget) reads every getter into a table, want(model) answers
-- what the model says it holds.
local KINDS = {}

KINDS.text = {
  make = function(g)
    local m = { text = tostring(g.pick(TEXTS)), font = g.pick(FONTS), size = g.int(8, 40), color = { r = 255, g = 255, b = 255, a = 255 },
                h = 0, v = 0, area = { width = 0, height = 0 }, scales = false }
    local w = ccui.Text:create(m.text, m.font, m.size)
    w:setTextColor(m.color)
    w:setTextHorizontalAlignment(0)
    w:setTextVerticalAlignment(0)
    return w, m
  end,
  steps = {
    function(g, w, m) m.text = g.pick(TEXTS) w:setString(m.text) m.text = tostring(m.text) end,
    function(g, w, m) m.font = g.pick(FONTS) w:setFontName(m.font) end,
    function(g, w, m) m.size = g.int(6, 48) w:setFontSize(m.size) end,
    function(g, w, m) local c c, m.color = color4(g) w:setTextColor(c) end,
    function(g, w, m) m.h = g.int(0, 2) w:setTextHorizontalAlignment(m.h) end,
    function(g, w, m) m.v = g.int(0, 2) w:setTextVerticalAlignment(m.v) end,
    function(g, w, m) m.area = size(g) w:setTextAreaSize(m.area) end,
    function(g, w, m) m.scales = g.chance(0.5) w:setTouchScaleChangeEnabled(m.scales) end,
  },
  observe = function(w)
    return { text = w:getString(), length = w:getStringLength(), font = w:getFontName(), size = w:getFontSize(),
             type = w:getType(), color = w:getTextColor(), h = w:getTextHorizontalAlignment(),
             v = w:getTextVerticalAlignment(), area = w:getTextAreaSize(), scales = w:isTouchScaleChangeEnabled(),
             shown = w:getVirtualRenderer():getString() }
  end,
  want = function(m)
    return { text = m.text, length = units(m.text), font = m.font, size = m.size,
             type = (FONT_FILE and m.font == FONT_FILE) and 1 or 0, color = m.color, h = m.h, v = m.v,
             area = m.area, scales = m.scales, shown = m.text }
  end,
  -- Adapting to its text, the widget is as large as its label.
  relate = function(w, what)
    t.close(w:getContentSize(), w:getVirtualRenderer():getContentSize(), what .. ": size of the label")
    t.close(w:getAutoRenderSize(), w:getVirtualRenderer():getContentSize(), what .. ": auto render size")
  end,
}

KINDS.button = {
  make = function(g)
    local m = { title = tostring(g.pick(TEXTS)), font = g.pick(FONTS), size = g.int(8, 40),
                color = { r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) }, image = g.chance(0.5) }
    local w = m.image and ccui.Button:create("fixtures/tint40.png") or ccui.Button:create()
    w:setTitleFontName(m.font)
    w:setTitleFontSize(m.size)
    w:setTitleText(m.title)
    w:setTitleColor(m.color)
    return w, m
  end,
  steps = {
    function(g, w, m) m.title = g.pick(TEXTS) w:setTitleText(m.title) m.title = tostring(m.title) end,
    function(g, w, m) m.font = g.pick(FONTS) w:setTitleFontName(m.font) end,
    function(g, w, m) m.size = g.int(6, 48) w:setTitleFontSize(m.size) end,
    function(g, w, m) m.color = { r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) } w:setTitleColor(m.color) end,
    function(g, w, m)
      m.custom = g.chance(0.6) and { width = g.int(10, 150), height = g.int(10, 80) } or nil
      w:ignoreContentAdaptWithSize(not m.custom)
      if m.custom then w:setContentSize(m.custom) end
    end,
  },
  observe = function(w)
    local label = w:getTitleRenderer()
    return { title = w:getTitleText(), font = w:getTitleFontName(), size = w:getTitleFontSize(), color = w:getTitleColor(),
             shown = label:getString(), textColor = label:getTextColor() }
  end,
  want = function(m)
    return { title = m.title, font = m.font, size = m.size, color = m.color, shown = m.title,
             textColor = { r = m.color.r, g = m.color.g, b = m.color.b, a = 255 } }
  end,
  -- The title sits at the button's centre; a button without an image that adapts is the title's size.
  relate = function(w, what, m)
    local s, label = w:getContentSize(), w:getTitleRenderer()
    t.close({ label:getPositionX(), label:getPositionY() }, { s.width / 2, s.height / 2 }, what .. ": title at the centre")
    if m.custom then
      t.close(s, m.custom, what .. ": size given")
    elseif m.image then
      t.close(s, { width = 32, height = 32 }, what .. ": image size")
    elseif m.title ~= "" then
      t.close(s, label:getContentSize(), what .. ": title size")
    end
  end,
}

KINDS.field = {
  make = function(g)
    local m = { placeholder = tostring(g.pick(TEXTS)), font = g.pick(FONTS), size = g.int(8, 40), text = "",
                holderColor = { r = 1, g = 2, b = 3, a = 4 }, textColor = { r = 250, g = 251, b = 252, a = 253 },
                password = false, style = "*", maxOn = false, max = 10, touch = { width = 0, height = 0 } }
    local w = ccui.TextField:create(m.placeholder, m.font, m.size)
    w:setPlaceHolderColor(m.holderColor)
    w:setTextColor(m.textColor)
    w:setPasswordStyleText("*")
    w:setTouchSize(m.touch)
    return w, m
  end,
  steps = {
    function(g, w, m)
      local text = g.pick(TEXTS)
      w:setString(text)
      m.text = tostring(text)
      if m.maxOn then m.text = cut(m.text, m.max) end
    end,
    function(g, w, m) m.placeholder = g.pick(TEXTS) w:setPlaceHolder(m.placeholder) m.placeholder = tostring(m.placeholder) end,
    function(g, w, m) local c c, m.holderColor = color4(g) w:setPlaceHolderColor(c) end,
    function(g, w, m) local c c, m.textColor = color4(g) w:setTextColor(c) end,
    function(g, w, m) m.font = g.pick(FONTS) w:setFontName(m.font) end,
    function(g, w, m) m.size = g.int(6, 48) w:setFontSize(m.size) end,
    function(g, w, m) m.password = g.chance(0.5) w:setPasswordEnabled(m.password) end,
    function(g, w, m)
      local style = g.pick(STYLES)
      w:setPasswordStyleText(style)
      if characters(style) == 1 then m.style = style end -- one character only
    end,
    function(g, w, m)
      m.maxOn = g.chance(0.5)
      w:setMaxLengthEnabled(m.maxOn)
      if m.maxOn then m.text = cut(m.text, m.max) end
    end,
    function(g, w, m)
      m.max = g.int(0, 8)
      w:setMaxLength(m.max)
      if m.maxOn then m.text = cut(m.text, m.max) end
    end,
    function(g, w, m) m.touch = size(g) w:setTouchSize(m.touch) end,
  },
  observe = function(w)
    local label = w:getVirtualRenderer()
    return { text = w:getString(), length = w:getStringLength(), placeholder = w:getPlaceHolder(),
             holderColor = w:getPlaceHolderColor(), font = w:getFontName(), size = w:getFontSize(),
             password = w:isPasswordEnabled(), style = w:getPasswordStyleText(), maxOn = w:isMaxLengthEnabled(),
             max = w:getMaxLength(), touch = w:getTouchSize(), shown = label:getString(), shownColor = label:getTextColor() }
  end,
  want = function(m)
    local shown = m.text
    if m.text == "" then shown = m.placeholder elseif m.password then shown = m.style:rep(characters(m.text)) end
    return { text = m.text, length = characters(m.text), placeholder = m.placeholder, holderColor = m.holderColor,
             font = m.font, size = m.size, password = m.password, style = m.style, maxOn = m.maxOn, max = m.max,
             touch = m.touch, shown = shown, shownColor = m.text == "" and m.holderColor or m.textColor }
  end,
  relate = function(w, what)
    t.close(w:getContentSize(), w:getVirtualRenderer():getContentSize(), what .. ": size of the label")
  end,
}

-- An atlas label over a 32 x 32 image of items from "0": as wide as its items, one item high.
local function atlas_text(g, m)
  local glyphs = math.floor(32 / m.iw) * math.floor(32 / m.ih)
  local out = {}
  for i = 1, g.int(0, 6) do out[i] = string.char(48 + g.int(0, glyphs - 1)) end
  return table.concat(out)
end
KINDS.atlas = {
  make = function(g)
    local m = { iw = g.pick({ 4, 8, 16 }), ih = g.pick({ 4, 8, 16 }) }
    m.text = atlas_text(g, m)
    return ccui.TextAtlas:create(m.text, "fixtures/tint40.png", m.iw, m.ih, "0"), m
  end,
  steps = {
    function(g, w, m) m.text = atlas_text(g, m) w:setString(m.text) end,
    function(g, w, m)
      m.iw, m.ih = g.pick({ 4, 8, 16 }), g.pick({ 4, 8, 16 })
      m.text = atlas_text(g, m)
      w:setProperty(m.text, "fixtures/tint40.png", m.iw, m.ih, "0")
    end,
  },
  observe = function(w) return { text = w:getString(), length = w:getStringLength() } end,
  want = function(m) return { text = m.text, length = #m.text } end,
  relate = function(w, what, m)
    if m.text == "" then return end
    t.close(w:getContentSize(), { width = #m.text * m.iw, height = m.ih }, what .. ": size")
    t.close(w:getVirtualRendererSize(), { width = #m.text * m.iw, height = m.ih }, what .. ": renderer size")
  end,
}

local ORDER = { "text", "button", "field", "atlas" }

t.run({
  { "label widgets, button titles and text fields keep what their setters give", function()
      for seed = 1, 150 do
        local g = seeded.generator(31 * seed + 5)
        local name = ORDER[seed % #ORDER + 1]
        local kind = KINDS[name]
        local w, m = kind.make(g)
        local log = {}
        for step = 1, 12 do
          local k = g.int(1, #kind.steps)
          kind.steps[k](g, w, m)
          log[#log + 1] = k
          local what = ("seed %d %s after steps %s"):format(seed, name, table.concat(log, " "))
          local want = kind.want(m)
          t.close(kind.observe(w), want, what)
          kind.relate(w, what, m)
          if g.chance(0.15) then
            local copy = w:clone()
            t.equal(tolua.type(copy), tolua.type(w), what .. ": the clone's type")
            t.close(kind.observe(copy), want, what .. ": the clone")
            kind.relate(copy, what .. ": the clone", m)
          end
        end
      end
    end },
})
