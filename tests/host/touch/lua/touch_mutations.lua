-- Handlers that change the touch system while it delivers: they disable, enable or remove nodes
-- (the last one included) and free nodes during began and ended. Each scenario checks the
-- events that follow; the sanitizer build checks that nothing reaches freed memory.
local t = require("harness")
local T = dofile("lua/touch_support.lua")
local director = cc.Director:getInstance()

local ONE = { mode = 1 }
local function free_now() director:mainLoop() end  -- drains the autorelease pool

local scenarios = {
  {
    name = "disabling a target during its began keeps it for the sequence, not for the next",
    rows = { { "b", 0, 0, 100, 100, touch = ONE }, { "a", 0, 0, 100, 100, touch = { swallow = false } } },
    act = function(label, phase, name, node, nodes)
      if label == "a" and phase == 2 and name == "began" then node:setTouchEnabled(false) end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } },
              { "began", { { 1, 10, 10 } } }, { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began", "a 2 began", "b 3 began", "b 2 began", "a 3 ended", "a 2 ended", "b 3 ended", "b 2 ended",
             "b 3 began", "b 2 began", "b 3 ended", "b 2 ended" },
  },
  {
    name = "removing a node's touch event in its capture began: no targeting call, dropped at the next delivery",
    rows = { { "b", 0, 0, 100, 100, touch = ONE }, { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name, node)
      if label == "a" and phase == 3 and name == "began" then node:removeTouchEvent(); node:removeFromParent() end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "moved", { { 0, 11, 10 } } }, { "ended", { { 0, 11, 10 } } },
              { "began", { { 1, 10, 10 } } }, { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began", "b 3 began", "b 2 began", "b 3 ended", "b 2 ended" },
    dead = "a",
  },
  {
    name = "removing the last node in its ended handler: the manager goes after its callback",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name, node) if phase == 2 and name == "ended" then node:removeTouchEvent() end end,
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } }, { "began", { { 1, 10, 10 } } },
              { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 ended", "a 2 ended" },
    after = function(nodes) nodes.a:setTouchEnabled(true) end,
    again = { "a 3 began", "a 2 began", "a 3 ended", "a 2 ended" },
  },
  {
    name = "disabling the last node in its began: later events of the sequence find no manager",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name, node) if phase == 2 and name == "began" then node:setTouchEnabled(false) end end,
    steps = { { "began", { { 0, 10, 10 } } }, { "moved", { { 0, 11, 10 } } }, { "ended", { { 0, 11, 10 } } } },
    want = { "a 3 began", "a 2 began" },
    after = function(nodes) nodes.a:setTouchEnabled(true) end,  -- a new manager; the handler disables it again
    again = { "a 3 began", "a 2 began" },
  },
  {
    name = "a node enabled during a began takes part from the next sequence",
    rows = { { "b", 0, 0, 100, 100 }, { "a", 0, 0, 100, 100, touch = { swallow = false } } },
    act = function(label, phase, name, node, nodes)
      if label == "a" and phase == 2 and name == "began" then nodes.b:setTouchEnabled(true) end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } },
              { "began", { { 1, 10, 10 } } }, { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 ended", "a 2 ended",
             "a 3 began", "a 2 began", "b 3 began", "b 2 began", "a 3 ended", "a 2 ended", "b 3 ended", "b 2 ended" },
  },
  {
    name = "a node freed by its own began handler is detached at once and never reached again",
    rows = { { "b", 0, 0, 100, 100, touch = ONE }, { "a", 0, 0, 100, 100, touch = { swallow = false } } },
    act = function(label, phase, name, node)
      if label == "a" and phase == 3 and name == "began" then node:removeFromParent() end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "moved", { { 0, 11, 10 } } }, { "ended", { { 0, 11, 10 } } },
              { "began", { { 1, 10, 10 } } }, { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began", "b 3 began", "b 2 began", "b 3 moved", "b 2 moved", "b 3 ended", "b 2 ended",
             "b 3 began", "b 2 began", "b 3 ended", "b 2 ended" },
    dead = "a",
  },
  {
    name = "a began handler that frees the frame's autoreleased objects keeps its node a target",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name) if phase == 2 and name == "began" then free_now() end end,
    steps = { { "began", { { 0, 10, 10 } } }, { "moved", { { 0, 11, 10 } } }, { "ended", { { 0, 11, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 moved", "a 2 moved", "a 3 ended", "a 2 ended" },
  },
  {
    name = "a node freed by a handler of its ended is detached with the sequence finishing cleanly",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name, node) if phase == 3 and name == "ended" then node:removeFromParent() end end,
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } }, { "began", { { 1, 10, 10 } } },
              { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 ended" },
    dead = "a",
  },
  {
    name = "the only node switched off and on again in its began keeps the manager and its sequence",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name, node)
      if phase == 2 and name == "began" then node:setTouchEnabled(false); node:setTouchEnabled(true) end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "moved", { { 0, 11, 10 } } }, { "ended", { { 0, 11, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 moved", "a 2 moved", "a 3 ended", "a 2 ended" },
  },
  {
    name = "a sequence ended by a handler inside a delivery reaches no target after its end",
    rows = { { "b", 0, 0, 100, 100, touch = { swallow = false } }, { "a", 0, 0, 100, 100, touch = { swallow = false } } },
    act = function(label, phase, name)
      if label == "a" and phase == 2 and name == "moved" then T.inject({ "ended", { { 0, 11, 10 } } }) end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "moved", { { 0, 11, 10 } } } },
    want = { "a 3 began", "a 2 began", "b 3 began", "b 2 began", "a 3 moved", "a 2 moved",
             "a 3 ended", "a 2 ended", "b 3 ended", "b 2 ended" },
  },
  {
    name = "a node switched off by the capture began of a node above it is no target",
    rows = { { "b", 0, 0, 100, 100, touch = ONE }, { "a", 0, 0, 100, 100, touch = { swallow = false } } },
    act = function(label, phase, name, node, nodes)
      if label == "a" and phase == 3 and name == "began" then nodes.b:setTouchEnabled(false) end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 ended", "a 2 ended" },
  },
  {
    name = "a node switched off and on again during a delivery is listed once",
    rows = { { "b", 200, 0, 100, 100, touch = { swallow = false } }, { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name, node, nodes)
      if label == "a" and phase == 2 and name == "began" then
        nodes.b:setTouchEnabled(false)
        nodes.b:setTouchEnabled(true)
      end
    end,
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } },
              { "began", { { 1, 210, 10 } } }, { "ended", { { 1, 210, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 ended", "a 2 ended", "b 3 began", "b 2 began", "b 3 ended", "b 2 ended" },
  },
}

-- A mode changed between the events of a sequence counts from the next sequence, for a node
-- alone as for one among others.
for _, others in ipairs({ 0, 1 }) do
  local rows = { { "a", 0, 0, 100, 100, touch = ONE } }
  if others > 0 then table.insert(rows, 1, { "b", 200, 200, 10, 10, touch = ONE }) end
  scenarios[#scenarios + 1] = {
    name = "a mode changed during a sequence counts from the next, other nodes " .. others,
    rows = rows,
    steps = { { "began", { { 0, 10, 10 } } }, function(nodes) nodes.a:setTouchMode(0) end,
              { "moved", { { 0, 11, 10 } } }, { "ended", { { 0, 11, 10 } } },
              { "began", { { 1, 10, 10 } } }, { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 moved", "a 2 moved", "a 3 ended", "a 2 ended",
             "a 3 began", "a 2 began", "a 3 ended", "a 2 ended" },
  }
end

-- The dispatcher off (as while a scene transition runs) drops the end of a sequence: the next
-- touch finds the sequence over, in either mode, whether it has a new id or the ended one's.
local dispatcher = director:getEventDispatcher()
local function dispatcher_off() dispatcher:setEnabled(false) end
local function dispatcher_on() dispatcher:setEnabled(true) end
for _, case in ipairs({ { mode = 0, id = 1 }, { mode = 1, id = 0 } }) do
  scenarios[#scenarios + 1] = {
    name = string.format("a sequence whose end never arrived is over at the next touch (mode %d, id %d)",
                         case.mode, case.id),
    rows = { { "a", 0, 0, 100, 100, touch = { mode = case.mode } } },
    steps = { { "began", { { 0, 10, 10 } } }, dispatcher_off, { "ended", { { 0, 10, 10 } } }, dispatcher_on,
              { "began", { { case.id, 10, 10 } } }, { "ended", { { case.id, 10, 10 } } } },
    want = { "a 3 began", "a 2 began", "a 3 began", "a 2 began", "a 3 ended", "a 2 ended" },
  }
end

for _, s in ipairs(scenarios) do
  local container, nodes, labels = T.build(s.rows)
  free_now()  -- from here the scene holds the only reference to each node
  local log = {}
  cc.Node.EventDispatcher = function(node, phase, ev)
    local label = labels[node]
    log[#log + 1] = string.format("%s %d %s", label, phase, ev.name)
    if s.act then s.act(label, phase, ev.name, node, nodes) end
    return true
  end
  for _, step in ipairs(s.steps) do
    if type(step) == "function" then step(nodes) else T.inject(step) end
  end
  T.compare(s.name, log, s.want)
  if s.after then
    log = {}
    s.after(nodes)
    T.inject({ "began", { { 5, 10, 10 } } })
    T.inject({ "ended", { { 5, 10, 10 } } })
    T.compare(s.name .. " (again)", log, s.again)
  end
  if s.dead then
    t.fails("invalid 'cobj'", nodes[s.dead].isTouchEnabled, nodes[s.dead])
    nodes[s.dead] = nil
  end
  T.teardown(container, nodes)
end

-- A touch-enabled node freed outside any delivery takes its event node with it.
do
  local container, nodes, labels = T.build({ { "b", 0, 0, 100, 100, touch = ONE }, { "a", 0, 0, 100, 100, touch = ONE } })
  free_now()
  nodes.a:removeFromParent()
  local log = T.record(labels)
  T.inject({ "began", { { 0, 10, 10 } } })
  T.inject({ "ended", { { 0, 10, 10 } } })
  assert(log[1] == "b 3 began capturing (10,10)(10,10)" and #log == 4, "the freed node is gone: " .. tostring(log[1]))
  nodes.a = nil
  T.teardown(container, nodes)
end
