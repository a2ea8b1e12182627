-- A model of what the start-up leaves for scripts: the modules a require finds with no file on
-- disk, what each require answers (in seeded orders), and the classes the game's units and the
-- engine extensions register, with their functions and bases.

local t = require("harness")
local seeded = require("seeded")

local reg = debug.getregistry()
package.path, package.cpath = "", "" -- nothing comes from disk

-- ---- the preloads

-- The Lua C modules (openers, run at the first require) and LuaSocket's Lua modules (compiled at
-- start-up: the preload holds the chunk). Each with what its require answers.
local function has(...)
  local names = { ... }
  return function(m)
    if type(m) ~= "table" then return false end
    for _, name in ipairs(names) do
      if type(m[name]) ~= "function" then return false end
    end
    return true
  end
end
local modules = {
  cjson = { "C", function(m)
    local value, message = m.decode("{")
    return has("encode", "decode")(m) and value == nil and type(message) == "string"
  end },
  zlib = { "C", has("deflate", "inflate", "adler32", "crc32") },
  pack = { "C", function(m) -- answers nothing: require gives true; the functions go to "string"
    return m == true and type(string.pack) == "function" and type(string.unpack) == "function"
  end },
  lfs = { "C", has("dir", "mkdir", "rmdir", "attributes") },
  lsqlite3 = { "C", has("open", "open_memory") },
  ["socket.core"] = { "C", has("tcp", "udp", "select", "gettime") },
  ["mime.core"] = { "C", has("b64", "unb64", "qp") },
  ltn12 = { "Lua", function(m)
    return type(m) == "table" and type(m.pump) == "table" and type(m.source.string) == "function"
  end },
  mime = { "Lua", function(m) return has("normalize", "encode", "decode")(m) and m.b64("ab") == "YWI=" end },
  ["socket.ftp"] = { "Lua", has("get", "put") },
  ["socket.headers"] = { "Lua", function(m) return type(m.canonic) == "table" end },
  ["socket.http"] = { "Lua", has("request") },
  ["socket.mbox"] = { "Lua", has("parse") },
  ["socket.smtp"] = { "Lua", has("send", "message") },
  ["socket.tp"] = { "Lua", has("connect") },
  ["socket.url"] = { "Lua", function(m) return has("parse", "build")(m) and m.parse("http://h:8/p").port == "8" end },
  socket = { "Lua", has("connect", "bind", "tcp", "skip", "protect") },
}
-- LuaJIT's own preloads.
local luajit = { ffi = true, ["jit.util"] = true, ["jit.profile"] = true, ["string.buffer"] = true,
  ["table.new"] = true, ["table.clear"] = true }

local names = {}
for name in pairs(modules) do names[#names + 1] = name end
table.sort(names)

t.run({
  { "every module is preloaded, and nothing else", function()
    for _, name in ipairs(names) do
      local entry = package.preload[name]
      t.equal(type(entry), "function", name)
      local what = debug.getinfo(entry, "S").what
      t.equal(what, modules[name][1] == "C" and "C" or "main", name .. ": kind of preload")
    end
    for name in pairs(package.preload) do
      t.check(modules[name] or luajit[name], "an unknown preload: " .. tostring(name))
    end
  end },
  { "nothing runs before a script requires it", function()
    for _, name in ipairs(names) do t.equal(package.loaded[name], nil, name) end
    t.equal(string.pack, nil, "string.pack")
  end },
})

-- Seeded orders of require: every answer is the model's, whatever was required before it, and a
-- second require answers the same value without running the module again. Between rounds the
-- modules are forgotten, so each round opens them afresh from the preloads.
for seed = 1, 12 do
  for _, name in ipairs(names) do package.loaded[name] = nil end
  string.pack, string.unpack = nil, nil
  local g = seeded.generator(seed)
  local order = {}
  for i, name in ipairs(names) do table.insert(order, g.int(1, i), name) end
  for _, name in ipairs(order) do
    local what = string.format("seed %d, require %q (order %s)", seed, name, table.concat(order, " "))
    local ok, answer = pcall(require, name)
    t.check(ok, what .. ": " .. tostring(answer))
    t.check(modules[name][2](answer), what .. ": answered " .. t.describe(answer))
    t.check(rawequal(package.loaded[name], answer), what .. ": package.loaded holds the answer")
    local again = require(name)
    t.check(rawequal(again, answer), what .. ": a second require answers the same")
  end
  -- LuaSocket's Lua modules extend the tables of their C cores.
  t.check(rawequal(require("socket"), require("socket.core")), "seed " .. seed .. ": socket")
  t.check(rawequal(require("mime"), require("mime.core")), "seed " .. seed .. ": mime")
end

-- ---- the registered classes

-- Each class: where its table lives, its Lua type, its base (nil: none) and its functions.
local classes = {
  { cc, "Crypto", "Crypto", nil, { "getAES256KeyLength", "encryptAES256", "decryptAES256",
    "encryptXXTEA", "decryptXXTEA", "encodeBase64", "decodeBase64", "MD5", "MD5File" } },
  { cc, "Native", "Native", nil, { "showActivityIndicator", "hideActivityIndicator", "createAlert",
    "addAlertButton", "showAlert", "cancelAlert", "getOpenUDID", "openURL", "getInputText",
    "getDeviceName", "vibrate" } },
  { cc, "HTTPRequest", "HTTPRequest", "cc.Ref", { "createWithUrl", "setRequestUrl", "getRequestUrl",
    "addRequestHeader", "addPOSTValue", "setPOSTData", "addFormFile", "addFormContents",
    "setCookieString", "getCookieString", "setAcceptEncoding", "setTimeout", "start", "cancel",
    "getState", "getResponseStatusCode", "getResponseHeadersString", "getResponseString",
    "getResponseData", "getResponseDataLength", "saveResponseData", "getErrorCode",
    "getErrorMessage" } },
  { cc, "Network", "Network", nil, { "isLocalWiFiAvailable", "isInternetConnectionAvailable",
    "isHostNameReachable", "getInternetConnectionStatus", "createHTTPRequest" } },
  { cc, "HelperFunc", "HelperFunc", nil, { "getFileData" } },
  { _G, "ANode", "ANode", nil, { "create", "getDistanceTo", "getParent", "getX", "getY", "init",
    "posEquals", "setParent" } },
  { _G, "AStar", "AStar", nil, { "create", "findPath", "floyd", "getCount", "getFloydPath",
    "getNodeAtIndex", "init", "search" } },
  { _G, "AStarMathUtil", "AStarMathUtil", nil, { "getSlope" } },
  { _G, "AStarNodeGrid", "AStarNodeGrid", "cc.Ref", { "create", "calculateBuriedDepth",
    "findReplacer", "getEndNode", "getStartNode", "getNode", "getNodesUnderPoint", "getNumCols",
    "getNumRows", "hasBarrier", "init", "setEndNode", "setStartNode", "setSize", "setWalkable" } },
  { _G, "Binary", "Binary", nil, { "create", "compareTwoNodes", "getLength", "indexOf", "init",
    "push", "updateNode", "shift", "toString" } },
  { _G, "Ref", "cc.Ref", nil, { "autorelease", "getReferenceCount", "release", "retain" } },
  { _G, "MapRuntimeC", "MapRuntimeC", "cc.Node", { "create", "clearData", "newTick", "tick",
    "getFireTargets" } },
  { _G, "LogToAndroid", "LogToAndroid", "cc.Ref", { "WriteLog" } },
  { _G, "NewAStar", "NewAStar", nil, { "new", "clickPosConvertToIndex", "roadConvertToIndex",
    "initData", "initMap", "resetMap", "selectRoad", "setGridNums", "setWalkableGrid" } },
}

local cases = {}
for _, c in ipairs(classes) do
  local home, name, typeName, base, functions = c[1], c[2], c[3], c[4], c[5]
  cases[#cases + 1] = { name, function()
    local class = rawget(home, name)
    t.equal(type(class), "table", name .. ": class table")
    local mt = reg[typeName]
    t.check(rawequal(getmetatable(class), mt), name .. ": its metatable is that of " .. typeName)
    -- the functions of the class itself, exactly
    local want, got = {}, {}
    for _, f in ipairs(functions) do want[f] = true end
    for key, value in pairs(mt) do
      if type(key) == "string" and type(value) == "function" and not key:find("^[_.]") then
        got[key] = true
      end
    end
    for f in pairs(want) do t.check(got[f], name .. " lacks " .. f) end
    for f in pairs(got) do t.check(want[f], name .. " has the stray " .. f) end
    -- the base: a named one gives its functions; none (or one nobody declared) gives nothing
    local up = getmetatable(mt)
    local upName = up and reg[up]
    if base then
      t.equal(upName, base, name .. ": base")
      t.check(rawequal(class.retain, Ref.retain), name .. " reaches the functions of cc.Ref")
    else
      t.check(upName == nil or upName == "tolua_commonclass", name .. ": no base, got " ..
        tostring(upName))
      if name ~= "Ref" then t.equal(class.retain, nil, name .. ": no function of cc.Ref") end
    end
  end }
end
t.run(cases)

-- The game's "Ref" is the one type "cc.Ref": its functions, registered by the game's units after
-- the core's, are the ones every engine object reaches (their errors name the game's bindings),
-- and the extension start-up (which declares "cc.Ref" again) leaves them in place.
local n = cc.Node:create()
t.check(rawequal(cc.Ref, Ref) or rawequal(getmetatable(cc.Ref), getmetatable(Ref)), "one cc.Ref")
for _, f in ipairs({ "retain", "release", "getReferenceCount", "autorelease" }) do
  t.check(rawequal(n[f], Ref[f]), "a node reaches Ref's " .. f)
  t.fails("'lua_astar_Ref_" .. f .. "'", cc.Ref[f], {})
end
t.equal(n:getReferenceCount(), 1, "a new node's count")
n:retain()
t.equal(n:getReferenceCount(), 2, "after a retain")
n:release()
