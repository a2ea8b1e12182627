-- Page and list views fed through their item paths, and touches that start on a page's child
-- (run with luarun --frames 200): a drag from a button turns the page and cancels the button's
-- press, a wander of a few points keeps the press; a cancelled drag turns or slides back as a
-- released one does; addWidgetToPage fills a page or makes one; pushBackDefaultItem and
-- insertDefaultItem add clones of the item model; addChild with a tag adopts a widget as an item.

local t = require("harness")
local scenes = require("scenes")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height
local wait = scenes.wait

-- Widget touch events and page view events by number.
local BEGAN, MOVED, ENDED, CANCELED = 0, 1, 2, 3
local TURNING = 0

local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } }) end
-- A drag by dx in `steps` moves one frame apart; `last` ("ended" or "cancelled") a frame after.
local function drag(x, y, dx, steps, last)
  touch("began", x, y)
  wait(1)
  for i = 1, steps do
    touch("moved", x + dx * i / steps, y)
    wait(1)
  end
  touch(last or "ended", x + dx, y)
end

-- Two 200 x 100 pages at (400, 300), a 100 x 60 button in the middle of the first.
local function page_view()
  local view = ccui.PageView:create()
  view:setContentSize({ width = 200, height = 100 })
  view:setPosition(400, 300)
  for _ = 1, 2 do view:addPage(ccui.Layout:create()) end
  scene:addChild(view)
  local button = ccui.Button:create()
  button:ignoreContentAdaptWithSize(false)
  button:setContentSize({ width = 100, height = 60 })
  button:setPosition(100, 50)
  view:getPage(0):addChild(button)
  local heard = { button = {}, view = {}, clicks = 0 }
  button:addTouchEventListener(function(_, event) heard.button[#heard.button + 1] = event end)
  button:addClickEventListener(function() heard.clicks = heard.clicks + 1 end)
  view:addEventListener(function(_, event) heard.view[#heard.view + 1] = event end)
  return view, button, heard
end

local function child_touch_cases()
  -- name, drag (dx, steps, last phase), page index after, button events, clicks, turns
  local cases = {
    { "a drag from the button turns the page", -160, 4, "ended", 1, { BEGAN, MOVED, MOVED, MOVED, MOVED, CANCELED }, 0, 1 },
    { "a cancelled drag from the button turns the page", -160, 4, "cancelled", 1, { BEGAN, MOVED, MOVED, MOVED, MOVED, CANCELED }, 0, 1 },
    -- The page sliding back is a turn too, to the page it left.
    { "a short drag from the button slides back", -60, 3, "ended", 0, { BEGAN, MOVED, MOVED, MOVED, CANCELED }, 0, 1 },
    { "a wander of a few points keeps the press", -4, 2, "ended", 0, { BEGAN, MOVED, MOVED, ENDED }, 1, 0 },
  }
  for _, case in ipairs(cases) do
    local name, dx, steps, last, index, events, clicks, turns = unpack(case)
    local view, button, heard = page_view()
    drag(500, 350, dx, steps, last)
    wait(60)
    t.later(view:getCurPageIndex() == index, name .. ": page " .. view:getCurPageIndex())
    t.later(view:getPage(index):getPositionX() == 0,
            name .. ": the page rests at " .. view:getPage(index):getPositionX())
    t.later(table.concat(heard.button, ",") == table.concat(events, ","),
            name .. ": the button heard " .. table.concat(heard.button, ","))
    t.later(heard.clicks == clicks, name .. ": clicks " .. heard.clicks)
    t.later(#heard.view == turns and (turns == 0 or heard.view[1] == TURNING),
            name .. ": turns heard " .. #heard.view)
    t.later(not button:isHighlighted(), name .. ": the button is released")
    view:removeFromParent()
  end
end

local function page_cases()
  local view = ccui.PageView:create()
  view:setContentSize({ width = 120, height = 80 })
  local first = ccui.Widget:create()
  view:addWidgetToPage(first, 0, false)
  t.check(#view:getPages() == 0 and first:getParent() == nil,
          "without force no page is made for a widget")
  view:addWidgetToPage(first, 0, true)
  t.check(#view:getPages() == 1 and first:getParent() == view:getPage(0),
          "with force the widget gets a page of its own")
  local size = view:getPage(0):getContentSize()
  t.check(size.width == 120 and size.height == 80, "a made page has the view's size")
  local second = ccui.Widget:create()
  view:addWidgetToPage(second, 0, false)
  t.check(#view:getPages() == 1 and second:getParent() == view:getPage(0),
          "a widget for an existing page joins it")
  local third = ccui.Widget:create()
  view:addWidgetToPage(third, 7, true)
  t.check(#view:getPages() == 2 and third:getParent() == view:getPage(1),
          "an index past the pages makes the next page")
  view:addWidgetToPage(ccui.Widget:create(), -1, true)
  t.check(#view:getPages() == 2, "a negative index is refused")
end

local function list_cases()
  local list = ccui.ListView:create()
  list:setContentSize({ width = 100, height = 200 })
  list:pushBackDefaultItem()
  t.check(#list:getItems() == 0, "without a model no default item")
  local model = ccui.Layout:create()
  model:setContentSize({ width = 80, height = 30 })
  model:setName("row")
  list:setItemModel(model)
  list:pushBackDefaultItem()
  list:pushBackDefaultItem()
  list:getItem(0):setTag(1)
  list:getItem(1):setTag(2)
  list:insertDefaultItem(0)
  list:getItem(0):setTag(0)
  list:insertDefaultItem(99)
  list:getItem(3):setTag(3)
  local items = list:getItems()
  t.check(#items == 4, "four default items, got " .. #items)
  for i, item in ipairs(items) do
    t.check(item ~= model and item:getName() == "row", "item " .. i .. " is a clone of the model")
    t.check(item:getTag() == i - 1 and list:getIndex(item) == i - 1, "item " .. i .. " in its place")
    t.check(item:getParent() == list:getInnerContainer(), "item " .. i .. " is in the container")
  end
  t.check(model:getParent() == nil, "the model stays out of the list")

  local tagged = ccui.Widget:create()
  list:addChild(tagged, 0, 42)
  t.check(#list:getItems() == 5 and list:getItem(4) == tagged, "a widget added with a tag is an item")
  t.check(list:getInnerContainer():getChildByTag(42) == tagged, "it keeps its tag in the container")
  local node = cc.Node:create()
  list:addChild(node, 0, 43)
  t.check(#list:getItems() == 5, "a plain node added with a tag is no item")
  list:addChild(tagged, 0, 44)
  t.check(#list:getItems() == 5, "a widget added again is not an item twice")
end

scenes.run(function()
  page_cases()
  list_cases()
  wait(1)
  child_touch_cases()
end)
