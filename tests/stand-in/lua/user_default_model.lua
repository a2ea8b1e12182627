-- UserDefault against a plain model over seeded random sequences: every type's setter and getter,
-- with and without a default, missing keys, keys and values with any byte, the store reloaded
-- from its file after a flush, and a damaged file.
local ffi = require 'ffi'
local dir = string.format("%s/user_default_model-%d", os.getenv("TMPDIR") or "/tmp", os.time())
assert(require('lfs').mkdir(dir))
cc.FileUtils:getInstance():setWritablePath(dir .. "/")
cc.UserDefault:destroyInstance() -- the store follows the writable path set above
local path = cc.UserDefault:getXMLFilePath()
assert(path == dir .. "/UserDefault.xml", "store at " .. path)
os.remove(path)

-- Keys and texts reach the store with every byte, zero bytes included.
local function c_string(s) return s end
local function as_float(v) return tonumber(ffi.new("float", v)) end
local function as_int(v) -- the integer reader: toward zero, -2^31 beyond the range
  v = v >= 0 and math.floor(v) or math.ceil(v)
  return (v >= -2147483648 and v <= 2147483647) and v or -2147483648
end

local model -- key -> {kind = "bool" | "int" | "float" | "double" | "string", value = ...}

-- What each getter makes of a stored value of each kind: a number written as text reads back as
-- that number, a boolean as "true" or "false".
local function stored_text(entry)
  if entry.kind == "bool" then return entry.value and "true" or "false" end
  if entry.kind == "int" then return string.format("%d", entry.value) end
  if entry.kind == "string" then return entry.value end
end
local expect = {
  Bool = function(e) return stored_text(e) == "true" end,
  Integer = function(e)
    if e.kind == "int" then return e.value end
    if e.kind == "bool" then return 0 end
    if e.kind == "string" then
      local lead = tonumber(e.value:match("^%s*([+-]?%d+)") or 0)
      return math.max(-2147483648, math.min(2147483647, lead))
    end
  end,
  Double = function(e)
    if e.kind == "float" or e.kind == "double" then return e.value end
    if e.kind == "int" then return e.value end
    if e.kind == "bool" then return 0 end
  end,
  String = function(e) return stored_text(e) end,
}
expect.Float = function(e)
  local d = expect.Double(e)
  return d and as_float(d)
end
local defaults = {Bool = {true, false}, Integer = {0, 7, -3.9, 3e10}, Float = {0, 0.1, -2.5},
                  Double = {0, 1 / 3, -1e300}, String = {"", "fallback", "x\0y"}}
local function default_of(getter, given)
  if getter == "Bool" then return given end
  if getter == "Integer" then return as_int(given) end
  if getter == "Float" then return as_float(given) end
  if getter == "String" then return c_string(given) end
  return given
end
local plain_default = {Bool = false, Integer = 0, Float = 0, Double = 0, String = ""}

local key_bytes = {"a", "b", "k", "_", "-", ".", "1", " ", "\r", "\n", "\t", "%", "<", "&", "\"", "'", "\0", "\1", "\127", "é", "xml", "userDefaultKey", "escaped"}
local function random_text(max)
  local parts = {}
  for i = 1, math.random(0, max) do parts[i] = key_bytes[math.random(#key_bytes)] end
  return table.concat(parts)
end
local random_value = {
  bool = function() return math.random(2) == 1 end,
  int = function() return ({0, 1, -1, 2147483647, -2147483648, math.random(-1e6, 1e6)})[math.random(6)] end,
  float = function() return as_float(({0.1, -0.5, 1e-3, 3.4e38, math.random() * 1e4})[math.random(5)]) end,
  double = function() return ({1 / 3, -1e300, 5e-324, 0.1, math.random() * 1e9})[math.random(5)] end,
  string = function() return c_string(random_text(6)) end,
}
local setter = {bool = "setBoolForKey", int = "setIntegerForKey", float = "setFloatForKey", double = "setDoubleForKey", string = "setStringForKey"}
local kinds = {"bool", "int", "float", "double", "string"}
local getters = {"Bool", "Integer", "Float", "Double", "String"}

local function check_key(store, key, where)
  local entry = model[c_string(key)]
  for _, getter in ipairs(getters) do
    local want = entry and expect[getter](entry)
    if want ~= nil then
      local got = store["get" .. getter .. "ForKey"](store, key)
      assert(got == want, string.format("%s: get%sForKey(%q) gave %s, the model %s (stored %s %s)", where,
        getter, key, tostring(got), tostring(want), entry.kind, tostring(entry.value)))
    elseif not entry then
      local given = defaults[getter][math.random(#defaults[getter])]
      local got, plain = store["get" .. getter .. "ForKey"](store, key, given), store["get" .. getter .. "ForKey"](store, key)
      assert(got == default_of(getter, given) and plain == plain_default[getter],
        string.format("%s: missing %q by get%sForKey gave %s and %s", where, key, getter, tostring(got), tostring(plain)))
    end
  end
end

local runs = 0
for seed = 1, 8 do
  math.randomseed(seed)
  model = {}
  local store = cc.UserDefault:getInstance()
  local keys = {}
  for step = 1, 60 do
    local key = (#keys > 0 and math.random(3) == 1) and keys[math.random(#keys)] or random_text(5)
    keys[#keys + 1] = key
    local kind = kinds[math.random(#kinds)]
    local value = random_value[kind]()
    store[setter[kind]](store, key, value)
    model[c_string(key)] = {kind = kind, value = value}
    check_key(store, key, string.format("seed %d step %d", seed, step))
    check_key(store, random_text(3), string.format("seed %d step %d", seed, step))
  end
  -- Reloaded from the file: every key reads the same.
  store:flush()
  cc.UserDefault:destroyInstance()
  store = cc.UserDefault:getInstance()
  assert(cc.UserDefault:isXMLFileExist(), "no store file after flush")
  for _, key in ipairs(keys) do check_key(store, key, string.format("seed %d reloaded", seed)) end
  cc.UserDefault:destroyInstance()
  os.remove(path)
  runs = runs + 1
end

-- A damaged file: its values are not read, and the file is kept beside the new store.
for _, damaged in ipairs({"<userDefaultRoot><a>1</a>", "not xml at all", "<other><a>1</a></other>"}) do
  local f = assert(io.open(path, "wb"))
  f:write(damaged)
  f:close()
  local store = cc.UserDefault:getInstance()
  assert(store:getIntegerForKey("a", 5) == 5, "a damaged file was read: " .. damaged)
  store:setIntegerForKey("b", 2)
  cc.UserDefault:destroyInstance()
  assert(cc.UserDefault:getInstance():getIntegerForKey("b") == 2, "the store after a damaged file")
  local kept = assert(io.open(path .. ".unreadable", "rb"), "the damaged file was not kept")
  assert(kept:read("*a") == damaged, "the damaged file changed")
  kept:close()
  cc.UserDefault:destroyInstance()
  os.remove(path .. ".unreadable")
  os.remove(path)
end
os.remove(dir)
io.stdout:write(string.format("user default model: %d seeds agree\n", runs))
