-- The node touch system against a model of its rules, on seeded random scenes and finger
-- sequences. Each seed builds a random tree of nodes (positions, sizes, local and global z,
-- visibility, protected children, nodes off the scene, event nodes with random mode, swallow,
-- capture and enabled settings), plays random began, moved, ended and cancelled steps with up to three fingers,
-- changes settings between steps and from inside the "EventDispatcher" calls, and compares every
-- call that function receives with what the model says it should receive.
local T = dofile("lua/touch_support.lua")

local SEEDS = 300
local NAMES = { [0] = "began", "moved", "ended", "cancelled", "added", "removed" }
local BEGAN, MOVED, ENDED, CANCELLED, ADDED, REMOVED = 0, 1, 2, 3, 4, 5

-- A generator of its own, so the sequences do not depend on math.random.
local function generator(seed)
  return require("seeded").generator(seed * 2654435761 % 4294967296 + 1)
end

-- ---- the scene

local function random_rows(g)
  local rows = {}
  for i = 1, g.int(2, 8) do
    local row = { "n" .. i, g.int(0, 6) * 10, g.int(0, 6) * 10, g.pick({ 0, 20, 40, 60, 60, 100, 100 }),
                  g.pick({ 0, 20, 40, 60, 60, 100, 100 }) }
    if i > 1 and g.chance(0.6) then
      local parent = g.int(1, i - 1)
      row.parent = "n" .. parent
      -- A child of a protected node may be one of its protected children, drawn among them.
      row.guarded = rows[parent].holder and g.chance(0.5) or nil
    end
    row.holder = g.chance(0.25) or nil
    row.z = g.pick({ -1, 0, 0, 1 })
    row.gz = g.pick({ 0, 0, 0, 1, -1 })
    if g.chance(0.1) then row.visible = false end
    if g.chance(0.05) then row.offscene = true end
    local kind = g.int(1, 10)
    if kind <= 7 then
      row.touch = { mode = g.int(0, 1), swallow = g.chance(0.5), capture = g.chance(0.85) }
    elseif kind == 8 then
      row.touch = { enabled = false, swallow = g.chance(0.5), capture = g.chance(0.85) }
    end
    rows[#rows + 1] = row
  end
  return rows
end

-- The model's scene: nodes with their parent, geometry and flags, children in arrival order.
local function model_scene(rows)
  local scene = { nodes = {}, top = {}, arrivals = 0 }
  for _, row in ipairs(rows) do
    scene.arrivals = scene.arrivals + 1
    local n = { label = row[1], x = row[2], y = row[3], w = row[4], h = row[5], z = row.z or 0,
                gz = row.gz or 0, visible = row.visible ~= false, arrival = scene.arrivals, children = {},
                protected = {}, guarded = row.guarded }
    if not row.offscene then
      n.parent = row.parent and scene.nodes[row.parent] or nil
      n.onscene = not row.parent or scene.nodes[row.parent].onscene
      table.insert(n.parent and (n.guarded and n.parent.protected or n.parent.children) or scene.top, n)
    end
    scene.nodes[row[1]] = n
  end
  return scene
end

local function sorted_children(list)
  local out = {}
  for i, c in ipairs(list) do out[i] = c end
  table.sort(out, function(a, b) if a.z ~= b.z then return a.z < b.z end return a.arrival < b.arrival end)
  return out
end

local function origin(n)
  local x, y = 0, 0
  while n do x, y, n = x + n.x, y + n.y, n.parent end
  return x, y
end

-- The box of the node and its visible descendants; empty: {0, 0, 0, 0}.
local function cascade_box(n)
  local box
  local function merge(b)
    if not box then box = b return end
    local x0, y0 = math.min(box[1], b[1]), math.min(box[2], b[2])
    local x1, y1 = math.max(box[1] + box[3], b[1] + b[3]), math.max(box[2] + box[4], b[2] + b[4])
    box = { x0, y0, x1 - x0, y1 - y0 }
  end
  for _, c in ipairs(n.children) do
    if c.visible then
      local b = cascade_box(c)
      if b[3] > 0 and b[4] > 0 then merge(b) end
    end
  end
  if n.w > 0 and n.h > 0 then
    local x, y = origin(n)
    merge({ x, y, n.w, n.h })
  end
  return box or { 0, 0, 0, 0 }
end

local function contains(box, x, y)
  return x >= box[1] and x <= box[1] + box[3] and y >= box[2] and y <= box[2] + box[4]
end

local function visible_up_to_root(n)
  while n do
    if not n.visible then return false end
    n = n.parent
  end
  return true
end

-- Draw order: children below local z 0, the node, the rest; then by global z, walk order within.
-- Protected children are drawn after the children below zero and before the other children.
local function draw_numbers(scene)
  local walk = {}
  local function visit(n)
    local kids, guarded = sorted_children(n.children), sorted_children(n.protected)
    local i, j = 1, 1
    while i <= #kids and kids[i].z < 0 do visit(kids[i]); i = i + 1 end
    while j <= #guarded and guarded[j].z < 0 do visit(guarded[j]); j = j + 1 end
    walk[#walk + 1] = n
    for k = j, #guarded do visit(guarded[k]) end
    for k = i, #kids do visit(kids[k]) end
  end
  for _, n in ipairs(sorted_children(scene.top)) do visit(n) end
  local zs, seen = {}, {}
  for _, n in ipairs(walk) do if not seen[n.gz] then seen[n.gz] = true; zs[#zs + 1] = n.gz end end
  table.sort(zs)
  local number, count = {}, 0
  for _, z in ipairs(zs) do
    for _, n in ipairs(walk) do if n.gz == z then count = count + 1; number[n] = count end end
  end
  return number
end

-- ---- the model of the touch system

local Model = {}
Model.__index = Model

local function new_model(scene, answers, acts)
  return setmetatable({ scene = scene, events = {}, manager = nil, log = {}, calls = 0,
                        answers = answers, acts = acts, fingers = {} }, Model)
end

function Model:eventNode(label, create)
  local e = self.events[label]
  if not e and create then
    e = { node = self.scene.nodes[label], enabled = false, mode = 1, swallow = true, capture = true }
    self.events[label] = e
  end
  return e
end

local function enabled(e) return not e.detached and e.enabled end
local function running(e) return not e.detached and e.node.onscene end

function Model:ancestor(e)
  if e.detached then return nil end
  local n = e.node.parent
  while n do
    if self.events[n.label] then return self.events[n.label] end
    n = n.parent
  end
end

function Model:chain(e)  -- outermost first
  local chain = {}
  while e do table.insert(chain, 1, e); e = self:ancestor(e) end
  return chain
end

function Model:instance()
  if not self.manager then
    self.manager = { ids = {}, touchable = {}, targets = {}, dispatching = 0, listening = false }
  end
  return self.manager
end

local function index_of(list, v)
  for i, x in ipairs(list) do if x == v then return i end end
end

function Model:register(e)
  local m = self:instance()
  if e.detached or index_of(m.touchable, e) then return end
  m.touchable[#m.touchable + 1] = e
  m.listening = true
end

function Model:unregister(e)
  local m = self:instance()
  if m.dispatching > 0 then return end
  local i = index_of(m.touchable, e)
  if i then table.remove(m.touchable, i) end
  if #m.touchable == 0 and m.listening then
    m.listening = false
    if self.manager == m then self.manager = nil end
  end
end

function Model:setEnabled(e, on)
  if e.enabled == on then return end
  e.enabled = on
  if on then self:register(e) else self:unregister(e) end
end

-- The script functions of cc.Node.
function Model:setTouchEnabled(label, on)
  local e = self:eventNode(label, on)
  if e then self:setEnabled(e, on) end
end

-- A registered node stays registered: the mode is read when a sequence begins (taking the only
-- node out and in again would end the manager and the sequence under way with it).
function Model:setTouchMode(label, mode)
  self:eventNode(label, true).mode = mode
end

function Model:setSwallow(label, on) self:eventNode(label, true).swallow = on end
function Model:setCapture(label, on) self:eventNode(label, true).capture = on end

function Model:removeTouchEvent(label)
  local e = self.events[label]
  if not e then return end
  self:setEnabled(e, false)
  e.detached = true
  self.events[label] = nil
end

-- One call of "EventDispatcher"; answers the recorded reply.
function Model:call(e, kind, phase, mode, touches)
  if e.detached then return false end
  local desc
  if mode == 1 then
    desc = string.format("(%g,%g)", touches.x, touches.y)
  else
    local ids = {}
    for i, t in ipairs(touches) do ids[i] = t.id end
    table.sort(ids)
    desc = "[" .. table.concat(ids, " ") .. "]"
  end
  self.calls = self.calls + 1
  self.log[#self.log + 1] = string.format("%s %d %s %d %s", e.node.label, phase, NAMES[kind], mode, desc)
  local act = self.acts[self.calls]
  if act then act(self) end
  return self.answers[self.calls][2]
end

local function find_touch(touches, id)
  for _, t in ipairs(touches) do if t.id == id then return t end end
end

function Model:eligible(e)
  while e do
    if not running(e) or not visible_up_to_root(e.node) or not e.capture then return false end
    e = self:ancestor(e)
  end
  return true
end

function Model:began(touches)
  local m = self.manager
  if not m or not m.listening or #m.touchable == 0 then return end
  for _, t in ipairs(touches) do m.ids[t.id] = true end
  if #m.targets > 0 then return self:deliver(m, touches, ADDED) end
  local number = draw_numbers(self.scene)
  local candidates = {}
  for i, e in ipairs(m.touchable) do candidates[i] = e end
  table.sort(candidates, function(a, b) return (number[a.node] or 0) > (number[b.node] or 0) end)
  m.touchable = candidates
  candidates = { unpack(candidates) }
  m.dispatching = m.dispatching + 1
  for _, e in ipairs(candidates) do
    if enabled(e) and self:eligible(e) then
      local box = cascade_box(e.node)
      local target
      for _, t in ipairs(touches) do
        if contains(box, t.x, t.y) then
          target = target or { event = e, mode = e.mode }
          if target.mode == 1 then target.tracked = t.id break end
        end
      end
      if target then
        local chain = self:chain(e)
        local accepted = true
        if target.mode == 1 then
          local tracked = find_touch(touches, target.tracked)
          for _, c in ipairs(chain) do
            if not self:call(c, BEGAN, 3, 1, tracked) then accepted = false break end
          end
          if accepted then self:call(e, BEGAN, 2, 1, tracked) end
        else
          for _, c in ipairs(chain) do self:call(c, BEGAN, 3, 0, touches) end
          self:call(e, BEGAN, 2, 0, touches)
        end
        if accepted then
          m.targets[#m.targets + 1] = target
          if e.swallow then break end
        end
      end
    end
  end
  m.dispatching = m.dispatching - 1
  self:removeDisabled(m)
end

function Model:removeDisabled(m)
  local disabled = {}
  for _, e in ipairs(m.touchable) do if not enabled(e) then disabled[#disabled + 1] = e end end
  for _, e in ipairs(disabled) do
    -- Unregistration as the manager's own: the one deferred during delivery.
    local i = index_of(m.touchable, e)
    if i then table.remove(m.touchable, i) end
    if #m.touchable == 0 and m.listening then
      m.listening = false
      if self.manager == m then self.manager = nil end
    end
  end
end

function Model:deliver(m, touches, kind)
  m.dispatching = m.dispatching + 1
  local snapshot = { unpack(m.targets) }
  for _, target in ipairs(snapshot) do
    if index_of(m.targets, target) then
      local e = target.event
      if not running(e) then
        table.remove(m.targets, index_of(m.targets, target))
      else
        local chain = self:chain(e)
        if target.mode == 1 then
          local tracked = find_touch(touches, target.tracked)
          if tracked and kind ~= ADDED then
            local k = kind == REMOVED and ENDED or kind
            for _, c in ipairs(chain) do self:call(c, k, 3, 1, tracked) end
            self:call(e, k, 2, 1, tracked)
            if kind == REMOVED then
              local i = index_of(m.targets, target)
              if i then table.remove(m.targets, i) end
            end
          end
        else
          for _, c in ipairs(chain) do self:call(c, kind, 3, 0, touches) end
          self:call(e, kind, 2, 0, touches)
        end
      end
    end
  end
  m.dispatching = m.dispatching - 1
  self:removeDisabled(m)
end

function Model:touch(phase, touches)
  local m = self.manager
  if not m or not m.listening then return end
  if phase == "began" then
    self:began(touches)
  elseif phase == "moved" then
    self:deliver(m, touches, MOVED)
  elseif phase == "ended" then
    for _, t in ipairs(touches) do m.ids[t.id] = nil end
    if next(m.ids) then
      self:deliver(m, touches, REMOVED)
    else
      self:deliver(m, touches, ENDED)
      m.targets = {}
    end
  else
    self:deliver(m, touches, CANCELLED)
    m.targets, m.ids = {}, {}
  end
end

-- ---- changes made by the test, to the host and the model alike

local function random_change(g, labels)
  local label = "n" .. g.int(1, #labels)
  local which = g.int(1, 9)
  if which == 1 then
    local on = g.chance(0.6)
    return "setTouchEnabled", label, on
  elseif which == 2 then
    return "setTouchMode", label, g.int(0, 1)
  elseif which == 3 then
    return "setTouchSwallowEnabled", label, g.chance(0.5)
  elseif which == 4 then
    return "setTouchCaptureEnabled", label, g.chance(0.7)
  elseif which == 5 then
    return "removeTouchEvent", label
  elseif which == 6 then
    return "setVisible", label, g.chance(0.7)
  elseif which == 7 then
    return "setGlobalZOrder", label, g.int(-1, 1)
  elseif which == 8 then
    -- Protected children keep their local z order here.
    if labels[tonumber(label:sub(2))].guarded then return "setGlobalZOrder", label, g.int(-1, 1) end
    return "setLocalZOrder", label, g.int(-1, 1)
  else
    return "setTouchEnabled", label, true
  end
end

local function apply_to_model(model, what, label, value)
  local n = model.scene.nodes[label]
  if what == "setTouchEnabled" then model:setTouchEnabled(label, value)
  elseif what == "setTouchMode" then model:setTouchMode(label, value)
  elseif what == "setTouchSwallowEnabled" then model:setSwallow(label, value)
  elseif what == "setTouchCaptureEnabled" then model:setCapture(label, value)
  elseif what == "removeTouchEvent" then model:removeTouchEvent(label)
  elseif what == "setVisible" then n.visible = value
  elseif what == "setGlobalZOrder" then n.gz = value
  elseif what == "setLocalZOrder" then
    if n.z ~= value then
      n.z = value
      model.scene.arrivals = model.scene.arrivals + 1
      n.arrival = model.scene.arrivals  -- reordered among its siblings
    end
  end
end

local function apply_to_host(nodes, what, label, value)
  local n = nodes[label]
  if value == nil then n[what](n) else n[what](n, value) end
end

-- ---- one seed

-- Replies of "EventDispatcher" and whether they count as accepted: true, or a number (or numeric
-- text) whose integer part is 1.
local REPLIES = { { true, true }, { true, true }, { true, true }, { true, true }, { false, false },
                  { nil, false }, { 1, true }, { 1.9, true }, { "1", true }, { 2, false },
                  { -1, false }, { 0, false }, { "x", false } }

-- Fingers land anywhere, or on a node's corner, edge or middle.
local function random_steps(g, rows)
  local steps, down = {}, {}
  local byLabel = {}
  for _, row in ipairs(rows) do byLabel[row[1]] = row end
  local function position()
    if g.chance(0.2) then return g.int(0, 24) * 5, g.int(0, 24) * 5 end
    local row = g.pick(rows)
    local x, y, r = 0, 0, row
    while r do x, y, r = x + r[2], y + r[3], byLabel[r.parent] end
    return x + row[4] * g.int(0, 2) / 2, y + row[5] * g.int(0, 2) / 2
  end
  for _ = 1, g.int(6, 16) do
    local kind = g.int(1, 10)
    local ids = {}
    for id in pairs(down) do ids[#ids + 1] = id end
    table.sort(ids)
    if #ids == 0 or (kind <= 3 and #ids < 3) then
      local touches = {}
      for _ = 1, (#ids == 0 and g.chance(0.3)) and 2 or 1 do
        local id
        for k = 0, 2 do if not down[k] then id = k break end end
        if id then
          local x, y = position()
          down[id] = { id = id, x = x, y = y }
          touches[#touches + 1] = { id = id, x = x, y = y }
        end
      end
      steps[#steps + 1] = { "began", touches }
    elseif kind <= 6 then
      local touches = {}
      for _, id in ipairs(ids) do
        if g.chance(0.7) or #touches == 0 and id == ids[#ids] then
          local x, y = position()
          down[id].x, down[id].y = x, y
          touches[#touches + 1] = { id = id, x = x, y = y }
        end
      end
      steps[#steps + 1] = { "moved", touches }
    elseif kind <= 9 then
      local touches = {}
      for _, id in ipairs(ids) do
        if g.chance(0.5) or #touches == 0 and id == ids[#ids] then
          touches[#touches + 1] = down[id]
          down[id] = nil
        end
      end
      steps[#steps + 1] = { "ended", touches }
    else
      local touches = {}
      for _, id in ipairs(ids) do touches[#touches + 1] = down[id]; down[id] = nil end
      steps[#steps + 1] = { "cancelled", touches }
    end
  end
  local rest = {}
  for id = 0, 2 do if down[id] then rest[#rest + 1] = down[id] end end
  if #rest > 0 then steps[#steps + 1] = { "ended", rest } end
  return steps
end

local function run_seed(seed)
  local g = generator(seed)
  local rows = random_rows(g)
  local steps = random_steps(g, rows)
  for _, step in ipairs(steps) do
    if g.chance(0.3) then step.change = { random_change(g, rows) } end
  end
  -- Replies and changes made from inside the calls, by call number.
  local answers, acts, hostActs = {}, {}, {}
  for k = 1, 200 do
    answers[k] = g.pick(REPLIES)
    if g.chance(0.05) then
      local what, label, value = random_change(g, rows)
      acts[k] = function(model) apply_to_model(model, what, label, value) end
      hostActs[k] = { what, label, value }
    end
  end

  local container, nodes, labels = T.build(rows)
  local model = new_model(model_scene(rows), answers, acts)
  for _, row in ipairs(rows) do
    local t = row.touch
    if t then
      if t.mode ~= nil then model:setTouchMode(row[1], t.mode) end
      if t.swallow ~= nil then model:setSwallow(row[1], t.swallow) end
      if t.capture ~= nil then model:setCapture(row[1], t.capture) end
      if t.enabled ~= false then model:setTouchEnabled(row[1], true) end
    end
  end
  -- The box the hit test uses is the model's.
  for _, row in ipairs(rows) do
    local b, want = nodes[row[1]]:getCascadeBoundingBox(), cascade_box(model.scene.nodes[row[1]])
    assert(b.x == want[1] and b.y == want[2] and b.width == want[3] and b.height == want[4],
           string.format("seed %d: box of %s is {%g,%g,%g,%g}, want {%g,%g,%g,%g}", seed, row[1], b.x, b.y,
                         b.width, b.height, want[1], want[2], want[3], want[4]))
  end

  local log, calls = {}, 0
  cc.Node.EventDispatcher = function(node, phase, ev)
    local desc
    if ev.mode == 1 then
      desc = string.format("(%g,%g)", ev.x, ev.y)
    else
      local ids = {}
      for k in pairs(ev.points) do ids[#ids + 1] = tonumber(k) end
      table.sort(ids)
      desc = "[" .. table.concat(ids, " ") .. "]"
    end
    calls = calls + 1
    log[#log + 1] = string.format("%s %d %s %d %s", labels[node] or "?", phase, ev.name, ev.mode, desc)
    local act = hostActs[calls]
    if act then apply_to_host(nodes, act[1], act[2], act[3]) end
    return answers[calls][1]
  end

  for i, step in ipairs(steps) do
    local from = #log + 1
    T.inject({ step[1], (function()
      local list = {}
      for k, t in ipairs(step[2]) do list[k] = { t.id, t.x, t.y } end
      return list
    end)() })
    model:touch(step[1], step[2])
    for k = from, math.max(#log, #model.log) do
      if log[k] ~= model.log[k] then
        local got, want = {}, {}
        for j = from, #log do got[#got + 1] = log[j] end
        for j = from, #model.log do want[#want + 1] = model.log[j] end
        error(string.format("seed %d, step %d (%s):\n  got:\n    %s\n  want:\n    %s", seed, i, step[1],
                            table.concat(got, "\n    "), table.concat(want, "\n    ")))
      end
    end
    if step.change then
      apply_to_host(nodes, unpack(step.change))
      apply_to_model(model, unpack(step.change))
    end
  end
  cc.Node.EventDispatcher = nil
  T.teardown(container, nodes)
  return #log
end

local total = 0
for seed = 1, SEEDS do total = total + run_seed(seed) end
assert(total > SEEDS * 10, "the seeds make calls: " .. total)
