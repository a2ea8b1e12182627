-- Seeded random widget trees laid out by the host and by a plain model of the layout rules in
-- this file; every position and size a script can read must agree. Covered: linear vertical and
-- horizontal layouts (gravity, margins, anchors, scaled, percent-sized and image children, z
-- order), relative layouts (alignment to the parent and to named siblings, margins, names that
-- resolve to nothing, a chain of 3,000 children), size and position percent types down chains of widgets, widget edges and
-- touch tests, list views (gravity, items margin, items inserted, removed, resized and scaled,
-- the list resized or scrolled as it grows, its container and jumps), scroll view containers
-- and jumps, page placement and turns, and copies of all of these, laid out again.
-- Run with luarun --frames 24: the trees are laid out by the first frame of the running scene,
-- changed on the second, and compared once page turns have ended.
local t = require("harness")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)

local SEEDS = 300

local function generator(seed)
  local g = require("seeded").generator(seed * 7919 + 17)
  -- Halves keep the arithmetic exact in floats.
  function g.num(lo, hi) return g.int(lo * 2, hi * 2) / 2 end
  return g
end

local ANCHORS = { 0, 0.5, 1, 0.25 }
local SCALES = { 1, 1, 1, 2, 0.5 }
local ZORDERS = { 0, 0, 0, 1, -1 }
-- Layout types and linear gravities as the engine numbers them.
local VERTICAL, HORIZONTAL = 1, 2
local G_NONE, G_LEFT, G_TOP, G_RIGHT, G_BOTTOM, G_CV, G_CH = 0, 1, 2, 3, 4, 5, 6

local function margin(g)
  return { left = g.num(0, 6), top = g.num(0, 6), right = g.num(0, 6), bottom = g.num(0, 6) }
end

-- A plain widget of its own size (not adapting to a renderer), with the model's record of it.
-- Varied, it may also be scaled, have a z order, or be an image that keeps its image's size.
local PANEL = "fixtures/panel.png" -- 24 x 16
local function widget(g, varied)
  local image = varied and g.int(0, 4) == 0
  local w = image and ccui.ImageView:create(PANEL) or ccui.Widget:create()
  if not image then w:ignoreContentAdaptWithSize(false) end
  local m = {
    w = g.num(1, 40), h = g.num(1, 40), ax = g.pick(ANCHORS), ay = g.pick(ANCHORS),
    sx = varied and g.pick(SCALES) or 1, sy = varied and g.pick(SCALES) or 1,
    x = g.num(-20, 20), y = g.num(-20, 20), z = varied and g.pick(ZORDERS) or 0,
  }
  w:setContentSize({ width = m.w, height = m.h })
  w:setAnchorPoint({ x = m.ax, y = m.ay })
  w:setScaleX(m.sx)
  w:setScaleY(m.sy)
  w:setPosition({ x = m.x, y = m.y })
  if image then m.w, m.h, m.image = 24, 16, true end
  return w, m
end

-- Children in drawing order: by z, then in the order they were added.
local function in_order(models)
  local list = {}
  for i, m in ipairs(models) do list[i] = m end
  table.sort(list, function(a, b)
    if a.z ~= b.z then return a.z < b.z end
    return a.index < b.index
  end)
  return list
end

-- ---- the model

-- A linear layout stacks its children from its top (vertical) or left (horizontal) edge by the
-- size they show (scale included); gravity moves a child across, margins push it away.
local function model_linear(vertical, W, H, models)
  local edge = vertical and H or 0
  for _, m in ipairs(in_order(models)) do
    local cw, ch = m.w * m.sx, m.h * m.sy
    local x, y
    if vertical then
      x, y = m.ax * cw, edge - (1 - m.ay) * ch
      if m.gravity == G_RIGHT then x = W - (1 - m.ax) * cw end
      if m.gravity == G_CH then x = W / 2 - cw * (0.5 - m.ax) end
    else
      x, y = edge + m.ax * cw, H - (1 - m.ay) * ch
      if m.gravity == G_BOTTOM then y = m.ay * ch end
      if m.gravity == G_CV then y = H / 2 - ch * (0.5 - m.ay) end
    end
    x, y = x + m.margin.left, y - m.margin.top
    m.x, m.y = x, y
    if vertical then
      edge = y - m.ay * ch - m.margin.bottom
    else
      edge = x + (1 - m.ax) * cw + m.margin.right
    end
  end
end

-- The position by alignment to the parent (1 to 9) or to the placed sibling `r` (10 to 21), and
-- the margin sides that push it: dx, dy per side.
local function model_relative_one(m, W, H, r)
  local a, cw, ch = m.align, m.w, m.h
  local left, cx, right = m.ax * cw, W / 2 - cw * (0.5 - m.ax), W - (1 - m.ax) * cw
  local top, cy, bottom = H - (1 - m.ay) * ch, H / 2 - ch * (0.5 - m.ay), m.ay * ch
  local mg = m.margin
  local L, R, T, B = mg.left, -mg.right, -mg.top, mg.bottom
  local parent = {
    [0] = { left, top, L, T }, { left, top, L, T }, { cx, top, 0, T }, { right, top, R, T },
    { left, cy, L, 0 }, { cx, cy, 0, 0 }, { right, cy, R, 0 },
    { left, bottom, L, B }, { cx, bottom, 0, B }, { right, bottom, R, B },
  }
  local p = parent[a]
  if p then return p[1] + p[3], p[2] + p[4] end
  local rl, rb = r.x - r.ax * r.w, r.y - r.ay * r.h
  local rr, rt = rl + r.w, rb + r.h
  local alignLeft, alignRight = rl + m.ax * cw, rr - (1 - m.ax) * cw
  local alignCX = rl + r.w / 2 + m.ax * cw - cw / 2
  local alignTop, alignBottom = rt - (1 - m.ay) * ch, rb + m.ay * ch
  local alignCY = rb + r.h / 2 + m.ay * ch - ch / 2
  local above, below = rt + m.ay * ch, rb - (1 - m.ay) * ch
  local leftOf, rightOf = rl - (1 - m.ax) * cw, rr + m.ax * cw
  local sibling = {
    { alignLeft, above, L, B }, { alignCX, above, 0, B }, { alignRight, above, R, B },
    { leftOf, alignTop, R, T }, { leftOf, alignCY, R, 0 }, { leftOf, alignBottom, R, B },
    { rightOf, alignTop, L, T }, { rightOf, alignCY, L, 0 }, { rightOf, alignBottom, L, B },
    { alignLeft, below, L, T }, { alignCX, below, 0, T }, { alignRight, below, R, T },
  }
  local s = sibling[a - 9]
  return s[1] + s[3], s[2] + s[4]
end

-- Children aligned to a sibling wait for it; a name no sibling has, the child's own name, or a
-- cycle leaves a child where it stands.
local function model_relative(W, H, models)
  local byName, placed, pending = {}, {}, {}
  for _, m in ipairs(models) do
    byName[m.name] = m
    pending[#pending + 1] = m
  end
  local progress = true
  while progress do
    progress = false
    for i = #pending, 1, -1 do
      local m = pending[i]
      local r = m.align >= 10 and byName[m.to] or nil
      if r == m then r = nil end
      if m.align < 10 or (r and placed[r]) then
        m.x, m.y = model_relative_one(m, W, H, r)
        placed[m] = true
        table.remove(pending, i)
        progress = true
      elseif not r then
        table.remove(pending, i)
      end
    end
  end
end

-- ---- the cases

local function position(node)
  local x, y = node:getPosition()
  return { x = x, y = y }
end

local function expect_positions(what, children, models)
  for i, m in ipairs(models) do
    t.close(position(children[i]), { x = m.x, y = m.y },
            string.format("%s, child %d", what, i), 1e-3)
  end
end

local checks = {}
local afterFrame = {} -- changes made once the trees have been laid out by a frame

-- Now and then resizes a layout (and its copy) after the first frame laid it out; answers its
-- final size.
local function resize_later(g, layout, W, H, copy)
  if g.int(0, 2) ~= 0 then return W, H end
  local size = { width = g.num(20, 200), height = g.num(20, 200) }
  afterFrame[#afterFrame + 1] = function()
    layout:setContentSize(size)
    if copy then copy:setContentSize(size) end
  end
  return size.width, size.height
end

-- Now and then a copy of a layout made before it was first laid out, shown beside it; answers
-- the copy and a function answering its widget children (as many as the layout has).
local function cloned(g, layout, count)
  if g.int(0, 2) ~= 0 then return nil end
  local copy = layout:clone()
  scene:addChild(copy)
  return copy, function()
    t.equal(#copy:getChildren(), count, "children of the copy")
    local list = {}
    for i = 1, count do list[i] = copy:getChildByName("child" .. i) end
    return list
  end
end

local function linear_case(g, seed)
  local vertical = g.int(0, 1) == 1
  local W, H = g.num(20, 200), g.num(20, 200)
  local layout = ccui.Layout:create()
  layout:setContentSize({ width = W, height = H })
  layout:setLayoutType(vertical and VERTICAL or HORIZONTAL)
  scene:addChild(layout)
  local children, models = {}, {}
  for i = 1, g.int(1, 6) do
    local w, m = widget(g, true)
    m.index, m.gravity, m.margin = i, g.int(0, 6), margin(g)
    if g.int(0, 3) == 0 then
      -- Sized by percent of the layout (an image keeps its image's size).
      local sp = { x = g.int(0, 4) / 4, y = g.int(0, 4) / 4 }
      w:setSizeType(1)
      w:setSizePercent(sp)
      if tolua.type(w) == "ccui.Widget" then m.sp = sp end
    end
    local p = ccui.LinearLayoutParameter:create()
    p:setGravity(m.gravity)
    p:setMargin(m.margin)
    w:setLayoutParameter(p)
    w:setName("child" .. i)
    layout:addChild(w, m.z)
    children[i], models[i] = w, m
  end
  local copy, copies = cloned(g, layout, #children)
  W, H = resize_later(g, layout, W, H, copy)
  checks[#checks + 1] = function()
    for _, m in ipairs(models) do
      if m.sp then m.w, m.h = W * m.sp.x, H * m.sp.y end
    end
    model_linear(vertical, W, H, models)
    local what = string.format("seed %d, %s layout", seed, vertical and "vertical" or "horizontal")
    expect_positions(what, children, models)
    layout:forceDoLayout()
    expect_positions(what .. " again", children, models)
    if copy then expect_positions(what .. ", its copy", copies(), models) end
  end
end

-- Gives w the relative layout parameter its model m describes.
local function give_relative_parameter(w, m)
  local p = ccui.RelativeLayoutParameter:create()
  p:setAlign(m.align)
  p:setRelativeName(m.name)
  if m.to then p:setRelativeToWidgetName(m.to) end
  p:setMargin(m.margin)
  w:setLayoutParameter(p)
end

local function relative_case(g, seed)
  local W, H = g.num(20, 200), g.num(20, 200)
  local layout = ccui.RelativeBox:create({ width = W, height = H })
  scene:addChild(layout)
  local children, models = {}, {}
  local n = g.int(1, 6)
  for i = 1, n do
    local w, m = widget(g, false)
    m.index, m.name, m.margin = i, "w" .. i, margin(g)
    m.align = g.int(0, 21)
    if m.align >= 10 then
      -- Another child, or now and then its own name or a name no child has.
      local other = g.int(1, n + 1)
      m.to = other <= n and ("w" .. other) or "nobody"
    end
    give_relative_parameter(w, m)
    w:setName("child" .. i)
    layout:addChild(w)
    children[i], models[i] = w, m
  end
  local copy, copies = cloned(g, layout, #children)
  W, H = resize_later(g, layout, W, H, copy)
  model_relative(W, H, models)
  checks[#checks + 1] = function()
    expect_positions(string.format("seed %d, relative layout", seed), children, models)
    if copy then
      expect_positions(string.format("seed %d, relative layout's copy", seed), copies(), models)
    end
    -- Laying out again moves nothing.
    layout:forceDoLayout()
    expect_positions(string.format("seed %d, relative layout again", seed), children, models)
  end
end

-- A long chain of children, each aligned to the next one (the last to the parent), laid out in
-- one frame, and a cycle beside it that stays where it stands.
local function long_chain_case()
  local g = generator(0)
  local N, W, H = 3000, 200, 200
  local layout = ccui.RelativeBox:create({ width = W, height = H })
  scene:addChild(layout)
  local children, models = {}, {}
  for i = 1, N + 3 do
    local w, m = widget(g, false)
    m.index, m.name, m.margin = i, "w" .. i, margin(g)
    if i < N then
      m.align, m.to = g.int(10, 21), "w" .. (i + 1)
    elseif i == N then
      m.align = g.int(0, 9)
    else  -- the cycle: N+1 -> N+2 -> N+3 -> N+1
      m.align, m.to = g.int(10, 21), "w" .. (i == N + 3 and N + 1 or i + 1)
    end
    give_relative_parameter(w, m)
    layout:addChild(w)
    children[i], models[i] = w, m
  end
  model_relative(W, H, models)
  checks[#checks + 1] = function()
    expect_positions("long chain", children, models)
  end
end

-- A child sized and placed by percent, or absolutely, follows its parent's size.
local function percent_case(g, seed)
  local parent = ccui.Layout:create()
  parent:setContentSize({ width = g.num(10, 100), height = g.num(10, 100) })
  scene:addChild(parent)
  -- Now and then an image, which keeps its image's size whatever its size type.
  local image = g.int(0, 3) == 0
  local w = image and ccui.ImageView:create(PANEL) or ccui.Widget:create()
  if not image then w:ignoreContentAdaptWithSize(false) end
  local size = { width = g.num(1, 50), height = g.num(1, 50) }
  w:setContentSize(size)
  local sizeType, positionType = g.int(0, 1), g.int(0, 1)
  local sp = { x = g.int(0, 8) / 4, y = g.int(0, 8) / 4 }
  local pp = { x = g.int(0, 8) / 4, y = g.int(0, 8) / 4 }
  local at = { x = g.num(-10, 60), y = g.num(-10, 60) }
  w:setPosition(at)
  parent:addChild(w)
  w:setSizeType(sizeType)
  w:setPositionType(positionType)
  if sizeType == 1 then w:setSizePercent(sp) end
  if positionType == 1 then w:setPositionPercent(pp) end
  if image then
    t.close(w:getContentSize(), { width = 24, height = 16 },
            string.format("seed %d: an image sized by percent", seed))
  end
  -- A side of 0 now and then.
  local W, H = g.pick({ 0, g.num(10, 100) }), g.num(10, 100)
  if g.int(0, 1) == 1 then W, H = H, W end
  parent:setContentSize({ width = W, height = H })
  if positionType == 0 then
    -- placed again in the resized parent: a parent with a side of 0 gives no percent
    w:setPosition(at)
    local both = W > 0 and H > 0
    t.close(w:getPositionPercent(), { x = both and at.x / W or 0, y = both and at.y / H or 0 },
            string.format("seed %d, parent %gx%g: position percent at once", seed, W, H), 1e-3)
  end
  local wantSize = sizeType == 1 and { width = W * sp.x, height = H * sp.y } or size
  if image then wantSize = { width = 24, height = 16 } end
  local wantAt = positionType == 1 and { x = W * pp.x, y = H * pp.y } or at
  checks[#checks + 1] = function()
    local what = string.format("seed %d, size type %d, position type %d, parent %gx%g", seed,
                               sizeType, positionType, W, H)
    t.close(w:getContentSize(), wantSize, what .. ": size", 1e-3)
    t.close(position(w), wantAt, what .. ": position", 1e-3)
    if sizeType == 0 and not image then
      t.close(w:getSizePercent(), { x = W > 0 and size.width / W or 0,
                                    y = H > 0 and size.height / H or 0 }, what .. ": size percent",
              1e-3)
    end
    if positionType == 0 then
      local both = W > 0 and H > 0
      t.close(w:getPositionPercent(), { x = both and at.x / W or 0, y = both and at.y / H or 0 },
              what .. ": position percent", 1e-3)
    end
  end
end

-- A chain of widgets each sized and placed by percent of its parent, or absolutely, under a
-- layout or a scroll view's container that is then resized: the sizes follow down the chain.
local function nested_case(g, seed)
  local root, W, H
  local scroll = g.int(0, 1) == 1
  if scroll then
    root = ccui.ScrollView:create()
    root:setDirection(3)
    root:setContentSize({ width = g.num(10, 50), height = g.num(10, 50) })
  else
    root = ccui.Layout:create()
    root:setContentSize({ width = g.num(10, 100), height = g.num(10, 100) })
  end
  scene:addChild(root)
  local chain, parent = {}, root
  for i = 1, g.int(1, 4) do
    -- A layout adapts to nothing from the start; a plain widget is told not to.
    local w = i % 2 == 0 and ccui.Layout:create() or ccui.Widget:create()
    if i % 2 == 1 then w:ignoreContentAdaptWithSize(false) end
    local c = {
      widget = w, size = { width = g.num(1, 60), height = g.num(1, 60) },
      at = { x = g.num(-10, 60), y = g.num(-10, 60) },
      sp = { x = g.int(0, 8) / 4, y = g.int(0, 8) / 4 },
      pp = { x = g.int(0, 8) / 4, y = g.int(0, 8) / 4 },
      sizeType = g.int(0, 1), positionType = g.int(0, 1),
    }
    w:setContentSize(c.size)
    w:setPosition(c.at)
    parent:addChild(w)
    w:setSizeType(c.sizeType)
    w:setPositionType(c.positionType)
    if c.sizeType == 1 then w:setSizePercent(c.sp) end
    if c.positionType == 1 then w:setPositionPercent(c.pp) end
    chain[i], parent = c, w
  end
  W, H = g.num(10, 150), g.num(10, 150)
  if scroll then
    root:setInnerContainerSize({ width = W, height = H })
    W, H = math.max(W, root:getContentSize().width), math.max(H, root:getContentSize().height)
  else
    root:setContentSize({ width = W, height = H })
  end
  checks[#checks + 1] = function()
    for i, c in ipairs(chain) do
      local what = string.format("seed %d, %s chain, link %d (size type %d, position type %d)",
                                 seed, scroll and "scrolled" or "layout", i, c.sizeType,
                                 c.positionType)
      local size = c.sizeType == 1 and { width = W * c.sp.x, height = H * c.sp.y } or c.size
      local at = c.positionType == 1 and { x = W * c.pp.x, y = H * c.pp.y } or c.at
      t.close(c.widget:getContentSize(), size, what .. ": size", 1e-3)
      t.close(position(c.widget), at, what .. ": position", 1e-3)
      W, H = size.width, size.height
    end
  end
end

-- A widget's edges (its unscaled rectangle around its anchor), its anchor in the world, and the
-- world points that touch it, under a moved and scaled parent.
local function geometry_case(g, seed)
  local parent = ccui.Layout:create()
  local P = { x = g.num(0, 100), y = g.num(0, 100), s = g.pick({ 1, 2, 0.5 }) }
  parent:setContentSize({ width = 200, height = 200 })
  parent:setPosition({ x = P.x, y = P.y })
  parent:setScale(P.s)
  scene:addChild(parent)
  local w, m = widget(g, true)
  parent:addChild(w)
  local left, bottom = m.x - m.ax * m.w, m.y - m.ay * m.h
  -- A point of the widget's own rectangle (fractions of its size) in the world.
  local function world(fx, fy)
    return { x = P.x + P.s * (m.x + m.sx * (fx * m.w - m.ax * m.w)),
             y = P.y + P.s * (m.y + m.sy * (fy * m.h - m.ay * m.h)) }
  end
  local FRACTIONS = { -0.25, 0.1, 0.5, 0.9, 1.25 }
  local probes = {}
  for i = 1, 4 do probes[i] = { g.pick(FRACTIONS), g.pick(FRACTIONS) } end
  checks[#checks + 1] = function()
    local what = string.format("seed %d, %s", seed, tolua.type(w))
    t.close({ w:getLeftBoundary(), w:getBottomBoundary(), w:getRightBoundary(),
              w:getTopBoundary() }, { left, bottom, left + m.w, bottom + m.h },
            what .. ": boundaries", 1e-3)
    t.close(w:getWorldPosition(), world(m.ax, m.ay), what .. ": world position", 1e-3)
    for _, f in ipairs(probes) do
      local inside = f[1] > 0 and f[1] < 1 and f[2] > 0 and f[2] < 1
      t.equal(w:hitTest(world(f[1], f[2])), inside,
              string.format("%s: touched at (%g, %g) of its size", what, f[1], f[2]))
    end
  end
end

-- Items pushed to a scrolled list: the container grows and keeps its top (or left) edge where
-- it stood, within its bounds.
local function growing_list_case(g, seed)
  local vertical = g.int(0, 1) == 1
  local VW, VH = g.num(20, 120), g.num(20, 120)
  local list = ccui.ListView:create()
  list:setDirection(vertical and 1 or 2)
  list:setContentSize({ width = VW, height = VH })
  scene:addChild(list)
  local total, count = 0, 0
  local function push()
    local w, m = widget(g, false)
    list:pushBackCustomItem(w)
    total, count = total + (vertical and m.h or m.w), count + 1
  end
  for _ = 1, g.int(0, 8) do push() end
  local function inner_length() return math.max(vertical and VH or VW, total) end
  local before = inner_length()
  local percent = g.int(0, 100)
  local view = vertical and VH or VW
  local at = vertical and (view - before) * (1 - percent / 100) or (view - before) * percent / 100
  local added = g.int(1, 4)
  afterFrame[#afterFrame + 1] = function()
    if vertical then list:jumpToPercentVertical(percent) else list:jumpToPercentHorizontal(percent) end
    for _ = 1, added do push() end
  end
  checks[#checks + 1] = function()
    local after = inner_length()
    local want = vertical and (at + before - after) or at
    want = math.min(0, math.max(view - after, want))
    local what = string.format("seed %d, %s list grown from %g to %g at %d%%", seed,
                               vertical and "vertical" or "horizontal", before, after, percent)
    t.close(position(list:getInnerContainer()),
            vertical and { x = 0, y = want } or { x = want, y = 0 }, what, 1e-3)
  end
end

-- List gravities as the list numbers them, and the item gravity each gives.
local LIST_GRAVITY = { [0] = G_LEFT, [1] = G_RIGHT, [2] = G_CH, [3] = G_TOP, [4] = G_BOTTOM,
                       [5] = G_CV }

local function list_case(g, seed)
  local vertical = g.int(0, 1) == 1
  local VW, VH = g.num(20, 120), g.num(20, 120)
  local list = ccui.ListView:create()
  list:setDirection(vertical and 1 or 2)
  list:setContentSize({ width = VW, height = VH })
  local gravity, gap = g.int(0, 5), g.num(0, 8)
  list:setGravity(gravity)
  list:setItemsMargin(gap)
  scene:addChild(list)
  -- The gravity an item takes from the list: the list's, where it applies to the list's
  -- direction; otherwise the one it took before (none at first).
  local function across(gr)
    local mapped = LIST_GRAVITY[gr]
    if vertical then return (mapped == G_LEFT or mapped == G_RIGHT or mapped == G_CH) and mapped end
    return (mapped == G_TOP or mapped == G_BOTTOM or mapped == G_CV) and mapped
  end
  local items, models = {}, {}
  local function item()
    local w, m = widget(g, true)
    m.z = 0 -- the list orders its items itself
    m.gravity = across(gravity) or G_NONE
    return w, m
  end
  for i = 1, g.int(0, 6) do
    local w, m = item()
    list:pushBackCustomItem(w)
    items[i], models[i] = w, m
  end
  -- Then, now and then: a new gravity, an item inserted, one removed, a new margin.
  if g.int(0, 2) == 0 then
    gravity = g.int(0, 5)
    list:setGravity(gravity)
  end
  if g.int(0, 2) == 0 then
    local at = g.int(0, #items)
    local w, m = item()
    list:insertCustomItem(w, at)
    table.insert(items, at + 1, w)
    table.insert(models, at + 1, m)
  end
  if g.int(0, 2) == 0 and #items > 0 then
    local at = g.int(0, #items - 1)
    list:removeItem(at)
    table.remove(items, at + 1)
    table.remove(models, at + 1)
  end
  if g.int(0, 2) == 0 then
    gap = g.num(0, 8)
    list:setItemsMargin(gap)
  end
  if g.int(0, 2) == 0 and #items > 0 then
    local at = g.int(1, #items)
    local m = models[at]
    local size = { width = g.num(1, 40), height = g.num(1, 40) }
    items[at]:setContentSize(size)
    if not m.image then m.w, m.h = size.width, size.height end -- an image keeps its image's
    list:requestRefreshView()
  end
  -- Now and then a copy of the list as it stands, shown beside it.
  local copy = g.int(0, 2) == 0 and list:clone() or nil
  if copy then scene:addChild(copy) end
  local resize = g.int(0, 3)
  if resize > 0 then
    -- The list itself resized, at once or after a frame.
    VW, VH = g.num(20, 120), g.num(20, 120)
    local size = { width = VW, height = VH }
    if resize == 1 then
      list:setContentSize(size)
      if copy then copy:setContentSize(size) end
    else
      afterFrame[#afterFrame + 1] = function()
        list:setContentSize(size)
        if copy then copy:setContentSize(size) end
      end
    end
  end
  local total = 0
  for i, m in ipairs(models) do
    m.index, m.margin = i, { left = 0, top = 0, right = 0, bottom = 0 }
    if i > 1 then
      if vertical then m.margin.top = gap else m.margin.left = gap end
    end
    m.gravity = across(gravity) or m.gravity
    -- Items take the room they show (scale included).
    total = total + (vertical and m.h * m.sy or m.w * m.sx) + (i > 1 and gap or 0)
  end
  local IW = vertical and VW or math.max(VW, total)
  local IH = vertical and math.max(VH, total) or VH
  model_linear(vertical, IW, IH, models)
  local jump = g.int(1, 6)
  local percent = g.int(0, 100)
  checks[#checks + 1] = function()
    local what = string.format("seed %d, %s list", seed, vertical and "vertical" or "horizontal")
    local inner = list:getInnerContainer()
    t.close(list:getInnerContainerSize(), { width = IW, height = IH }, what .. ": inner size",
            1e-3)
    t.close(position(inner), { x = 0, y = VH - IH }, what .. ": inner position", 1e-3)
    expect_positions(what, items, models)
    for i, item in ipairs(items) do t.equal(list:getIndex(item), i - 1, what .. ": index") end
    t.equal(list:getItem(#items), nil, what .. ": the item past the last")
    list:forceDoLayout()
    t.close(position(inner), { x = 0, y = VH - IH }, what .. ": inner position again", 1e-3)
    expect_positions(what .. " again", items, models)
    if copy then
      local copied = copy:getItems()
      t.equal(#copied, #items, what .. ": items of its copy")
      t.close(copy:getInnerContainerSize(), { width = IW, height = IH },
              what .. ": inner size of its copy", 1e-3)
      expect_positions(what .. ", its copy", copied, models)
    end
    -- Jumps: 0 shows the top (or left) edge, 100 the bottom (or right) one.
    local jumps = {
      { "jumpToTop", nil, 0, VH - IH }, { "jumpToBottom", nil, 0, 0 },
      { "jumpToLeft", nil, 0, VH - IH }, { "jumpToRight", nil, VW - IW, VH - IH },
      { "jumpToPercentVertical", percent, 0, (VH - IH) * (1 - percent / 100) },
      { "jumpToPercentHorizontal", percent, (VW - IW) * percent / 100, VH - IH },
    }
    local j = jumps[jump]
    list:jumpToTop()
    list:jumpToLeft()
    if j[2] then list[j[1]](list, j[2]) else list[j[1]](list) end
    t.close(position(inner), { x = j[3], y = j[4] }, what .. ": after " .. j[1], 1e-3)
  end
end

-- Pages take the view's size and stand side by side, the current one at the view's origin; the
-- current index stays within the pages (0 when there are none).
local function page_case(g, seed)
  local VW, VH = g.num(10, 100), g.num(10, 100)
  local view = ccui.PageView:create()
  view:setContentSize({ width = VW, height = VH })
  scene:addChild(view)
  local pages = {}
  for i = 1, g.int(0, 5) do
    local page = ccui.Layout:create()
    page:setContentSize({ width = g.num(1, 50), height = g.num(1, 50) })
    if g.int(0, 2) == 0 and #pages > 0 then
      local at = g.int(0, #pages)
      view:insertPage(page, at)
      table.insert(pages, at + 1, page)
    else
      view:addPage(page)
      pages[#pages + 1] = page
    end
  end
  local removed = g.int(0, 1) == 1 and #pages > 0 and g.int(0, #pages - 1) or nil
  if removed then
    view:removePageAtIndex(removed)
    table.remove(pages, removed + 1)
  end
  -- Now and then a copy as it stands, on its first page.
  local copy = g.int(0, 2) == 0 and view:clone() or nil
  local copiedPages = {} -- the copy's pages before it is shown
  for i, page in ipairs(copy and copy:getPages() or {}) do
    copiedPages[i] = { size = page:getContentSize(), at = position(page) }
  end
  if copy then scene:addChild(copy) end
  -- Turned after a frame to a page that may not be there (which changes nothing).
  local turn = g.int(-1, #pages)
  local current = (turn >= 0 and turn < #pages) and turn or 0
  afterFrame[#afterFrame + 1] = function() view:scrollToPage(turn) end
  checks[#checks + 1] = function()
    local what = string.format("seed %d, %d page(s), turned to %d", seed, #pages, turn)
    t.equal(view:getCurPageIndex(), current, what .. ": current page")
    t.equal(#view:getPages(), #pages, what .. ": pages")
    for i, page in ipairs(pages) do
      t.equal(view:getPage(i - 1), page, what .. ": page " .. i)
      t.close(page:getContentSize(), { width = VW, height = VH }, what .. ": size of " .. i, 1e-3)
      t.close(position(page), { x = (i - 1 - current) * VW, y = 0 }, what .. ": place of " .. i, 1e-3)
    end
    if copy then
      for i, page in ipairs(copiedPages) do
        t.close(page, { size = { width = VW, height = VH }, at = { x = (i - 1) * VW, y = 0 } },
                what .. ": new copy's page " .. i, 1e-3)
      end
      t.equal(copy:getCurPageIndex(), 0, what .. ": current page of its copy")
      t.equal(#copy:getPages(), #pages, what .. ": pages of its copy")
      for i, page in ipairs(copy:getPages()) do
        t.close(page:getContentSize(), { width = VW, height = VH }, what .. ": size of copy " .. i,
                1e-3)
        t.close(position(page), { x = (i - 1) * VW, y = 0 }, what .. ": place of copy " .. i, 1e-3)
      end
    end
  end
end

-- A view scrolling both ways over a larger container: the container starts with its top left
-- corner showing; jumps by percent and to corners stay within its bounds.
local function scroll_case(g, seed)
  local VW, VH = g.num(10, 100), g.num(10, 100)
  local view = ccui.ScrollView:create()
  view:setDirection(3)
  view:setContentSize({ width = VW, height = VH })
  local asked = { width = g.num(0, 200), height = g.num(0, 200) }
  view:setInnerContainerSize(asked)
  scene:addChild(view)
  local IW, IH = math.max(VW, asked.width), math.max(VH, asked.height)
  local px, py = g.int(0, 100), g.int(0, 100)
  local jumps = {
    { "jumpToTopLeft", nil, 0, VH - IH }, { "jumpToTopRight", nil, VW - IW, VH - IH },
    { "jumpToBottomLeft", nil, 0, 0 }, { "jumpToBottomRight", nil, VW - IW, 0 },
    { "jumpToPercentBothDirection", { x = px, y = py }, (VW - IW) * px / 100,
      (VH - IH) * (1 - py / 100) },
  }
  local j = jumps[g.int(1, #jumps)]
  local copy = g.int(0, 2) == 0 and view:clone() or nil
  local copiedAt = copy and position(copy:getInnerContainer()) -- before it is shown
  if copy then scene:addChild(copy) end
  checks[#checks + 1] = function()
    local what = string.format("seed %d, scroll view %gx%g over %gx%g", seed, VW, VH, IW, IH)
    if copy then
      t.close(copiedAt, { x = 0, y = VH - IH }, what .. ": inner position of its new copy", 1e-3)
      t.close(copy:getInnerContainerSize(), { width = IW, height = IH },
              what .. ": inner size of its copy", 1e-3)
      t.close(position(copy:getInnerContainer()), { x = 0, y = VH - IH },
              what .. ": inner position of its copy", 1e-3)
    end
    local inner = view:getInnerContainer()
    t.close(view:getInnerContainerSize(), { width = IW, height = IH }, what .. ": inner size",
            1e-3)
    t.close(position(inner), { x = 0, y = VH - IH }, what .. ": inner position", 1e-3)
    if j[2] then view[j[1]](view, j[2]) else view[j[1]](view) end
    t.close(position(inner), { x = j[3], y = j[4] }, what .. ": after " .. j[1], 1e-3)
  end
end

-- ---- fixed cases

local function at(x, y) return { x = x, y = y } end

-- Relative names: a child aligned to a name that several children have goes against the first of
-- them; one aligned to a sibling but given no name to align to stays where it stands, even beside
-- children that have no name either.
local function relative_name_cases()
  local box = ccui.RelativeBox:create({ width = 100, height = 100 })
  local function child(align, name, to, x, y)
    local w = ccui.Widget:create()
    w:ignoreContentAdaptWithSize(false)
    w:setContentSize({ width = 10, height = 10 })
    w:setPosition(at(x or 0, y or 0))
    local p = ccui.RelativeLayoutParameter:create()
    p:setAlign(align)
    if name then p:setRelativeName(name) end
    if to then p:setRelativeToWidgetName(to) end
    w:setLayoutParameter(p)
    box:addChild(w)
    return w
  end
  local TOP_LEFT, RIGHT_BOTTOM, BELOW_LEFTALIGN = 1, 9, 19
  local rows = {
    { "the first of two children named alike", child(TOP_LEFT, "twin"), at(5, 95) },
    { "the second of them", child(RIGHT_BOTTOM, "twin"), at(95, 5) },
    { "below the name two children have", child(BELOW_LEFTALIGN, nil, "twin"), at(5, 85) },
    { "an unnamed child", child(TOP_LEFT), at(5, 95) },
    { "aligned to a sibling with no name given", child(BELOW_LEFTALIGN, nil, nil, 42, 43),
      at(42, 43) },
  }
  box:forceDoLayout()
  for _, row in ipairs(rows) do t.close(position(row[2]), row[3], row[1]) end
end

-- A laid-out layout is laid out again at the next frame once its children or its type change,
-- and otherwise leaves its children where scripts put them until it is asked to lay out again.
local function relayout_cases()
  local rows = {
    { "a child removed: the ones after it move up",
      function(box, kids) box:removeChild(kids[2]) end,
      { at(5, 95), nil, at(5, 85) } },
    { "the layout turned horizontal",
      function(box) box:setLayoutType(HORIZONTAL) end,
      { at(5, 95), at(15, 95), at(25, 95) } },
    { "a child moved by a script stays",
      function(_, kids) kids[2]:setPosition(at(50, 50)) end,
      { at(5, 95), at(50, 50), at(5, 75) },
      { at(5, 95), at(5, 85), at(5, 75) } },  -- once forceDoLayout runs
  }
  -- A vertical list of 100 x 100 with its items, as a vertical box holds its children.
  local function list(box, kid) box:pushBackCustomItem(kid) end
  local LIST_RIGHT = 1
  rows[#rows + 1] = { "a list's items margin changed",
                      function(box) box:setItemsMargin(4) end,
                      { at(5, 95), at(5, 81), at(5, 67) }, nil, list }
  rows[#rows + 1] = { "a list's gravity changed",
                      function(box) box:setGravity(LIST_RIGHT) end,
                      { at(95, 95), at(95, 85), at(95, 75) }, nil, list }
  for _, row in ipairs(rows) do
    local box
    if row[5] then
      box = ccui.ListView:create()
      box:setContentSize({ width = 100, height = 100 })
    else
      box = ccui.VBox:create({ width = 100, height = 100 })
    end
    local kids = {}
    for i = 1, 3 do
      kids[i] = ccui.Widget:create()
      kids[i]:ignoreContentAdaptWithSize(false)
      kids[i]:setContentSize({ width = 10, height = 10 })
      if row[5] then row[5](box, kids[i]) else box:addChild(kids[i]) end
    end
    scene:addChild(box)
    afterFrame[#afterFrame + 1] = function() row[2](box, kids) end
    checks[#checks + 1] = function()
      for i, want in pairs(row[3]) do
        t.close(position(kids[i]), want, row[1] .. ", child " .. i)
      end
      if not row[4] then return end
      box:forceDoLayout()
      for i, want in pairs(row[4]) do
        t.close(position(kids[i]), want, row[1] .. ", laid out again, child " .. i)
      end
    end
  end
end

-- Pages come in at the view's size wherever they are inserted, and the current page stays
-- within the pages as pages go.
local function page_removal_cases()
  local view = ccui.PageView:create()
  view:setContentSize({ width = 100, height = 50 })
  local pages = {}
  for i = 1, 3 do
    pages[i] = ccui.Layout:create()
    pages[i]:setContentSize({ width = 5, height = 5 })
  end
  view:addPage(pages[3])
  view:insertPage(pages[1], 0)
  view:insertPage(pages[2], 1)
  for i, page in ipairs(pages) do
    t.close(page:getContentSize(), { width = 100, height = 50 }, "size of page " .. i)
    t.close(position(page), at((i - 1) * 100, 0), "place of page " .. i)
  end
  view:scrollToPage(2)
  local rows = {
    { "the current page, the last, removed", function() view:removePageAtIndex(2) end, 1 },
    { "a page before the current one removed", function() view:removePage(pages[1]) end, 0 },
    { "the only page removed", function() view:removePage(pages[2]) end, 0 },
  }
  for _, row in ipairs(rows) do
    row[2]()
    t.equal(view:getCurPageIndex(), row[3], row[1] .. ": current page")
  end
end

-- A widget whose place and size a layout component decides keeps them when it enters the scene:
-- its own percent policies, set before it had a parent, are not applied.
local function layout_component_case()
  local parent = cc.Node:create()
  parent:setContentSize({ width = 100, height = 100 })
  local w = ccui.Widget:create()
  w:ignoreContentAdaptWithSize(false)
  w:setLayoutComponentEnabled(true)
  w:setContentSize({ width = 10, height = 20 })
  w:setPosition(at(7, 8))
  w:setSizeType(1)
  w:setPositionType(1)
  w:setSizePercent({ x = 0.5, y = 0.5 })
  w:setPositionPercent({ x = 0.5, y = 0.5 })
  parent:addChild(w)
  scene:addChild(parent)
  checks[#checks + 1] = function()
    t.close(w:getContentSize(), { width = 10, height = 20 }, "a component's widget: its size")
    t.close(position(w), at(7, 8), "a component's widget: its place")
  end
end

t.run({
  { "relative names", relative_name_cases },
  { "layouts laid out again", relayout_cases },
  { "pages inserted and removed", page_removal_cases },
  { "a widget placed by a layout component", layout_component_case },
  { "random layouts", function()
      for seed = 1, SEEDS do
        local g = generator(seed)
        linear_case(g, seed)
        relative_case(g, seed)
        percent_case(g, seed)
        list_case(g, seed)
        page_case(g, seed)
        scroll_case(g, seed)
        nested_case(g, seed)
        geometry_case(g, seed)
        growing_list_case(g, seed)
      end
      long_chain_case()
    end },
})

t.at_frames({
  [2] = function()
    for _, change in ipairs(afterFrame) do change() end
  end,
  -- Page turns take a fifth of a second.
  [20] = function()
    local failed = {}
    for _, check in ipairs(checks) do
      local ok, err = pcall(check)
      if not ok then failed[#failed + 1] = tostring(err) end
    end
    t.later(#failed == 0, #failed .. " layout(s) differ from the model:\n" ..
                              table.concat(failed, "\n", 1, math.min(#failed, 60)))
    t.done()
  end,
})
