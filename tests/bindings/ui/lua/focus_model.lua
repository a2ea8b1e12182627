-- Focus movement against a model of its rules, over seeded random trees of nested rows and
-- columns (some looping, some keeping the focus themselves, some widgets unable to take it) and
-- seeded d-pad keys and script calls of findNextFocusedWidget. After each step the model's focused
-- widget, the focus listener's events and every widget's focus flag are compared; a mismatch
-- names the seed and the step.
--
-- The rules: along a row (left, right) or a column (up, down; relative and absolute layouts have
-- no axis) the focus goes to the next widget
-- that takes it, by child order; past the end it wraps round when the layout loops and otherwise
-- leaves the layout for the one around it; across the layout's axis it leaves at once. A layout
-- that passes the focus on hands it to a child: the nearest to the focused widget when that widget
-- lies on the side the move comes from (judged by the layout's first widget that is no layout),
-- else the farthest; with nothing around it to go to, the focus stays.

local t = require("harness")
local seeded = require("seeded")

local LEFT, RIGHT, UP, DOWN = 0, 1, 2, 3
local KEYS = { [LEFT] = 159, [RIGHT] = 160, [UP] = 161, [DOWN] = 162 }

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)

-- ---- the model: a tree of records { widget, kind = "row" | "column" | "leaf", children, ... }

local function takes(node)
  return node.focusEnabled and node.visible and node.enabled
end

local function centre(node)
  local w = node.widget
  local size = w:getContentSize()
  return w:convertToWorldSpace({ x = size.width / 2, y = size.height / 2 })
end

local function distance(a, b)
  return math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2)
end

local function focusable(layout)
  local list = {}
  for _, child in ipairs(layout.children) do
    if takes(child) then list[#list + 1] = child end
  end
  return list
end

local function firstLeaf(layout)
  for _, child in ipairs(layout.children) do
    if child.kind == "leaf" then return child end
    local found = firstLeaf(child)
    if found then return found end
  end
end

local best

-- How far a child lies from the point; a layout that passes the focus on by its best child, and
-- such a layout with none that takes it never counts.
local function reach(child, from, nearest)
  if child.kind ~= "leaf" and child.pass then
    if #focusable(child) == 0 then return nil end
    local _, d = best(focusable(child), from, nearest)
    return d
  end
  return distance(centre(child), from)
end

best = function(list, from, nearest)
  local found, d = list[1], nil
  for _, child in ipairs(list) do
    local r = reach(child, from, nearest)
    if r and (d == nil or (nearest and r < d) or (not nearest and r > d)) then found, d = child, r end
  end
  return found, d
end

local land
local function entry(layout, direction, from)
  local list = focusable(layout)
  if not from or from == layout then return list[1] end
  local origin = centre(from)
  local ref = firstLeaf(layout) or layout
  local at = centre(ref)
  local nearest
  if direction == LEFT then nearest = origin.x > at.x
  elseif direction == RIGHT then nearest = not (origin.x > at.x)
  elseif direction == DOWN then nearest = origin.y > at.y
  else nearest = origin.y < at.y end
  return (best(list, origin, nearest))
end

land = function(node, direction, from)
  if node.kind == "leaf" or not node.pass or #focusable(node) == 0 then return node end
  return land(entry(node, direction, from), direction, from)
end

local function along(layout, direction)
  if layout.kind == "row" then return direction == LEFT or direction == RIGHT end
  if layout.kind == "column" then return direction == UP or direction == DOWN end
  return false
end

-- Where the focus goes from `child` of `layout` (nil when the focus stays).
local function leave(layout, direction, child, from)
  if not layout then return nil end
  if along(layout, direction) then
    local forward = direction == RIGHT or direction == DOWN
    local at
    for i, c in ipairs(layout.children) do
      if c == child then at = i end
    end
    local step = forward and 1 or -1
    local i = at + step
    while layout.children[i] do
      if takes(layout.children[i]) then return land(layout.children[i], direction, from) end
      i = i + step
    end
    local list = focusable(layout)
    if layout.loop and #list > 0 then return land(forward and list[1] or list[#list], direction, from) end
  end
  return leave(layout.parent, direction, layout, from)
end

local function moved(focused, direction)
  local next
  if focused.kind ~= "leaf" and focused.pass and #focusable(focused) > 0 then
    next = land(focusable(focused)[1], direction, focused)
  else
    next = leave(focused.parent, direction, focused, focused)
  end
  if next == focused then return nil end
  return next
end

-- ---- random trees

local function build(g, parent, depth, nodes)
  local kind = g.pick({ "row", "column", "row", "column", "relative", "absolute" })
  local box
  if kind == "row" then box = ccui.HBox:create()
  elseif kind == "column" then box = ccui.VBox:create()
  elseif kind == "relative" then box = ccui.RelativeBox:create()
  else box = ccui.Layout:create() end
  local node = { widget = box, kind = kind, children = {}, parent = parent,
                 loop = g.chance(0.3), pass = g.chance(0.85),
                 focusEnabled = g.chance(0.85), visible = true, enabled = true }
  box:setLoopFocus(node.loop)
  box:setPassFocusToChild(node.pass)
  nodes[#nodes + 1] = node
  box:setName(tostring(#nodes))
  local width, height = 0, 0
  for _ = 1, g.int(1, 4) do
    local child
    if depth < 3 and g.chance(0.35) then
      child = build(g, node, depth + 1, nodes)
    else
      local w = ccui.Widget:create()
      w:setContentSize({ width = g.int(5, 40), height = g.int(5, 40) })
      child = { widget = w, kind = "leaf", parent = node, focusEnabled = g.chance(0.85),
                visible = g.chance(0.9), enabled = g.chance(0.9) }
      nodes[#nodes + 1] = child
      w:setName(tostring(#nodes))
    end
    child.widget:setFocusEnabled(child.focusEnabled)
    child.widget:setVisible(child.visible)
    child.widget:setEnabled(child.enabled)
    if kind == "absolute" then child.widget:setPosition(g.int(0, 60), g.int(0, 60)) end
    box:addChild(child.widget)
    node.children[#node.children + 1] = child
    local size = child.widget:getContentSize()
    if kind == "row" then
      width, height = width + size.width, math.max(height, size.height)
    else
      width, height = math.max(width, size.width), height + size.height
    end
  end
  box:setContentSize({ width = width, height = height })
  box:forceDoLayout()
  return node
end

-- ---- the comparison

local heard = {}
local listener = cc.EventListenerFocus:create()
local function name(w) return w and w:getName() or "nil" end
listener:registerScriptHandler(function(lost, gained) heard[#heard + 1] = name(lost) .. ">" .. name(gained) end)
director:getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
ccui.Widget:enableDpadNavigation(true)

local steps = 0
for seed = 1, 150 do
  local g = seeded.generator(seed)
  local nodes = {}
  local root = build(g, nil, 0, nodes)
  root.widget:setPosition(g.int(0, 200), g.int(0, 200))
  scene:addChild(root.widget)
  local leaves = {}
  for _, n in ipairs(nodes) do
    if n.kind == "leaf" then leaves[#leaves + 1] = n end
  end
  local focused = g.chance(0.8) and g.pick(leaves) or g.pick(nodes)
  focused.widget:requestFocus()
  heard = {}
  for step = 1, 12 do
    steps = steps + 1
    local where = string.format("seed %d step %d", seed, step)
    if g.chance(0.05) then
      focused.focusEnabled = false
      focused.widget:setFocusEnabled(false)
    end
    local direction = g.int(0, 3)
    local want = moved(focused, direction)
    if g.chance(0.5) then
      luarun.key(KEYS[direction], true)
      luarun.key(KEYS[direction], false)
    else
      t.equal(focused.widget:findNextFocusedWidget(direction, focused.widget),
              (want or focused).widget, where .. ": findNextFocusedWidget answer")
    end
    local events = table.concat(heard, ",")
    heard = {}
    if want then
      t.equal(events, name(focused.widget) .. ">" .. name(want.widget), where .. ": events, direction " .. direction)
      focused = want
    else
      t.equal(events, "", where .. ": events, direction " .. direction)
    end
    for _, n in ipairs(nodes) do
      t.equal(n.widget:isFocused(), n == focused, where .. ": focus flag of " .. name(n.widget))
    end
    t.equal(focused.widget:getCurrentFocusedWidget(), focused.widget, where .. ": focused widget")
  end
  root.widget:removeFromParent()
end
t.check(steps == 1800, "every step ran")

-- Cases the seeds met first, as fixed trees: a column of a, a row that cannot take the focus
-- (holding f) and b; a column of a row that keeps the focus (holding r1, r2) and c.
local function column(children)
  local box = ccui.VBox:create()
  for i, child in ipairs(children) do
    child:setContentSize({ width = 20, height = 20 })
    child:setName(child:getName() ~= "" and child:getName() or tostring(i))
    box:addChild(child)
  end
  box:setContentSize({ width = 40, height = 20 * #children })
  box:forceDoLayout()
  scene:addChild(box)
  return box
end
local function leaf(label) local w = ccui.Widget:create() w:setName(label) return w end
local function row(label, children)
  local box = ccui.HBox:create()
  box:setName(label)
  for _, child in ipairs(children) do
    child:setContentSize({ width = 20, height = 20 })
    box:addChild(child)
  end
  return box
end
t.run({
  { "down from a widget in a row that takes no focus goes on after the row", function()
    local f = leaf("f")
    local closed = row("closed", { f })
    closed:setFocusEnabled(false)
    local box = column({ leaf("a"), closed, leaf("b") })
    f:requestFocus()
    heard = {}
    luarun.key(KEYS[DOWN], true)
    luarun.key(KEYS[DOWN], false)
    t.equal(table.concat(heard, ","), "f>b", "events")
    box:removeFromParent()
  end },
  { "a focused row that keeps the focus moves it on as a widget would", function()
    local keeper = row("keeper", { leaf("r1"), leaf("r2") })
    keeper:setPassFocusToChild(false)
    local box = column({ keeper, leaf("c") })
    keeper:requestFocus()
    heard = {}
    t.equal(keeper:findNextFocusedWidget(RIGHT, keeper), keeper, "right: nowhere")
    t.equal(keeper:findNextFocusedWidget(DOWN, keeper):getName(), "c", "down")
    t.equal(table.concat(heard, ","), "keeper>c", "events")
    box:removeFromParent()
  end },
  { "a list view moves the focus along its items", function()
    local list = ccui.ListView:create()
    list:setContentSize({ width = 40, height = 100 })
    for _, label in ipairs({ "i1", "i2", "i3" }) do
      local item = leaf(label)
      item:setContentSize({ width = 20, height = 20 })
      list:pushBackCustomItem(item)
    end
    scene:addChild(list)
    list:refreshView()
    list:getItem(1):requestFocus()
    heard = {}
    t.equal(list:findNextFocusedWidget(DOWN, list:getItem(1)), list:getItem(2), "down")
    t.equal(list:getItem(2):findNextFocusedWidget(UP, list:getItem(2)), list:getItem(1), "up")
    t.equal(table.concat(heard, ","), "i2>i3,i3>i2", "events")
    list:removeFromParent()
  end },
  { "a move asked from a widget that holds no focus moves nothing", function()
    local a, b = leaf("a"), leaf("b")
    local box = column({ a, b, leaf("c") })
    a:requestFocus()
    heard = {}
    t.equal(box:findNextFocusedWidget(DOWN, b), b, "answer")
    t.equal(table.concat(heard, ","), "", "events")
    t.equal(a:isFocused(), true, "a keeps the focus")
    box:removeFromParent()
  end },
})
ccui.Widget:enableDpadNavigation(false)
director:getEventDispatcher():removeEventListener(listener)
