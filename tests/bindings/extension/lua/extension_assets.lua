-- cc.AssetsManagerEx from a script: its rows that depart from the generated form, then updates
-- from a loopback HTTP server that this script serves between frames (LuaSocket): progress
-- rising to 100, one ASSET_UPDATED per asset, UPDATE_FINISHED with the files written and the
-- search paths added; a wrong md5 and a path leaving the storage giving ERROR_UPDATING then
-- UPDATE_FAILED.
local t = require("harness")
local socket = require("socket")
local lfs = require("lfs")
local cjson = require("cjson")

local Code = {
  NO_LOCAL_MANIFEST = 0, NEW_VERSION_FOUND = 3, ALREADY_UP_TO_DATE = 4, UPDATE_PROGRESSION = 5,
  ASSET_UPDATED = 6, ERROR_UPDATING = 7, UPDATE_FINISHED = 8, UPDATE_FAILED = 9,
}
local md5 = function(text) return cc.Crypto:MD5(text) end

-- ---- files

local root = os.tmpname()
os.remove(root)
assert(lfs.mkdir(root))

local function write(path, text)
  local folder = root
  for part in path:gmatch("([^/]+)/") do
    folder = folder .. "/" .. part
    lfs.mkdir(folder)
  end
  local f = assert(io.open(root .. "/" .. path, "wb"))
  f:write(text)
  f:close()
end

local function read(path)
  local f = io.open(root .. "/" .. path, "rb")
  if not f then return nil end
  local text = f:read("*a")
  f:close()
  return text
end

local remove_tree = require("zip_files").remove_tree

-- ---- the server: paths of `served` answer their text, the rest 404

local server = assert(socket.bind("127.0.0.1", 0))
server:settimeout(0)
local _, port = server:getsockname()
local base = "http://127.0.0.1:" .. port
local served = {}

local function serve()
  while true do
    local client = server:accept()
    if not client then return end
    client:settimeout(2)
    local line = client:receive("*l")
    repeat local header = client:receive("*l") until not header or header == ""
    local body = served[line and line:match("^GET (%S+)") or ""]
    local status = body and "200 OK" or "404 Not Found"
    body = body or ""
    client:send("HTTP/1.1 " .. status .. "\r\nContent-Length: " .. #body ..
                "\r\nConnection: close\r\n\r\n" .. body)
    client:close()
  end
end

local function manifest(version, assets, searchPaths)
  return cjson.encode({
    packageUrl = base .. "/pkg/", remoteManifestUrl = base .. "/project.manifest",
    remoteVersionUrl = base .. "/version.manifest", version = version, engineVersion = "3.x",
    assets = assets or {}, searchPaths = searchPaths,
  })
end

write("local/project.manifest", manifest("1.0.0"))
local localManifest = root .. "/local/project.manifest"

-- ---- rows that depart from the generated form

local savedPaths = cc.FileUtils:getInstance():getSearchPaths()
t.run({
  { "the manager's create takes two texts", function()
    t.fails_exactly("cc.AssetsManagerEx:create has wrong number of arguments: 1, was expecting 2\n ",
                    cc.AssetsManagerEx.create, cc.AssetsManagerEx, localManifest)
    local am = cc.AssetsManagerEx:create(localManifest, root .. "/rows")
    t.equal(tolua.type(am), "cc.AssetsManagerEx")
    t.equal(am:getState(), 0, "unchecked")
    t.equal(am:getStoragePath(), root .. "/rows/")
  end },
  { "the manifest keeps one box and answers fresh tables", function()
    local am = cc.AssetsManagerEx:create(localManifest, root .. "/rows")
    local m = am:getLocalManifest()
    t.check(rawequal(m, am:getLocalManifest()), "same box")
    t.check(m:isLoaded() and m:isVersionLoaded(), "loaded")
    t.equal(m:getVersion(), "1.0.0")
    t.equal(m:getPackageUrl(), base .. "/pkg/")
    t.equal(m:getManifestFileUrl(), base .. "/project.manifest")
    t.equal(m:getVersionFileUrl(), base .. "/version.manifest")
    t.equal(type(m:getSearchPaths()), "table")
    t.equal(#m:getSearchPaths(), 0)
    t.check(m:getSearchPaths() ~= m:getSearchPaths(), "a new table per call")
    t.check(not am:getRemoteManifest():isLoaded(), "nothing fetched yet")
  end },
  { "the listener's create takes a manager and a function", function()
    local am = cc.AssetsManagerEx:create(localManifest, root .. "/rows")
    t.fails_exactly("create has wrong number of arguments: 1, was expecting 2 \n",
                    cc.EventListenerAssetsManagerEx.create, cc.EventListenerAssetsManagerEx, am)
    t.equal(cc.EventListenerAssetsManagerEx:create(cc.Node:create(), print), nil)
    t.equal(cc.EventListenerAssetsManagerEx:create("am", print), nil)
    local listener = cc.EventListenerAssetsManagerEx:create(am, print)
    t.equal(tolua.type(listener), "cc.EventListenerAssetsManagerEx")
    t.check(listener:checkAvailable(), "available")
  end },
  { "the package manager's new takes up to three texts and never nil texts", function()
    t.fails("cc.AssetsManager:AssetsManager has wrong number of arguments: 4, was expecting 0",
            cc.AssetsManager.new, cc.AssetsManager, "a", "b", "c", "d")
    t.fails("invalid arguments in function 'lua_cocos2dx_extension_AssetsManager_constructor'",
            cc.AssetsManager.new, cc.AssetsManager, {})
    local am = cc.AssetsManager:new("http://127.0.0.1/p.zip")
    t.equal(am:getPackageUrl(), "http://127.0.0.1/p.zip")
    t.equal(am:getVersionFileUrl(), "", "an unset URL is an empty text")
  end },
  { "without its local manifest the manager says so at once", function()
    local am = cc.AssetsManagerEx:create(root .. "/none.manifest", root .. "/rows")
    local heard = {}
    local listener = cc.EventListenerAssetsManagerEx:create(am, function(e)
      heard[#heard + 1] = e:getEventCode()
    end)
    local dispatcher = cc.Director:getInstance():getEventDispatcher()
    dispatcher:addEventListenerWithFixedPriority(listener, 1)
    am:checkUpdate()
    dispatcher:removeEventListener(listener)
    t.close(heard, { Code.NO_LOCAL_MANIFEST })
  end },
})

-- ---- updates over frames, one phase after another, each with a fresh manager and storage

local phases = {
  {
    name = "an update of two assets",
    publish = function()
      served["/pkg/res/a.txt"], served["/pkg/res/b.txt"] = "alpha", "bravo!"
      return {
        ["res/a.txt"] = { md5 = md5("alpha"), size = 5 },
        ["res/b.txt"] = { md5 = md5("bravo!"), size = 6 },
      }, { "res/" }
    end,
    expect = function(events, storage)
      local codes, updated, percents = {}, {}, {}
      for _, e in ipairs(events) do
        codes[#codes + 1] = e.code
        if e.code == Code.ASSET_UPDATED then updated[#updated + 1] = e.id end
        if e.code == Code.UPDATE_PROGRESSION then percents[#percents + 1] = e.percent end
      end
      table.sort(updated)
      t.close(codes, { 3, 5, 6, 5, 6, 8 })
      t.close(updated, { "res/a.txt", "res/b.txt" })
      t.check(percents[1] > 0 and percents[1] < percents[2], "rising")
      t.near(percents[2], 100, 1e-4)
      t.equal(read(storage .. "/res/a.txt"), "alpha")
      t.equal(read(storage .. "/res/b.txt"), "bravo!")
      local paths = cc.FileUtils:getInstance():getSearchPaths()
      t.equal(paths[1], root .. "/" .. storage .. "/res/")
      t.equal(paths[2], root .. "/" .. storage .. "/")
      t.equal(cc.FileUtils:getInstance():getStringFromFile("b.txt"), "bravo!")
    end,
  },
  {
    name = "a wrong md5",
    publish = function()
      return { ["res/a.txt"] = { md5 = md5("not alpha") } }
    end,
    expect = function(events, storage)
      t.close(events[2], { code = Code.ERROR_UPDATING, id = "res/a.txt", percent = 0 })
      t.check(events[2].message:find("md5", 1, true), events[2].message)
      t.equal(events[3].code, Code.UPDATE_FAILED)
      t.equal(read(storage .. "/res/a.txt"), nil)
    end,
  },
  {
    name = "a path leaving the storage",
    publish = function()
      served["/pkg/../escaped.txt"] = "out"
      return { ["../escaped.txt"] = { md5 = md5("out") } }
    end,
    expect = function(events, storage)
      t.close(events[2], { code = Code.ERROR_UPDATING, id = "../escaped.txt",
        message = "The asset path leaves the storage path: ../escaped.txt" })
      t.equal(events[3].code, Code.UPDATE_FAILED)
      t.equal(read("escaped.txt"), nil)
    end,
  },
}

local current, am, listener, events
local dispatcher = cc.Director:getInstance():getEventDispatcher()
local final = { [4] = true, [8] = true, [9] = true, [0] = true, [1] = true, [2] = true }

local function begin(i)
  local assets, searchPaths = phases[i].publish()
  served["/version.manifest"] = manifest("1.0." .. i)
  served["/project.manifest"] = manifest("1.0." .. i, assets, searchPaths)
  events = {}
  am = cc.AssetsManagerEx:create(localManifest, root .. "/storage" .. i)
  am:retain()
  listener = cc.EventListenerAssetsManagerEx:create(am, function(e)
    events[#events + 1] = { code = e:getEventCode(), id = e:getAssetId(), message = e:getMessage(),
      percent = e:getPercent() }
  end)
  dispatcher:addEventListenerWithFixedPriority(listener, 1)
  am:update()
end

current = 1
begin(current)
t.every_frame(function()
  serve()
  socket.sleep(0.002)
  local last = events[#events]
  if not (last and final[last.code]) then return end
  local phase = phases[current]
  local ok, err = pcall(phase.expect, events, "storage" .. current)
  t.later(ok, phase.name .. ": " .. tostring(err))
  dispatcher:removeEventListener(listener)
  am:release()
  current = current + 1
  if phases[current] then return begin(current) end
  cc.FileUtils:getInstance():setSearchPaths(savedPaths)
  server:close()
  remove_tree(root)
  t.done()
end)
