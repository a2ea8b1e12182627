-- A model of the older-style service functions ("Native", "Network" and "HelperFunc" in "cc")
-- and of the game's native log ("LogToAndroid"): seeded calls with seeded argument lists, each
-- compared with what the model answers: the number of results and their values, the listener
-- calls of an alert, the handler ids left behind, and the error texts.
--
-- The service functions examine neither their first argument nor the count or kinds of the
-- others: a text argument reads as its C text (a string up to its first zero byte, a number as
-- its text, anything else as no text), and what is absent or unfit reads as the default.

local t = require("harness")
local seeded = require("seeded")

-- ---- the values scripts pass

local node = cc.Node:create()
node:retain()
local listenerCalls = {}
local function listener(id, raises)
  return function(...)
    listenerCalls[#listenerCalls + 1] = { id = id, n = select("#", ...), ... }
    if raises then error("listener " .. id .. " raises") end
  end
end

local plainValues = {
  nil, true, false, 0, 1, -1, 2.5, -7.25, 1e300, 2 ^ 31, 1 / 0, "", "plain", "Ünïcödé ✓",
  "with\0zero", "77", "2.5", {}, { 1, 2 }, io.stdout, node, coroutine.create(function() end),
}
local plainCount = 22 -- the table holds nils: its length is not its size

-- A seeded argument: one of the plain values, or a fresh listener (some of them raise).
local listenerIds = 0
local function anyValue(g)
  if g.chance(0.15) then
    listenerIds = listenerIds + 1
    return listener(listenerIds, g.chance(0.3)), "listener"
  end
  return plainValues[g.int(1, plainCount)]
end

-- What a C-text reader makes of a value: nil when it reads no text.
local function textOf(value)
  if type(value) == "number" then return tostring(value) end
  if type(value) ~= "string" then return nil end
  local zero = value:find("\0", 1, true)
  return zero and value:sub(1, zero - 1) or value
end

local function pack(...) return { n = select("#", ...), ... } end

-- ---- files for the file-data reader: some along a search path, one by full path only

local folder = os.tmpname()
os.remove(folder)
assert(require("lfs").mkdir(folder))
local files = {} -- name -> bytes
local function write(name, bytes)
  local f = assert(io.open(folder .. "/" .. name, "wb"))
  f:write(bytes)
  f:close()
  files[name] = bytes
end
do
  local g = seeded.generator(4242)
  local function bytes(n)
    local b = {}
    for i = 1, n do b[i] = string.char(g.int(0, 255)) end
    return table.concat(b)
  end
  write("77", bytes(40))      -- reached by the number 77
  write("2.5", "two and a half") -- and by 2.5
  write("with", "cut at the zero") -- "with\0zero" reads as "with"
  write("plain", bytes(3000))
  write("empty", "")
  write("nul.bin", "\0\0a\0")
  assert(require("lfs").mkdir(folder .. "/dir"))
end
cc.FileUtils:getInstance():addSearchPath(folder)

local function fileBytes(path)
  if path == nil then return nil end
  local name = path:sub(1, #folder + 1) == folder .. "/" and path:sub(#folder + 2) or path
  local bytes = files[name]
  if bytes == nil or bytes == "" then return nil end
  return bytes
end

local pathValues = { "77", "plain", "empty", "nul.bin", "dir", "absent", folder .. "/plain",
  folder .. "/empty", folder .. "/absent", folder .. "/nul.bin", folder, 77, 2.5 }

-- ---- the model: each function's answer for the arguments after the first

local udid -- the device identifier, as first answered
local function none() return pack() end
local function one(value) return function() return pack(value) end end
local WRITELOG_INVALID = "invalid arguments in function 'lua_logtoandroid_LogToAndroid_WriteLog'"

local model = {
  Native = {
    showActivityIndicator = none,
    hideActivityIndicator = none,
    cancelAlert = none,
    vibrate = none,
    openURL = none,
    createAlert = none,
    addAlertButton = one(0),
    getDeviceName = one("Win32"),
    getOpenUDID = function() return udid and pack(udid) end, -- the first answer is taken
    getInputText = function(args)
      -- nobody answers the text-input message here: the default comes back
      return pack(textOf(args[3]) or "")
    end,
    showAlert = none, -- the listener's call is checked on its own
  },
  Network = {
    isLocalWiFiAvailable = one(true),
    isInternetConnectionAvailable = one(true),
    isHostNameReachable = one(true),
    getInternetConnectionStatus = one(0),
  },
  HelperFunc = {
    getFileData = function(args) return pack(fileBytes(textOf(args[1]))) end,
  },
}

local functions = {}
for class, list in pairs(model) do
  for name in pairs(list) do functions[#functions + 1] = { class, name } end
end
table.sort(functions, function(a, b) return a[1] .. a[2] < b[1] .. b[2] end)
functions[#functions + 1] = { "LogToAndroid", "WriteLog" }

local function handlerCount()
  local n = 0
  for _ in pairs(debug.getregistry().toluafix_refid_function_mapping) do n = n + 1 end
  return n
end

-- Errors inside listeners go to the traceback hook, not to the caller.
local hooked = {}
__G__TRACKBACK__ = function(message)
  hooked[#hooked + 1] = tostring(message)
  return message
end

-- Raised errors carry the calling line in front of their text.
local function endsWith(got, text, what)
  got = tostring(got)
  t.check(got:sub(-#text) == text, string.format("%s: error %q, expected %q", what, got, text))
end

local function same(a, b)
  return a == b or (a ~= a and b ~= b)
end

local function describe(list)
  local parts = {}
  for i = 1, list.n do
    local v = list[i]
    parts[i] = type(v) == "string" and string.format("%q", v) or tostring(v)
  end
  return "(" .. table.concat(parts, ", ") .. ")"
end

local calls = 0
for seed = 1, 60 do
  local g = seeded.generator(seed)
  for step = 1, 40 do
    local entry = functions[g.int(1, #functions)]
    local class, name = entry[1], entry[2]
    local classTable = class == "LogToAndroid" and LogToAndroid or cc[class]
    local f = classTable[name]
    -- the first argument: the class table mostly, anything at times, or no argument at all
    local bare = g.chance(0.05)
    local first = g.chance(0.8) and classTable or anyValue(g)
    local args = { n = bare and 0 or g.int(0, 4) }
    for i = 1, args.n do
      args[i] = (class == "HelperFunc" and i == 1 and g.chance(0.7)) and g.pick(pathValues)
        or anyValue(g)
    end
    local what = string.format("seed %d, step %d: %s.%s%s", seed, step, class, name,
      describe({ n = args.n + 1, first, unpack(args, 1, args.n) }))

    local handlersBefore, callsBefore, hookedBefore = handlerCount(), #listenerCalls, #hooked
    local ok, got
    if bare then
      ok, got = pcall(function() return pack(f()) end)
    else
      ok, got = pcall(function() return pack(f(first, unpack(args, 1, args.n))) end)
    end
    calls = calls + 1

    if class == "LogToAndroid" then
      -- the generated pattern: one string, number or nil after the class table; returns position 1
      local count = bare and -1 or args.n
      if count ~= 1 then
        t.equal(ok, false, what)
        endsWith(got, "LogToAndroid:WriteLog has wrong number of arguments: " .. count ..
          ", was expecting 1\n ", what)
      elseif args[1] ~= nil and type(args[1]) ~= "string" and type(args[1]) ~= "number" then
        t.equal(ok, false, what)
        endsWith(got, WRITELOG_INVALID, what)
      else
        t.check(ok, what .. ": " .. tostring(got))
        t.check(got.n == 1 and rawequal(got[1], first), what .. " returns its first argument")
      end
    else
      t.check(ok, what .. ": " .. tostring(got))
      local want = model[class][name](args)
      if want == nil then -- the identifier: any text, then always the same
        t.check(got.n == 1 and type(got[1]) == "string" and #got[1] > 0, what)
        udid = got[1]
      else
        t.check(got.n == want.n, what .. ": " .. got.n .. " result(s), expected " .. want.n)
        for i = 1, want.n do
          t.check(same(got[i], want[i]), what .. ": got " .. describe(got) .. ", expected " ..
            describe(want))
        end
      end
    end

    -- A listener given to showAlert is called once, before the call returns, with the box's
    -- answer (nobody answers here: Cancel, button 2), and then let go; no other call keeps or
    -- calls a listener.
    local alertListener = class == "Native" and name == "showAlert" and not bare and
      type(args[1]) == "function"
    if alertListener then
      t.equal(#listenerCalls, callsBefore + 1, what .. ": listener calls")
      local call = listenerCalls[#listenerCalls]
      t.equal(call.n, 1, what .. ": listener arguments")
      local event = call[1]
      t.check(type(event) == "table", what .. ": the event is a table")
      local keys = 0
      for _ in pairs(event) do keys = keys + 1 end
      t.check(keys == 2 and event.action == "clicked" and event.buttonIndex == 2,
        what .. ": event " .. t.describe(event))
    else
      t.equal(#listenerCalls, callsBefore, what .. ": no listener is called")
    end
    t.equal(handlerCount(), handlersBefore, what .. ": handler ids left")
    local raised = #hooked - hookedBefore
    t.check(raised == 0 or (alertListener and raised == 1 and hooked[#hooked]:find("raises", 1, true)),
      what .. ": errors reported " .. raised)
  end
end
t.check(udid ~= nil, "the identifier was asked")
t.check(udid:match("^%x%x%-%x%x%-%x%x%-%x%x%-%x%x%-%x%x$") == nil or udid:upper() == udid,
  "an adapter's address is in upper case: " .. udid)

-- Clean up the files of the reader.
for name in pairs(files) do os.remove(folder .. "/" .. name) end
require("lfs").rmdir(folder .. "/dir")
require("lfs").rmdir(folder)
node:release()
