-- Menus and their items, then a menu taking touches in the running scene (run with luarun
-- --frames 10). A failed check raises; the touch steps run from a scheduled function over the
-- frames, and the end of the run checks that they all ran.

local t = require("harness")
local function sized(w, h)
  local node = cc.Node:create()
  node:setContentSize(w, h)
  return node
end
local function item(w, h) return cc.MenuItemSprite:create(sized(w, h), sized(w, h)) end
local function pos(node) local x, y = node:getPosition() return { x, y } end

-- ---- item defaults and sizes
local image = "../bindings/services/fixtures/hero.png"  -- 48 x 32
local sizes = {
  { "MenuItemImage from its normal image", cc.MenuItemImage:create(image, image), 48, 32 },
  { "MenuItemImage without images", cc.MenuItemImage:create(), 0, 0 },
  { "MenuItemSprite from its normal node", item(70, 25), 70, 25 },
  { "Menu at the window size", cc.Menu:create(), 960, 640 },
}
for _, case in ipairs(sizes) do
  local name, node, w, h = case[1], case[2], case[3], case[4]
  local size = node:getContentSize()
  assert(size.width == w and size.height == h,
    string.format("%s: %gx%g, expected %gx%g", name, size.width, size.height, w, h))
end
do
  local it = cc.MenuItemImage:create(image, image)
  assert(it:isEnabled() and not it:isSelected(), "an item starts enabled and unselected")
  local a = it:getAnchorPoint()
  assert(a.x == 0.5 and a.y == 0.5, "an item is anchored at its centre")
  it:setPosition(100, 50)
  local r = it:rect()
  assert(r.x == 76 and r.y == 34 and r.width == 48 and r.height == 32, "rect: position less the anchored size")
  local m = cc.Menu:create()
  local x, y = m:getPosition()
  assert(x == 480 and y == 320 and m:isEnabled(), "a menu is centred on the window and enabled")
end

-- ---- the image an item shows follows its state
do
  local normal, selected, disabled = sized(10, 10), sized(10, 10), sized(10, 10)
  local s = cc.MenuItemSprite:create(normal, selected, disabled)
  local states = {
    { "fresh", function() end, true, false, false },
    { "selected", function() s:selected() end, false, true, false },
    { "unselected", function() s:unselected() end, true, false, false },
    { "disabled", function() s:setEnabled(false) end, false, false, true },
    { "enabled", function() s:setEnabled(true) end, true, false, false },
  }
  for _, case in ipairs(states) do
    case[2]()
    assert(normal:isVisible() == case[3] and selected:isVisible() == case[4] and disabled:isVisible() == case[5],
      "images of a " .. case[1] .. " item")
  end
  assert(s:isEnabled() and normal:getParent() == s, "the images are the item's children")
  local other = sized(5, 6)
  s:setNormalImage(other)
  assert(normal:getParent() == nil and s:getNormalImage() == other and s:getContentSize().width == 5,
    "a new normal image replaces the old one and sizes the item")
  local holder = cc.Node:create()
  local moved = cc.Sprite:create(image)  -- anchored at its centre
  holder:addChild(moved)
  s:setSelectedImage(moved)
  assert(moved:getParent() == s and holder:getChildrenCount() == 0, "an image held elsewhere moves into the item")
  local a = moved:getAnchorPoint()
  assert(a.x == 0 and a.y == 0, "an image is anchored at its lower left corner, where the item's box starts")
end

-- ---- a menu aligned three ways (and four)
local function menu_of(sizes_)
  local items = {}
  for i, s in ipairs(sizes_) do items[i] = item(s[1], s[2]) end
  return cc.Menu:create(unpack(items)), items
end
local alignments = {
  { "vertically", { { 50, 20 }, { 50, 30 }, { 50, 40 } }, function(m) m:alignItemsVertically() end,
    { { 0, 40 }, { 0, 10 }, { 0, -30 } } },
  { "vertically with padding 0", { { 50, 20 }, { 50, 30 } }, function(m) m:alignItemsVerticallyWithPadding(0) end,
    { { 0, 15 }, { 0, -10 } } },
  { "horizontally with padding 10", { { 20, 5 }, { 30, 5 }, { 40, 5 } },
    function(m) m:alignItemsHorizontallyWithPadding(10) end, { { -45, 0 }, { -10, 0 }, { 35, 0 } } },
  { "horizontally", { { 20, 5 }, { 30, 5 } }, function(m) m:alignItemsHorizontally() end,
    { { -17.5, 0 }, { 12.5, 0 } } },
  { "in columns 2, 1", { { 10, 20 }, { 10, 30 }, { 10, 40 } }, function(m) m:alignItemsInColumns(2, 1) end,
    { { -160, 27 }, { 160, 22 }, { 0, -18 } } },
  { "in rows 1, 2", { { 20, 20 }, { 30, 30 }, { 40, 40 } }, function(m) m:alignItemsInRows(1, 2) end,
    { { -25, -300 }, { 10, -245 }, { 10, -285 } } },
  -- Counts past the items: the last row or column is as far as the items go.
  { "in columns 2, 2 of 3 items", { { 10, 20 }, { 10, 30 }, { 10, 40 } },
    function(m) m:alignItemsInColumns(2, 2) end, { { -160, 27 }, { 160, 22 }, { -160, -18 } } },
  { "in rows 2, 2 of 3 items", { { 20, 20 }, { 30, 30 }, { 40, 40 } }, function(m) m:alignItemsInRows(2, 2) end,
    { { -25, -265 }, { -25, -295 }, { 15, -280 } } },
  { "in a row of the largest int count", { { 10, 20 } }, function(m) m:alignItemsInColumns(2147483647) end,
    { { -480, 0 } } },
}
for _, case in ipairs(alignments) do
  local m, items = menu_of(case[2])
  assert(m:getChildrenCount() == #items, case[1] .. ": the menu holds its items")
  case[3](m)
  local got = {}
  for i, it in ipairs(items) do got[i] = pos(it) end
  t.close(got, case[4], case[1] .. ": item positions", 1e-3)
end
-- A count below 1 among those a layout uses is refused: the items stay where they were (a row of
-- -1 columns put its item at an infinite x). A count past the last item is never read.
for _, case in ipairs({
  { "columns -1, 4", function(m) m:alignItemsInColumns(-1, 4) end },
  { "columns 0, 3", function(m) m:alignItemsInColumns(0, 3) end },
  { "columns 2, -5", function(m) m:alignItemsInColumns(2, -5) end },
  { "rows 0, 3", function(m) m:alignItemsInRows(0, 3) end },
  { "rows 1, -1, 2", function(m) m:alignItemsInRows(1, -1, 2) end },
}) do
  local m, items = menu_of({ { 10, 20 }, { 10, 30 }, { 10, 40 } })
  for i, it in ipairs(items) do it:setPosition(i, -i) end
  case[2](m)
  for i, it in ipairs(items) do t.close(pos(it), { i, -i }, case[1] .. ": item " .. i .. " left in place") end
end
do
  local m, items = menu_of({ { 10, 20 }, { 10, 30 }, { 10, 40 } })
  m:alignItemsInColumns(2, 1, 0)
  local got = {}
  for i, it in ipairs(items) do got[i] = pos(it) end
  t.close(got, { { -160, 27 }, { 160, 22 }, { 0, -18 } }, "columns 2, 1, 0: as 2, 1", 1e-3)
end

-- A row 1e30 points tall is added up without overflowing: the next row starts where it ends, the
-- centres half its height apart.
do
  local m, items = menu_of({ { 10, 1e30 }, { 10, 10 } })
  m:alignItemsInColumns(1, 1)
  local drop = pos(items[1])[2] - pos(items[2])[2]
  t.check(drop > 0.49e30 and drop < 0.51e30, "centres of the rows apart by " .. drop)
end

-- ---- a toggle cycling through its sub-items
do
  local a, b, c = item(10, 10), item(20, 12), item(30, 14)
  local toggle = cc.MenuItemToggle:create(a, b, c)
  local taps = {}
  toggle:registerScriptTapHandler(function(tag, sender) taps[#taps + 1] = sender:getSelectedIndex() end)
  local cycle = {
    { "created", function() end, 0, a, 10 },
    { "activated", function() toggle:activate() end, 1, b, 20 },
    { "activated again", function() toggle:activate() end, 2, c, 30 },
    { "wrapped to the first", function() toggle:activate() end, 0, a, 10 },
    { "set to the last", function() toggle:setSelectedIndex(2) end, 2, c, 30 },
    { "set to the index it shows: the item stays as the script left it", function()
        c:setPosition(3, 4)
        toggle:setSelectedIndex(2)
        assert(c:getPositionX() == 3 and c:getPositionY() == 4, "the shown item is not placed again")
        c:setPosition(15, 7)
      end, 2, c, 30 },
    { "disabled: no advance", function() toggle:setEnabled(false) toggle:activate() assert(not b:isEnabled()) end, 2, c, 30 },
    { "enabled again", function() toggle:setEnabled(true) toggle:activate() end, 0, a, 10 },
  }
  for _, case in ipairs(cycle) do
    case[2]()
    assert(toggle:getSelectedIndex() == case[3] and toggle:getSelectedItem() == case[4], "toggle " .. case[1])
    assert(toggle:getContentSize().width == case[5] and case[4]:getParent() == toggle, "toggle " .. case[1] .. ": shows its item")
    local x, y = case[4]:getPosition()
    assert(x == case[5] / 2 and y == case[4]:getContentSize().height / 2, "toggle " .. case[1] .. ": its item in the middle")
  end
  assert(table.concat(taps, ",") == "1,2,0,0", "the tap handler sees the advanced index: " .. table.concat(taps, ","))
  assert(b:isEnabled(), "sub-items follow the toggle's enabled state")
  -- Sub-items held only by the toggle stay alive with it.
  local held = cc.MenuItemToggle:create(item(1, 1), item(2, 2))
  held:retain()
  collectgarbage()
  assert(held:getSelectedItem():getContentSize().width == 1, "the toggle holds its sub-items")
  held:release()
end

-- ---- a menu in the running scene turns touches into activations
local scene = cc.Scene:create()
local menu, items = menu_of({ { 100, 40 }, { 100, 40 } })
menu:alignItemsVerticallyWithPadding(20)  -- centres: y = 30 and y = -30 around the window's centre
scene:addChild(menu)
cc.Director:getInstance():runWithScene(scene)
-- A label item away from the others (window 180, 520: frame y 120), for its zoom.
local zoom = cc.MenuItemLabel:create(cc.Label:createWithSystemFont("Zoom", "Arial", 30))
menu:addChild(zoom)
zoom:setPosition(-300, 200)
local taps = {}
for i, it in ipairs(items) do
  it:setTag(i)
  it:registerScriptTapHandler(function(tag, sender) taps[#taps + 1] = tag end)
end
-- A touch listener behind the menu (on the scene) sees only the touches the menu does not take.
local behind = 0
local back = cc.EventListenerTouchOneByOne:create()
back:registerScriptHandler(function() behind = behind + 1 return true end, 40)
scene:getEventDispatcher():addEventListenerWithSceneGraphPriority(back, scene)
-- Frame coordinates: origin top left, so the first item (GL y 350) is at frame y 290.
local function tap(x, y, endx, endy)
  luarun.touch("began", { { id = 1, x = x, y = y } })
  luarun.touch("ended", { { id = 1, x = endx or x, y = endy or y } })
end
local steps = {
  { "the scene starts running", function() end, "" },
  { "a tap on the first item", function() tap(480, 290) end, "1" },
  { "a tap on the second item", function() tap(500, 350) end, "1,2" },
  { "a tap beside the items", function()
      t.equal(behind, 0, "the touches the menu took stay from the listener behind it")
      tap(100, 100)
      t.equal(behind, 1, "a touch beside the items goes on to the listener behind the menu")
    end, "1,2" },
  { "a tap that moves off the item", function()
      luarun.touch("began", { { id = 1, x = 480, y = 290 } })
      assert(items[1]:isSelected(), "a touch that begins on an item selects it")
      luarun.touch("moved", { { id = 1, x = 100, y = 100 } })
      assert(not items[1]:isSelected(), "moving off unselects it")
      luarun.touch("ended", { { id = 1, x = 100, y = 100 } })
    end, "1,2" },
  { "a tap on a disabled item", function() items[1]:setEnabled(false) tap(480, 290) end, "1,2" },
  { "a tap on a hidden menu", function() items[1]:setEnabled(true) menu:setVisible(false) tap(480, 290) menu:setVisible(true) end, "1,2" },
  { "a tap on a disabled menu", function() items[1]:setEnabled(true) menu:setEnabled(false) tap(480, 290) end, "1,2" },
  { "a tap on the enabled menu", function() menu:setEnabled(true) tap(480, 290) end, "1,2,1" },
  { "a touch whose menu leaves the scene before it ends", function()
      luarun.touch("began", { { id = 1, x = 480, y = 290 } })
      menu:retain()
      scene:removeChild(menu, false)
      assert(not items[1]:isSelected(), "the menu leaving the scene unselects the item")
      luarun.touch("ended", { { id = 1, x = 480, y = 290 } })
      scene:addChild(menu)
      menu:release()
      tap(500, 350)
    end, "1,2,1,2" },
  { "a touch on a label item zooms it", function()
      luarun.touch("began", { { id = 1, x = 180, y = 120 } })
      assert(zoom:isSelected(), "the touch selects the label item")
    end, "1,2,1,2" },
  { "the zoom runs", function() end, "1,2,1,2" },
  { "the zoom runs", function() end, "1,2,1,2" },
  { "the touch moves within the label item", function()
      luarun.touch("moved", { { id = 1, x = 182, y = 121 } })
    end, "1,2,1,2" },
  { "the zoom runs", function() end, "1,2,1,2" },
  { "the zoom runs", function() end, "1,2,1,2" },
  { "the zoom runs", function() end, "1,2,1,2" },
  { "the zoom runs", function() end, "1,2,1,2" },
  { "a move within the item leaves its zoom running to its end", function()
      t.check(t.near(zoom:getScale(), 1.2, 1e-6), "the label item zoomed in full: " .. zoom:getScale())
      luarun.touch("ended", { { id = 1, x = 182, y = 121 } })
    end, "1,2,1,2" },
  { "a touch whose item is taken out of the menu before it ends", function()
      luarun.touch("began", { { id = 1, x = 500, y = 350 } })
      assert(items[2]:isSelected(), "the touch selects the second item")
      items[2]:removeFromParent()
      luarun.touch("ended", { { id = 1, x = 500, y = 350 } })
    end, "1,2,1,2" },
  { "a touch whose menu is emptied before it ends", function()
      luarun.touch("began", { { id = 1, x = 480, y = 290 } })
      assert(items[1]:isSelected(), "the touch selects the first item")
      menu:removeAllChildren()
      luarun.touch("ended", { { id = 1, x = 480, y = 290 } })
    end, "1,2,1,2" },
}
t.every_frame(function(frame)
  local step = frame - 1 -- the first call comes on frame 2
  local case = steps[step]
  if not case then return end
  case[2]()
  t.equal(table.concat(taps, ","), case[3], case[1] .. ": taps")
  if step == #steps then t.done() end
end)
