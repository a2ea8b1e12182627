-- Seeded random scene-loader and widget-reader documents against a model of the node form: each member written with
-- its own kind reads back as written, a missing member or one of another kind leaves the class's
-- default, and a boolean may be written as a number (0 is false).
local t = require("harness")

local function json(v) return require("json_text").encode(v, true) end

local random = math.random
local function word() return "w" .. random(0, 999) end
local function small() return random(-500, 500) end

-- Each member: a value of its kind, how the node reads it back, and what the model expects from a
-- written value.
local members = {
  { key = "name", make = word, read = function(n) return n:getName() end },
  { key = "tag", make = small, read = function(n) return n:getTag() end },
  { key = "rotation", make = small, read = function(n) return n:getRotation() end },
  { key = "opacity", make = function() return random(0, 255) end,
    read = function(n) return n:getOpacity() end },
  { key = "zOrder", make = small, read = function(n) return n:getLocalZOrder() end },
  { key = "visible", make = function() return random(0, 1) == 1 end,
    read = function(n) return n:isVisible() end },
  { key = "position", make = function() return { x = small(), y = small() } end,
    read = function(n) local x, y = n:getPosition() return { x = x, y = y } end },
  { key = "color", make = function() return { r = random(0, 255), g = random(0, 255), b = random(0, 255) } end,
    read = function(n) local c = n:getColor() return { r = c.r, g = c.g, b = c.b } end },
  { key = "text", only = "Text", make = word, read = function(n) return n:getString() end },
  { key = "fontName", only = "Text", make = word, read = function(n) return n:getFontName() end },
  { key = "touchEnabled", only = "Text", make = function() return random(0, 1) == 1 end,
    read = function(n) return n:isTouchEnabled() end },
}

-- A value of another kind than the member's.
local function wrong_kind(value)
  if type(value) == "string" then return random(0, 9) end
  if type(value) == "table" then return word() end
  if type(value) == "boolean" then return word() end
  return random(0, 1) == 1 and word() or { x = 1 }
end

local function run_seed(seed)
  math.randomseed(seed)
  local class = random(0, 1) == 1 and "Text" or "Node"
  local fresh = class == "Text" and ccui.Text:create() or cc.Node:create()
  local doc, expected = { classname = class }, {}
  for _, m in ipairs(members) do
    if not m.only or m.only == class then
      local roll = random(1, 4)
      local value = m.make()
      expected[m.key] = m.read(fresh)
      if roll == 1 then
        doc[m.key], expected[m.key] = value, value
      elseif roll == 2 then
        doc[m.key] = wrong_kind(value)
      elseif roll == 3 and type(value) == "boolean" then
        doc[m.key], expected[m.key] = value and random(1, 9) or 0, value
      end
    end
  end
  local path = os.tmpname() .. ".json"
  local file = assert(io.open(path, "w"))
  file:write(json({ nodeTree = { classname = "Node", children = { doc } } }))
  file:close()
  local root = cc.CSLoader:createNode(path)
  os.remove(path)
  local node = root and root:getChildren()[1]
  t.check(node ~= nil, "seed " .. seed .. " builds its node")
  if not node then return end
  for _, m in ipairs(members) do
    if expected[m.key] ~= nil then
      t.close(m.read(node), expected[m.key], "seed " .. seed .. " " .. class .. " " .. m.key, 0.001)
    end
  end
end

-- The widget form: flat members of a widget's "options".
local options = {
  { key = "name", make = word, read = function(n) return n:getName() end },
  { key = "tag", make = small, read = function(n) return n:getTag() end },
  { key = "rotation", make = small, read = function(n) return n:getRotation() end },
  { key = "ZOrder", make = small, read = function(n) return n:getLocalZOrder() end },
  { key = "visible", make = function() return random(0, 1) == 1 end,
    read = function(n) return n:isVisible() end },
  { key = "touchAble", make = function() return random(0, 1) == 1 end,
    read = function(n) return n:isTouchEnabled() end },
  { key = "callBackName", make = word, read = function(n) return n:getCallbackName() end },
  { key = "text", make = word, read = function(n) return n:getString() end },
  { key = "fontName", make = word, read = function(n) return n:getFontName() end },
}

local function run_widget_seed(seed)
  math.randomseed(seed)
  local fresh, doc, expected = ccui.Text:create(), {}, {}
  for _, m in ipairs(options) do
    local roll, value = random(1, 4), m.make()
    expected[m.key] = m.read(fresh)
    if roll == 1 then
      doc[m.key], expected[m.key] = value, value
    elseif roll == 2 then
      doc[m.key] = wrong_kind(value)
    elseif roll == 3 and type(value) == "boolean" then
      doc[m.key], expected[m.key] = value and random(1, 9) or 0, value
    end
  end
  local path = os.tmpname() .. ".json"
  local file = assert(io.open(path, "w"))
  file:write(json({ designWidth = 480, designHeight = 320, widgetTree = {
    classname = "Panel", options = { name = "root" },
    children = { { classname = "Label", options = doc } } } }))
  file:close()
  local root = ccs.GUIReader:getInstance():widgetFromJsonFile(path)
  os.remove(path)
  local widget = root and root:getChildren()[1]
  t.check(widget ~= nil, "seed " .. seed .. " builds its widget")
  if not widget then return end
  for _, m in ipairs(options) do
    t.close(m.read(widget), expected[m.key], "widget seed " .. seed .. " " .. m.key, 0.001)
  end
end

local cases = {}
for seed = 1, 300 do
  cases[#cases + 1] = { "seed " .. seed, function() run_seed(seed) end }
  cases[#cases + 1] = { "widget seed " .. seed, function() run_widget_seed(seed) end }
end
t.run(cases)
