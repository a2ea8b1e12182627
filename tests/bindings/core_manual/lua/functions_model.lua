-- The hand-written node, scene, scheduler, action, menu and blend-function entries against a
-- model of their rules, on seeded argument lists (right and wrong counts, every kind of value,
-- nil, fractions, huge numbers): what each returns, the exact error it raises, and what it
-- changed. Then seeded sequences over frames: scheduler entries with intervals, pauses and
-- unscheduling, per-frame updates, node life-cycle handlers, tap handlers and enumeration, each
-- handler called as the model says and let go (collectable) once it may no longer be called.
local t = require("harness")
local seeded = require("seeded")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
director:mainLoop()

local SEEDS = 400
local M1 = "%s has wrong number of arguments: %d, was expecting %d\n"
local M2 = "%s has wrong number of arguments: %d, was expecting %d \n"

local function pack(...) return { n = select("#", ...), ... } end

-- ---- the values a generated argument list is made of, each with its kind

local function number_value(g)
  return g.pick({ 0, 1, -1, 0.5, -2.75, 12, 300.25, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 40, 1e300, -1e300,
                  g.int(-1000, 1000) / 8 })
end

local function value(g)
  local kind = g.pick({ "nil", "number", "number", "numstr", "string", "boolean", "size", "point",
                        "affine", "matrix", "short", "quat", "function", "node", "action" })
  if kind == "nil" then return kind, nil end
  if kind == "number" then return kind, number_value(g) end
  if kind == "numstr" then return kind, tostring(g.int(-50, 50)) end
  if kind == "string" then return kind, g.pick({ "", "x", "name" }) end
  if kind == "boolean" then return kind, g.chance(0.5) end
  if kind == "size" then return kind, { width = g.int(0, 90), height = g.pick({ g.int(0, 90), "x", nil }) } end
  if kind == "point" then return kind, { x = g.int(0, 8) / 8, y = g.pick({ g.int(0, 8) / 8, "7", nil }) } end
  if kind == "affine" then
    local a = { a = 1, b = 0, c = 0, d = 1, tx = g.int(-9, 9), ty = g.int(-9, 9) }
    if g.chance(0.3) then a[g.pick({ "a", "b", "c", "d", "tx", "ty" })] = nil; kind = "table" end
    return kind, a
  end
  if kind == "matrix" then
    local m = {}
    local n = g.pick({ 16, 16, 15, 17 })
    for i = 1, n do m[i] = (i % 5 == 1) and 1 or 0 end
    if n == 16 and g.chance(0.2) then m[g.int(1, 16)] = "x" end
    return n == 16 and "matrix" or "table", m
  end
  if kind == "short" then return "table", { 1, 0, 0, 1 } end
  if kind == "quat" then return kind, { x = 0, y = 0, z = g.pick({ 0, 1 }), w = 1 } end
  if kind == "function" then return kind, function() end end
  if kind == "node" then return kind, cc.Node:create() end
  return kind, cc.DelayTime:create(g.int(1, 9))
end

local function arguments(g)
  local count = g.pick({ 0, 1, 1, 2, 2, 3, 4 })
  local kinds, values = {}, { n = count }
  for i = 1, count do kinds[i], values[i] = value(g) end
  return kinds, values
end

-- The number test of the value readers: numbers and strings Lua reads as numbers.
local function numeric(kind) return kind == "number" or kind == "numstr" end
local function field(v) return tonumber(v) or 0 end

-- ---- the model of each entry: given the kinds and values, what the call answers.
-- An expectation is { error = text } or { results = n, check = function(results) }.

local node = cc.Node:create()
node:retain()
local function describe(kinds)
  return "(" .. table.concat(kinds, ", ") .. ")"
end

local entries = {}

entries["cc.Node:getPosition"] = function(kinds)
  local argc = #kinds
  if argc > 2 then
    return { error = string.format("%s function in Node has wrong number of arguments: %d, was expecting %d\n",
                                   "cc.Node:getPosition", argc, 0) }
  end
  local x, y = node:getPositionX(), node:getPositionY()
  return { results = 2, check = function(r) t.check(r[1] == x and r[2] == y, "the node's position") end }
end

-- setContentSize and setAnchorPoint: a table with the fields named, or two numbers.
local function size_like(name, fx, fy, getter)
  return function(kinds, values)
    local argc = #kinds
    if argc ~= 1 and argc ~= 2 then return { error = string.format(M2, name, argc, 1) } end
    local before = node[getter](node)
    local want
    if argc == 1 and type(values[1]) == "table" then
      want = { field(values[1][fx]), field(values[1][fy]) }
    elseif argc == 2 and numeric(kinds[1]) and numeric(kinds[2]) then
      want = { tonumber(values[1]), tonumber(values[2]) }
    end
    if not want then
      return { results = 0, check = function()
        local now = node[getter](node)
        t.check(now[fx] == before[fx] and now[fy] == before[fy], "unchanged")
      end }
    end
    return { results = 1, check = function(r)
      t.check(r[1] == node, "answers the node")
      local now = node[getter](node)
      t.check(t.near(now[fx], want[1], 1e-3 * math.abs(want[1]) + 1e-4) and
              t.near(now[fy], want[2], 1e-3 * math.abs(want[2]) + 1e-4),
              string.format("set to %s, %s: got %s, %s", want[1], want[2], now[fx], now[fy]))
    end }
  end
end
entries["cc.Node:setContentSize"] = size_like("cc.Node:setContentSize", "width", "height", "getContentSize")
entries["cc.Node:setAnchorPoint"] = size_like("cc.Node:setAnchorPoint", "x", "y", "getAnchorPoint")

entries["cc.Node:setAdditionalTransform"] = function(kinds)
  local ok = #kinds == 1 and (kinds[1] == "affine" or kinds[1] == "matrix")
  if not ok then return { error = string.format(M2, "cc.Node:setAdditionalTransform", #kinds, 1) } end
  return { results = 1, check = function(r) t.check(r[1] == node, "answers the node") end }
end

entries["cc.Node:setRotationQuat"] = function(kinds, values)
  if #kinds ~= 1 or type(values[1]) ~= "table" then
    return { error = string.format(M2, "cc.Node:setRotationQuat", #kinds, 1) }
  end
  return { results = 1, check = function(r) t.check(r[1] == node, "answers the node") end }
end

entries["cc.Node:enumerateChildren"] = function(kinds)
  if #kinds ~= 2 then return { error = string.format(M2, "enumerateChildren", #kinds, 2) } end
  return { results = 1, check = function(r) t.check(r[1] == node, "answers the node") end }
end

local function none_after(name, expected, format)
  return function(kinds)
    if #kinds ~= expected then return { error = string.format(format or M1, name, #kinds, expected) } end
    return { results = 0 }
  end
end
entries["cc.Node:registerScriptHandler"] = none_after("cc.Node:registerScriptHandler", 1)
entries["cc.Node:unregisterScriptHandler"] = none_after("cc.Node:unregisterScriptHandler", 0)
entries["cc.Node:scheduleUpdateWithPriorityLua"] = none_after("cc.Node:scheduleUpdateWithPriorityLua", 2)
entries["cc.Node:unscheduleUpdate"] = none_after("cc.Node:unscheduleUpdate", 0)

entries["cc.Node:setPhysicsBody"] = function(kinds)
  if #kinds ~= 1 then return { error = string.format(M2, "cc.Node:setPhysicsBody", #kinds, 1) } end
  if kinds[1] ~= "nil" then return { error = "invalid arguments in function 'lua_cocos2dx_Node_setPhysicsBody'" } end
  return { results = 1, check = function(r)
    t.check(r[1] == node and node:getPhysicsBody() == nil, "no body, the node answered")
  end }
end

-- The variable action lists: the actions among the arguments (or among the elements of one table
-- argument), in order; the result's duration tells which were taken.
local function action_list(name, type_name, combine)
  return function(kinds, values)
    local argc = #kinds
    if argc == 0 then return { error = string.format(M1, name, 0, 1) } end
    local list = {}
    if argc == 1 and type(values[1]) == "table" then
      for i = 1, #values[1] do list[i] = values[1][i] end
    else
      for i = 1, argc do list[i] = values[i] end
    end
    local taken = {}
    for i = 1, table.maxn(list) do
      local v = list[i]
      if type(v) == "userdata" and tolua.type(v) == "cc.DelayTime" then taken[#taken + 1] = v:getDuration() end
    end
    if #taken == 0 then
      return { results = 1, check = function(r) t.check(r[1] == nil, "nil for no actions") end }
    end
    local want = taken[1]
    for i = 2, #taken do want = combine(want, taken[i]) end
    return { results = 1, check = function(r)
      t.equal(tolua.type(r[1]), type_name, "result type")
      t.check(t.near(r[1]:getDuration(), want), "duration " .. want .. ", got " .. r[1]:getDuration())
    end }
  end
end
entries["cc.Sequence:create"] = action_list("cc.Sequence:create", "cc.Sequence", function(a, b) return a + b end)
entries["cc.Spawn:create"] = action_list("cc.Spawn:create", "cc.Spawn", math.max)

entries["cc.CallFunc:create"] = function(kinds)
  if #kinds ~= 1 and #kinds ~= 2 then return { error = string.format(M1, "cc.CallFunc:create", #kinds, 1) } end
  return { results = 1, check = function(r) t.equal(tolua.type(r[1]), "cc.CallFunc", "result type") end }
end

local function made(type_name, ...)
  local counts = {}
  for _, c in ipairs({ ... }) do counts[c] = true end
  return function(name, expected)
    return function(kinds)
      if not counts[#kinds] then return { error = string.format(M1, name, #kinds, expected) } end
      return { results = 1, check = function(r) t.equal(tolua.type(r[1]), type_name, "result type") end }
    end
  end
end
entries["cc.MenuItemImage:create"] = made("cc.MenuItemImage", 0, 2, 3)("cc.MenuItemImage:create", 0)
entries["cc.MenuItemLabel:create"] = made("cc.MenuItemLabel", 1)("cc.MenuItemLabel:create", 1)
entries["cc.MenuItemFont:create"] = made("cc.MenuItemFont", 1)("cc.MenuItemFont:create", 1)
entries["cc.MenuItemSprite:create"] = made("cc.MenuItemSprite", 2, 3)("cc.MenuItemSprite:create", 3)
entries["cc.LayerMultiplex:create"] = made("cc.LayerMultiplex", 1, 2, 3, 4)("cc.LayerMultiplex:create", 1)

entries["cc.Menu:create"] = function(kinds)
  return { results = 1, check = function(r)
    t.equal(tolua.type(r[1]), "cc.Menu", "result type")
    t.equal(r[1]:getChildrenCount(), 0, "no items among the arguments")
  end }
end

local function align(name)
  return function(kinds)
    if #kinds == 0 then
      return { error = string.format("'%s' has wrong number of arguments in tolua_cocos2dx_Menu_%s: %d, was expecting %d\n",
                                     name, name, 0, 1) }
    end
    return { results = 0 }
  end
end
entries["cc.Menu:alignItemsInRows"] = align("alignItemsInRows")
entries["cc.Menu:alignItemsInColumns"] = align("alignItemsInColumns")

-- The blend entries: two numbers set the factors (32-bit truncation, read back unsigned) and
-- answer nothing; any other count goes to the table form, which answers self.
local function int32(v)
  v = tonumber(v)
  if v ~= v or v >= 2 ^ 31 or v < -2 ^ 31 then v = -2 ^ 31 end
  v = v >= 0 and math.floor(v) or math.ceil(v)
  return v % 2 ^ 32
end
local sprite = cc.Sprite:create()
sprite:retain()
entries["cc.Sprite:setBlendFunc"] = function(kinds, values)
  local argc = #kinds
  local before = sprite:getBlendFunc()
  local function unchanged()
    local now = sprite:getBlendFunc()
    t.check(now.src == before.src and now.dst == before.dst, "blend function unchanged")
  end
  if argc == 2 then
    if not (numeric(kinds[1]) and numeric(kinds[2])) then return { results = 0, check = unchanged } end
    local src, dst = int32(values[1]), int32(values[2])
    return { results = 0, check = function()
      local now = sprite:getBlendFunc()
      t.check(now.src == src and now.dst == dst, string.format("blend %s %s, got %s %s", src, dst, now.src, now.dst))
    end }
  end
  if argc ~= 1 then return { error = string.format(M2, "cc.Sprite:setBlendFunc", argc, 1) } end
  if type(values[1]) ~= "table" then return { error = "invalid arguments in function 'lua_cocos2dx_Sprite_setBlendFunc'" } end
  return { results = 1, check = function(r) t.check(r[1] == sprite, "answers the sprite") end }
end

-- ---- calling an entry

local statics = {
  ["cc.Sequence"] = true, ["cc.Spawn"] = true, ["cc.CallFunc"] = true, ["cc.MenuItemImage"] = true,
  ["cc.MenuItemLabel"] = true, ["cc.MenuItemFont"] = true, ["cc.MenuItemSprite"] = true,
  ["cc.Menu:create"] = true, ["cc.LayerMultiplex"] = true,
}
local menu = cc.Menu:create(cc.MenuItemFont:create("a"), cc.MenuItemFont:create("b"))
menu:retain()

local function call(name, values)
  local class, method = name:match("^(.-):(.*)$")
  local short = class:match("^cc%.(.*)$")
  local self
  if statics[class] or statics[name] then
    self = cc[short]
  elseif class == "cc.Node" then
    self = node
  elseif class == "cc.Sprite" then
    self = sprite
  else
    self = menu
  end
  return pcall(function() return pack(self[method](self, unpack(values, 1, values.n))) end)
end

-- The entries in name order; each seed calls three of them. (What menus and multiplexes take
-- from real items and layers is checked on its own below.)
local names = {}
for name in pairs(entries) do names[#names + 1] = name end
table.sort(names)

local function run_seed(seed)
  local g = seeded.generator(seed * 7919 + 13)
  for _ = 1, 3 do
    local name = g.pick(names)
    local kinds, values = arguments(g)
    local want = entries[name](kinds, values)
    local ok, got = call(name, values)
    local where = string.format("seed %d: %s%s", seed, name, describe(kinds))
    if want.error then
      t.check(not ok, where .. ": no error, expected " .. string.format("%q", want.error))
      -- The text follows the script position the error is raised at.
      got = tostring(got):gsub("^[^\n]-:%d+: ", "", 1)
      t.equal(got, want.error, where)
    else
      t.check(ok, where .. ": raised " .. tostring(got))
      t.equal(got.n, want.results, where .. ": number of results")
      if want.check then
        local fine, err = pcall(want.check, got)
        t.check(fine, where .. ": " .. tostring(err))
      end
    end
    node:unscheduleUpdate()
    node:unregisterScriptHandler()
  end
end

-- Every object the calls make is let go: what the engine caches on first use (fonts, the white
-- texture) is made before counting.
local function settle()
  for _ = 1, 2 do
    collectgarbage()
    collectgarbage()
    director:mainLoop()
  end
end
cc.MenuItemFont:create("warm")
cc.MenuItemLabel:create(cc.Label:create())
cc.MenuItemSprite:create(cc.Sprite:create(), cc.Sprite:create())
settle()
local live_before = luarun.liveObjects()

t.run({
  { "seeded argument lists", function()
    for seed = 1, SEEDS do run_seed(seed) end
  end },

  { "menus and multiplexes take the items and layers among their arguments", function()
    for seed = 1, 60 do
      local g = seeded.generator(seed + 500)
      local args, items, layers = { n = g.int(1, 6) }, 0, 0
      for i = 1, args.n do
        local pick = g.pick({ "item", "layer", "nil", "number", "node" })
        if pick == "item" then args[i] = cc.MenuItemFont:create("i" .. i); items = items + 1
        elseif pick == "layer" then args[i] = cc.Layer:create(); layers = layers + 1
        elseif pick == "number" then args[i] = g.int(1, 9)
        elseif pick == "node" then args[i] = cc.Node:create() end
      end
      local m = cc.Menu:create(unpack(args, 1, args.n))
      t.equal(m:getChildrenCount(), items, "seed " .. seed .. ": items of the menu")
      local toggle = cc.MenuItemToggle:create(unpack(args, 1, args.n))
      t.equal(tolua.type(toggle), "cc.MenuItemToggle", "toggle type")
      if args[1] and tolua.type(args[1]) == "cc.MenuItemFont" then
        t.check(toggle:getSelectedItem() == args[1], "seed " .. seed .. ": the first item is selected")
      end
      local mux = cc.LayerMultiplex:create(unpack(args, 1, args.n))
      t.equal(tolua.type(mux), "cc.LayerMultiplex", "multiplex type")
    end
    t.fails_exactly("error in tolua_cocos2dx_LayerMultiplex_create \n", cc.LayerMultiplex.create,
                    cc.LayerMultiplex, cc.Layer:create(), io.stdout)
    t.fails_exactly("create wrong number of arguments: -1, was expecting 0\n", cc.Menu.create)
  end },

  { "enumeration stops where the handler answers true or a whole number other than 0", function()
    local parent = cc.Node:create()
    for i = 1, 5 do
      local c = cc.Node:create()
      c:setName(i % 2 == 1 and "k" or "other")
      c:setTag(i)
      parent:addChild(c)
    end
    -- The answer of the second call, and the tags seen: the integer value of a number counts.
    for _, case in ipairs({ { nil, "1,3,5" }, { true, "1,3" }, { false, "1,3,5" }, { 0, "1,3,5" },
                            { 1, "1,3" }, { -1, "1,3" }, { 0.5, "1,3,5" }, { "2", "1,3" },
                            { "x", "1,3,5" }, { {}, "1,3,5" } }) do
      local seen, arity = {}, {}
      local answer = parent:enumerateChildren("k", function(...)
        local c = ...
        arity[#arity + 1] = select("#", ...)
        seen[#seen + 1] = c:getTag()
        if #seen == 2 then return case[1] end
      end)
      t.check(answer == parent, "answers the node")
      t.equal(table.concat(seen, ","), case[2], "answering " .. tostring(case[1]))
      t.equal(table.concat(arity, ","), string.rep("1", #seen, ","), "one argument each")
    end
  end },

  { "call-function actions pass the target, and a table given with them", function()
    local shared = {}
    for _, extra in ipairs({ { "none" }, { "nil", nil }, { "number", 5 }, { "string", "s" },
                             { "false", false }, { "table", shared }, { "node", cc.Node:create() },
                             { "function", print } }) do
      local got
      local handler = function(...) got = pack(...) end
      local action = extra[1] == "none" and cc.CallFunc:create(handler) or cc.CallFunc:create(handler, extra[2])
      local target = cc.Node:create()
      target:runAction(action)
      target:runAction(action:clone())
      got = nil
      action:execute()
      target:stopAllActions() -- the actions wait for the target to run, holding it
      local wants_table = extra[1] == "table"
      t.equal(got.n, wants_table and 2 or 1, extra[1] .. ": arguments")
      t.check(got[1] == target and (not wants_table or got[2] == shared), extra[1] .. ": the target and the table")
    end
  end },

  { "the tap function gets the tag, then the item", function()
    local item = cc.MenuItemFont:create("tap")
    item:setTag(-3)
    local got = {}
    item:registerScriptTapHandler(function(...) got[#got + 1] = pack(...) end)
    item:activate()
    item:unregisterScriptTapHandler()
    item:activate()
    t.equal(#got, 1, "calls")
    t.check(got[1].n == 2 and got[1][1] == -3 and got[1][2] == item, "tag and item")
  end },

  { "physics bodies and worlds", function()
    local physics = cc.Scene:createWithPhysics()
    t.equal(tolua.type(physics), "cc.Scene", "scene type")
    t.equal(tolua.type(physics:getPhysicsWorld()), "cc.PhysicsWorld", "world type")
    t.check(physics:getPhysicsWorld() == physics:getPhysicsWorld(), "one box for the world")
    t.check(cc.Scene:create():getPhysicsWorld() == nil, "no world without physics")
    local n = cc.Node:create()
    local body = cc.PhysicsBody:createCircle(5)
    t.check(n:setPhysicsBody(body) == n and n:getPhysicsBody() == body, "the body set")
    t.check(n:setPhysicsBody(nil) == n and n:getPhysicsBody() == nil, "the body removed")
  end },

  { "additional transforms in both forms", function()
    local n = cc.Node:create()
    n:setAdditionalTransform({ a = 1, b = 0, c = 0, d = 1, tx = 5, ty = 6 })
    local m = n:getNodeToParentTransform()
    t.check(m[13] == 5 and m[14] == 6, "affine translation")
    n:setAdditionalTransform({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 0, 1 })
    m = n:getNodeToParentTransform()
    t.check(m[13] == 7 and m[14] == 8, "matrix translation")
  end },

  { "column and row counts given as numbers, numeric texts, booleans or fractions", function()
    local function layout(method, ...)
      local items = {}
      for i = 1, 3 do items[i] = cc.MenuItemFont:create("item" .. i) end
      local m = cc.Menu:create(unpack(items))
      t.equal(select("#", m[method](m, ...)), 0, method .. " answers nothing")
      local out = {}
      for i = 1, 3 do out[i] = items[i]:getPositionX() .. "," .. items[i]:getPositionY() end
      return table.concat(out, " ")
    end
    for _, method in ipairs({ "alignItemsInColumns", "alignItemsInRows" }) do
      local want = layout(method, 2, 1)
      t.check(want ~= layout(method, 1, 2), method .. ": the counts matter")
      for _, args in ipairs({ { 2, nil, 1, n = 3 }, { "2", true, n = 2 }, { 2.9, 1.2, n = 2 },
                              { print, 2, 1, n = 3 } }) do
        t.equal(layout(method, unpack(args, 1, args.n)), want, method .. " with " .. t.describe(args))
      end
    end
  end },

  { "the functions of an object are let go with it", function()
    local held = setmetatable({}, { __mode = "k" })
    do
      local f = {}
      for i = 1, 5 do f[i] = function() end; held[f[i]] = i end
      local extra = {}
      held[extra] = "extra"
      cc.Node:create():registerScriptHandler(f[1])
      cc.MenuItemFont:create("x"):registerScriptTapHandler(f[2])
      local action = cc.CallFunc:create(f[3], extra)
      action:clone()
      cc.Node:create():scheduleUpdateWithPriorityLua(f[4], 0)
      local with_children = cc.Node:create()
      with_children:addChild(cc.Node:create())
      with_children:enumerateChildren("//.*", f[5])
    end
    settle()
    t.equal(next(held), nil, "a function or value still held")
  end },

  { "getPosition ignores its placeholders", function()
    local n = cc.Node:create()
    n:setPosition(3.5, -4)
    local r = pack(n:getPosition(5, 6))
    t.check(r.n == 2 and r[1] == 3.5 and r[2] == -4, "the node's position, not the placeholders")
  end },
})

settle()
t.equal(luarun.liveObjects(), live_before, "objects alive after the calls")

-- ---- over frames: scheduler entries, updates, life-cycle and tap handlers, enumeration

local scheduler = director:getScheduler()
local weak = setmetatable({}, { __mode = "k" })
local function held(tag)
  collectgarbage()
  collectgarbage()
  for _, v in pairs(weak) do if v == tag then return true end end
  return false
end

local FRAMES = 40
local DT = director:getAnimationInterval()
local g = seeded.generator(2718)

-- Scheduler entries: an entry of interval i fires on the first frame whose elapsed time since the
-- last firing reaches i (every frame for 0), with that elapsed time; a paused one never fires.
local plans, calls = {}, {}
for k = 1, 12 do
  local plan = { interval = g.pick({ 0, 0, DT * 2, DT * 3, DT * 3.5, 1 }), paused = g.chance(0.2),
                 stop = g.int(3, FRAMES + 5), tag = "entry" .. k }
  calls[k] = {}
  local f = function(dt) calls[k][#calls[k] + 1] = { frame = t.frame(), dt = dt } end
  weak[f] = plan.tag
  plan.id = scheduler:scheduleScriptFunc(f, plan.interval, plan.paused)
  t.equal(type(plan.id), "number", "an entry id")
  plans[k] = plan
end

-- Per-frame updates, replaced and stopped on seeded frames; node handlers on a node that enters
-- and leaves the scene.
local updated = cc.Node:create()
scene:addChild(updated)
local update_log, update_tag = {}, 0
local function new_update()
  update_tag = update_tag + 1
  local tag = "update" .. update_tag
  local f = function(dt) update_log[#update_log + 1] = { frame = t.frame(), tag = tag, dt = dt } end
  weak[f] = tag
  updated:scheduleUpdateWithPriorityLua(f, g.int(-3, 3))
  return tag
end
local current_update = new_update()
local stopped_updates = {}

local life = cc.Node:create()
life:retain()
local life_events = {}
local life_handler = function(event) life_events[#life_events + 1] = event end
weak[life_handler] = "life"
life:registerScriptHandler(life_handler)
life_handler = nil

-- An animation of four frames two frame times apart: the frame index steps through them.
local animation = cc.Animation:create()
for _ = 1, 4 do animation:addSpriteFrameWithTexture(cc.Texture2D:new(), { x = 0, y = 0, width = 1, height = 1 }) end
animation:setDelayPerUnit(DT * 2)
local animate = cc.Animate:create(animation)
animate:retain()
local animated = cc.Sprite:create()
scene:addChild(animated)
animated:runAction(animate)
local frame_indexes = {}

local first_frame = t.frame()
t.every_frame(function(frame)
  local n = frame - first_frame + 1
  frame_indexes[#frame_indexes + 1] = animate:getCurrentFrameIndex()
  for _, plan in ipairs(plans) do
    if plan.stop == n then scheduler:unscheduleScriptEntry(plan.id) end
  end
  if n % 7 == 3 then
    t.later(#update_log > 0 and update_log[#update_log].tag == current_update, "frame " .. n .. ": the current update ran")
    stopped_updates[#stopped_updates + 1] = current_update
    if g.chance(0.5) then
      current_update = new_update()
    else
      updated:unscheduleUpdate()
      current_update = nil
    end
  elseif n % 7 == 5 and not current_update then
    current_update = new_update()
  end
  if n == 4 then scene:addChild(life) end
  if n == 6 then life:removeFromParent() end
  if n >= FRAMES then
    for _, plan in ipairs(plans) do plan.held = held(plan.tag) end
    t.done()
  end
end)

t.at_close(function()
  -- scheduler entries against the model
  for k, plan in ipairs(plans) do
    local expected, elapsed = {}, 0
    if not plan.paused then
      -- the first frame's update only starts the entry's clock
      for n = 2, math.min(FRAMES, plan.stop - 1) do
        elapsed = elapsed + DT
        if plan.interval == 0 or elapsed >= plan.interval - 1e-6 then
          expected[#expected + 1] = elapsed
          elapsed = 0
        end
      end
    end
    local got = calls[k]
    local what = string.format("entry %d (interval %s, paused %s, stopped on frame %d)", k, plan.interval,
                               tostring(plan.paused), plan.stop)
    t.equal(#got, #expected, what .. ": calls")
    for i = 1, #got do
      t.check(t.near(got[i].dt, expected[i], 1e-5), what .. ": call " .. i .. " elapsed " .. got[i].dt)
    end
    t.equal(plan.held, plan.stop > FRAMES, what .. ": its function held on the last frame")
  end
  for _, tag in ipairs(stopped_updates) do t.check(not held(tag), tag .. " let go once replaced or stopped") end
  for _, entry in ipairs(update_log) do t.check(t.near(entry.dt, DT, 1e-6), "update frame time") end
  -- The first step of an action starts its time: frame k shows from the step at 2k frame times
  -- (sampled from the second frame on, as the sampling function's first update only starts it).
  t.equal(table.concat(frame_indexes, ",", 1, 10), "0,1,1,2,2,3,3,3,3,3", "animation frame indexes")
  animate:release()
  t.equal(table.concat(life_events, " "), "enter enterTransitionFinish exitTransitionStart exit cleanup",
          "life-cycle events")
  t.check(held("life"), "the life-cycle handler held while registered")
  life:unregisterScriptHandler()
  t.check(not held("life"), "the life-cycle handler let go once unregistered")
  life:release()
end)
