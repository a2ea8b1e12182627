-- UserDefault's store against a plain model over seeded random sequences: every getter of what
-- every setter stored (numbers of every size read by the integer, float and boolean getters
-- too), long values and keys with any byte, defaults of each getter when a key is absent, and the
-- store let go and reloaded at random points, with and without a flush. Then the store file from
-- the first use on, and damaged files kept aside one after another.
local t = require("harness")
local ffi = require("ffi")
local lfs = require("lfs")

local dir = string.format("%s/user_default_store-%d", os.getenv("TMPDIR") or "/tmp", os.time())
assert(lfs.mkdir(dir))
cc.FileUtils:getInstance():setWritablePath(dir .. "/")
cc.UserDefault:destroyInstance() -- the store follows the writable path set above
local path = cc.UserDefault:getXMLFilePath()
t.equal(path, dir .. "/UserDefault.xml", "store path")

-- The store has its file from its first use on, before anything is set.
os.remove(path)
cc.UserDefault:getInstance()
t.check(cc.UserDefault:isXMLFileExist(), "no store file after getInstance")
cc.UserDefault:destroyInstance()
t.equal(cc.UserDefault:getInstance():getIntegerForKey("absent", 9), 9, "the new store's file holds no key")

local function as_float(v) return tonumber(ffi.new("float", v)) end
-- Truncation toward zero to an int: beyond the range the nearest int, NaN and infinities 0.
local function to_int(v)
  if v ~= v or v == 1 / 0 or v == -1 / 0 then return 0 end
  v = v >= 0 and math.floor(v) or math.ceil(v)
  return math.max(-2147483648, math.min(2147483647, v)) + 0 -- no -0
end
-- The integer reader of the setters: 32-bit truncation, -2^31 beyond the range.
local function int_arg(v)
  v = v >= 0 and math.floor(v) or math.ceil(v)
  return (v >= -2147483648 and v <= 2147483647) and v or -2147483648
end
local function same_number(a, b)
  if a ~= a then return b ~= b end
  return a == b and (a ~= 0 or 1 / a == 1 / b)
end

local numbers = {0, -0.0, 1, -1, 0.5, -0.5, 2.5, 1e-5, -1e-7, 1e-300, 5e-324, 0.1, 1 / 3, 2147483647,
                 2147483648, -2147483648, -2147483649, 3e9, 2 ^ 53, 1e21, -1e21, 1.7976931348623157e308, 1e38,
                 3.5e38, 1 / 0, -1 / 0, 0 / 0}
local function random_number()
  if math.random(3) == 1 then return (math.random() - 0.5) * 10 ^ math.random(-20, 20) end
  return numbers[math.random(#numbers)]
end

local bytes = {"a", "k", "_", "-", ".", ":", "1", "9", " ", "\t", "\n", "\r", "%", "%4", "<", ">", "&", "\"", "'",
               "\0", "\1", "\31", "\127", "\255", "é", "xml", "true", "userDefaultKey", "escaped", "]]>"}
local function random_text(max)
  local parts = {}
  for i = 1, math.random(0, max) do parts[i] = bytes[math.random(#bytes)] end
  return table.concat(parts)
end
local function random_key()
  local kind = math.random(10)
  if kind == 1 then return string.rep(random_text(2) .. "k", math.random(50, 200)) end
  if kind == 2 then return "key" .. math.random(5) end
  return random_text(5)
end
local function random_string()
  local kind = math.random(12)
  if kind == 1 then
    -- A long value with every byte.
    local parts = {}
    for i = 1, math.random(1000, 20000) do parts[i] = string.char(math.random(0, 255)) end
    return table.concat(parts)
  end
  if kind == 2 then return string.rep(random_text(3), math.random(100, 2000)) end
  if kind == 3 then return ({"true", "false", "12", " -7x", "+3", "99999999999", "-99999999999", "0.9"})[math.random(8)] end
  return random_text(6)
end

local setters = {
  bool = {"setBoolForKey", function() return math.random(2) == 1 end, function(v) return v end},
  int = {"setIntegerForKey", random_number, function(v) return v == v and int_arg(v) or -2147483648 end},
  float = {"setFloatForKey", random_number, as_float},
  double = {"setDoubleForKey", random_number, function(v) return v end},
  string = {"setStringForKey", random_string, function(v) return v end},
}
local kinds = {"bool", "int", "float", "double", "string"}

-- What each getter answers for a stored entry; nil: not compared (a real number's text is the
-- store's own, checked apart below).
local read = {}
function read.Bool(e)
  if e.kind == "bool" then return e.value end
  if e.kind == "string" then return e.value == "true" end
  return false
end
function read.Integer(e)
  if e.kind == "int" then return e.value end
  if e.kind == "bool" then return 0 end
  if e.kind == "float" or e.kind == "double" then return to_int(e.value) end
  local lead = e.value:match("^[ \t\n\v\f\r]*([+-]?%d+)")
  return lead and to_int(tonumber(lead)) or 0
end
function read.Double(e)
  if e.kind == "int" or e.kind == "float" or e.kind == "double" then return e.value end
  if e.kind == "bool" then return 0 end
end
function read.Float(e)
  local d = read.Double(e)
  if d ~= nil then return as_float(d) end
end
function read.String(e)
  if e.kind == "bool" then return e.value and "true" or "false" end
  if e.kind == "int" then return string.format("%d", e.value) end
  if e.kind == "string" then return e.value end
end
local getters = {"Bool", "Integer", "Float", "Double", "String"}

-- Defaults of a key not stored, given to each getter and what it answers.
local defaults = {
  Bool = {{true, true}, {false, false}, {nil, false}},
  Integer = {{7, 7}, {-3.9, -3}, {2 ^ 31, -2147483648}, {"12", 12}},
  Float = {{0.1, as_float(0.1)}, {-2.5, -2.5}, {"2.5", 2.5}},
  Double = {{1 / 3, 1 / 3}, {-1e300, -1e300}, {"0.25", 0.25}},
  String = {{"fallback", "fallback"}, {nil, ""}, {12, "12"}, {0.5, "0.5"}, {"a\0b", "a\0b"}},
}
local plain = {Bool = false, Integer = 0, Float = 0, Double = 0, String = ""}

local function show(v) return type(v) == "string" and string.format("%q", #v > 80 and v:sub(1, 80) .. "..." or v) or tostring(v) end

local model
local function check_key(store, key, where)
  local entry = model[key]
  for _, getter in ipairs(getters) do
    local get = store["get" .. getter .. "ForKey"]
    if entry then
      local want, got = read[getter](entry), get(store, key)
      local ok = want == nil or (type(want) == "number" and same_number(got, want)) or got == want
      if not ok then
        error(string.format("%s: get%sForKey(%s) gave %s, the model %s (stored %s %s)", where, getter, show(key),
          show(got), show(want), entry.kind, show(entry.value)), 2)
      end
      -- A real number is stored in digits that read back as it, without an exponent.
      if getter == "String" and (entry.kind == "float" or entry.kind == "double") and entry.value == entry.value
        and math.abs(entry.value) ~= 1 / 0 then
        local text = get(store, key)
        t.check(not text:find("[eE]") and tonumber(text) == entry.value,
          string.format("%s: %s stored as %q", where, show(entry.value), text))
      end
    else
      local case = defaults[getter][math.random(#defaults[getter])]
      local got, bare = get(store, key, case[1]), get(store, key)
      t.check(got == case[2] and bare == plain[getter], string.format("%s: absent %s by get%sForKey(%s) gave %s and %s",
        where, show(key), getter, show(case[1]), show(got), show(bare)))
    end
  end
end

local steps = 0
for seed = 1, 10 do
  math.randomseed(seed)
  model = {}
  os.remove(path)
  cc.UserDefault:destroyInstance()
  local store = cc.UserDefault:getInstance()
  local keys = {}
  for step = 1, 40 do
    local where = string.format("seed %d step %d", seed, step)
    local op = math.random(10)
    if op == 1 then
      -- Let go without a flush: every set is already in the file.
      cc.UserDefault:destroyInstance()
      store = cc.UserDefault:getInstance()
      for _, key in ipairs(keys) do check_key(store, key, where .. " reloaded") end
    elseif op == 2 then
      store:flush()
    else
      local key = (#keys > 0 and math.random(3) == 1) and keys[math.random(#keys)] or random_key()
      local kind = kinds[math.random(#kinds)]
      local setter, make, stored = setters[kind][1], setters[kind][2], setters[kind][3]
      local value = make()
      t.check(store[setter](store, key, value) == store, where .. ": a setter answers the store")
      if not model[key] then keys[#keys + 1] = key end
      model[key] = {kind = kind, value = stored(value)}
      check_key(store, key, where)
    end
    check_key(store, random_text(3), where)
    steps = steps + 1
  end
  cc.UserDefault:destroyInstance()
  store = cc.UserDefault:getInstance()
  for _, key in ipairs(keys) do check_key(store, key, string.format("seed %d at the end", seed)) end
end

-- Setters' arguments read as their readers read them: nil as the empty text or false, numeric
-- texts as numbers, numbers as their text.
do
  local store = cc.UserDefault:getInstance()
  for _, case in ipairs({
    {"setStringForKey", {nil, nil}, "", ""}, {"setStringForKey", {"n", 12}, "n", "12"},
    {"setStringForKey", {"half", 0.5}, "half", "0.5"}, {"setBoolForKey", {"b", nil}, "b", "false"},
    {"setIntegerForKey", {"i", "12"}, "i", "12"}, {"setIntegerForKey", {"big", 2 ^ 31}, "big", "-2147483648"},
    {"setIntegerForKey", {"neg", -3.9}, "neg", "-3"}, {"setDoubleForKey", {"d", "2.5"}, "d", "2.5"},
  }) do
    store[case[1]](store, case[2][1], case[2][2])
    t.equal(store:getStringForKey(case[3], "absent"), case[4], case[1] .. " read back")
    cc.UserDefault:destroyInstance()
    store = cc.UserDefault:getInstance()
    t.equal(store:getStringForKey(case[3], "absent"), case[4], case[1] .. " reloaded")
  end
end

-- Damaged files are kept aside each under a name of its own, and the store starts empty.
cc.UserDefault:destroyInstance()
local kept = {}
for i, damaged in ipairs({"<userDefaultRoot><a>1</a>", "<userDefaultRoot><a>1</a></userDefaultRoot><x", "\0\1\2"}) do
  local f = assert(io.open(path, "wb"))
  f:write(damaged)
  f:close()
  local store = cc.UserDefault:getInstance()
  t.equal(store:getIntegerForKey("a", -1), -1, "a damaged file was read: " .. show(damaged))
  t.check(cc.UserDefault:isXMLFileExist(), "no store file after a damaged one")
  cc.UserDefault:destroyInstance()
  local aside = path .. ".unreadable" .. (i > 1 and "-" .. i or "")
  local file = io.open(aside, "rb")
  t.check(file, "the damaged file is not kept as " .. aside)
  t.equal(file:read("*a"), damaged, "the damaged file kept")
  file:close()
  kept[#kept + 1] = aside
end
for _, aside in ipairs(kept) do os.remove(aside) end
os.remove(path)
assert(lfs.rmdir(dir))
io.stdout:write(string.format("user default store model: 10 seeds, %d steps agree\n", steps))
