-- Seeded changes to the accessor entries of class metatables (".get", ".set", ".geti", ".seti",
-- native and script functions, array tables) and to raw class entries and peers, with reads and
-- writes of objects and class tables checked against a plain model of the member lookup: the peer
-- first, then up the class chain a getter for number keys (numeric strings included) and for
-- other keys the raw entry, then a native getter or an array table; writes through the first
-- setter up the chain (a number key asks the first metatable only), else into the peer.
local t = require("harness")
local seeded = require("seeded")

local CLASSES = { "cc.Ref", "cc.Node", "cc.Sprite", "cc.Layer" }
local KEYS = { "p1", "p2", "p3", 1, 2, "3", "0x4" }
local SEEDS, STEPS = 400, 30

local function class_table(name) return cc[name:sub(4)] end
local function mt_of(name) return getmetatable(class_table(name)) end

local calls = {}  -- what script accessors were called with
local function lua_getter(o, k) calls[#calls + 1] = "get" return "lua getter" end
local function lua_setter(...) calls[#calls + 1] = select("#", ...) end
local GETTERS = { type, tolua.type, rawequal, tostring, lua_getter }
local SETTERS = { tolua.setpeer, print, lua_setter }
local function native(f) return type(f) == "function" and pcall(string.dump, f) == false end

local objects = {}
for _, name in ipairs({ "cc.Node", "cc.Sprite", "cc.Layer" }) do
  local box = class_table(name):create()
  box:retain()
  t.at_close(function() box:release() end)
  objects[#objects + 1] = box
end

local function is_number_key(k)
  return type(k) == "number" or (type(k) == "string" and tonumber(k) ~= nil)
end

-- The model's read of a member: a packed result { ok, value } or a proxy description.
local function model_read(box, key)
  local peer = tolua.getpeer(box)
  if peer then
    local v = peer[key]
    if v ~= nil then return { true, v } end
  end
  local mt = getmetatable(box)
  while mt do
    if is_number_key(key) then
      local geti = rawget(mt, ".geti")
      if type(geti) == "function" then return { pcall(geti, box, key) } end
    else
      local v = rawget(mt, key)
      if v ~= nil then return { true, v } end
      local get = rawget(mt, ".get")
      local g = type(get) == "table" and rawget(get, key)
      if native(g) then return { pcall(g, box, key) } end
      if type(g) == "table" then return { true, "proxy", g } end
    end
    mt = getmetatable(mt)
  end
  return { true, nil }
end

local function model_class_read(class, key)
  local mt = mt_of(class)
  while mt do
    local v = rawget(mt, key)
    if v ~= nil then return { true, v } end
    local get = rawget(mt, ".get")
    local g = type(get) == "table" and rawget(get, key)
    if native(g) then return { pcall(g) } end
    if type(g) == "table" then return { true, g } end
    mt = getmetatable(mt)
  end
  return { true, nil }
end

-- What an object write does: "seti", "set" (with the setter) or "peer".
local function model_write(box, key)
  local mt = getmetatable(box)
  while mt do
    if type(key) == "number" then
      local seti = rawget(mt, ".seti")
      if type(seti) == "function" then return "seti", seti end
      break
    end
    local set = rawget(mt, ".set")
    local s = type(set) == "table" and rawget(set, key)
    if native(s) then return "set", s end
    mt = getmetatable(mt)
  end
  return "peer"
end

local function accessor_table(mt, name)
  local tbl = rawget(mt, name)
  if not tbl then
    tbl = {}
    rawset(mt, name, tbl)
  end
  return tbl
end

local function message(err) return (tostring(err):gsub("^[^:]*:%d+: ", "")) end
local function show(v) return type(v) == "string" and string.format("%q", v) or tostring(v) end

for seed = 1, SEEDS do
  local g = seeded.generator(seed * 4099 + 5)
  for step = 1, STEPS do
    local where = function(what) return string.format("seed %d step %d: %s", seed, step, what) end
    local class = g.pick(CLASSES)
    local mt = mt_of(class)
    local key = g.pick(KEYS)
    local box = g.pick(objects)
    local op = g.int(1, 9)
    if op == 1 and type(key) == "string" then
      local choice = g.int(1, #GETTERS + 2)
      local getter = GETTERS[choice]
      if choice == #GETTERS + 1 then getter = setmetatable({}, { __index = type }) end
      accessor_table(mt, ".get")[key] = getter
    elseif op == 2 and type(key) == "string" then
      accessor_table(mt, ".set")[key] = SETTERS[g.int(1, #SETTERS + 1)]
    elseif op == 3 then
      rawset(mt, g.chance(0.5) and ".geti" or ".seti", g.chance(0.3) and nil
        or (g.chance(0.5) and GETTERS[g.int(1, #GETTERS)] or lua_setter))
    elseif op == 4 then
      local peer = nil
      if g.chance(0.6) then
        peer = g.chance(0.5) and {}
          or setmetatable({}, { __index = { p2 = "peer default", [1] = "one" } })
      end
      tolua.setpeer(box, peer)
    elseif op == 5 then
      local expected = model_read(box, key)
      calls = {}
      local got = { pcall(function() return box[key] end) }
      local what = where(tolua.type(box) .. " reads " .. show(key))
      t.equal(got[1], expected[1], what .. " ok")
      if expected[2] == "proxy" then
        local proxy = got[2]
        t.check(type(proxy) == "table" and getmetatable(proxy) == expected[3], what .. " proxy")
        t.equal(type(rawget(proxy, ".self")), "userdata", what .. " proxy address")
        t.equal(tolua.getpeer(box)[key], proxy, what .. " proxy kept in the peer")
        t.equal(box[key], proxy, what .. " proxy found again")
      elseif expected[1] then
        t.equal(got[2], expected[2], what)
      else
        t.equal(message(got[2]), message(expected[2]), what .. " error")
      end
    elseif op == 6 then
      local expected = model_class_read(class, key)
      local got = { pcall(function() return class_table(class)[key] end) }
      local what = where(class .. " class reads " .. show(key))
      t.equal(got[1], expected[1], what .. " ok")
      if expected[1] then
        t.equal(got[2], expected[2], what)
      else
        t.equal(message(got[2]), message(expected[2]), what .. " error")
      end
    elseif op == 7 then
      local value = g.chance(0.5) and {} or ("v" .. seed .. "." .. step)
      local kind, setter = model_write(box, key)
      calls = {}
      local ok, err = pcall(function() box[key] = value end)
      local what = where(tolua.type(box) .. " writes " .. show(key) .. " (" .. kind .. ")")
      if kind == "peer" then
        t.check(ok, what .. ": " .. tostring(err))
        t.equal(rawget(tolua.getpeer(box), key), value, what)
      elseif setter == lua_setter then
        t.check(ok, what .. ": " .. tostring(err))
        t.equal(calls[1], kind == "seti" and 3 or 2, what .. " setter arguments")
      elseif setter == tolua.setpeer then
        t.equal(ok, type(value) == "table", what .. " ok")
        if ok then t.equal(tolua.getpeer(box), value, what .. " setter ran") end
      else
        t.check(ok, what .. ": " .. tostring(err))
        t.check(rawget(tolua.getpeer(box) or {}, key) ~= value, what .. " not kept in the peer")
      end
    elseif op == 8 and type(key) == "string" and not is_number_key(key) then
      rawset(mt, key, g.chance(0.3) and nil or ("raw " .. class .. step))
    elseif op == 9 and type(key) == "string" and not is_number_key(key) then
      -- a class-table write without a setter stores the value in the class
      local set = rawget(mt, ".set")
      local s = type(set) == "table" and rawget(set, key)
      local value = "assigned " .. seed .. "." .. step
      local ok = pcall(function() class_table(class)[key] = value end)
      if native(s) then
        t.check(rawget(mt, key) ~= value, where("class setter took " .. key))
      else
        t.check(ok, where("class write " .. key))
        t.equal(rawget(mt, key), value, where("class write " .. key))
      end
    end
  end
end
