-- The view's touch slots against a plain model, on seeded random finger sequences fed as a
-- platform feeds them (its own ids for the fingers, any integers): a touch that begins takes the
-- first free of 15 slots and its id is that slot's index; a finger already down keeps its slot
-- for its moves, and a began for it is skipped; a finger that ends or is cancelled frees its slot
-- for the next touch that begins; with every slot taken a began is refused; moves, ends and
-- cancels of fingers not down are skipped; a call whose touches were all skipped sends no event.
-- Every touch keeps its start, previous and current points.
-- What a script sees is compared call by call: the touches of "cc.GLView:getAllTouches" (in
-- slot order, after each call and inside the listeners), and what every listener kind hears, in
-- order: one-by-one listeners (the dispatcher's order: fixed priorities below zero, the scene
-- graph, fixed priorities above zero; each touch through them all before the next; a listener
-- hears the moves and the end of the touches it claimed; a swallowing one that claims a touch
-- keeps it from those after it and from the all-at-once listeners), then all-at-once listeners
-- with the touches left. Layers take part in both modes: a one-touch layer hears the phase and
-- the GL point, a multi-touch layer the phase and {x, y, id, ...}. Two touch-enabled nodes over
-- the whole window (one touch and all touches, neither swallowing) hear through the node touch
-- system, an all-at-once listener of fixed priority -1: a sequence's targets are found when it
-- begins, the one-touch node follows the first touch's id, further touches are "added", a touch
-- ending while others stay down is "removed" (the one-touch node ends with its own), the last
-- one "ended", and a cancel ends the sequence and forgets every id.
local t = require("harness")

local SEEDS = 40
local STEPS = 60
local SLOTS = 15

local director = cc.Director:getInstance()
local view = director:getOpenGLView()
local frame = view:getFrameSize()
view:setDesignResolutionSize(frame.width, frame.height, 0)
local W, H = director:getWinSize().width, director:getWinSize().height
local scene = cc.Scene:create()
director:runWithScene(scene)

local function generator(seed)
  return require("seeded").generator(seed * 2654435761 % 4294967296 + 29)
end

local function pt(x, y) return string.format("%.2f,%.2f", x, y) end

-- ---- what the host says

local heard -- lines in the order the listeners hear them
local function all_touches()
  local parts = {}
  for _, touch in ipairs(view:getAllTouches()) do
    local p = touch:getLocationInView()
    parts[#parts + 1] = touch:getId() .. "@" .. pt(p.x, p.y)
  end
  return table.concat(parts, " ")
end

-- Handler kinds 40 to 43: one by one, began to cancelled; 44 to 47: all at once.
local PHASES = { [0] = "began", "moved", "ended", "cancelled" }

-- A: one by one, fixed priority -3, claims every touch, does not swallow; it also reads the
-- view's touches while the event is under way.
local a = cc.EventListenerTouchOneByOne:create()
a:setSwallowTouches(false)
for k = 0, 3 do
  a:registerScriptHandler(function(touch)
    local p, q, s, g = touch:getLocationInView(), touch:getPreviousLocationInView(),
      touch:getStartLocationInView(), touch:getLocation()
    heard[#heard + 1] = string.format("A %s %d %s prev %s start %s gl %s all [%s]", PHASES[k], touch:getId(),
      pt(p.x, p.y), pt(q.x, q.y), pt(s.x, s.y), pt(g.x, g.y), all_touches())
    return true
  end, 40 + k)
end
local dispatcher = director:getEventDispatcher()
dispatcher:addEventListenerWithFixedPriority(a, -3)

-- B: one by one, fixed priority 2, swallowing, claims the touches of odd ids.
local b = cc.EventListenerTouchOneByOne:create()
b:setSwallowTouches(true)
for k = 0, 3 do
  b:registerScriptHandler(function(touch)
    heard[#heard + 1] = string.format("B %s %d", PHASES[k], touch:getId())
    return touch:getId() % 2 == 1
  end, 40 + k)
end
dispatcher:addEventListenerWithFixedPriority(b, 2)

-- C: all at once, fixed priority 5.
local c = cc.EventListenerTouchAllAtOnce:create()
for k = 0, 3 do
  c:registerScriptHandler(function(touches)
    local parts = {}
    for _, touch in ipairs(touches) do
      local p = touch:getLocationInView()
      parts[#parts + 1] = touch:getId() .. "@" .. pt(p.x, p.y)
    end
    heard[#heard + 1] = string.format("C %s %s", PHASES[k], table.concat(parts, " "))
  end, 44 + k)
end
dispatcher:addEventListenerWithFixedPriority(c, 5)

-- L1: a one-touch layer, fixed priority 3, swallowing, claims touches left of the middle.
local l1 = cc.Layer:create()
scene:addChild(l1)
l1:registerScriptTouchHandler(function(phase, x, y)
  heard[#heard + 1] = string.format("L1 %s %s", phase, pt(x, y))
  return x < W / 2
end, false, 3, true)
l1:setTouchEnabled(true)

-- L2: a multi-touch layer, fixed priority 6.
local l2 = cc.Layer:create()
scene:addChild(l2)
l2:registerScriptTouchHandler(function(phase, list)
  local parts = {}
  for i = 1, #list, 3 do parts[#parts + 1] = list[i + 2] .. "@" .. pt(list[i], list[i + 1]) end
  heard[#heard + 1] = string.format("L2 %s %s", phase, table.concat(parts, " "))
end, true, 6)
l2:setTouchEnabled(true)

-- L3: a one-touch layer of the scene graph (priority 0), not swallowing, claims touches in the
-- upper half (GL y).
local l3 = cc.Layer:create()
scene:addChild(l3)
l3:registerScriptTouchHandler(function(phase, x, y)
  heard[#heard + 1] = string.format("L3 %s %s", phase, pt(x, y))
  return y >= H / 2
end, false, 0, false)
l3:setTouchEnabled(true)

-- N1 (all touches) and N2 (one touch): touch-enabled nodes over the whole window; N2, added
-- later, is tried first. Both answer true.
local function describe(mode, ev)
  local p = function(x, y, px, py) return pt(x, y) .. " prev " .. pt(px, py) end
  if mode == 1 then return p(ev.x, ev.y, ev.prevX, ev.prevY) end
  local ids = {}
  for k in pairs(ev.points) do ids[#ids + 1] = tonumber(k) end
  table.sort(ids)
  local parts = {}
  for _, id in ipairs(ids) do
    local q = ev.points[tostring(id)]
    parts[#parts + 1] = id .. "@" .. p(q.x, q.y, q.prevX, q.prevY)
  end
  return "[" .. table.concat(parts, " ") .. "]"
end
local node_names = {}
for i, mode in ipairs({ 0, 1 }) do
  local n = cc.Node:create()
  n:setContentSize({ width = W, height = H })
  scene:addChild(n)
  n:setTouchMode(mode)
  n:setTouchSwallowEnabled(false)
  n:setTouchEnabled(true)
  node_names[n] = "N" .. i
end
cc.Node.EventDispatcher = function(node, phase, ev)
  heard[#heard + 1] = string.format("%s %d %s %s", node_names[node] or "?", phase, ev.name, describe(ev.mode, ev))
  return true
end

-- ---- the model

local slots, by_finger -- slot index -> touch; platform id -> touch
local used -- slot index -> true once a touch took it
local stats = { lines = 0, refused = 0, reused = 0, full = 0, kinds = {} }
local claims -- listener name -> set of touches it claimed
local node_ids, targets -- the node touch system's ids down and its targets {name, mode, tracked}

local function gl(p) return { x = p.x, y = H - p.y } end

-- The one-by-one listeners in the dispatcher's order, with their began answers and swallowing.
local one_by_one = {
  { name = "A", swallow = false, began = function() return true end },
  { name = "L3", swallow = false, began = function(m) return gl(m.point).y >= H / 2 end },
  { name = "B", swallow = true, began = function(m) return m.id % 2 == 1 end },
  { name = "L1", swallow = true, began = function(m) return gl(m.point).x < W / 2 end },
}

local function model_all()
  local parts = {}
  for i = 0, SLOTS - 1 do
    local m = slots[i]
    if m then parts[#parts + 1] = m.id .. "@" .. pt(m.point.x, m.point.y) end
  end
  return table.concat(parts, " ")
end

local function model_line(name, phase, m)
  if name == "A" then
    local g = gl(m.point)
    return string.format("A %s %d %s prev %s start %s gl %s all [%s]", phase, m.id, pt(m.point.x, m.point.y),
      pt(m.prev.x, m.prev.y), pt(m.start.x, m.start.y), pt(g.x, g.y), model_all())
  elseif name == "B" then
    return string.format("B %s %d", phase, m.id)
  end
  local g = gl(m.point)
  return string.format("%s %s %s", name, phase, pt(g.x, g.y))
end

local function node_line(name, phase, kind, mode, touches)
  local p = function(m) local g, q = gl(m.point), gl(m.prev) return pt(g.x, g.y) .. " prev " .. pt(q.x, q.y) end
  if mode == 1 then return string.format("%s %d %s %s", name, phase, kind, p(touches)) end
  local by_id, ids = {}, {}
  for _, m in ipairs(touches) do
    if not by_id[m.id] then ids[#ids + 1] = m.id end
    by_id[m.id] = m
  end
  table.sort(ids)
  local parts = {}
  for _, id in ipairs(ids) do parts[#parts + 1] = id .. "@" .. p(by_id[id]) end
  return string.format("%s %d %s [%s]", name, phase, kind, table.concat(parts, " "))
end

-- Delivery to the targets of the sequence: the capture pass (3), then the target (2).
local function deliver(kind, touches, want)
  local i = 1
  while i <= #targets do
    local target, removed = targets[i], false
    if target.mode == 1 then
      local tracked
      for _, m in ipairs(touches) do
        if m.id == target.tracked then
          tracked = m
          break
        end
      end
      if tracked and kind ~= "added" then
        local word = kind == "removed" and "ended" or kind
        want[#want + 1] = node_line(target.name, 3, word, 1, tracked)
        want[#want + 1] = node_line(target.name, 2, word, 1, tracked)
        removed = kind == "removed"
      end
    else
      want[#want + 1] = node_line(target.name, 3, kind, 0, touches)
      want[#want + 1] = node_line(target.name, 2, kind, 0, touches)
    end
    if removed then table.remove(targets, i) else i = i + 1 end
  end
end

local function model_nodes(phase, touches, want)
  if phase == "began" then
    for _, m in ipairs(touches) do node_ids[m.id] = true end
    if #targets > 0 then return deliver("added", touches, want) end
    -- N2 then N1: every touch hits both.
    local first = touches[1]
    want[#want + 1] = node_line("N2", 3, "began", 1, first)
    want[#want + 1] = node_line("N2", 2, "began", 1, first)
    want[#want + 1] = node_line("N1", 3, "began", 0, touches)
    want[#want + 1] = node_line("N1", 2, "began", 0, touches)
    targets[1] = { name = "N2", mode = 1, tracked = first.id }
    targets[2] = { name = "N1", mode = 0 }
  elseif phase == "moved" then
    deliver("moved", touches, want)
  elseif phase == "ended" then
    for _, m in ipairs(touches) do node_ids[m.id] = nil end
    if next(node_ids) then
      deliver("removed", touches, want)
    else
      deliver("ended", touches, want)
      targets = {}
    end
  else
    deliver("cancelled", touches, want)
    targets, node_ids = {}, {}
  end
end

local function model_dispatch(phase, touches, want)
  if #touches == 0 then return end
  local rest = {}
  for _, m in ipairs(touches) do
    local kept = true
    for _, l in ipairs(one_by_one) do
      local claimed = false
      local set = claims[l.name]
      if phase == "began" then
        want[#want + 1] = model_line(l.name, phase, m)
        if l.began(m) then
          claimed = true
          set[m] = true
        end
      elseif set[m] then
        claimed = true
        want[#want + 1] = model_line(l.name, phase, m)
        if phase ~= "moved" then set[m] = nil end
      end
      if claimed and l.swallow then
        kept = false
        break
      end
    end
    if kept then rest[#rest + 1] = m end
  end
  if #rest == 0 then return end
  model_nodes(phase, rest, want)
  local parts = {}
  for _, m in ipairs(rest) do parts[#parts + 1] = m.id .. "@" .. pt(m.point.x, m.point.y) end
  want[#want + 1] = string.format("C %s %s", phase, table.concat(parts, " "))
  parts = {}
  for _, m in ipairs(rest) do
    local g = gl(m.point)
    parts[#parts + 1] = m.id .. "@" .. pt(g.x, g.y)
  end
  want[#want + 1] = string.format("L2 %s %s", phase, table.concat(parts, " "))
end

-- One call of the view's input: fingers {id, x, y} in frame points (the frame is the design
-- size here, so they are view points).
local function model_call(phase, fingers, want)
  local touches = {}
  for _, f in ipairs(fingers) do
    local p = { x = f.x, y = f.y }
    local m = by_finger[f.id]
    if phase == "began" then
      if not m then
        local free
        for i = 0, SLOTS - 1 do
          if not slots[i] then
            free = i
            break
          end
        end
        if free then
          if used[free] then stats.reused = stats.reused + 1 end
          used[free] = true
          m = { id = free, point = p, prev = p, start = p }
          slots[free], by_finger[f.id] = m, m
          touches[#touches + 1] = m
          if free == SLOTS - 1 then stats.full = stats.full + 1 end
        else
          stats.refused = stats.refused + 1
        end
      end
    elseif m then
      m.prev, m.point = m.point, p
      touches[#touches + 1] = m
      if phase ~= "moved" then
        slots[m.id], by_finger[f.id] = nil, nil
      end
    end
  end
  model_dispatch(phase, touches, want)
end

-- ---- the sequences

local function down_ids()
  local ids = {}
  for id in pairs(by_finger) do ids[#ids + 1] = id end
  table.sort(ids)
  return ids
end

local ODD_IDS = { 2147483647, -2147483648, -1, 1000000007, 15, 16 }

local function finger_id(g)
  local down = down_ids()
  if #down > 0 and g.chance(0.6) then return g.pick(down) end
  if g.chance(0.1) then return g.pick(ODD_IDS) end
  return g.int(0, 40)
end

local function point(g) return g.int(0, math.floor(W) * 4) / 4, g.int(0, math.floor(H) * 4) / 4 end

local function compare(got, want, where)
  for i = 1, math.max(#got, #want) do
    if got[i] ~= want[i] then
      error(string.format("%s: heard line %d\n  host:  %s\n  model: %s", where, i, tostring(got[i]),
        tostring(want[i])), 0)
    end
  end
end

local function run_seed(seed)
  local g = generator(seed)
  slots, by_finger, used = {}, {}, {}
  claims = { A = {}, B = {}, L1 = {}, L3 = {} }
  node_ids, targets = {}, {}
  for step = 1, STEPS do
    local where = string.format("seed %d step %d", seed, step)
    local r = g.int(1, 10)
    local phase = r <= 4 and "began" or r <= 7 and "moved" or r <= 9 and "ended" or "cancelled"
    -- Now and then a crowd of fingers at once, to run out of slots.
    local count = phase == "began" and g.chance(0.2) and g.int(8, 18) or g.int(1, 3)
    local fingers = {}
    for i = 1, count do
      local x, y = point(g)
      fingers[i] = { id = phase == "began" and g.chance(0.7) and g.int(0, 400) or finger_id(g), x = x, y = y }
    end
    local want = {}
    model_call(phase, fingers, want)
    heard = {}
    luarun.touch(phase, fingers)
    compare(heard, want, where .. " (" .. phase .. ")")
    stats.lines = stats.lines + #want
    for _, line in ipairs(want) do
      local who, kind = line:match("^(%S+) %d? ?(%a+)")
      stats.kinds[who .. " " .. kind] = true
    end
    t.equal(all_touches(), model_all(), where .. ": the view's touches")
  end
  -- Every finger lifts: all slots are free again.
  local fingers = {}
  for _, id in ipairs(down_ids()) do fingers[#fingers + 1] = { id = id, x = 1, y = 1 } end
  local want = {}
  model_call("ended", fingers, want)
  heard = {}
  luarun.touch("ended", fingers)
  compare(heard, want, string.format("seed %d: lifting every finger", seed))
  t.equal(all_touches(), "", string.format("seed %d: no touches left", seed))
end

t.at_frames({
  [2] = function()
    for seed = 1, SEEDS do
      local ok, err = pcall(run_seed, seed)
      if not ok then error(tostring(err), 0) end
    end
    -- The sequences reach what they are for.
    t.check(stats.refused > 0 and stats.full > 0 and stats.reused > 0, "slots filled, refused and reused")
    for _, kind in ipairs({ "A cancelled", "B moved", "L1 ended", "L2 cancelled", "L3 moved", "C ended", "N1 added",
                            "N1 removed", "N1 cancelled", "N2 ended", "N2 cancelled" }) do
      t.check(stats.kinds[kind], "never heard: " .. kind)
    end
    dispatcher:removeEventListener(a)
    dispatcher:removeEventListener(b)
    dispatcher:removeEventListener(c)
    io.stdout:write(string.format("touch slots model: %d seeds of %d steps agree: %d lines heard, %d touches "
      .. "took the last slot, %d were refused, %d slots reused\n", SEEDS, STEPS, stats.lines, stats.full,
      stats.refused, stats.reused))
    t.done()
  end,
})
