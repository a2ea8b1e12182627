-- Injected touches over nested, overlapping touch-enabled nodes: each scenario builds its nodes,
-- plays finger steps through luarun.touch and compares every event the Lua function
-- "EventDispatcher" of "cc.Node" receives (node, phase code, name, phase word, coordinates).
-- Steps name fingers by the platform's ids; the touches delivered carry their slots as ids.
-- Phase code 3 is the capture pass, 2 the target. Coordinates are GL ones (origin lower left).
local T = dofile("lua/touch_support.lua")

local ONE, ALL = { mode = 1 }, { mode = 0 }
local function no_swallow(mode) return { mode = mode or 1, swallow = false } end
local EVENT_NODE_ONLY = { enabled = false, capture = true }  -- an event node, touch off

local scenarios = {
  {
    name = "one touch: capture then target for began, moved and ended",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    steps = { { "began", { { 0, 50, 50 } } }, { "moved", { { 0, 60, 55 } } }, { "ended", { { 0, 60, 55 } } } },
    want = {
      "a 3 began capturing (50,50)(50,50)", "a 2 began targeting (50,50)(50,50)",
      "a 3 moved capturing (60,55)(50,50)", "a 2 moved targeting (60,55)(50,50)",
      "a 3 ended capturing (60,55)(60,55)", "a 2 ended targeting (60,55)(60,55)",
    },
  },
  {
    name = "overlapping siblings: the one drawn later is tried first and swallows",
    rows = { { "a", 0, 0, 100, 100, touch = ONE }, { "b", 50, 50, 100, 100, touch = ONE } },
    steps = { { "began", { { 0, 75, 75 } } }, { "ended", { { 0, 75, 75 } } } },
    want = { "b 3 began capturing (75,75)(75,75)", "b 2 began targeting (75,75)(75,75)",
             "b 3 ended capturing (75,75)(75,75)", "b 2 ended targeting (75,75)(75,75)" },
  },
  {
    name = "a node that does not swallow lets the node below become a target too",
    rows = { { "a", 0, 0, 100, 100, touch = ONE }, { "b", 50, 50, 100, 100, touch = no_swallow() } },
    steps = { { "began", { { 0, 75, 75 } } }, { "ended", { { 0, 75, 75 } } } },
    want = { "b 3 began capturing (75,75)(75,75)", "b 2 began targeting (75,75)(75,75)",
             "a 3 began capturing (75,75)(75,75)", "a 2 began targeting (75,75)(75,75)",
             "b 3 ended capturing (75,75)(75,75)", "b 2 ended targeting (75,75)(75,75)",
             "a 3 ended capturing (75,75)(75,75)", "a 2 ended targeting (75,75)(75,75)" },
  },
  {
    name = "a higher global z order is drawn later whatever the walk",
    rows = { { "a", 0, 0, 100, 100, gz = 5, touch = ONE }, { "b", 0, 0, 100, 100, touch = ONE } },
    steps = { { "began", { { 0, 10, 10 } } }, { "cancelled", { { 0, 10, 10 } } } },
    want = { "a 3 began capturing (10,10)(10,10)", "a 2 began targeting (10,10)(10,10)",
             "a 3 cancelled capturing (10,10)(10,10)", "a 2 cancelled targeting (10,10)(10,10)" },
  },
  {
    name = "a NaN global z order counts as 0: the node added later is still drawn later",
    rows = { { "b", 0, 0, 100, 100, touch = ONE }, { "a", 0, 0, 100, 100, gz = 0 / 0, touch = ONE } },
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } } },
    want = { "a 3 began capturing (10,10)(10,10)", "a 2 began targeting (10,10)(10,10)",
             "a 3 ended capturing (10,10)(10,10)", "a 2 ended targeting (10,10)(10,10)" },
  },
  {
    name = "a child below local z 0 is drawn before its parent; its capture pass runs through the parent",
    rows = { { "p", 0, 0, 100, 100, touch = no_swallow() }, { "c", 0, 0, 50, 50, parent = "p", z = -1, touch = ONE } },
    steps = { { "began", { { 0, 10, 10 } } } , { "ended", { { 0, 10, 10 } } } },
    want = { "p 3 began capturing (10,10)(10,10)", "p 2 began targeting (10,10)(10,10)",
             "p 3 began capturing (10,10)(10,10)", "c 3 began capturing (10,10)(10,10)",
             "c 2 began targeting (10,10)(10,10)",
             "p 3 ended capturing (10,10)(10,10)", "p 2 ended targeting (10,10)(10,10)",
             "p 3 ended capturing (10,10)(10,10)", "c 3 ended capturing (10,10)(10,10)",
             "c 2 ended targeting (10,10)(10,10)" },
  },
  {
    name = "protected children are tried where they are drawn: after the plain children, before what lies below",
    rows = { { "under", 0, 0, 100, 100, touch = no_swallow() }, { "h", 0, 0, 100, 100, holder = true },
             { "plain", 0, 0, 100, 100, parent = "h", touch = no_swallow() },
             { "guarded", 0, 0, 100, 100, parent = "h", guarded = true, z = 5, touch = no_swallow() },
             { "low", 0, 0, 100, 100, parent = "h", guarded = true, z = -1, touch = no_swallow() },
             { "top", 0, 0, 100, 100, parent = "h", guarded = true, gz = 1, touch = no_swallow() } },
    steps = { { "began", { { 0, 10, 10 } } }, { "ended", { { 0, 10, 10 } } } },
    want = (function()
      local want = {}
      for _, name in ipairs({ "began", "ended" }) do
        for _, label in ipairs({ "top", "plain", "guarded", "low", "under" }) do
          want[#want + 1] = label .. " 3 " .. name .. " capturing (10,10)(10,10)"
          want[#want + 1] = label .. " 2 " .. name .. " targeting (10,10)(10,10)"
        end
      end
      return want
    end)(),
  },
  {
    name = "ancestors with event nodes capture outermost first; touch off keeps them from targeting",
    rows = { { "g", 0, 0, 10, 10, touch = EVENT_NODE_ONLY }, { "p", 0, 0, 10, 10, parent = "g", touch = EVENT_NODE_ONLY },
             { "c", 100, 100, 50, 50, parent = "p", touch = ONE } },
    steps = { { "began", { { 0, 120, 120 } } }, { "moved", { { 0, 121, 120 } } } , { "ended", { { 0, 121, 120 } } } },
    want = { "g 3 began capturing (120,120)(120,120)", "p 3 began capturing (120,120)(120,120)",
             "c 3 began capturing (120,120)(120,120)", "c 2 began targeting (120,120)(120,120)",
             "g 3 moved capturing (121,120)(120,120)", "p 3 moved capturing (121,120)(120,120)",
             "c 3 moved capturing (121,120)(120,120)", "c 2 moved targeting (121,120)(120,120)",
             "g 3 ended capturing (121,120)(121,120)", "p 3 ended capturing (121,120)(121,120)",
             "c 3 ended capturing (121,120)(121,120)", "c 2 ended targeting (121,120)(121,120)" },
  },
  {
    name = "an ancestor refusing the capture skips the node, which neither targets nor swallows",
    rows = { { "b", 0, 0, 200, 200, touch = ONE }, { "p", 0, 0, 10, 10, touch = EVENT_NODE_ONLY },
             { "c", 100, 100, 50, 50, parent = "p", touch = ONE } },
    answer = function(label, phase, name) return not (label == "p" and name == "began") end,
    steps = { { "began", { { 0, 120, 120 } } }, { "ended", { { 0, 120, 120 } } } },
    want = { "p 3 began capturing (120,120)(120,120)",
             "b 3 began capturing (120,120)(120,120)", "b 2 began targeting (120,120)(120,120)",
             "b 3 ended capturing (120,120)(120,120)", "b 2 ended targeting (120,120)(120,120)" },
  },
  {
    name = "the target's own capture refusal makes it no target; its targeting answer is never read",
    rows = { { "b", 0, 0, 200, 200, touch = ONE }, { "a", 0, 0, 200, 200, touch = ONE } },
    answer = function(label, phase) return not (label == "a" and phase == 3) and phase == 3 end,
    steps = { { "began", { { 0, 5, 5 } } }, { "ended", { { 0, 5, 5 } } } },
    want = { "a 3 began capturing (5,5)(5,5)", "b 3 began capturing (5,5)(5,5)", "b 2 began targeting (5,5)(5,5)",
             "b 3 ended capturing (5,5)(5,5)", "b 2 ended targeting (5,5)(5,5)" },
  },
  {
    name = "capture off on an ancestor, an invisible ancestor or a node out of the scene: not eligible",
    rows = { { "b", 0, 0, 300, 300, touch = ONE },
             { "p", 0, 0, 10, 10, touch = { enabled = false, capture = false } },
             { "c", 10, 10, 50, 50, parent = "p", touch = ONE },
             { "q", 0, 0, 10, 10, visible = false }, { "d", 10, 10, 50, 50, parent = "q", touch = ONE },
             { "e", 0, 0, 300, 300, offscene = true, touch = ONE } },
    steps = { { "began", { { 0, 20, 20 } } }, { "ended", { { 0, 20, 20 } } } },
    want = { "b 3 began capturing (20,20)(20,20)", "b 2 began targeting (20,20)(20,20)",
             "b 3 ended capturing (20,20)(20,20)", "b 2 ended targeting (20,20)(20,20)" },
  },
  {
    name = "one touch mode follows the first touch of the list that hits",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    steps = { { "began", { { 4, 500, 500 }, { 7, 20, 30 }, { 9, 40, 40 } } },
              { "moved", { { 4, 501, 500 }, { 9, 41, 40 } } }, { "moved", { { 7, 21, 30 } } },
              { "ended", { { 4, 501, 500 }, { 7, 21, 30 }, { 9, 41, 40 } } } },
    want = { "a 3 began capturing (20,30)(20,30)", "a 2 began targeting (20,30)(20,30)",
             "a 3 moved capturing (21,30)(20,30)", "a 2 moved targeting (21,30)(20,30)",
             "a 3 ended capturing (21,30)(21,30)", "a 2 ended targeting (21,30)(21,30)" },
  },
  {
    name = "one touch mode: a second finger is not seen; the own finger lifting first ends the target",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    steps = { { "began", { { 0, 10, 10 } } }, { "began", { { 1, 20, 20 } } }, { "moved", { { 1, 21, 20 } } },
              { "ended", { { 0, 10, 10 } } }, { "moved", { { 1, 22, 20 } } }, { "ended", { { 1, 22, 20 } } } },
    want = { "a 3 began capturing (10,10)(10,10)", "a 2 began targeting (10,10)(10,10)",
             "a 3 ended capturing (10,10)(10,10)", "a 2 ended targeting (10,10)(10,10)" },
  },
  {
    name = "all touches mode: added, moved, removed, then ended for the last finger",
    rows = { { "a", 0, 0, 100, 100, touch = ALL } },
    steps = { { "began", { { 0, 10, 10 } } }, { "began", { { 1, 20, 20 } } },
              { "moved", { { 0, 11, 10 }, { 1, 21, 20 } } }, { "ended", { { 0, 11, 10 } } }, { "ended", { { 1, 21, 20 } } } },
    want = { "a 3 began capturing [0(10,10)(10,10)]", "a 2 began targeting [0(10,10)(10,10)]",
             "a 3 added capturing [1(20,20)(20,20)]", "a 2 added targeting [1(20,20)(20,20)]",
             "a 3 moved capturing [0(11,10)(10,10) 1(21,20)(20,20)]",
             "a 2 moved targeting [0(11,10)(10,10) 1(21,20)(20,20)]",
             "a 3 removed capturing [0(11,10)(11,10)]", "a 2 removed targeting [0(11,10)(11,10)]",
             "a 3 ended capturing [1(21,20)(21,20)]", "a 2 ended targeting [1(21,20)(21,20)]" },
  },
  {
    name = "all touches mode takes every touch of the began list, hit or not, and ignores capture answers",
    rows = { { "p", 0, 0, 10, 10, touch = EVENT_NODE_ONLY }, { "a", 0, 0, 100, 100, parent = "p", touch = ALL } },
    answer = function() return false end,
    steps = { { "began", { { 2, 500, 500 }, { 3, 50, 50 } } }, { "cancelled", { { 2, 500, 500 }, { 3, 50, 50 } } } },
    want = { "p 3 began capturing [0(500,500)(500,500) 1(50,50)(50,50)]",
             "a 3 began capturing [0(500,500)(500,500) 1(50,50)(50,50)]",
             "a 2 began targeting [0(500,500)(500,500) 1(50,50)(50,50)]",
             "p 3 cancelled capturing [0(500,500)(500,500) 1(50,50)(50,50)]",
             "a 3 cancelled capturing [0(500,500)(500,500) 1(50,50)(50,50)]",
             "a 2 cancelled targeting [0(500,500)(500,500) 1(50,50)(50,50)]" },
  },
  {
    name = "a touch that begins while targets exist never reaches other nodes",
    rows = { { "a", 0, 0, 100, 100, touch = ONE }, { "b", 200, 0, 100, 100, touch = ONE } },
    steps = { { "began", { { 0, 10, 10 } } }, { "began", { { 1, 210, 10 } } }, { "ended", { { 1, 210, 10 } } },
              { "ended", { { 0, 10, 10 } } }, { "began", { { 2, 210, 10 } } }, { "ended", { { 2, 210, 10 } } } },
    want = { "a 3 began capturing (10,10)(10,10)", "a 2 began targeting (10,10)(10,10)",
             "a 3 ended capturing (10,10)(10,10)", "a 2 ended targeting (10,10)(10,10)",
             "b 3 began capturing (210,10)(210,10)", "b 2 began targeting (210,10)(210,10)",
             "b 3 ended capturing (210,10)(210,10)", "b 2 ended targeting (210,10)(210,10)" },
  },
  {
    name = "the hit box holds the children: a touch on a child outside its parent's size hits the parent",
    rows = { { "p", 0, 0, 50, 50, touch = ONE }, { "c", 100, 100, 20, 20, parent = "p" } },
    steps = { { "began", { { 0, 110, 110 } } }, { "ended", { { 0, 110, 110 } } } },
    want = { "p 3 began capturing (110,110)(110,110)", "p 2 began targeting (110,110)(110,110)",
             "p 3 ended capturing (110,110)(110,110)", "p 2 ended targeting (110,110)(110,110)" },
  },
  {
    name = "a mode change during a sequence takes effect from the next sequence",
    rows = { { "a", 0, 0, 100, 100, touch = ONE } },
    act = function(label, phase, name, node) if name == "began" and phase == 2 then node:setTouchMode(0) end end,
    steps = { { "began", { { 0, 10, 10 } } }, { "moved", { { 0, 11, 10 } } }, { "ended", { { 0, 11, 10 } } },
              { "began", { { 1, 10, 10 } } }, { "ended", { { 1, 10, 10 } } } },
    want = { "a 3 began capturing (10,10)(10,10)", "a 2 began targeting (10,10)(10,10)",
             "a 3 moved capturing (11,10)(10,10)", "a 2 moved targeting (11,10)(10,10)",
             "a 3 ended capturing (11,10)(11,10)", "a 2 ended targeting (11,10)(11,10)",
             "a 3 began capturing [0(10,10)(10,10)]", "a 2 began targeting [0(10,10)(10,10)]",
             "a 3 ended capturing [0(10,10)(10,10)]", "a 2 ended targeting [0(10,10)(10,10)]" },
  },
}

for _, s in ipairs(scenarios) do
  local container, nodes, labels = T.build(s.rows)
  local log = T.record(labels, s.answer, s.act)
  for _, step in ipairs(s.steps) do T.inject(step) end
  T.compare(s.name, log, s.want)
  T.teardown(container, nodes)
end

-- Answers of the capture "began": true, or a number (or numeric text) truncating to 1.
local answers = {
  { true, true }, { 1, true }, { 1.9, true }, { "1", true }, { -1, false }, { 2, false }, { 0.5, false },
  { false, false }, { "yes", false }, { {}, false },
}
for _, case in ipairs(answers) do
  local container, nodes, labels = T.build({ { "a", 0, 0, 100, 100, touch = ONE } })
  local log = T.record(labels, function(_, phase) if phase == 3 then return case[1] end end)
  T.inject({ "began", { { 0, 10, 10 } } })
  T.inject({ "ended", { { 0, 10, 10 } } })
  assert((#log == 4) == case[2], "capture answer " .. tostring(case[1]) .. " counts as " .. tostring(case[2]))
  T.teardown(container, nodes)
end

-- Without a function under "EventDispatcher" a one-touch node never becomes a target (its
-- capture counts as refused) while an all-touches node does: a later finger shows which.
for _, case in ipairs({ { mode = 1, want = "a 3 began capturing (20,20)(20,20)" },
                        { mode = 0, want = "a 3 added capturing [1(20,20)(20,20)]" } }) do
  local container, nodes, labels = T.build({ { "a", 0, 0, 100, 100, touch = { mode = case.mode } } })
  cc.Node.EventDispatcher = nil
  T.inject({ "began", { { 0, 10, 10 } } })
  local log = T.record(labels)
  T.inject({ "began", { { 1, 20, 20 } } })
  assert(log[1] == case.want, "mode " .. case.mode .. " without a dispatcher: " .. tostring(log[1]))
  T.inject({ "ended", { { 0, 10, 10 }, { 1, 20, 20 } } })
  T.teardown(container, nodes)
end

-- An error in the dispatcher counts as false and does not stop the delivery.
do
  local container, nodes, labels = T.build({ { "a", 0, 0, 100, 100, touch = ONE } })
  local calls = 0
  local trackback = __G__TRACKBACK__
  __G__TRACKBACK__ = function(msg) return msg end
  cc.Node.EventDispatcher = function() calls = calls + 1 error("boom") end
  T.inject({ "began", { { 0, 10, 10 } } })
  T.inject({ "ended", { { 0, 10, 10 } } })
  __G__TRACKBACK__ = trackback
  assert(calls == 1, "a raising capture began refuses the node")
  T.teardown(container, nodes)
end
