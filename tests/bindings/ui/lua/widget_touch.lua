-- Widgets in the running scene (run with luarun --frames 4): touches injected through
-- luarun.touch reach a button, a check box, a slider and a list view through the event
-- dispatcher, and their listeners hear the events with the values they change; linear and
-- relative layouts place their children by gravity, alignment and margins. A failed check raises;
-- the touch cases run on the second frame, once the scene runs, and the run's end checks that
-- they ran.

local t = require("harness")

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
  t.equal(take(), "ccui.Button:0,ccui.Button:2,click:ccui.Button:nil", "button tap")
  t.equal(firstCalled, false, "replaced touch listener not called")
  tap(200, 100)
  t.equal(take(), "", "tap beside the button")
  drag(100, 100, 200, 100)
  t.equal(take(), "ccui.Button:0,ccui.Button:1,ccui.Button:1,ccui.Button:3", "drag off the button cancels")
  local pos = button:getTouchEndPosition()
  t.equal(pos.x .. "," .. pos.y, "200,100", "touch end position")
  button:setEnabled(false)
  tap(100, 100)
  t.equal(take(), "", "disabled button")
  button:setEnabled(true)
  button:setTouchEnabled(false)
  tap(100, 100)
  t.equal(take(), "", "touch off")
  button:removeFromParent()
end

local function check_box_cases()
  local box = sized(ccui.CheckBox:create(), 40, 40, 300, 100)
  box:addTouchEventListener(function(_, event) hear("t" .. event) end)
  box:addEventListener(function(sender, event) hear(tolua.type(sender) .. ":" .. event) end)
  tap(300, 100)
  t.equal(take(), "t0,t2,ccui.CheckBox:0", "check box selects")
  t.equal(box:isSelected(), true, "selected")
  tap(310, 110)
  t.equal(take(), "t0,t2,ccui.CheckBox:1", "check box unselects")
  t.equal(box:isSelected(), false, "unselected")
  drag(300, 100, 400, 100)
  t.equal(box:isSelected(), false, "drag off keeps the selection")
  take()
  box:removeFromParent()
end

-- A text field's touch area, kept by its clone: a tap beside its (empty) text, inside the area,
-- reaches the clone.
local function text_field_cases()
  local field = ccui.TextField:create("", "Arial", 20)
  field:setTouchAreaEnabled(true)
  field:setTouchSize({ width = 200, height = 100 })
  field:addTouchEventListener(function(_, event) hear("f" .. event) end)
  local copy = field:clone()
  copy:setPosition(700, 500)
  scene:addChild(copy)
  tap(780, 530)
  t.equal(take(), "f0,f2", "a tap in the clone's touch area")
  tap(820, 500)
  t.equal(take(), "", "a tap beyond it")
  copy:removeFromParent()
end

local function slider_cases()
  -- 200 wide around x 500: the bar runs from x 400 to 600.
  local slider = sized(ccui.Slider:create(), 200, 20, 500, 100)
  slider:addEventListener(function(sender, event) hear(sender:getPercent() .. ":" .. event) end)
  slider:addTouchEventListener(function(_, event) hear("t" .. event) end)
  -- The ball follows the drag, off the bar too; the touch listener hears no moves, and the
  -- release ends the touch wherever it comes.
  touch("began", 450, 100)
  touch("moved", 550, 100)
  touch("moved", 700, 130)
  touch("ended", 700, 130)
  t.equal(take(), "t0,25:0,75:0,100:0,t2", "slider percents")
  slider:addTouchEventListener(nil)
  t.equal(slider:getPercent(), 100, "slider percent kept")
  slider:addEventListener(nil)
  tap(420, 100)
  t.equal(take(), "", "a nil listener silences the slider")
  t.equal(slider:getPercent(), 10, "percent still follows")
  -- Flipped across, the slider is drawn mirrored and its percent grows to the left.
  slider:setFlippedX(true)
  tap(450, 100)
  t.equal(slider:getPercent(), 75, "flipped slider percent")
  slider:setFlippedX(false)
  slider:removeFromParent()

  -- A ball wider than high (24 x 16) at the start of a 40 x 10 bar (x 580..620, y 295..305)
  -- takes touches where it reaches beyond the bar, and only where it is.
  local balled = ccui.Slider:create("fixtures/bar.png", "fixtures/panel.png")
  balled:setPosition(600, 300)
  scene:addChild(balled)
  balled:addEventListener(function(sender) hear("ball " .. sender:getPercent()) end)
  tap(575, 307)
  tap(575, 313)
  t.equal(take(), "ball 0", "touches on the ball above the bar, and above the ball")
  balled:removeFromParent()

  -- A slider's drag moves its ball, not the scroll view that holds it.
  local view = sized(ccui.ScrollView:create(), 300, 100, 300, 400)
  view:setInnerContainerSize({ width = 300, height = 400 })
  view:setDirection(3)
  local held = ccui.Slider:create()
  held:ignoreContentAdaptWithSize(false)
  held:setContentSize({ width = 200, height = 20 })
  held:setPosition(150, 350)
  view:addChild(held)
  local inner = view:getInnerContainer()
  local x, y = inner:getPositionX(), inner:getPositionY()
  -- The view spans x 300..600, y 400..500; the slider x 350..550 at y 450.
  touch("began", 370, 450)
  touch("moved", 410, 420)
  touch("moved", 530, 400)
  touch("ended", 530, 400)
  t.equal(held:getPercent(), 90, "the held slider follows")
  t.equal(inner:getPositionX() .. "," .. inner:getPositionY(), x .. "," .. y, "the view stays")
  view:removeFromParent()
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
  t.equal(#items, 10, "items")
  t.equal(list:getItem(0), items[1], "getItem gives the same box")
  t.equal(list:getInnerContainerSize().height, 500, "inner container height")
  t.equal(list:getInnerContainer():getPositionY(), -300, "inner container at the top")
  t.equal(items[1]:getPositionY(), 475, "first item at the top")
  t.equal(items[10]:getPositionY(), 25, "last item at the bottom")
  list:addEventListener(function(sender, event) hear(tolua.type(sender) .. ":" .. event .. "@" .. sender:getCurSelectedIndex()) end)
  local scrolled = {}
  list:addScrollViewEventListener(function(_, event) scrolled[#scrolled + 1] = event end)
  -- Item 1 shows from y 450 to 500 on the screen.
  tap(100, 475)
  t.equal(take(), "ccui.ListView:0@0,ccui.ListView:1@0", "tap on the first item")
  -- A press that wanders less than 5 points neither scrolls the list nor loses the item's press.
  touch("began", 100, 475)
  touch("moved", 103, 479)
  touch("ended", 103, 479)
  t.equal(take(), "ccui.ListView:0@0,ccui.ListView:1@0", "a wandering tap selects the item")
  t.equal(list:getInnerContainer():getPositionY(), -300, "a wandering tap leaves the list still")
  -- A drag upwards scrolls the list; the item under the finger loses its press.
  drag(100, 310, 100, 410)
  t.equal(take(), "ccui.ListView:0@3", "the drag selects nothing")
  t.equal(list:getInnerContainer():getPositionY(), -200, "inner container moved")
  t.equal(scrolled[1], 4, "scrolling reported")
  drag(100, 310, 100, 700)
  t.equal(list:getInnerContainer():getPositionY(), 0, "stops at the bottom")
  t.equal(table.concat(scrolled, ","):find("1") ~= nil, true, "bottom reported")
  list:jumpToTop()
  t.equal(list:getInnerContainer():getPositionY(), -300, "jumped to the top")
  -- The selected index follows its item (the one the last drag began on) as items come and go.
  local was = list:getCurSelectedIndex()
  local selected = list:getItem(was)
  t.equal(was > 0 and selected ~= nil, true, "an item selected after the first")
  list:removeItem(0)
  list:refreshView()
  t.equal(#list:getItems(), 9, "an item removed")
  t.equal(list:getInnerContainerSize().height, 450, "inner container shrinks")
  local function selection(step, index)
    t.equal(list:getCurSelectedIndex(), index, step)
    if index >= 0 then t.equal(list:getItem(index), selected, step .. ": the same item") end
  end
  selection("an item removed before it", was - 1)
  list:insertCustomItem(ccui.Button:create(), 0)
  selection("an item inserted before it", was)
  list:insertCustomItem(ccui.Button:create(), was)
  selection("an item inserted at its place", was + 1)
  list:insertCustomItem(ccui.Button:create(), was + 2)
  list:removeItem(was + 3)
  selection("items inserted and removed after it", was + 1)
  list:removeItem(was + 1)
  selection("the item removed", -1)
  list:removeFromParent()
end

local function focus_cases()
  -- A column of a (100 x 20), a row (b1, b2, each 20 x 20) and c (20 x 20), laid out from the
  -- top left. With d-pad navigation on, a released d-pad key moves the focus along the layouts; a
  -- layout that passes the focus on hands it to the child nearest the widget it comes from (the
  -- farthest when the move wrapped round to it).
  local DPAD_LEFT, DPAD_RIGHT, DPAD_UP, DPAD_DOWN, UP_ARROW = 159, 160, 161, 162, 28
  local function key(code) luarun.key(code, true) luarun.key(code, false) end
  local function widget(parent, name, w, width)
    w = w or ccui.Widget:create()
    w:setName(name)
    if width then w:setContentSize({ width = width, height = 20 }) end
    parent:addChild(w)
    return w
  end
  local column = widget(scene, "column", ccui.VBox:create({ width = 100, height = 300 }))
  local a = widget(column, "a", nil, 100)
  local row = widget(column, "row", ccui.HBox:create({ width = 100, height = 100 }))
  widget(row, "b1", nil, 20)
  widget(row, "b2", nil, 20)
  local c = widget(column, "c", nil, 20)
  column:forceDoLayout()
  row:forceDoLayout()
  local listener = cc.EventListenerFocus:create()
  local function name(w) return w and w:getName() or "nil" end
  listener:registerScriptHandler(function(lost, gained) hear(name(lost) .. ">" .. name(gained)) end)
  cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
  a:requestFocus()
  take()
  key(DPAD_DOWN)
  t.equal(take(), "", "navigation off: the d-pad moves nothing")
  ccui.Widget:enableDpadNavigation(true)
  for _, step in ipairs({
    { DPAD_DOWN, "a>b2", "down into the row: the child nearest a's centre" },
    { DPAD_LEFT, "b2>b1", "left along the row" },
    { DPAD_LEFT, "", "left at the row's start: nowhere to go" },
    { DPAD_DOWN, "b1>c", "down out of the row" },
    { DPAD_UP, "c>b1", "up into the row: the child nearest c" },
    { DPAD_RIGHT, "b1>b2", "right along the row" },
  }) do
    key(step[1])
    t.equal(take(), step[2], step[3])
  end
  row:setPassFocusToChild(false)
  key(DPAD_UP)
  key(DPAD_DOWN)
  t.equal(take(), "b2>a,a>row", "a row that keeps the focus takes it itself")
  row:setPassFocusToChild(true)
  c:removeFromParent()
  column:setLoopFocus(true)
  a:requestFocus()
  take()
  key(DPAD_UP)
  t.equal(take(), "a>b1", "up from the top round to the row: the child farthest from a")
  key(UP_ARROW)
  t.equal(take(), "", "the arrow keys are no d-pad")
  ccui.Widget:enableDpadNavigation(false)
  key(DPAD_UP)
  t.equal(take(), "", "navigation off again")
  cc.Director:getInstance():getEventDispatcher():removeEventListener(listener)
  column:removeFromParent()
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
  t.equal(vbox:getLayoutType(), 1, "VBox layout type")
  local a = child(vbox, 50, 20, ccui.LinearLayoutParameter:create(), { left = 10, top = 5 })
  local p = ccui.LinearLayoutParameter:create()
  p:setGravity(6)  -- centre horizontally
  local b = child(vbox, 60, 30, p, { top = 7 })
  vbox:forceDoLayout()
  t.equal(position(a), "35,285", "vertical: first child")
  t.equal(position(b), "100,253", "vertical: second child centred below")

  local hbox = ccui.HBox:create({ width = 300, height = 100 })
  local c = child(hbox, 40, 20, ccui.LinearLayoutParameter:create(), { left = 5, top = 3, right = 2 })
  local q = ccui.LinearLayoutParameter:create()
  q:setGravity(4)  -- bottom
  local d = child(hbox, 30, 10, q, { left = 4 })
  hbox:forceDoLayout()
  t.equal(position(c), "25,87", "horizontal: first child")
  t.equal(position(d), "66,5", "horizontal: second child at the bottom")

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
  t.equal(position(topLeft), "60,255", "relative: top left with margins")
  t.equal(position(below), "33,205", "relative: below the named sibling")
  t.equal(position(corner), "383,18", "relative: right bottom with margins")
  t.equal(position(centre), "200,150", "relative: centre ignores margins")

  -- A layout in the scene lays out on its own at the next visit.
  local later = ccui.VBox:create({ width = 100, height = 100 })
  local e = child(later, 10, 10, ccui.LinearLayoutParameter:create())
  scene:addChild(later)
  t.equal(position(e), "0,0", "not laid out before a frame")
  LATER = { e = e, layout = later }
end

-- The scene runs from the first frame on.
t.at_frames({ [2] = function()
  t.equal(position(LATER.e), "5,95", "laid out at the visit")
  LATER.layout:removeFromParent()
  button_cases()
  check_box_cases()
  text_field_cases()
  slider_cases()
  list_view_cases()
  focus_cases()
  t.done()
end })
