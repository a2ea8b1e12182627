-- Seeded sequences of what scripts do with class tables and boxes, checked against a plain model of
-- the class events: assignments to class tables (seen by the class and its subclasses, the value
-- they replaced kept for getcfunction, the first one only), fields stored in peers and shadowing
-- class entries for one object only, peers set, replaced and dropped (an ordinary read of the peer,
-- so the peer's own metatable applies), reads of class tables and boxes, equality, operators and
-- calls of class tables.
local t = require("harness")
local seeded = require("seeded")

local CLASSES = { "cc.Ref", "cc.Node", "cc.Sprite", "cc.Layer" }
local PARENT = { ["cc.Node"] = "cc.Ref", ["cc.Sprite"] = "cc.Node", ["cc.Layer"] = "cc.Node" }
local KEYS = { "f1", "f2", "f3", "getTag", "create" }
local SEEDS, STEPS = 400, 30

local function class_table(name) return cc[name:sub(4)] end

-- The model: each class's own entries and saved entries for KEYS, and each object's peer.
local raw, backup = {}, {}
for _, name in ipairs(CLASSES) do
  local mt = getmetatable(class_table(name))
  raw[name], backup[name] = {}, {}
  for _, key in ipairs(KEYS) do raw[name][key] = rawget(mt, key) end
end

local function lookup(class, key)
  while class do
    if raw[class][key] ~= nil then return raw[class][key] end
    class = PARENT[class]
  end
  return nil
end

local function saved(class, key)
  while class do
    if backup[class][key] ~= nil then return backup[class][key] end
    class = PARENT[class]
  end
  return nil
end

local function assign(class, key, value)
  local c = class
  while c do
    if backup[c][key] ~= nil then break end
    if raw[c][key] ~= nil then
      backup[c][key] = raw[c][key]
      break
    end
    c = PARENT[c]
  end
  raw[class][key] = value
end

local objects = {}  -- { box, class, peer (a table or nil) }
local function new_object(class)
  local o = { box = class_table(class):create(), class = class }
  o.box:retain()
  t.at_close(function() o.box:release() end)
  objects[#objects + 1] = o
  return o
end
for _, class in ipairs({ "cc.Node", "cc.Sprite", "cc.Layer" }) do new_object(class) end

local function read(o, key)
  if o.peer then
    local value = o.peer[key]
    if value ~= nil then return value end
  end
  return lookup(o.class, key)
end

local made = 0
local function new_value(g)
  made = made + 1
  if g.chance(0.2) then return nil end
  local id = made
  return g.chance(0.5) and function() return id end or { id = id }
end

local function show(v)
  if type(v) == "table" and v.id then return "value " .. v.id end
  if type(v) == "function" then
    local ok, id = pcall(v)
    if ok and type(id) == "number" then return "function " .. id end
  end
  return tostring(v)
end

local function check(got, expected, where)
  if got ~= expected then
    error(string.format("%s: got %s, expected %s", where, show(got), show(expected)), 2)
  end
end

for seed = 1, SEEDS do
  local g = seeded.generator(seed * 7919 + 17)
  for step = 1, STEPS do
    local where = function(what) return string.format("seed %d step %d: %s", seed, step, what) end
    local op = g.int(1, 10)
    local key = g.pick(KEYS)
    local class = g.pick(CLASSES)
    local o = g.pick(objects)
    if op == 1 and key ~= "create" then  -- the constructors stay in place for new objects
      local value = new_value(g)
      class_table(class)[key] = value
      assign(class, key, value)
    elseif op == 2 then
      local value = new_value(g)
      o.box[key] = value
      if not o.peer then o.peer = tolua.getpeer(o.box) t.check(o.peer, where("no peer made")) end
      o.peer[key] = value
    elseif op == 3 then
      local peer
      if g.chance(0.3) then
        peer = nil
      else
        peer = {}
        if g.chance(0.5) then
          setmetatable(peer, { __index = { [g.pick(KEYS)] = new_value(g) } })
        end
      end
      tolua.setpeer(o.box, peer)
      o.peer = peer
    elseif op == 4 then
      check(o.box[key], read(o, key), where(o.class .. " object reads " .. key))
    elseif op == 5 then
      check(class_table(class)[key], lookup(class, key), where(class .. " reads " .. key))
    elseif op == 6 then
      local subject = g.chance(0.5) and o.box or class_table(class)
      local expected = saved(subject == o.box and o.class or class, key)
      local results = { n = select("#", tolua.getcfunction(subject, key)),
                        tolua.getcfunction(subject, key) }
      check(results[1], expected, where("getcfunction of " .. key))
      check(results.n, expected == nil and 0 or 1, where("getcfunction results"))
    elseif op == 7 then
      check(tolua.getpeer(o.box), o.peer, where("peer"))
    elseif op == 8 then
      local other = g.pick(objects)
      check(o.box == other.box, o == other, where("equality"))
      check(rawequal(o.box, other.box), o == other, where("one box"))
    elseif op == 9 then
      local other = g.pick(objects)
      local operator = g.pick({ function(a, b) return a + b end, function(a, b) return a - b end,
                                function(a, b) return a * b end, function(a, b) return a / b end,
                                function(a, b) return a < b end, function(a, b) return a <= b end })
      local ok, err = pcall(operator, o.box, other.box)
      check(ok, false, where("operator"))
      check(err:gsub("^[^:]*:%d+: ", ""), "Attempt to perform operation on an invalid operand",
            where("operator error"))
    elseif op == 10 then
      local ok, err = pcall(class_table(class))
      check(ok, false, where("call"))
      check(err:gsub("^[^:]*:%d+: ", ""), "Attempt to call a non-callable object.",
            where("call error"))
      if g.chance(0.3) then new_object(g.pick({ "cc.Node", "cc.Sprite", "cc.Layer" })) end
    end
  end
end
