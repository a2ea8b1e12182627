-- Seeded random rich texts laid out by the host and by a plain model of the layout rules in this
-- file; every renderer a script can read (its string or node, colour, opacity, position) and the
-- text's content size must agree. Covered: text elements of several sizes, colours and opacities
-- with line breaks, long words and multi-byte characters, images and custom nodes, elements
-- pushed (twice), inserted and removed by position and by element, outlines, copies, wrapping at
-- a width of its own and adapting to the content, resizes, vertical space; the layout waits for
-- formatText or the next frame. Run with luarun --frames 4.
local t = require("harness")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)

local SEEDS = 300
local FONT = "Arial"
local PANEL = "fixtures/panel.png" -- 24 x 16

local function generator(seed) return require("seeded").generator(seed * 7919 + 17) end

-- ---- the model

local measured = {}
local outline = 0 -- the outline size of the text laid out
local function label_size(text, size)
  local key = size .. "|" .. outline .. "|" .. text
  if not measured[key] then
    local label = cc.Label:createWithSystemFont(text, FONT, size)
    if outline > 0 then label:enableOutline({ r = 0, g = 0, b = 0, a = 255 }, outline) end
    local s = label:getContentSize()
    measured[key] = { width = s.width, height = s.height }
  end
  return measured[key]
end

local function characters(text)
  local out = {}
  for ch in text:gmatch("[%z\1-\127\194-\244][\128-\191]*") do out[#out + 1] = ch end
  return out
end

-- Rows of parts { label = text or node = node, element = e, width, height } and their heights.
local function model_rows(elements, own_width)
  local rows, heights = { {} }, { 0 }
  local left = own_width
  local function new_line()
    rows[#rows + 1] = {}
    heights[#heights + 1] = 0
    left = own_width
  end
  local function put(part)
    local row = rows[#rows]
    row[#row + 1] = part
    if own_width then left = left - part.width end
  end
  local function text_line(text, e)
    if text == "" and #rows[#rows] == 0 then
      heights[#heights] = math.max(heights[#heights], label_size(" ", e.size).height)
    end
    local chars = characters(text)
    local first = 1
    while first <= #chars do
      local whole = table.concat(chars, "", first)
      local size = label_size(whole, e.size)
      if not own_width or size.width <= left then
        put({ label = whole, element = e, width = size.width, height = size.height })
        return
      end
      -- Take characters one by one while the head still fits.
      local last = first - 1
      while last < #chars do
        local head = table.concat(chars, "", first, last + 1)
        if label_size(head, e.size).width > left then break end
        last = last + 1
      end
      if last < first and #rows[#rows] == 0 then last = first end
      if last >= first then
        local head = table.concat(chars, "", first, last)
        local s = label_size(head, e.size)
        put({ label = head, element = e, width = s.width, height = s.height })
      end
      new_line()
      first = last + 1
    end
  end
  for _, e in ipairs(elements) do
    if e.kind == "text" then
      local lines = {}
      for line in (e.text .. "\n"):gmatch("(.-)\n") do lines[#lines + 1] = line end
      for i, line in ipairs(lines) do
        if i > 1 then new_line() end
        text_line(line, e)
      end
    else
      local w, h
      if e.kind == "image" then w, h = 24, 16 else w, h = e.w, e.h end
      if own_width and w > left and #rows[#rows] > 0 then new_line() end
      put({ node = e.node, element = e, width = w, height = h })
    end
  end
  for i, row in ipairs(rows) do
    for _, part in ipairs(row) do heights[i] = math.max(heights[i], part.height) end
  end
  return rows, heights
end

-- Parts with their places, and the text's content size.
local function model_layout(elements, ignore, size, space)
  local rows, heights = model_rows(elements, not ignore and size.width or nil)
  local top, shown
  if ignore then
    local widest, total = 0, 0
    for i, row in ipairs(rows) do
      local w = 0
      for _, part in ipairs(row) do w = w + part.width end
      widest = math.max(widest, w)
      total = total + heights[i]
    end
    shown = { width = widest, height = total + space * (#rows - 1) }
    top = shown.height + space
  else
    shown = { width = size.width, height = size.height }
    top = size.height
  end
  local placed, y = {}, top
  for i, row in ipairs(rows) do
    y = y - heights[i] - space
    local x = 0
    for _, part in ipairs(row) do
      placed[#placed + 1] = { part = part, x = x, y = y }
      x = x + part.width
    end
  end
  return placed, shown
end

-- ---- the host side

local TEXTS = {
  "Hello", "Hello world", "a", "", "one\ntwo", "\n", "x\n\ny", "tail\n",
  "supercalifragilistic", "漢字かな交じり文", "héllo wörld", "mixed 漢字 text", "  spaced  ",
}
local COLOURS = { { r = 255, g = 0, b = 0 }, { r = 0, g = 128, b = 255 }, { r = 255, g = 255, b = 255 } }

local function random_element(g, tag)
  local kind = g.pick({ "text", "text", "text", "image", "custom" })
  local colour = g.pick(COLOURS)
  local opacity = g.pick({ 255, 128, 300, 0 })
  local e = { kind = kind, colour = colour, opacity = opacity % 256 }
  if kind == "text" then
    e.text, e.size = g.pick(TEXTS), g.pick({ 12, 16, 20, 28 })
    e.box = ccui.RichElementText:create(tag, colour, opacity, e.text, FONT, e.size)
  elseif kind == "image" then
    e.box = ccui.RichElementImage:create(tag, colour, opacity, PANEL)
  else
    e.w, e.h = g.int(1, 60), g.int(1, 40)
    e.node = cc.Node:create()
    e.node:setContentSize({ width = e.w, height = e.h })
    e.box = ccui.RichElementCustomNode:create(tag, colour, opacity, e.node)
  end
  return e
end

local function near(a, b) return math.abs(a - b) < 0.01 end

local function compare(rich, elements, ignore, size, space, where)
  local placed, shown = model_layout(elements, ignore, size, space)
  local got = rich:getVirtualRenderer():getChildren()
  t.equal(#got, #placed, where .. ": renderer count")
  for i, p in ipairs(placed) do
    local node, what = got[i], where .. ": renderer " .. i
    if p.part.label then
      t.equal(node.getString and node:getString(), p.part.label, what .. " string")
    else
      t.equal(node:getContentSize().width, p.part.width, what .. " width")
      if p.part.node then t.equal(node, p.part.node, what .. " node") end
    end
    local e = p.part.element
    t.check(near(node:getPositionX(), p.x) and near(node:getPositionY(), p.y),
      string.format("%s at (%g, %g), model (%g, %g)", what, node:getPositionX(), node:getPositionY(), p.x, p.y))
    t.close(node:getAnchorPoint(), { x = 0, y = 0 }, what .. " anchor")
    t.close(node:getColor(), e.colour, what .. " colour")
    t.equal(node:getOpacity(), e.opacity, what .. " opacity")
  end
  local s = rich:getContentSize()
  t.check(near(s.width, shown.width) and near(s.height, shown.height),
    string.format("%s: size %g x %g, model %g x %g", where, s.width, s.height, shown.width, shown.height))
  local v = rich:getVirtualRendererSize()
  t.check(near(v.width, shown.width) and near(v.height, shown.height), where .. ": renderer size")
end

local pending = {} -- texts left to the next frame, with what the model needs

local function run_seed(seed)
  local g = generator(seed)
  local rich = ccui.RichText:create()
  local ignore = g.int(0, 1) == 1
  local size = { width = g.int(0, 8) * 25, height = g.int(2, 8) * 25 }
  local space = g.pick({ 0, 0, 2, 5 })
  rich:ignoreContentAdaptWithSize(ignore)
  if not ignore then rich:setContentSize(size) end
  rich:setVerticalSpace(space)
  local elements, tag = {}, 0
  for _ = 1, g.int(1, 7) do
    tag = tag + 1
    local e = random_element(g, tag)
    local op = g.int(1, 7)
    if op == 7 and #elements > 0 and elements[#elements].kind ~= "custom" then
      -- An element given twice shows twice.
      local again = elements[g.int(1, #elements)]
      if again.kind ~= "custom" then
        rich:pushBackElement(again.box)
        elements[#elements + 1] = again
      end
    elseif op <= 3 or op == 7 or #elements == 0 then
      rich:pushBackElement(e.box)
      elements[#elements + 1] = e
    elseif op == 4 then
      local at = g.int(-1, #elements + 1)
      rich:insertElement(e.box, at)
      if at >= 0 and at <= #elements then table.insert(elements, at + 1, e) end
    elseif op == 5 then
      -- Positions past either end change nothing.
      local at = g.int(-1, #elements)
      rich:removeElement(at)
      if at >= 0 and at < #elements then table.remove(elements, at + 1) end
    else
      -- By element: its first place goes.
      local gone = elements[g.int(1, #elements)]
      rich:removeElement(gone.box)
      for i, e in ipairs(elements) do
        if e == gone then
          table.remove(elements, i)
          break
        end
      end
    end
  end
  outline = g.pick({ 0, 0, 2 })
  if outline > 0 then rich:setOutLine({ r = 0, g = 0, b = 0, a = 255 }, outline) end
  local where = "seed " .. seed
  if seed % 3 == 0 then
    -- Laid out once, then resized or switched between wrapping and adapting.
    rich:formatText()
    if g.int(0, 1) == 0 then
      ignore = not ignore
      rich:ignoreContentAdaptWithSize(ignore)
      if not ignore then rich:setContentSize(size) end
    else
      size = { width = g.int(0, 8) * 25, height = g.int(2, 8) * 25 }
      rich:setContentSize(size)
    end
    where = where .. " (changed)"
  end
  if seed % 4 == 0 then
    -- Left to the frame: nothing is laid out before it is drawn.
    scene:addChild(rich)
    if seed % 3 ~= 0 then
      t.equal(#rich:getVirtualRenderer():getChildren(), 0, where .. ": no renderers before the frame")
    end
    pending[#pending + 1] = { rich, elements, ignore, size, space, where, outline }
  else
    rich:formatText()
    compare(rich, elements, ignore, size, space, where)
    -- A copy lays out the same elements alike (custom nodes can be shown by one text only).
    local custom = false
    for _, e in ipairs(elements) do custom = custom or e.kind == "custom" end
    if not custom then
      local copy = rich:clone()
      copy:formatText()
      compare(copy, elements, ignore, size, space, where .. " (copy)")
    end
  end
end

t.run({
  { "seeded rich texts match the model", function()
      for seed = 1, SEEDS do run_seed(seed) end
    end },
})

t.at_frames({
  [2] = function()
    for _, p in ipairs(pending) do
      local rich, elements, ignore, size, space, where
      rich, elements, ignore, size, space, where, outline = unpack(p)
      local ok, err = pcall(compare, rich, elements, ignore, size, space, where .. " (drawn)")
      t.later(ok, tostring(err))
    end
    t.done()
  end,
})
