-- Widgets in the running scene (run with luarun --frames 4): touches injected through
-- luarun.touch reach a button, a check box, a slider and a list view through the event
-- dispatcher, and their listeners hear the events with the values they change; linear and
-- relative layouts place their children by gravity, alignment and margins. A failed check raises;
-- the touch cases run from a scheduled function once the scene runs, and the run's end checks
-- that they ran.

local function check(what, got, expected)
  assert(got == expected, string.format("%s: %s, expected %s", what, tostring(got), tostring(expected)))
end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height

-- luarun.touch takes frame coordinates (origin top left); the cases give GL points.
local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } }) end
local function tap(x, y) touch("began", x, y) touch("ended", x, y) end
local function drag(x, y, toX, toY)
  touch("began", x, y)
  touch("moved", (x + toX) / 2, (y + toY) / 2)
  touch("moved", toX, toY)
  touch("ended", toX, toY)
end

local function sized(widget, w, h, x, y)
  widget:ignoreContentAdaptWithSize(false)
  widget:setContentSize({ width = w, height = h })
  widget:setPosition(x, y)
  scene:addChild(widget)
  return widget
end

local heard = {}
local function hear(word) heard[#heard + 1] = word end
local function take() local got = table.concat(heard, ",") heard = {} return got end

local function button_cases()
  -- 80 x 40 around (100, 100): x 60..140, y 80..120.
  local button = sized(ccui.Button:create(), 80, 40, 100, 100)
  local firstCalled = false
  button:addTouchEventListener(function() firstCalled = true end)
  button:addTouchEventListener(function(sender, event) hear(tolua.type(sender) .. ":" .. event) end)
  button:addClickEventListener(function(sender, extra) hear("click:" .. tolua.type(sender) .. ":" .. tostring(extra)) end)
  tap(100, 100)
  check("button tap", take(), "ccui.Button:0,ccui.Button:2,click:ccui.Button:nil")
  check("replaced touch listener not called", firstCalled, false)
  tap(200, 100)
  check("tap beside the button", take(), "")
  drag(100, 100, 200, 100)
  check("drag off the button cancels", take(), "ccui.Button:0,ccui.Button:1,ccui.Button:1,ccui.Button:3")
  local pos = button:getTouchEndPosition()
  check("touch end position", pos.x .. "," .. pos.y, "200,100")
  button:setEnabled(false)
  tap(100, 100)
  check("disabled button", take(), "")
  button:setEnabled(true)
  button:setTouchEnabled(false)
  tap(100, 100)
  check("touch off", take(), "")
  button:removeFromParent()
end

local function check_box_cases()
  local box = sized(ccui.CheckBox:create(), 40, 40, 300, 100)
  box:addTouchEventListener(function(_, event) hear("t" .. event) end)
  box:addEventListener(function(sender, event) hear(tolua.type(sender) .. ":" .. event) end)
  tap(300, 100)
  check("check box selects", take(), "t0,t2,ccui.CheckBox:0")
  check("selected", box:isSelected(), true)
  tap(310, 110)
  check("check box unselects", take(), "t0,t2,ccui.CheckBox:1")
  check("unselected", box:isSelected(), false)
  drag(300, 100, 400, 100)
  check("drag off keeps the selection", box:isSelected(), false)
  take()
  box:removeFromParent()
end

local function slider_cases()
  -- 200 wide around x 500: the bar runs from x 400 to 600.
  local slider = sized(ccui.Slider:create(), 200, 20, 500, 100)
  slider:addEventListener(function(sender, event) hear(sender:getPercent() .. ":" .. event) end)
  touch("began", 450, 100)
  touch("moved", 550, 100)
  touch("moved", 700, 100)
  touch("ended", 700, 100)
  check("slider percents", take(), "25:0,75:0,100:0")
  check("slider percent kept", slider:getPercent(), 100)
  slider:addEventListener(nil)
  tap(420, 100)
  check("a nil listener silences the slider", take(), "")
  check("percent still follows", slider:getPercent(), 10)
  slider:removeFromParent()
end

local function list_view_cases()
  -- 200 x 200 at (0, 300); ten items 200 x 50: the inner container is 500 high, its top shown.
  local list = ccui.ListView:create()
  list:setContentSize({ width = 200, height = 200 })
  list:setPosition(0, 300)
  scene:addChild(list)
  for i = 1, 10 do
    local item = ccui.Button:create()
    item:ignoreContentAdaptWithSize(false)
    item:setContentSize({ width = 200, height = 50 })
    item:setTag(i)
    list:pushBackCustomItem(item)
  end
  list:refreshView()
  local items = list:getItems()
  check("items", #items, 10)
  check("getItem gives the same box", list:getItem(0), items[1])
  check("inner container height", list:getInnerContainerSize().height, 500)
  check("inner container at the top", list:getInnerContainer():getPositionY(), -300)
  check("first item at the top", items[1]:getPositionY(), 475)
  check("last item at the bottom", items[10]:getPositionY(), 25)
  list:addEventListener(function(sender, event) hear(tolua.type(sender) .. ":" .. event .. "@" .. sender:getCurSelectedIndex()) end)
  local scrolled = {}
  list:addScrollViewEventListener(function(_, event) scrolled[#scrolled + 1] = event end)
  -- Item 1 shows from y 450 to 500 on the screen.
  tap(100, 475)
  check("tap on the first item", take(), "ccui.ListView:0@0,ccui.ListView:1@0")
  -- A drag upwards scrolls the list; the item under the finger loses its press.
  drag(100, 310, 100, 410)
  check("the drag selects nothing", take(), "ccui.ListView:0@3")
  check("inner container moved", list:getInnerContainer():getPositionY(), -200)
  check("scrolling reported", scrolled[1], 4)
  drag(100, 310, 100, 700)
  check("stops at the bottom", list:getInnerContainer():getPositionY(), 0)
  check("bottom reported", table.concat(scrolled, ","):find("1") ~= nil, true)
  list:jumpToTop()
  check("jumped to the top", list:getInnerContainer():getPositionY(), -300)
  list:removeItem(0)
  list:refreshView()
  check("an item removed", #list:getItems(), 9)
  check("inner container shrinks", list:getInnerContainerSize().height, 450)
  list:removeFromParent()
end

-- ---- layouts (no frame needed): positions after forceDoLayout
local function position(w) return string.format("%g,%g", w:getPositionX(), w:getPositionY()) end
local function child(layout, w, h, parameter, margin)
  local widget = ccui.Widget:create()
  widget:setContentSize({ width = w, height = h })
  if parameter then
    if margin then parameter:setMargin(margin) end
    widget:setLayoutParameter(parameter)
  end
  layout:addChild(widget)
  return widget
end

do
  local vbox = ccui.VBox:create({ width = 200, height = 300 })
  check("VBox layout type", vbox:getLayoutType(), 1)
  local a = child(vbox, 50, 20, ccui.LinearLayoutParameter:create(), { left = 10, top = 5 })
  local p = ccui.LinearLayoutParameter:create()
  p:setGravity(6)  -- centre horizontally
  local b = child(vbox, 60, 30, p, { top = 7 })
  vbox:forceDoLayout()
  check("vertical: first child", position(a), "35,285")
  check("vertical: second child centred below", position(b), "100,253")

  local hbox = ccui.HBox:create({ width = 300, height = 100 })
  local c = child(hbox, 40, 20, ccui.LinearLayoutParameter:create(), { left = 5, top = 3, right = 2 })
  local q = ccui.LinearLayoutParameter:create()
  q:setGravity(4)  -- bottom
  local d = child(hbox, 30, 10, q, { left = 4 })
  hbox:forceDoLayout()
  check("horizontal: first child", position(c), "25,87")
  check("horizontal: second child at the bottom", position(d), "66,5")

  local box = ccui.RelativeBox:create({ width = 400, height = 300 })
  local function relative(align, name, to)
    local r = ccui.RelativeLayoutParameter:create()
    r:setAlign(align)
    if name then r:setRelativeName(name) end
    if to then r:setRelativeToWidgetName(to) end
    return r
  end
  -- Added before the sibling it is placed against: it waits for it.
  local below = child(box, 40, 40, relative(19, nil, "a"), { left = 3, top = 5 })
  local topLeft = child(box, 100, 50, relative(1, "a"), { left = 10, top = 20 })
  local corner = child(box, 20, 20, relative(9), { right = 7, bottom = 8 })
  local centre = child(box, 10, 10, relative(5), { left = 50 })
  box:forceDoLayout()
  check("relative: top left with margins", position(topLeft), "60,255")
  check("relative: below the named sibling", position(below), "33,205")
  check("relative: right bottom with margins", position(corner), "383,18")
  check("relative: centre ignores margins", position(centre), "200,150")

  -- A layout in the scene lays out on its own at the next visit.
  local later = ccui.VBox:create({ width = 100, height = 100 })
  local e = child(later, 10, 10, ccui.LinearLayoutParameter:create())
  scene:addChild(later)
  check("not laid out before a frame", position(e), "0,0")
  LATER = { e = e, layout = later }
end

local done = false
local frame, entry = 0, nil
entry = director:getScheduler():scheduleScriptFunc(function()
  frame = frame + 1
  if frame < 2 then return end  -- the scene runs from the first frame on
  director:getScheduler():unscheduleScriptEntry(entry)
  check("laid out at the visit", position(LATER.e), "5,95")
  LATER.layout:removeFromParent()
  button_cases()
  check_box_cases()
  slider_cases()
  list_view_cases()
  done = true
end, 0, false)

-- At the state's close: the touch cases must have run.
probe = newproxy(true)
getmetatable(probe).__gc = function()
  if not done then
    io.stderr:write("the touch cases did not run\n")
    os.exit(1)
  end
end
