-- The hand-written core keys of bindings/core/manual_keys.lua (the list the registration checks
-- what it stores against): after start-up each is a C function of the class's own method table,
-- except the keys the list marks not built.

local t = require("harness")
local list = dofile("../../../bindings/core/manual_keys.lua")
local pending = list.not_built

local classes, keys, checked, skipped = 0, 0, 0, 0
local registry = debug.getregistry()
for class, names in pairs(list.keys) do
  classes = classes + 1
  local methods = registry["cc." .. class]
  t.check(type(methods) == "table", "cc." .. class .. " has no method table")
  for _, name in ipairs(names) do
    keys = keys + 1
    local waiting = pending[class] == "all" or (type(pending[class]) == "table" and pending[class][name])
    if waiting then
      skipped = skipped + 1
    else
      local f = rawget(methods, name)
      t.check(type(f) == "function", "cc." .. class .. ":" .. name .. " is not stored")
      t.check(debug.getinfo(f, "S").what == "C", "cc." .. class .. ":" .. name .. " is no C function")
      checked = checked + 1
    end
  end
end
t.equal(classes, 51, "classes with hand-written keys")
t.equal(keys, 112, "hand-written keys")
t.check(checked + skipped == 112 and checked >= 96, "checked " .. checked)

-- The blend classes' entries are hand-written (one per class), not their generated bindings:
-- two numbers return nothing, a table returns the object.
for _, class in ipairs({ "Sprite", "DrawNode", "LayerColor", "SpriteBatchNode" }) do
  local make = {
    Sprite = function() return cc.Sprite:create() end,
    DrawNode = function() return cc.DrawNode:create() end,
    LayerColor = function() return cc.LayerColor:create({ r = 0, g = 0, b = 0, a = 255 }) end,
    SpriteBatchNode = function() return cc.SpriteBatchNode:create("../services/fixtures/hero.png") end,
  }
  local o = make[class]()
  assert(o, class .. " made")
  assert(select("#", o:setBlendFunc(770, 771)) == 0, class .. ": two numbers return nothing")
  local b = o:getBlendFunc()
  assert(b.src == 770 and b.dst == 771, class .. ": two numbers set the blend function")
  assert(o:setBlendFunc({ src = 1, dst = 0 }) == o, class .. ": a table returns the object")
  b = o:getBlendFunc()
  assert(b.src == 1 and b.dst == 0, class .. ": a table sets the blend function")
  t.fails("invalid arguments in function", o.setBlendFunc, o, 770)
  -- A number that does not read as an integer leaves the blend function as it was.
  assert(select("#", o:setBlendFunc("x", 771)) == 0)
  b = o:getBlendFunc()
  assert(b.src == 1 and b.dst == 0, class .. ": an unreadable number changes nothing")
end
-- A label inherits the batch node's entry.
assert(rawget(registry["cc.Label"], "setBlendFunc") == nil)
release_print("extender names: " .. checked .. " checked, " .. skipped .. " waiting")
