-- Menus against a plain model (run with luarun --frames 4): seeded random menus laid out in rows,
-- columns and lines, then seeded random touch sequences over menus inside moved and scaled
-- parents; the model predicts each item's position, which item a touch selects, the items'
-- selected state after every step and the taps (tag and sender) each sequence makes.

local t = require("harness")

local WIN_W, WIN_H = 960, 640

local seed = 1
local function rand(n) -- 1..n, a small generator of our own so the cases never change
  seed = (seed * 1103515245 + 12345) % 2147483648
  return math.floor(seed / 65536) % n + 1
end
local function pick(list) return list[rand(#list)] end

local function sized(w, h)
  local node = cc.Node:create()
  node:setContentSize(w, h)
  return node
end
local function size_value() return pick({ 10, 21, 33.5, 40, 47.25, 64 }) end
local function scale_value() return pick({ 1, 1, 0.5, 1.5, 2 }) end

local images_of = setmetatable({}, { __mode = "k" })  -- a sprite item's normal, selected, disabled

-- Random items of the kinds a menu holds, with random sizes and scales.
local function random_item()
  local w, h = size_value(), size_value()
  local kind = rand(3)
  local it
  if kind == 1 then
    -- The selected and disabled images are each left out now and then.
    local images = { sized(w, h), rand(4) > 1 and sized(w, h) or false, rand(3) > 1 and sized(w, h) or false }
    it = cc.MenuItemSprite:create(images[1], images[2] or nil, images[3] or nil)
    images_of[it] = images
  elseif kind == 2 then
    it = cc.MenuItemLabel:create(sized(w, h))
  else
    it = cc.MenuItemToggle:create(cc.MenuItemSprite:create(sized(w, h), sized(w, h)),
      cc.MenuItemSprite:create(sized(w, h), sized(w, h)))
  end
  it:setScale(scale_value())
  return it
end

-- ---- the model's layouts
local function trunc(v) return v < 0 and math.ceil(v) or math.floor(v) end

local function model_line(items, padding, vertical)
  local total = -padding
  local extent = {}
  for i, it in ipairs(items) do
    local s = it:getContentSize()
    extent[i] = vertical and s.height * it:getScaleY() or s.width * it:getScaleX()
    total = total + extent[i] + padding
  end
  local out, at = {}, vertical and total / 2 or -total / 2
  for i = 1, #items do
    if vertical then
      out[i] = { 0, at - extent[i] / 2 }
      at = at - extent[i] - padding
    else
      out[i] = { at + extent[i] / 2, 0 }
      at = at + extent[i] + padding
    end
  end
  return out
end

-- Rows of counts[r] items each, every row as tall as its tallest item (whole points), 5 apart,
-- each row's items spread evenly across the window's width.
local function model_columns(items, counts)
  local heights, r, n = {}, 1, 0
  local tallest = 0
  for _, it in ipairs(items) do
    tallest = math.max(tallest, trunc(it:getContentSize().height))
    n = n + 1
    if n >= counts[r] then heights[r], r, n, tallest = tallest, r + 1, 0, 0 end
  end
  local total = -5
  for _, h in ipairs(heights) do total = total + h + 5 end
  local out, y, i = {}, trunc(total / 2), 1
  for row, count in ipairs(counts) do
    local w = WIN_W / (1 + count)
    for c = 1, count do
      out[i] = { w * c - WIN_W / 2, y - items[i]:getContentSize().height / 2 }
      i = i + 1
    end
    y = y - heights[row] - 5
  end
  return out
end

-- Columns of counts[c] items each, every column as wide as its widest item (whole points),
-- 10 apart in the total, 5 apart as laid out; each column runs down from its own height.
local function model_rows(items, counts)
  local widths, heights, i = {}, {}, 1
  local total = -10
  for c, count in ipairs(counts) do
    local widest, height = 0, -5
    for k = i, i + count - 1 do
      local s = items[k]:getContentSize()
      widest = math.max(widest, trunc(s.width))
      height = height + trunc(s.height + 5)
    end
    widths[c], heights[c], i = widest, height, i + count
    total = total + widest + 10
  end
  local out, x = {}, trunc(-total / 2)
  i = 1
  for c, count in ipairs(counts) do
    local y = heights[c]
    for _ = 1, count do
      out[i] = { x + trunc(widths[c] / 2), y - WIN_H / 2 }
      y = y - items[i]:getContentSize().height - 10
      i = i + 1
    end
    x = x + widths[c] + 5
  end
  return out
end

local function random_counts(n)
  local counts, left = {}, n
  while left > 0 do
    local c = math.min(left, rand(3))
    counts[#counts + 1], left = c, left - c
  end
  return counts
end

local layouts = {
  { "alignItemsVertically", function(m) m:alignItemsVertically() end,
    function(items) return model_line(items, 5, true) end },
  { "alignItemsHorizontally", function(m) m:alignItemsHorizontally() end,
    function(items) return model_line(items, 5, false) end },
  { "alignItemsVerticallyWithPadding", function(m, p) m:alignItemsVerticallyWithPadding(p) end,
    function(items, p) return model_line(items, p, true) end },
  { "alignItemsHorizontallyWithPadding", function(m, p) m:alignItemsHorizontallyWithPadding(p) end,
    function(items, p) return model_line(items, p, false) end },
  { "alignItemsInColumns", function(m, _, c) m:alignItemsInColumns(unpack(c)) end,
    function(items, _, c) return model_columns(items, c) end },
  { "alignItemsInColumnsWithArray", function(m, _, c) m:alignItemsInColumnsWithArray(c) end,
    function(items, _, c) return model_columns(items, c) end },
  { "alignItemsInRows", function(m, _, c) m:alignItemsInRows(unpack(c)) end,
    function(items, _, c) return model_rows(items, c) end },
  { "alignItemsInRowsWithArray", function(m, _, c) m:alignItemsInRowsWithArray(c) end,
    function(items, _, c) return model_rows(items, c) end },
}

for s = 1, 40 do
  seed = s
  local items = {}
  for i = 1, rand(7) do items[i] = random_item() end
  local menu = cc.Menu:create(unpack(items))
  local padding = pick({ 0, 3, 12.5, -4 })
  local counts = random_counts(#items)
  for _, layout in ipairs(layouts) do
    if menu[layout[1]] then
      layout[2](menu, padding, counts)
      local want = layout[3](items, padding, counts)
      for i, it in ipairs(items) do
        local x, y = it:getPosition()
        t.check(t.near(x, want[i][1], 1e-3) and t.near(y, want[i][2], 1e-3),
          string.format("seed %d, %s(%s): item %d of %d at (%g, %g), expected (%g, %g)", s,
            layout[1], table.concat(counts, ","), i, #items, x, y, want[i][1], want[i][2]))
      end
    end
  end
end

-- ---- touches: which item a touch selects, and the taps a sequence makes
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

-- A menu of items laid out at random places inside a random parent; the model keeps each item's
-- rectangle in window coordinates (translation and scale only).
local function build_touch_case()
  local parent = cc.Node:create()
  local px, py, ps = pick({ 0, 40, -30 }), pick({ 0, 25, -60 }), pick({ 1, 0.5, 1.25 })
  local turn = pick({ 0, 0, 30, -90 })
  parent:setPosition(px, py)
  parent:setScale(ps)
  parent:setRotation(turn)
  local items = {}
  for i = 1, 2 + rand(4) do
    local it = random_item()
    it:setPosition(rand(500) - 250, rand(400) - 200)
    it:setTag(100 + i)
    if rand(6) == 1 then it:setVisible(false) end
    if rand(6) == 1 then it:setEnabled(false) end
    items[i] = it
  end
  local menu = cc.Menu:create(unpack(items))
  local ms = pick({ 1, 1, 0.75 })
  menu:setScale(ms)
  parent:addChild(menu)
  scene:addChild(parent)
  if rand(8) == 1 then menu:setEnabled(false) end
  if rand(10) == 1 then parent:setVisible(false) end
  -- The menu ignores its anchor for its position (its origin sits at its position) but scales
  -- about its anchor, the middle of its window-sized content; the parent turns clockwise.
  local mx, my = menu:getPosition()
  local ax, ay = WIN_W / 2, WIN_H / 2
  local c, sn = math.cos(math.rad(-turn)), math.sin(math.rad(-turn))
  local frame = {}
  function frame.to_window(x, y)
    local lx, ly = (mx + ax + (x - ax) * ms) * ps, (my + ay + (y - ay) * ms) * ps
    return px + c * lx - sn * ly, py + sn * lx + c * ly
  end
  function frame.to_menu(x, y)
    local dx, dy = (x - px) / ps, (y - py) / ps
    local lx, ly = c * dx + sn * dy, -sn * dx + c * dy
    return (lx - mx - ax) / ms + ax, (ly - my - ay) / ms + ay
  end
  frame.boxes = {}  -- each item's centre and half extents in the menu
  for i, it in ipairs(items) do
    local size, sc = it:getContentSize(), it:getScale()
    local x, y = it:getPosition()
    frame.boxes[i] = { x, y, size.width * sc / 2, size.height * sc / 2 }
  end
  return parent, menu, items, frame
end

local function model_hit(menu_ok, items, frame, x, y)
  if not menu_ok then return nil end
  local mx, my = frame.to_menu(x, y)
  for i = #items, 1, -1 do
    local b, it = frame.boxes[i], items[i]
    if it:isVisible() and it:isEnabled() and math.abs(mx - b[1]) <= b[3] and math.abs(my - b[2]) <= b[4] then
      return i
    end
  end
  return nil
end

local function touch_point(items, frame)
  if rand(4) == 1 then return rand(WIN_W) - 1, rand(WIN_H) - 1 end
  local b = frame.boxes[rand(#items)]
  return frame.to_window(b[1] + b[3] * (rand(19) - 10) / 10, b[2] + b[4] * (rand(19) - 10) / 10)
end

local total_taps = 0

-- The model of one item: its selected flag, its enabled flag, the images a sprite item shows
-- (normal, selected, disabled) and a toggle's index. A label item ignores selected and
-- unselected while disabled; a toggle hands its state to the item it shows.
local function item_model(it)
  local kind = tolua.type(it)
  local images = images_of[it]
  local dimmed = not it:isEnabled() and images and images[3]
  return { kind = kind, selected = false, enabled = it:isEnabled(), images = images,
    shown = { not dimmed, false, dimmed }, index = kind == "cc.MenuItemToggle" and 0 or nil }
end

local function model_set_enabled(m, enabled)
  if m.enabled == enabled then return end
  m.enabled = enabled
  local dimmed = not enabled and m.images and m.images[3]
  m.shown = { not dimmed, false, dimmed }
end

local function model_select(m, on)
  if m.kind == "cc.MenuItemLabel" and not m.enabled then return end
  m.selected = on
  local pressed = on and m.images and m.images[2]
  m.shown = { not pressed, pressed, false }
end

local function run_touch_seed(s)
  seed = 1000 + s
  local parent, menu, items, frame = build_touch_case()
  local menu_ok = menu:isEnabled() and parent:isVisible()
  local models, taps, want_taps = {}, {}, {}
  for i, it in ipairs(items) do
    models[i] = item_model(it)
    it:registerScriptTapHandler(function(tag, sender) taps[#taps + 1] = tag .. "/" .. sender:getTag() end)
  end
  local where = string.format("touch seed %d", s)
  local function check(what)
    for i, it in ipairs(items) do
      local m, at = models[i], string.format("%s: item %d", what, i)
      t.equal(it:isSelected(), m.selected, at .. " selected")
      t.equal(it:isEnabled(), m.enabled, at .. " enabled")
      for k, image in ipairs(m.images or {}) do
        if image then t.equal(image:isVisible(), m.shown[k] and true, at .. " image " .. k .. " shown") end
      end
      if m.index then
        t.equal(it:getSelectedIndex(), m.index, at .. " toggle index")
        t.equal(it:getSelectedItem():isSelected(), m.selected, at .. " toggle's item selected")
      end
    end
  end
  -- Between steps a script may disable, enable, hide or show an item, or turn the menu off
  -- (which only keeps new touches out).
  local function change()
    local i = rand(#items)
    local it, m = items[i], models[i]
    local what = rand(5)
    if what == 1 then
      it:setEnabled(not m.enabled)
      model_set_enabled(m, not m.enabled)
    elseif what == 2 then
      it:setVisible(not it:isVisible())
    elseif what == 3 then
      menu:setEnabled(not menu:isEnabled())
      menu_ok = menu:isEnabled() and parent:isVisible()
    end
  end
  for _ = 1, 5 do
    local selected, tracking = nil, false
    local x, y = touch_point(items, frame)
    local phases = { "began" }
    for _ = 1, rand(3) - 1 do phases[#phases + 1] = "moved" end
    phases[#phases + 1] = rand(5) == 1 and "cancelled" or "ended"
    for step, phase in ipairs(phases) do
      if step > 1 then x, y = touch_point(items, frame) end
      if rand(3) == 1 then change() end
      luarun.touch(phase, { { id = 1, x = x, y = WIN_H - y } })
      if phase == "began" then
        selected = model_hit(menu_ok, items, frame, x, y)
        tracking = selected ~= nil
        if selected then model_select(models[selected], true) end
      elseif tracking and phase == "moved" then
        local current = model_hit(true, items, frame, x, y)
        if current ~= selected then
          if selected then model_select(models[selected], false) end
          selected = current
          if selected then model_select(models[selected], true) end
        end
      elseif tracking then
        if selected then
          local m = models[selected]
          model_select(m, false)
          if phase == "ended" and m.enabled then
            local tag = items[selected]:getTag()
            want_taps[#want_taps + 1] = tag .. "/" .. tag
            if m.index then m.index = (m.index + 1) % 2 end
          end
        end
        selected, tracking = nil, false
      end
      check(string.format("%s, %s at (%g, %g)", where, phase, x, y))
    end
  end
  t.equal(table.concat(taps, " "), table.concat(want_taps, " "), where .. ": taps")
  total_taps = total_taps + #taps
  parent:removeFromParent()
end

t.every_frame(function(frame)
  if frame ~= 2 then return end
  for s = 1, 400 do run_touch_seed(s) end
  t.check(total_taps > 200, "the sequences tap items: " .. total_taps)
  t.done()
end)
