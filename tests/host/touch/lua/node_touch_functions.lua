-- The node touch functions of "cc.Node": defaults without an event node, which calls make one,
-- round trips through setters and getters, removal, the hit box, and bad arguments.
local t = require("harness")
local T = dofile("lua/touch_support.lua")

local function read(n)
  return { n:isTouchEnabled(), n:isTouchSwallowEnabled(), n:isTouchCaptureEnabled(), n:getTouchMode() }
end
local NONE = { false, false, false, 1 }        -- no event node
local FRESH = { false, true, true, 1 }         -- a new event node

-- {name, calls on a fresh node, settings read afterwards}
local cases = {
  { "reading makes no event node", function(n) read(n) end, NONE },
  { "disabling a node without an event node makes none", function(n) n:setTouchEnabled(false) end, NONE },
  { "enabling makes an event node with touch on", function(n) n:setTouchEnabled(true) end, { true, true, true, 1 } },
  { "enabled is read by Lua truth", function(n) n:setTouchEnabled(0) end, { true, true, true, 1 } },
  { "a swallow setter makes an event node, touch still off", function(n) n:setTouchSwallowEnabled(false) end,
    { false, false, true, 1 } },
  { "an absent swallow argument reads false", function(n) n:setTouchSwallowEnabled() end, { false, false, true, 1 } },
  { "a capture setter makes an event node", function(n) n:setTouchCaptureEnabled(nil) end, { false, true, false, 1 } },
  { "the mode is truncated", function(n) n:setTouchMode(0.9) end, { false, true, true, 0 } },
  { "a numeric text mode", function(n) n:setTouchMode("0") end, { false, true, true, 0 } },
  { "a non-number mode reads 0", function(n) n:setTouchMode({}) end, { false, true, true, 0 } },
  { "an absent mode reads 0", function(n) n:setTouchMode() end, { false, true, true, 0 } },
  { "settings kept while touch toggles", function(n)
      n:setTouchSwallowEnabled(false); n:setTouchMode(0); n:setTouchEnabled(true); n:setTouchEnabled(false)
    end, { false, false, true, 0 } },
  { "removeTouchEvent without an event node does nothing", function(n) n:removeTouchEvent() end, NONE },
  { "removeTouchEvent drops the settings", function(n)
      n:setTouchEnabled(true); n:setTouchSwallowEnabled(false); n:setTouchMode(0); n:removeTouchEvent()
    end, NONE },
  { "the next setter after removal starts from the defaults", function(n)
      n:setTouchCaptureEnabled(false); n:removeTouchEvent(); n:setTouchMode(1)
    end, FRESH },
}
for _, case in ipairs(cases) do
  local n = cc.Node:create()
  T.scene:addChild(n)
  case[2](n)
  t.equal(t.describe(read(n)), t.describe(case[3]), case[1])
  n:removeTouchEvent()
  n:removeFromParent()
end

-- Each node keeps its own settings.
do
  local a, b = cc.Node:create(), cc.Node:create()
  a:setTouchMode(0)
  b:setTouchSwallowEnabled(false)
  assert(a:getTouchMode() == 0 and b:getTouchMode() == 1, "modes are per node")
  assert(a:isTouchSwallowEnabled() and not b:isTouchSwallowEnabled(), "swallow is per node")
  a:removeTouchEvent(); b:removeTouchEvent()
end

-- The hit box: the node's content in world space merged with its visible children's boxes.
local box_cases = {
  { "content only", { { "a", 10, 20, 30, 40 } }, "a", { 10, 20, 30, 40 } },
  { "a child widens the box", { { "p", 10, 10, 20, 20 }, { "c", 50, 50, 10, 10, parent = "p" } }, "p", { 10, 10, 60, 60 } },
  { "an invisible child does not", { { "p", 10, 10, 20, 20 }, { "c", 50, 50, 10, 10, parent = "p", visible = false } },
    "p", { 10, 10, 20, 20 } },
  { "an empty parent takes its child's box", { { "p", 5, 5, 0, 0 }, { "c", 10, 10, 10, 10, parent = "p" } }, "p",
    { 15, 15, 10, 10 } },
  { "nothing to show gives a zero box", { { "p", 5, 5, 0, 0 } }, "p", { 0, 0, 0, 0 } },
}
for _, case in ipairs(box_cases) do
  local container, nodes = T.build(case[2])
  local r = nodes[case[3]]:getCascadeBoundingBox()
  local w = case[4]
  assert(r.x == w[1] and r.y == w[2] and r.width == w[3] and r.height == w[4],
         string.format("%s: got %g %g %g %g", case[1], r.x, r.y, r.width, r.height))
  T.teardown(container, nodes)
end
do
  local n = cc.Node:create()
  n:setScale(2)
  n:setContentSize({ width = 10, height = 5 })
  local r = n:getCascadeBoundingBox()
  assert(r.width == 20 and r.height == 10, "the box is scaled with the node")
  assert(select("#", n:getCascadeBoundingBox(1)) == 0, "an extra argument gives no result at all")
end

-- A self that is not a live node is refused with a Lua error, never read as a node.
local functions = { "isTouchEnabled", "setTouchEnabled", "isTouchSwallowEnabled", "setTouchSwallowEnabled",
                    "isTouchCaptureEnabled", "setTouchCaptureEnabled", "setTouchMode", "getTouchMode",
                    "removeTouchEvent", "getCascadeBoundingBox" }
local not_nodes = { 5, "node", {}, cc.Director:getInstance(), cc.MoveBy:create(1, { x = 1, y = 1 }) }
for _, name in ipairs(functions) do
  assert(type(cc.Node[name]) == "function", "cc.Node." .. name .. " is registered")
  for _, bad in ipairs(not_nodes) do
    t.fails("invalid 'cobj' in function 'lua_cocos2dx_Node_" .. name .. "'", cc.Node[name], bad, true)
  end
end
-- Derived classes reach them.
local sprite = cc.Sprite:create()
sprite:setTouchMode(0)
assert(sprite:getTouchMode() == 0, "a sprite is a node")
sprite:removeTouchEvent()

-- The injector's own argument errors.
local injector_errors = {
  { function() luarun.touch("pressed", {}) end, "phase must be" },
  { function() luarun.touch("began", 5) end, "touches must be a list" },
  { function() luarun.touch("began", { 5 }) end, "touch 1 must be a table" },
  { function() luarun.touch("began", { { id = 1.5, x = 0, y = 0 } }) end, "touch 1 needs an integer 'id'" },
  { function() luarun.touch("began", { { id = 1, x = "a", y = 0 } }) end, "touch 1 needs a number 'x'" },
  { function() luarun.touch("began", { { id = 1, x = 0, y = 0 / 0 } }) end, "touch 1 needs a number 'y'" },
  { function() luarun.key("a", true) end, "number expected" },
  { function() luarun.key(1.5, true) end, "must be an integer" },
}
for _, case in ipairs(injector_errors) do t.fails(case[2], case[1]) end

-- luarun.key reaches keyboard listeners through the same view.
do
  local seen = {}
  local listener = cc.EventListenerKeyboard:create()
  listener:registerScriptHandler(function(code) seen[#seen + 1] = "down " .. code end,
                                 38)
  listener:registerScriptHandler(function(code) seen[#seen + 1] = "up " .. code end,
                                 39)
  cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
  luarun.key(6, true)
  luarun.key(6, false)
  assert(seen[1] == "down 6" and seen[2] == "up 6" and #seen == 2, "key events: " .. table.concat(seen, ", "))
  cc.Director:getInstance():getEventDispatcher():removeEventListener(listener)
end
