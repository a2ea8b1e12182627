-- Scroll and table views with Lua delegates: what the size, count and cell handlers give the
-- view, the handlers' arguments, and a table view of 100 cells dragged by touches in the running
-- scene that asks its cell handler only for cells in sight, and touches that end on views hidden
-- or taken out of the scene meanwhile (run with luarun --frames 60).

local t = require("harness")

-- A table view whose handlers answer the count (a number or a function giving it), the size
-- (height, width) and make cells.
local function table_view(count, size, view_size)
  local tv = cc.TableView:create(view_size or { width = 200, height = 200 })
  tv:registerScriptHandler(type(count) == "function" and count or function() return count end, 8)
  tv:registerScriptHandler(size, 6)
  tv:registerScriptHandler(function(view, idx)
    return view:dequeueCell() or cc.TableViewCell:new()
  end, 7)
  return tv
end

-- The container's cells as "index@y", in index order.
local function cells_shown(tv)
  local parts = {}
  for _, cell in ipairs(tv:getContainer():getChildren()) do
    local _, y = cell:getPosition()
    parts[#parts + 1] = { cell:getIdx(), cell:getIdx() .. "@" .. y }
  end
  table.sort(parts, function(a, b) return a[1] < b[1] end)
  for i, p in ipairs(parts) do parts[i] = p[2] end
  return table.concat(parts, " ")
end

t.run({
  { "create with a number makes a 0 by 0 view and raises nothing", function()
      local tv = cc.TableView:create(5)
      local s = tv:getViewSize()
      assert(tolua.type(tv) == "cc.TableView" and s.width == 0 and s.height == 0)
    end },
  { "a view without a count handler has no cells", function()
      local tv = cc.TableView:create({ width = 100, height = 100 })
      tv:reloadData()
      assert(tv:cellAtIndex(0) == nil and tv:dequeueCell() == nil)
    end },
  { "a size handler answering (40, 100) gives cells 100 wide and 40 high", function()
      local tv = table_view(3, function() return 40, 100 end)
      tv:reloadData()
      local s = tv:getContainer():getContentSize()
      assert(s.width == 200 and s.height == 120, s.width .. "x" .. s.height)
      assert(tv:cellAtIndex(2) ~= nil and tv:cellAtIndex(3) == nil)
    end },
  { "a single value 50 is the height; nothing gives 0 by 0", function()
      local tv = table_view(2, function() return 50 end)
      tv:reloadData()
      assert(tv:getContainer():getContentSize().height == 100)
      tv = table_view(2, function() end)
      tv:reloadData()
      assert(tv:getContainer():getContentSize().height == 0)
    end },
  { "a count of 3.9 gives 3 cells, a text that is no number none", function()
      local tv = table_view(3.9, function() return 10, 10 end)
      tv:reloadData()
      assert(tv:cellAtIndex(2) ~= nil and tv:cellAtIndex(3) == nil)
      tv = table_view("many", function() return 10, 10 end)
      tv:reloadData()
      assert(tv:cellAtIndex(0) == nil)
    end },
  { "a returned value that is not a cell is refused", function()
      local tv = cc.TableView:create({ width = 100, height = 100 })
      tv:registerScriptHandler(function() return 2 end, 8)
      tv:registerScriptHandler(function() return 10, 10 end, 6)
      tv:registerScriptHandler(function() return cc.Node:create() end, 7)
      tv:reloadData()
      assert(tv:cellAtIndex(0) == nil and tv:getContainer():getChildrenCount() == 0)
    end },
  { "setDataSource replaces the data source; setDelegate sends cell events", function()
      local tv = table_view(1, function() return 10, 10 end)
      tv:setDataSource()
      tv:setDelegate()
      local recycled = {}
      tv:registerScriptHandler(function(view, cell) recycled[#recycled + 1] = tolua.type(view) .. ":" .. cell:getIdx() end, 5)
      tv:reloadData()
      tv:reloadData()
      assert(table.concat(recycled) == "cc.TableView:0", table.concat(recycled, ","))
      local plain = cc.TableView:new()
      plain:initWithViewSize({ width = 50, height = 50 })
      plain:setDataSource()
      plain:registerScriptHandler(function() return 2 end, 8)
      plain:registerScriptHandler(function() return 10, 10 end, 6)
      plain:registerScriptHandler(function() return cc.TableViewCell:new() end, 7)
      plain:reloadData()
      assert(plain:cellAtIndex(1) ~= nil, "a view without a user object takes a data source")
    end },
  { "a table view's scroll handler gets the view", function()
      local tv = table_view(10, function() return 40, 200 end)
      tv:setDelegate()
      local got
      tv:registerScriptHandler(function(...) got = { ... } end, 0)
      tv:setContentOffset({ x = 0, y = -10 })
      assert(#got == 1 and got[1] == tv)
    end },
  { "a scroll view made again gives back its Lua delegate (a leak under the sanitizer)", function()
      local sv = cc.ScrollView:create({ width = 100, height = 100 })
      sv:setDelegate()
      assert(sv:initWithViewSize({ width = 50, height = 50 }))
      assert(sv:getViewSize().width == 50)
    end },
  { "a plain scroll view's scroll handler gets one argument, the empty string", function()
      local sv = cc.ScrollView:create({ width = 100, height = 100 })
      sv:setDelegate()
      local got, zoomed
      sv:registerScriptHandler(function(...) got = { n = select("#", ...), ... } end, 0)
      sv:registerScriptHandler(function() zoomed = true end, 1)
      sv:setContentOffset({ x = 0, y = -5 })
      assert(got.n == 1 and got[1] == "", tostring(got.n))
      sv:setMaxScale(2)
      sv:setZoomScale(2)
      assert(zoomed and sv:getZoomScale() == 2)
    end },
  { "insert and remove place every cell at its index, in either fill order", function()
      -- Cells of 40 in a 200-high view; the data source counts the cells after the change.
      local cases = {
        { order = 0, from = 3, op = "insertCellAtIndex", at = 0, want = "0@120 1@80 2@40 3@0" },
        { order = 0, from = 4, op = "removeCellAtIndex", at = 1, want = "0@80 1@40 2@0" },
        { order = 1, from = 4, op = "insertCellAtIndex", at = 1, want = "0@0 1@40 2@80 3@120 4@160" },
        { order = 1, from = 4, op = "removeCellAtIndex", at = 0, want = "0@0 1@40 2@80" },
      }
      for _, c in ipairs(cases) do
        local n = c.from
        local tv = table_view(function() return n end, function() return 40, 100 end)
        tv:setVerticalFillOrder(c.order)
        tv:reloadData()
        n = c.op == "insertCellAtIndex" and n + 1 or n - 1
        tv[c.op](tv, c.at)
        t.equal(cells_shown(tv), c.want, c.op .. " " .. c.at .. " in fill order " .. c.order)
      end
    end },
  { "a horizontal table lays its cells left to right and shows those in sight", function()
      local tv = table_view(10, function() return 50, 60 end, { width = 200, height = 50 })
      tv:setDirection(0)
      tv:reloadData()
      local function shown()
        local parts = {}
        for _, cell in ipairs(tv:getContainer():getChildren()) do
          parts[#parts + 1] = { cell:getIdx(), cell:getIdx() .. "@" .. cell:getPositionX() }
        end
        table.sort(parts, function(a, b) return a[1] < b[1] end)
        for i, p in ipairs(parts) do parts[i] = p[2] end
        return table.concat(parts, " ")
      end
      t.equal(shown(), "0@0 1@60 2@120 3@180", "at the start")
      t.equal(tv:getContainer():getContentSize().width, 600, "content width")
      tv:setContentOffset({ x = -250, y = 0 })
      t.equal(shown(), "4@240 5@300 6@360 7@420", "scrolled by 250")
    end },
  { "a size or recycle handler that reloads the table leaves one cell per index", function()
      local n, reloading, highest = 600, false, -1
      local tv = table_view(function() return n end, function(view, idx)
        if reloading then highest = math.max(highest, idx) end
        if idx == 1 and not reloading then
          reloading, n = true, 2
          view:reloadData()
        end
        return 40, 100
      end)
      tv:reloadData()
      t.equal(cells_shown(tv), "0@0 1@40", "reloaded from the size handler")
      t.equal(highest, 1, "the highest index asked for once the count is 2")
      tv = table_view(3, function() return 40, 100 end)
      tv:setDelegate()
      tv:registerScriptHandler(function(view)
        if not reloading then
          reloading = true
          view:reloadData()
          reloading = false
        end
      end, 5)
      reloading = false
      for _ = 1, 3 do tv:reloadData() end
      t.equal(cells_shown(tv), "0@0 1@40 2@80", "reloaded from the recycle handler")
    end },
  { "a container that cannot be the view's child is refused", function()
      local parent = cc.Node:create()
      local sv = cc.ScrollView:create({ width = 100, height = 100 })
      parent:addChild(sv)
      local container = sv:getContainer()
      local placed = cc.Node:create()
      parent:addChild(placed)
      for _, node in ipairs({ sv, parent, placed }) do
        sv:setContainer(node)
        t.check(sv:getContainer() == container, "the container stays")
      end
      sv:setContentSize({ width = 300, height = 400 })  -- ran down the stack given itself
      t.equal(container:getContentSize().height, 400, "content size")
      local made = cc.ScrollView:create({ width = 50, height = 50 }, placed)
      t.check(made:getContainer() ~= placed and made:getContainer():getParent() == made,
        "a view made with such a container makes its own")
    end },
  { "an animated scroll leaves the container's other actions running", function()
      local sv = cc.ScrollView:create({ width = 100, height = 100 })
      sv:setContentSize({ width = 100, height = 400 })
      local spin = cc.RepeatForever:create(cc.RotateBy:create(1, 90))
      spin:setTag(7)
      sv:getContainer():runAction(spin)
      sv:setContentOffset({ x = 0, y = -50 }, true)
      t.check(sv:getContainer():getActionByTag(7) ~= nil, "the script's action runs on")
      t.equal(sv:getContainer():getNumberOfRunningActions(), 2, "it and the scroll")
    end },
  { "scroll view offsets and bounds", function()
      local sv = cc.ScrollView:create({ width = 100, height = 100 })
      t.equal(sv:getDirection() .. " " .. tostring(sv:isBounceable()), "2 true", "scrolls both ways and bounces")
      sv:setContentSize({ width = 300, height = 400 })
      local min = sv:minContainerOffset()
      assert(min.x == -200 and min.y == -300)
      -- a node is in sight where the view's rectangle, moved by the offset, meets it
      local node = cc.Node:create()
      node:setContentSize({ width = 10, height = 10 })
      node:setPosition(150, 50)
      sv:addChild(node)
      t.equal(sv:isNodeVisible(node), false, "out of sight at offset 0")
      sv:setContentOffset({ x = -120, y = 0 })
      t.equal(sv:isNodeVisible(node), true, "in sight at offset -120")
      sv:setContentOffset({ x = -120, y = -70 })
      t.equal(sv:isNodeVisible(node), false, "out of sight below the view at offset -120, -70")
      sv:setBounceable(false)
      sv:setContentOffset({ x = -500, y = 50 })
      local o = sv:getContentOffset()
      assert(o.x == -200 and o.y == 0, o.x .. "," .. o.y)
    end },
})

-- ---- 100 cells of 40 in a 200-high view, dragged by touches
local scene = cc.Scene:create()
local asked, outside = {}, {}
local tv = cc.TableView:create({ width = 200, height = 200 })
tv:setVerticalFillOrder(0)  -- top down
tv:setPosition(100, 100)
tv:setDelegate()
local touched = {}
tv:registerScriptHandler(function() return 100 end, 8)
tv:registerScriptHandler(function() return 40, 200 end, 6)
tv:registerScriptHandler(function(view, cell) touched[#touched + 1] = cell:getIdx() end, 2)
tv:registerScriptHandler(function(view, idx)
  -- The container's part in sight, in container coordinates; cell idx spans
  -- [H - 40 (idx + 1), H - 40 idx] from the top.
  local oy = view:getContentOffset().y
  local top = 4000 - 40 * idx
  if top - 40 > -oy + 200 or top < -oy then outside[#outside + 1] = idx end
  asked[#asked + 1] = idx
  local cell = view:dequeueCell() or cc.TableViewCell:new()
  return cell
end, 7)
scene:addChild(tv)
-- A scroll view beside it whose script update must run every frame, through its scrolls too.
local sv = cc.ScrollView:create({ width = 50, height = 50 })
sv:setContentSize({ width = 50, height = 200 })
scene:addChild(sv)
local sv_ticks = 0
sv:scheduleUpdateWithPriorityLua(function() sv_ticks = sv_ticks + 1 end, 0)
-- A scroll view (GL x 400..600, y 100..300) hidden while a drag of it is under way.
local side = cc.ScrollView:create({ width = 200, height = 200 })
side:setContentSize({ width = 200, height = 1000 })
side:setDirection(1)
side:setPosition(400, 100)
scene:addChild(side)
tv:reloadData()
assert(#asked == 6 and asked[1] == 0 and asked[6] == 5, "reloadData asks for the cells in sight: " .. table.concat(asked, ","))
cc.Director:getInstance():runWithScene(scene)

-- Frame coordinates: origin top left; the view spans GL y 100..300, frame y 340..540.
local function touch(phase, x, y, id) luarun.touch(phase, { { id = id or 1, x = x, y = y } }) end
local steps = {
  { "the scene starts running", function() end },
  { "an animated scroll of the scroll view", function() sv:setContentOffset({ x = 0, y = -100 }, true) end },
  { "a tap on the top cell touches it", function()
      touch("began", 200, 350)
      touch("ended", 200, 350)
      assert(table.concat(touched, ",") == "0", "touched " .. table.concat(touched, ","))
    end },
  { "a drag up by 300 points", function()
      asked = {}
      touch("began", 200, 530)
      for y = 520, 220, -100 do touch("moved", 200, y) end
      touch("ended", 200, 220)
      assert(#asked > 0 and #asked <= 12, "asked " .. table.concat(asked, ","))
      assert(#touched == 1, "a drag touches no cell")
    end },
}
for _ = 1, 40 do steps[#steps + 1] = { "scrolling on", function() end } end
-- Touches that end while their view is hidden, or after it left the scene: the view lets them go,
-- and takes later ones.
local pressed = {}
steps[#steps + 1] = { "a drag of the side view and a press on a cell end hidden", function()
  tv:registerScriptHandler(function(view, cell) pressed[#pressed + 1] = "press" end, 3)
  tv:registerScriptHandler(function(view, cell) pressed[#pressed + 1] = "unpress" end, 4)
  touch("began", 500, 500) touch("moved", 500, 450) touch("moved", 500, 400)
  side:setVisible(false)
  touch("ended", 500, 400)
  side:setVisible(true)
  t.check(not side:isDragging() and not side:isTouchMoved(), "the side view let its drag go")
  touch("began", 200, 350)
  tv:setVisible(false)
  touch("ended", 200, 350)
  tv:setVisible(true)
  t.equal(table.concat(pressed, ","), "press,unpress", "the cell pressed, then let go")
  t.equal(#touched, 1, "a touch ending on a hidden table touches no cell")
end }
-- The same with the views out of the scene when the touches end, put back after.
local function out_while(node, f)
  node:retain()
  node:removeFromParent()
  f()
  scene:addChild(node)
  node:release()
end
steps[#steps + 1] = { "a drag of the side view and a press on a cell end out of the scene", function()
  touch("began", 500, 400) touch("moved", 500, 450) touch("moved", 500, 500)
  out_while(side, function() touch("ended", 500, 500) end)
  t.check(not side:isDragging() and not side:isTouchMoved(), "the side view let its drag go")
  touch("began", 200, 350)
  out_while(tv, function() touch("ended", 200, 350) end)
  t.equal(table.concat(pressed, ","), "press,unpress,press,unpress", "the cell pressed, then let go")
  t.equal(#touched, 1, "a touch ending out of the scene touches no cell")
end }
steps[#steps + 1] = { "a second finger on the table lets the pressed cell go", function()
  pressed = {}
  touch("began", 200, 350) touch("began", 200, 400, 2)
  t.equal(table.concat(pressed, ","), "press,unpress", "pressed, then let go at the second finger")
  touch("ended", 200, 400, 2) touch("ended", 200, 350)
  t.equal(table.concat(pressed, ",") .. " " .. #touched, "press,unpress 1", "no cell touched")
end }
steps[#steps + 1] = { "a press that ends just below the table touches no cell", function()
  pressed = {}
  touch("began", 200, 538) touch("moved", 200, 543) touch("ended", 200, 543)
  t.equal(table.concat(pressed, ",") .. " " .. #touched, "press 1", "pressed only")
  touch("began", 200, 350) touch("cancelled", 200, 350)
  t.equal(table.concat(pressed, ",") .. " " .. #touched, "press,press,unpress 1", "a cancelled press let go")
end }
steps[#steps + 1] = { "the side view takes a drag again, by another finger", function()
  local y = side:getContentOffset().y
  touch("began", 500, 500, 2) touch("moved", 500, 450, 2) touch("moved", 500, 400, 2) touch("ended", 500, 400, 2)
  t.check(side:getContentOffset().y > y, "dragged up: " .. y .. " to " .. side:getContentOffset().y)
end }
steps[#steps + 1] = { "a second finger down during a drag of the side view: the drag goes on", function()
  local y = side:getContentOffset().y
  touch("began", 500, 500) touch("moved", 500, 450)
  touch("began", 450, 450, 2)
  touch("moved", 500, 400)
  t.check(side:getContentOffset().y > y + 40, "dragged on: " .. y .. " to " .. side:getContentOffset().y)
  touch("ended", 450, 450, 2) touch("ended", 500, 400)
end }
steps[#steps + 1] = { "the view came to rest having asked only for cells in sight", function()
  assert(#outside == 0, "asked for cells out of sight: " .. table.concat(outside, ","))
  assert(#asked < 100, "asked " .. #asked .. " times")
  local o = tv:getContentOffset().y
  assert(o > -3800 and o <= 0, "scrolled: " .. o)
  t.equal(sv:getContentOffset().y, -100, "the scroll view scrolled")
  t.check(sv_ticks >= #steps - 2, "the scroll view's script update ran " .. sv_ticks .. " times")
end }

t.every_frame(function(frame)
  local step = frame - 1 -- the first call comes on frame 2
  local case = steps[step]
  if not case then return end
  case[2]()
  if step == #steps then t.done() end
end)
