-- Seeded random calls of ccs.ComAttribute's setters and getters against a model of its table of
-- typed attributes: keys read as texts (nil the empty key, numbers their text), integers cut
-- toward zero (past the int range the smallest int), numbers kept in single precision, booleans
-- and texts as given; a getter answers its default (read the same way) for a key not set, and
-- the stored value converted for another type (an integer or a boolean as a number, a number cut
-- to an integer, numbers and texts other than "0" and "false" true, integers and booleans as
-- texts). Arguments that do not read, and wrong counts, raise their texts and change nothing.
-- A failure names its seed and step.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")

local function single(x) return tonumber(ffi.new("float", x)) end
local INT_MIN = -2147483648

-- Keys as a script may give them, with the key they read as.
local KEYS = { { "hp", "hp" }, { "speed", "speed" }, { "", "" }, { nil, "" }, { 7, "7" },
               { "7", "7" }, { 1.5, "1.5" }, { "name", "name" } }
-- Values each setter may be given, with what it stores.
local function int_of(v)
  if type(v) == "string" then v = tonumber(v) end
  if v ~= v or v <= -2147483649 or v >= 2147483648 then return INT_MIN end
  return v >= 0 and math.floor(v) or math.ceil(v)
end
local INTS = { 0, 1, -1, 42, 3.7, -3.7, 2147483647, -2147483648, 2147483648, -2147483649, 1e300,
               "12", "-5.5", "  9" }
local FLOATS = { 0, 0.5, -2.25, 0.1, 1 / 3, 1e39, -1e39, 123456789, "2.5", 7 }
local BOOLS = { true, false, nil }
local TEXTS = { "hero", "12", "-3", "0", "false", "true", "2.5", 5, nil }

local function stored(kind, v)
  if kind == "int" then return int_of(v) end
  if kind == "float" then return single(tonumber(v)) end
  if kind == "bool" then return v == true end
  if v == nil then return "" end
  return tostring(v)
end

-- What each getter answers for a stored value; nil where the model does not say.
local function read(getter, kind, v)
  if getter == "getInt" then
    if kind == "int" then return v end
    if kind == "float" then return int_of(v) end
    if kind == "bool" then return v and 1 or 0 end
    if tostring(v):match("^%-?%d+$") then return tonumber(v) end
  elseif getter == "getFloat" then
    if kind == "int" then return single(v) end
    if kind == "float" then return v end
    if kind == "bool" then return v and 1 or 0 end
    if tonumber(v) and tostring(v):match("^%-?[%d.]+$") then return single(tonumber(v)) end
  elseif getter == "getBool" then
    if kind == "bool" then return v end
    if kind == "int" or kind == "float" then return v ~= 0 end
    if v ~= "" then return not (v == "0" or v == "false") end
  else
    if kind == "string" then return v end
    if kind == "int" then return string.format("%d", v) end
    if kind == "bool" then return v and "true" or "false" end
  end
  return nil
end

local SETTERS = { setInt = { "int", INTS }, setFloat = { "float", FLOATS },
                  setBool = { "bool", BOOLS }, setString = { "string", TEXTS } }
local GETTERS = { getInt = { 5, 2.9, "8" }, getFloat = { 0.3, -1, "1.25" },
                  getBool = { true, false, nil }, getString = { "dflt", 3, nil } }
local DEFAULTS = { getInt = 0, getFloat = 0, getBool = false, getString = "" }
local function default_of(getter, d)
  if getter == "getInt" then return int_of(d) end
  if getter == "getFloat" then return single(tonumber(d)) end
  if getter == "getBool" then return d == true end
  return d == nil and "" or tostring(d)
end

-- Calls that do not read: the method, its arguments and how many there are, the text raised.
local INVALID = "invalid arguments in function 'lua_cocos2dx_studio_ComAttribute_%s'"
local COUNT = "ccs.ComAttribute:%s has wrong number of arguments: %d, was expecting %d \n"
local BAD = {
  { "setInt", 2, { "hp", "abc" }, INVALID:format("setInt") },
  { "setInt", 2, { "hp", nil }, INVALID:format("setInt") },
  { "setBool", 2, { "hp", 1 }, INVALID:format("setBool") },
  { "setString", 2, { "hp", {} }, INVALID:format("setString") },
  { "setFloat", 2, { {}, 1 }, INVALID:format("setFloat") },
  { "setFloat", 1, { "hp" }, COUNT:format("setFloat", 1, 2) },
  { "getInt", 2, { "hp", "x" }, INVALID:format("getInt") },
  { "getFloat", 1, { true }, INVALID:format("getFloat") },
  { "getString", 0, {}, COUNT:format("getString", 0, 1) },
  { "getInt", 3, { "a", 1, 2 }, COUNT:format("getInt", 3, 1) },
}

local function names(map)
  local out = {}
  for k in pairs(map) do out[#out + 1] = k end
  table.sort(out)
  return out
end
local setter_names, getter_names = names(SETTERS), names(GETTERS)

local function run(seed)
  local g = seeded.generator(seed)
  local attr = ccs.ComAttribute:create()
  local model = {}  -- key text -> { kind, value }
  for step = 1, 80 do
    local where = string.format("seed %d, step %d", seed, step)
    local key = KEYS[g.int(1, #KEYS)]
    local op = g.int(1, 10)
    if op <= 4 then
      local name = g.pick(setter_names)
      local kind, values = SETTERS[name][1], SETTERS[name][2]
      local v = values[g.int(1, #values + (kind == "bool" and 1 or 0))]
      t.check(rawequal(attr[name](attr, key[1], v), attr), where .. ": " .. name .. " chains")
      model[key[2]] = { kind, stored(kind, v) }
    elseif op <= 9 then
      local name = g.pick(getter_names)
      local m = model[key[2]]
      local want, got
      if g.chance(0.5) then
        local d = GETTERS[name][g.int(1, 3)]
        got = attr[name](attr, key[1], d)
        want = default_of(name, d)
      else
        got = attr[name](attr, key[1])
        want = DEFAULTS[name]
      end
      if m then want = read(name, m[1], m[2]) end
      if want ~= nil then
        t.check(got == want or (got ~= got and want ~= want), string.format(
                "%s: %s(%s) is %s, the model %s (stored %s %s)", where, name, tostring(key[1]),
                tostring(got), tostring(want), m and m[1] or "nothing", m and tostring(m[2]) or ""))
      end
    else
      local bad = BAD[g.int(1, #BAD)]
      t.fails_exactly(bad[4], attr[bad[1]], attr, unpack(bad[3], 1, bad[2]))
    end
  end
  -- The attributes of a file come on top of those set.
  t.check(attr:parse("fixtures/attributes.json"), "seed " .. seed .. ": parse")
  t.equal(attr:getString("name"), "hero", "seed " .. seed .. ": the file's text")
  t.equal(attr:getInt("lives"), 3, "seed " .. seed .. ": the file's integer")
end

local cases = {}
for seed = 1, 30 do cases[#cases + 1] = { "seed " .. seed, function() run(seed) end } end
t.run(cases)
