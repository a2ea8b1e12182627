-- Widget listeners against a model of their rules, under seeded random touch sequences (run with
-- luarun --frames 4; the touches come on the second frame, once the scene runs). Two plain widgets
-- and a check box overlap; each sequence sets their flags at random, touches down somewhere,
-- moves about and ends or is cancelled, and the touch, click and check-box listeners must hear
-- what the model says, in its order. A mismatch names the seed.
--
-- The rules: a touch goes down on the topmost widget under it that is visible, enabled and
-- touch-enabled (began, 0), and on down to the next such widget only while the ones above let it
-- through (swallowing off). Each widget that took the touch hears every move (1) and keeps its
-- highlight while the touch stays on it; the end gives ended (2) and a click to a highlighted
-- widget, a check box then flips and reports it (0 selected, 1 unselected); otherwise, and on a
-- cancel, canceled (3).

local t = require("harness")
local seeded = require("seeded")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height

local heard = {}
local function hear(word) heard[#heard + 1] = word end

-- Bottom to top: widget a at x 100..200, widget b at x 150..250, check box c at x 120..170; all
-- at y 100..150.
local function make(widget, name, x)
  widget:ignoreContentAdaptWithSize(false)
  widget:setContentSize({ width = name == "c" and 50 or 100, height = 50 })
  widget:setAnchorPoint({ x = 0, y = 0 })
  widget:setPosition(x, 100)
  widget:setTouchEnabled(true)
  widget:setName(name)
  scene:addChild(widget)
  widget:addTouchEventListener(function(sender, event) hear(sender:getName() .. ":t" .. event) end)
  widget:addClickEventListener(function(sender) hear(sender:getName() .. ":click") end)
  return { widget = widget, name = name, x0 = x, x1 = x + (name == "c" and 50 or 100) }
end
local a = make(ccui.Widget:create(), "a", 100)
local b = make(ccui.Widget:create(), "b", 150)
local c = make(ccui.CheckBox:create(), "c", 120)
c.widget:addEventListener(function(sender, event) hear(sender:getName() .. ":e" .. event) end)
local top_first = { c, b, a }

local function on(model, x, y)
  return x >= model.x0 and x <= model.x1 and y >= 100 and y <= 150
end

local function point(g)
  return g.int(60, 290), g.int(70, 180)
end

local function touch(phase, x, y)
  luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } })
end

local function run(seed)
  local g = seeded.generator(seed)
  for _, m in ipairs(top_first) do
    local visible, enabled, touchable = g.chance(0.9), g.chance(0.9), g.chance(0.85)
    m.open = visible and enabled and touchable
    m.widget:setVisible(visible)
    m.widget:setEnabled(enabled)
    m.widget:setTouchEnabled(touchable)
    m.swallows = g.chance(0.6)
    m.widget:setSwallowTouches(m.swallows)
  end
  local selected = c.widget:isSelected()
  local want = {}
  local taken = {}
  local x, y = point(g)
  for _, m in ipairs(top_first) do
    if m.open and on(m, x, y) then
      taken[#taken + 1] = m
      m.lit = true
      want[#want + 1] = m.name .. ":t0"
      if m.swallows then break end
    end
  end
  touch("began", x, y)
  for _ = 1, g.int(0, 3) do
    x, y = point(g)
    for _, m in ipairs(taken) do
      m.lit = on(m, x, y)
      want[#want + 1] = m.name .. ":t1"
    end
    touch("moved", x, y)
  end
  local cancel = g.chance(0.15)
  for _, m in ipairs(taken) do
    if m.lit and not cancel then
      want[#want + 1] = m.name .. ":t2"
      want[#want + 1] = m.name .. ":click"
      if m == c then
        want[#want + 1] = "c:e" .. (selected and 1 or 0)
        selected = not selected
      end
    else
      want[#want + 1] = m.name .. ":t3"
    end
  end
  touch(cancel and "cancelled" or "ended", x, y)
  local got = table.concat(heard, ",")
  heard = {}
  t.equal(got, table.concat(want, ","), "seed " .. seed .. ": listeners heard")
  t.equal(c.widget:isSelected(), selected, "seed " .. seed .. ": check box selected")
  for _, m in ipairs(top_first) do
    t.equal(m.widget:isHighlighted(), false, "seed " .. seed .. ": highlight of " .. m.name .. " after the touch")
  end
end

local function replaced()
  -- A later listener replaces the earlier one; a value that is no function silences the kind.
  local first = false
  a.widget:addTouchEventListener(function() first = true end)
  a.widget:addTouchEventListener(function(sender, event) hear("a:t" .. event) end)
  c.widget:addEventListener(nil)
  c.widget:addClickEventListener(true)
  for _, m in ipairs(top_first) do
    m.widget:setVisible(true)
    m.widget:setEnabled(true)
    m.widget:setTouchEnabled(true)
    m.widget:setSwallowTouches(false)
  end
  touch("began", 130, 120)
  touch("ended", 130, 120)
  t.equal(table.concat(heard, ","), "c:t0,a:t0,c:t2,a:t2,a:click", "replaced and silenced listeners")
  t.equal(first, false, "the replaced listener stays silent")
  heard = {}
end

-- A list view's selection under seeded taps and cancelled touches: a touch that goes down on an
-- item, or on a widget within one, that takes touches selects that item (start, 0) and a tap
-- ends the selection (end, 1); a cancelled touch ends nothing; the list itself hears no item.
local function list_run(list, seed)
  local g = seeded.generator(seed)
  local items = list:getItems()
  local open = {}
  for i, item in ipairs(items) do
    open[i] = { body = g.chance(0.5), button = g.chance(0.7) }
    item:setTouchEnabled(open[i].body)
    item:getChildByName("button"):setTouchEnabled(open[i].button)
  end
  local selected = list:getCurSelectedIndex()
  local want = {}
  -- Item i (from 1) spans y 500 - 40 i .. 540 - 40 i; its button x 410..430 of the list's 400..500
  -- and y 10..30 of the item's 0..40.
  local i = g.int(1, #items)
  local onButton = g.chance(0.5)
  local x = onButton and g.int(411, 429) or g.int(440, 495)
  local y = 500 - 40 * i + (onButton and g.int(11, 29) or g.int(5, 35))
  if (onButton and open[i].button) or open[i].body then
    selected = i - 1
    want[#want + 1] = "0:" .. selected
  end
  local cancel = g.chance(0.4)
  touch("began", x, y)
  if #want > 0 and not cancel then want[#want + 1] = "1:" .. selected end
  touch(cancel and "cancelled" or "ended", x, y)
  t.equal(table.concat(heard, ","), table.concat(want, ","), "list seed " .. seed .. ": events")
  t.equal(list:getCurSelectedIndex(), selected, "list seed " .. seed .. ": selected index")
  heard = {}
end

local function list_cases()
  for _, m in ipairs(top_first) do m.widget:setVisible(false) end
  local list = ccui.ListView:create()
  list:setContentSize({ width = 100, height = 200 })
  list:setPosition(400, 300)
  scene:addChild(list)
  for _ = 1, 5 do
    local item = ccui.Layout:create()
    item:setContentSize({ width = 100, height = 40 })
    local button = ccui.Button:create()
    button:ignoreContentAdaptWithSize(false)
    button:setContentSize({ width = 20, height = 20 })
    button:setPosition(20, 20)
    button:setName("button")
    item:addChild(button)
    list:pushBackCustomItem(item)
  end
  list:refreshView()
  list:addEventListener(function(sender, event) heard[#heard + 1] = event .. ":" .. sender:getCurSelectedIndex() end)
  for seed = 1, 200 do list_run(list, seed) end
  list:removeFromParent()
end

t.at_frames({
  [2] = function()
    for seed = 1, 300 do run(seed) end
    replaced()
    list_cases()
    t.done()
  end,
})
