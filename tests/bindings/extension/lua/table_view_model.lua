-- Table views against a plain model of their rules, over seeded random data sources and
-- operations: which cells are shown at an offset (either direction, either fill order), where each
-- stands, which cell objects dequeueCell hands back, and the cell, recycle and scroll calls the
-- script's handlers receive, in order; zooms of scroll views; then, in the running scene, taps
-- and drags of table and scroll views, where a released drag comes to rest and where an animated
-- scroll ends (run with luarun --frames 800).

local t = require("harness")

local H, V = 0, 1                -- directions
local TOP_DOWN, BOTTOM_UP = 0, 1 -- vertical fill orders

-- ---- The model

local M = {}
M.__index = M

-- p: count, sizes ({ w, h } per index, 0-based), dir, order, vw, vh.
function M.new(p)
  local m = setmetatable(p, M)
  m.used, m.freed, m.indices, m.log = {}, {}, {}, {}
  m.ox, m.oy, m.bounce, m.made, m.old_dir = 0, 0, true, 0, nil
  m.pos = { [0] = 0 }
  m.cw, m.ch = 0, 0
  return m
end

function M:extent(i) return self.dir == H and self.sizes[i].w or self.sizes[i].h end

function M:layout()
  self.pos = { [0] = 0 }
  for i = 0, self.count - 1 do self.pos[i + 1] = self.pos[i] + self:extent(i) end
  local total = self.pos[self.count]
  if self.count == 0 then
    self.cw, self.ch = 0, 0
  elseif self.dir == H then
    self.cw, self.ch = total, self.vh
  else
    self.cw, self.ch = self.vw, total
  end
end

function M:min_offset() return self.vw - self.cw, self.vh - self.ch end

function M:index_from(x, y)
  if self.order == TOP_DOWN then y = self.ch - y end
  local search = self.dir == H and x or y
  local low, high = 0, self.count - 1
  while high >= low do
    local i = low + math.floor((high - low) / 2)
    if search >= self.pos[i] and search <= self.pos[i + 1] then return i end
    if search < self.pos[i] then high = i - 1 else low = i + 1 end
  end
  return low <= 0 and 0 or -1
end

function M:place(i)
  local x, y = 0, self.pos[i]
  if self.dir == H then x, y = self.pos[i], 0 end
  if self.order == TOP_DOWN then y = self.ch - y - self.sizes[i].h end
  return x, y
end

function M:find(i)
  for k, c in ipairs(self.used) do
    if c.idx == i then return c, k end
  end
end

function M:recycle(c)
  self.log[#self.log + 1] = "recycle " .. c.idx
  local _, k = self:find(c.idx)
  table.remove(self.used, k)
  self.indices[c.idx] = nil
  c.idx = -1
  self.freed[#self.freed + 1] = c
end

-- The data source's cell: a freed one when there is one, else a new one.
function M:source(i)
  local c = table.remove(self.freed, 1)
  if not c then
    self.made = self.made + 1
    c = { tag = self.made }
  end
  self.log[#self.log + 1] = "cell " .. i .. " #" .. c.tag
  return c
end

function M:update(i)
  if i < 0 or self.count == 0 or i > self.count - 1 then return end
  local old = self:find(i)
  if old then self:recycle(old) end
  local c = self:source(i)
  c.idx = i
  c.x, c.y = self:place(i)
  self.used[#self.used + 1] = c
  self.indices[i] = true
end

-- Every shown cell stands at its index again.
function M:lay_out()
  self:layout()
  for _, c in ipairs(self.used) do c.x, c.y = self:place(c.idx) end
end

function M:scrolled()
  if self.plain then
    self.log[#self.log + 1] = "scroll"
    return
  end
  if self.count == 0 then return end
  table.sort(self.used, function(a, b) return a.idx < b.idx end)
  self.log[#self.log + 1] = "scroll"
  local x, y = -self.ox, -self.oy
  if self.order == TOP_DOWN then y = y + self.vh end
  local first = self:index_from(x, y)
  if first == -1 then first = self.count - 1 end
  y = self.order == TOP_DOWN and y - self.vh or y + self.vh
  local last = self:index_from(x + self.vw, y)
  if last == -1 then last = self.count - 1 end
  while self.used[1] and self.used[1].idx < first do self:recycle(self.used[1]) end
  while self.used[#self.used] and self.used[#self.used].idx > math.min(last, self.count - 1) do
    self:recycle(self.used[#self.used])
  end
  for i = first, last do
    if not self.indices[i] then self:update(i) end
  end
end

function M:set_offset(x, y)
  if not self.bounce then
    local minx, miny = self:min_offset()
    x, y = math.max(minx, math.min(0, x)), math.max(miny, math.min(0, y))
  end
  self.ox, self.oy = x, y
  self:scrolled()
end

function M:content_changed()
  if self.old_dir ~= self.dir then
    self.old_dir = self.dir
    local _, miny = self:min_offset()
    self:set_offset(0, self.dir == H and 0 or miny)
  end
end

function M:reload()
  self.old_dir = nil
  local used = self.used
  self.used = {}
  for _, c in ipairs(used) do
    self.log[#self.log + 1] = "recycle " .. c.idx
    c.idx = -1
    self.freed[#self.freed + 1] = c
  end
  self.indices = {}
  self:layout()
  self:content_changed()
  if self.count > 0 then self:scrolled() end
end

-- Insert and remove come after the data source changed: the cells after the index move one
-- place, and every shown cell stands at its index again. Removing a cell not shown changes
-- nothing.
function M:insert(i)
  if i < 0 or self.count == 0 or i > self.count - 1 then return end
  for _, c in ipairs(self.used) do
    if c.idx >= i then c.idx = c.idx + 1 end
  end
  self.indices = {}
  for _, c in ipairs(self.used) do self.indices[c.idx] = true end
  local c = self:source(i)
  c.idx = i
  self.used[#self.used + 1] = c
  self.indices[i] = true
  self:lay_out()
end

function M:remove(i)
  if i < 0 or i > self.count then return end
  local c = self:find(i)
  if not c then return end
  self:recycle(c)
  for _, u in ipairs(self.used) do
    if u.idx > i then u.idx = u.idx - 1 end
  end
  self.indices = {}
  for _, u in ipairs(self.used) do self.indices[u.idx] = true end
  self:lay_out()
end

-- "idx@x,y#tag" of the shown cells, in index order.
function M:shown()
  local parts = {}
  local sorted = {}
  for _, c in ipairs(self.used) do sorted[#sorted + 1] = c end
  table.sort(sorted, function(a, b) return a.idx < b.idx end)
  for _, c in ipairs(sorted) do
    parts[#parts + 1] = string.format("%d@%g,%g#%d", c.idx, c.x, c.y, c.tag)
  end
  return table.concat(parts, " ")
end

-- ---- The host's table view, driven by the same data

-- A table view whose handlers answer from `data` (count, sizes) and log into `data.log`.
local function host_view(data)
  local tv = cc.TableView:create({ width = data.vw, height = data.vh })
  tv:setDelegate()
  tv:setDirection(data.dir)
  tv:setVerticalFillOrder(data.order)
  local made = 0
  local function log(s) data.log[#data.log + 1] = s end
  tv:registerScriptHandler(function() return data.count end, 8)
  tv:registerScriptHandler(function(_, i) return data.sizes[i].h, data.sizes[i].w end, 6)
  tv:registerScriptHandler(function(view, i)
    local cell = view:dequeueCell()
    if not cell then
      made = made + 1
      cell = cc.TableViewCell:new()
      cell:setTag(made)
    end
    -- a cell given back has no index until the view places it
    log("cell " .. i .. " #" .. cell:getTag() .. (cell:getIdx() == -1 and "" or " at " .. cell:getIdx()))
    return cell
  end, 7)
  tv:registerScriptHandler(function(_, cell) log("recycle " .. cell:getIdx()) end, 5)
  tv:registerScriptHandler(function() log("scroll") end, 0)
  return tv
end

local function host_shown(tv)
  local cells = {}
  for _, c in ipairs(tv:getContainer():getChildren()) do cells[#cells + 1] = c end
  table.sort(cells, function(a, b) return a:getIdx() < b:getIdx() end)
  local parts = {}
  for _, c in ipairs(cells) do
    local x, y = c:getPosition()
    parts[#parts + 1] = string.format("%d@%g,%g#%d", c:getIdx(), x, y, c:getTag())
  end
  return table.concat(parts, " ")
end

-- A random data source of integer sizes (some cells of no extent) and a random view.
local function random_data(rand)
  local d = { count = rand(0, 25), sizes = {}, dir = rand(0, 1), order = rand(0, 1),
              vw = rand(40, 200), vh = rand(40, 200) }
  for i = 0, 40 do
    d.sizes[i] = { w = rand(1, 8) == 1 and 0 or rand(10, 90),
                   h = rand(1, 8) == 1 and 0 or rand(10, 90) }
  end
  return d
end

local function compare(tv, hlog, m, what)
  local ox, oy = tv:getContentOffset().x, tv:getContentOffset().y
  t.equal(table.concat(hlog, ","), table.concat(m.log, ","), what .. ": handler calls")
  t.equal(host_shown(tv), m:shown(), what .. ": cells shown")
  t.equal(ox .. "," .. oy, m.ox .. "," .. m.oy, what .. ": offset")
  local s = tv:getContainer():getContentSize()
  t.equal(s.width .. "x" .. s.height, m.cw .. "x" .. m.ch, what .. ": content size")
  for i = -1, m.count do
    local cell, want = tv:cellAtIndex(i), m:find(i)
    t.check((cell and cell:getTag()) == (want and want.tag), what .. ": cellAtIndex " .. i)
  end
end

local function run_seed(seed)
  math.randomseed(seed)
  local rand = math.random
  local d = random_data(rand)
  local m = M.new({ count = d.count, sizes = d.sizes, dir = d.dir, order = d.order, vw = d.vw,
                    vh = d.vh })
  local hlog = {}
  local data = { count = d.count, sizes = d.sizes, vw = d.vw, vh = d.vh, dir = d.dir,
                 order = d.order, log = hlog }
  local tv = host_view(data)
  local function step(what, host, model)
    for k in pairs(hlog) do hlog[k] = nil end
    m.log = {}
    host()
    model()
    compare(tv, hlog, m, string.format("seed %d (%d cells, dir %d, order %d, view %dx%d) %s",
      seed, m.count, m.dir, m.order, m.vw, m.vh, what))
  end
  step("reloadData", function() tv:reloadData() end, function() m:reload() end)
  for _ = 1, 25 do
    local op = rand(1, 11)
    if op <= 3 then
      local minx, miny = m:min_offset()
      local x = m.dir ~= V and rand(math.floor(minx) - 60, 60) or 0
      local y = m.dir ~= H and rand(math.floor(miny) - 60, 60) or 0
      step("setContentOffset " .. x .. "," .. y,
           function() tv:setContentOffset({ x = x, y = y }) end, function() m:set_offset(x, y) end)
    elseif op == 4 then
      local i = rand(-1, m.count)
      step("updateCellAtIndex " .. i, function() tv:updateCellAtIndex(i) end,
           function() m:update(i) end)
    elseif op == 5 and m.count < 40 then
      local i = rand(0, m.count)
      for k = 40, i + 1, -1 do d.sizes[k] = d.sizes[k - 1] end
      d.sizes[i] = { w = rand(10, 90), h = rand(10, 90) }
      m.count, data.count = m.count + 1, data.count + 1
      step("insertCellAtIndex " .. i, function() tv:insertCellAtIndex(i) end,
           function() m:insert(i) end)
    elseif op == 6 and m.count > 0 then
      local i = rand(0, m.count - 1)
      for k = i, 40 do d.sizes[k] = d.sizes[k + 1] or { w = 30, h = 30 } end
      m.count, data.count = m.count - 1, data.count - 1
      local shown = m:find(i)
      step("removeCellAtIndex " .. i, function() tv:removeCellAtIndex(i) end,
           function() m:remove(i) end)
      -- A cell out of sight is not the view's: the script reloads it.
      if not shown then
        step("reloadData", function() tv:reloadData() end, function() m:reload() end)
      end
    elseif op == 7 then
      local order = 1 - m.order
      step("setVerticalFillOrder " .. order, function() tv:setVerticalFillOrder(order) end,
           function()
             m.order = order
             if #m.used > 0 then m:reload() end
           end)
    elseif op == 8 then
      local bounce = rand(0, 1) == 1
      tv:setBounceable(bounce)
      m.bounce = bounce
      t.equal(tv:isBounceable(), bounce, "bounceable")
    elseif op == 10 then
      step("scrollViewDidScroll", function() tv:scrollViewDidScroll(tv) end,
           function() m:scrolled() end)
    elseif op == 9 then
      -- A cell taken by the script: the first freed one, gone from the view's reach.
      local cell = tv:dequeueCell()
      local want = table.remove(m.freed, 1)
      t.equal(cell and cell:getTag(), want and want.tag, "seed " .. seed .. ": dequeueCell")
    else
      local count = rand(0, 30)
      local dir = rand(0, 2)
      step("count " .. count .. ", direction " .. dir .. ", reloadData", function()
        data.count = count
        tv:setDirection(dir)
        tv:reloadData()
      end, function()
        m.count, m.dir = count, dir
        m:reload()
      end)
    end
  end
end

-- Zooming a scroll view: the scale stays within its limits, the view's middle stays in place,
-- and the zoom handler hears every change of scale (and only those).
local function zoom_seed(seed)
  math.randomseed(seed)
  local rand = math.random
  local vw, vh = rand(50, 200), rand(50, 200)
  local sv = cc.ScrollView:create({ width = vw, height = vh })
  sv:setContentSize({ width = rand(0, 400), height = rand(0, 400) })
  local lo, hi = rand(25, 100) / 100, rand(100, 400) / 100
  sv:setMinScale(lo)
  sv:setMaxScale(hi)
  sv:setDelegate()
  local zooms, scrolls = 0, 0
  sv:registerScriptHandler(function() scrolls = scrolls + 1 end, 0)
  sv:registerScriptHandler(function() zooms = zooms + 1 end, 1)
  local ox, oy = rand(-300, 50), rand(-300, 50)
  sv:setContentOffset({ x = ox, y = oy })
  local scale = 1
  for _ = 1, 4 do
    local want = rand(0, 500) / 100
    if rand(1, 4) == 1 then want = scale end
    zooms, scrolls = 0, 0
    sv:setZoomScale(want)
    local what = string.format("zoom seed %d: %g in [%g, %g] from %g", seed, want, lo, hi, scale)
    if want ~= scale then
      local s = math.max(lo, math.min(hi, want))
      local cx, cy = vw / 2, vh / 2
      ox, oy = cx - (cx - ox) * s / scale, cy - (cy - oy) * s / scale
      t.check(zooms == 1 and scrolls == 1,
              what .. ": one zoom and one scroll call, got " .. zooms .. ", " .. scrolls)
      scale = s
    else
      t.check(zooms == 0 and scrolls == 0, what .. ": no call for the same scale")
    end
    t.check(t.near(sv:getZoomScale(), scale), what .. ": scale " .. sv:getZoomScale())
    local o = sv:getContentOffset()
    t.close(o, { x = ox, y = oy }, what .. ": offset", 1e-2)
  end
end

t.run({
  { "shown cells, their places and the handler calls follow the model (300 seeds)", function()
      for seed = 1, 300 do run_seed(seed) end
    end },
  { "zooms follow the model (100 seeds)", function()
      for seed = 1, 100 do zoom_seed(seed) end
    end },
})

-- ---- Touches in the running scene

-- The model's side of a touch: a press on the cell under the point, a drag along the direction
-- that starts 7 points away (its first step only starts it), a tap that touches the pressed cell.
function M:touch_began(x, y)
  if self.untouchable then return end
  self.touch_at = { x = x, y = y }
  self.moved = false
  local i = self:index_from(x - self.ox, y - self.oy)
  self.pressed = i ~= -1 and self:find(i) or nil
  if self.pressed then self.log[#self.log + 1] = "press " .. self.pressed.idx end
end

function M:touch_moved(x, y)
  if self.untouchable then return end
  local dx, dy = x - self.touch_at.x, y - self.touch_at.y
  local distance = self.dir == H and dx or self.dir == V and dy or math.sqrt(dx * dx + dy * dy)
  if not self.moved and math.abs(distance) < 7 then return end
  if not self.moved then dx, dy = 0, 0 end
  self.touch_at, self.moved = { x = x, y = y }, true
  if self.dir == H then dy = 0 elseif self.dir == V then dx = 0 end
  self:set_offset(self.ox + dx, self.oy + dy)
  if self.pressed then
    self.log[#self.log + 1] = "unpress " .. self.pressed.idx
    self.pressed = nil
  end
end

function M:touch_ended()
  if self.pressed then
    self.log[#self.log + 1] = "unpress " .. self.pressed.idx
    self.log[#self.log + 1] = "touch " .. self.pressed.idx
    self.pressed = nil
  end
end

-- Where a released drag comes to rest: back inside the bounds along the direction(s); content
-- shorter than the view rests at its top (vertical) or left (horizontal) edge.
function M:rest()
  local minx, miny = self:min_offset()
  local x, y = self.ox, self.oy
  if self.dir ~= V then x = math.min(math.max(x, minx), 0) end
  if self.dir ~= H then y = math.max(math.min(y, 0), miny) end
  return x, y
end

local function without_tags(s) return (s:gsub("#%d+", "")) end

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local win = cc.Director:getInstance():getWinSize()
local PX, PY = 30, 30 -- where the views stand in the scene

local scale = 1 -- the view's, so that touches given in the view's space land where meant

local function touch(phase, x, y)
  luarun.touch(phase, { { id = 1, x = PX + x * scale, y = win.height - (PY + y * scale) } })
end

-- One seeded gesture per view: a tap, then a drag released without speed; then an animated
-- scroll. Table views, then plain scroll views (direction 2 scrolls both ways).
local seeds = {}
for seed = 1, 6 do seeds[#seeds + 1] = 1000 + seed end
seeds[#seeds + 1] = { count = 2, dir = V, order = TOP_DOWN }   -- shorter than the view
seeds[#seeds + 1] = { count = 2, dir = V, order = BOTTOM_UP }
seeds[#seeds + 1] = { count = 1, dir = H, order = TOP_DOWN }
seeds[#seeds + 1] = { count = 0, dir = H, order = BOTTOM_UP }
seeds[#seeds + 1] = { count = 9, dir = V, order = TOP_DOWN, untouchable = true }
seeds[#seeds + 1] = { seed = 1005, scale = 2 } -- tapped beyond its unscaled size
seeds[#seeds + 1] = { seed = 1002, scale = 1.5 }
seeds[#seeds + 1] = { seed = 1003, fixed = true } -- not bounceable
seeds[#seeds + 1] = { seed = 2007, count = 2, dir = V, order = TOP_DOWN, fixed = true }
for seed = 1, 5 do seeds[#seeds + 1] = { plain = 3000 + seed } end
seeds[#seeds + 1] = { plain = 3100, dir = H, cw = 400, ch = 30 } -- lower than the view
seeds[#seeds + 1] = { plain = 3101, dir = 2, cw = 50, ch = 400 } -- narrower than the view
seeds[#seeds + 1] = { plain = 3001, fixed = true }

local current
local function gesture(n)
  current = nil
  local spec = seeds[n]
  if type(spec) == "number" then spec = { seed = spec } end
  local seed = spec.seed or spec.plain or 2000 + n
  math.randomseed(seed)
  local rand = math.random
  local d = random_data(rand)
  if spec.count then
    d.count, d.dir, d.order, d.vw, d.vh = spec.count, spec.dir, spec.order, 150, 150
  end
  local m = M.new({ count = d.count, sizes = d.sizes, dir = d.dir, order = d.order, vw = d.vw,
                    vh = d.vh })
  local hlog = {}
  local function log(s) hlog[#hlog + 1] = s end
  local view, what
  if spec.plain then
    m.plain, m.dir, m.count = true, rand(0, 2), 0
    m.cw, m.ch = rand(0, 400), rand(0, 400)
    m.dir, m.cw, m.ch = spec.dir or m.dir, spec.cw or m.cw, spec.ch or m.ch
    view = cc.ScrollView:create({ width = m.vw, height = m.vh })
    view:setContentSize({ width = m.cw, height = m.ch })
    view:setDirection(m.dir)
    view:setDelegate()
    view:registerScriptHandler(function(arg) log("scroll" .. arg) end, 0)
    m.ox, m.oy = rand(-400, 40), rand(-400, 40)
    view:setContentOffset({ x = m.ox, y = m.oy })
    what = string.format("scroll view seed %d (content %dx%d, dir %d, view %dx%d)", seed, m.cw,
      m.ch, m.dir, m.vw, m.vh)
  else
    local data = { count = d.count, sizes = d.sizes, vw = d.vw, vh = d.vh, dir = d.dir,
                   order = d.order, log = hlog }
    view = host_view(data)
    view:registerScriptHandler(function(_, cell) log("touch " .. cell:getIdx()) end, 2)
    view:registerScriptHandler(function(_, cell) log("press " .. cell:getIdx()) end, 3)
    view:registerScriptHandler(function(_, cell) log("unpress " .. cell:getIdx()) end, 4)
    if spec.untouchable then
      view:setTouchEnabled(false)
      m.untouchable = true
    end
    what = string.format("touch seed %d (%d cells, dir %d, order %d, view %dx%d)", seed,
      m.count, m.dir, m.order, m.vw, m.vh)
  end
  if spec.fixed then
    view:setBounceable(false)
    m.bounce = false
    if m.plain then
      view:setContentOffset({ x = m.ox, y = m.oy })
      m:set_offset(m.ox, m.oy)
    end
  end
  scale = spec.scale or 1
  view:setScale(scale)
  view:setAnchorPoint({ x = 0, y = 0 })
  view:setPosition(PX, PY)
  scene:addChild(view)
  local function fresh() for k in pairs(hlog) do hlog[k] = nil end m.log = {} end
  local function check(step)
    if m.plain then
      local o = view:getContentOffset()
      t.equal(table.concat(hlog, ","), table.concat(m.log, ","), what .. step .. ": handler calls")
      t.equal(o.x .. "," .. o.y, m.ox .. "," .. m.oy, what .. step .. ": offset")
    else
      compare(view, hlog, m, what .. step)
    end
  end
  if not m.plain then
    view:reloadData()
    m:reload()
    check(" reloadData")
  end
  -- A tap.
  fresh()
  local x, y = rand(1, m.vw - 1), rand(1, m.vh - 1)
  touch("began", x, y) m:touch_began(x, y)
  touch("ended", x, y) m:touch_ended()
  check(" tap at " .. x .. "," .. y)
  -- A drag that ends where its last step was.
  fresh()
  x, y = rand(1, m.vw - 1), rand(1, m.vh - 1)
  local path = { x .. "," .. y }
  touch("began", x, y) m:touch_began(x, y)
  for _ = 1, rand(1, 5) do
    x, y = x + rand(-40, 40), y + rand(-120, 120)
    path[#path + 1] = x .. "," .. y
    touch("moved", x, y) m:touch_moved(x, y)
  end
  touch("moved", x, y) m:touch_moved(x, y)
  touch("ended", x, y) m:touch_ended()
  what = what .. " drag " .. table.concat(path, " ")
  check("")
  current = { view = view, m = m, what = what, log = hlog, rand = rand }
end

-- The cells a table view shows at the model's offset, without the cells' identities (which
-- depend on the offsets passed on the way).
local function check_cells(what)
  local m = current.m
  if m.plain then return end
  m.used, m.freed, m.indices = {}, {}, {}
  m:scrolled()
  t.equal(without_tags(host_shown(current.view)), without_tags(m:shown()), what .. ": cells")
end

-- After the drag: the view came to rest inside its bounds, showing the cells of that offset;
-- then an animated scroll to a random offset starts.
local function at_rest()
  if not current then return end
  local view, m = current.view, current.m
  m.ox, m.oy = m:rest()
  local o = view:getContentOffset()
  t.equal(o.x .. "," .. o.y, m.ox .. "," .. m.oy, current.what .. ": offset at rest")
  check_cells(current.what .. " at rest")
  local minx, miny = m:min_offset()
  local x = m.dir ~= V and current.rand(math.floor(math.min(minx, 0)) - 30, 30) or 0
  local y = m.dir ~= H and current.rand(math.floor(math.min(miny, 0)) - 30, 30) or 0
  for k in pairs(current.log) do current.log[k] = nil end
  view:setContentOffset({ x = x, y = y }, true)
  m.ox, m.oy = x, y
  current.what = current.what .. ", animated to " .. x .. "," .. y
end

-- After the animated scroll: it reached its end (no bounds apply), telling the scroll handler on
-- its way.
local function scrolled()
  if not current then return end
  local view, m = current.view, current.m
  local o = view:getContentOffset()
  t.close(o, { x = m.ox, y = m.oy }, current.what .. ": offset", 1e-3)
  local calls = 0
  for _, s in ipairs(current.log) do
    if s:sub(1, 6) == "scroll" then calls = calls + 1 end
  end
  t.check(calls > 1 or (not m.plain and m.count == 0), current.what .. ": scroll calls " .. calls)
  check_cells(current.what)
  view:removeFromParent()
  current = nil
end

local PHASE = 20 -- frames for a released drag or an animated scroll to end
local frame = -1 -- the scene runs from the second frame
t.every_frame(function()
  frame = frame + 1
  if frame < 1 then return end
  local n, phase = math.floor((frame - 1) / (2 * PHASE)) + 1, (frame - 1) % (2 * PHASE)
  if n > #seeds then return end
  local ok, err = xpcall(function()
    if phase == 0 then
      gesture(n)
    elseif phase == PHASE then
      at_rest()
    elseif phase == 2 * PHASE - 1 then
      scrolled()
    end
  end, debug.traceback)
  t.later(ok, err)
  if not ok and current then
    current.view:removeFromParent()
    current = nil
  end
  if n == #seeds and phase == 2 * PHASE - 1 then t.done() end
end)
