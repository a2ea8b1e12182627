-- cc.AssetsManager over seeded lives against a plain model of its rules. Each seed gives a
-- manager a run of steps: version files that are missing, equal to the recorded version or new;
-- packages that are missing, cut short, no archive, truncated, damaged in one entry, or good zips
-- of stored and deflated entries with folders, empty files, names held twice and entries that
-- would leave the storage folder; version files from a file URL, a loopback server, a closed port
-- and one that stalls past the connection timeout; checks, deletes of the
-- recorded version, changes of the URLs and of the storage path (also while an update runs), and
-- updates asked for twice. After each step the model and the host must agree on every event the
-- delegate heard and its order, on checkUpdate's answer, on the getters, on the recorded version
-- of each storage folder, on every file and folder under the storage folders, and on the search
-- paths.
--
-- The rules: an update without a package URL, a version file URL or a storage path fails at once
-- with code 0. Otherwise it runs over the next frames with the URLs and the path it started with:
-- a version file that cannot be fetched is code 1; the version recorded for the storage folder is
-- code 2; a package that cannot be fetched whole is code 1; one that is no archive, or holds an
-- entry that does not read, is code 3 (the entries before that one are unpacked, nothing is
-- recorded). A good package is unpacked over what the folder holds, in archive order (entries that
-- would leave it are skipped, a name held twice ends with its later entry), its version recorded
-- for the folder (even when deleted while the update ran), the folder put first among the search
-- paths;
-- the progress handler hears whole percents rising to 100 before success. A check fetches the
-- version file at once and answers whether it is new, telling the error handler 1 or 2 when not.
local t = require("harness")
local seeded = require("seeded")
local socket = require("socket")
local lfs = require("lfs")
local zip_files = require("zip_files")

local SEEDS = { 11, 23, 37, 41 }
local STEPS = 26

-- ---- files

local root = os.tmpname()
os.remove(root)
assert(lfs.mkdir(root))
local remote = root .. "/remote"
assert(lfs.mkdir(remote))

local function write(path, bytes)
  local f = assert(io.open(path, "wb"))
  f:write(bytes)
  f:close()
end

local remove_tree = zip_files.remove_tree

-- Everything under the folder: "name/" for a folder, "name" = bytes for a file.
local function tree(folder, prefix, out)
  out = out or {}
  prefix = prefix or ""
  if lfs.attributes(folder, "mode") ~= "directory" then return out end
  for name in lfs.dir(folder) do
    if name ~= "." and name ~= ".." then
      local full, rel = folder .. "/" .. name, prefix .. name
      if lfs.attributes(full, "mode") == "directory" then
        out[rel .. "/"] = true
        tree(full, rel .. "/", out)
      else
        local f = assert(io.open(full, "rb"))
        out[rel] = f:read("*a")
        f:close()
      end
    end
  end
  return out
end

local function describe_tree(files)
  local names = {}
  for name, v in pairs(files) do
    names[#names + 1] = v == true and name or string.format("%s=%d:%s", name, #v, v:sub(1, 12))
  end
  table.sort(names)
  return table.concat(names, " ")
end

-- ---- zip archives: entries { name, data, deflate, badCrc }

local zip = zip_files.zip

-- Names that never clash as file and folder across packages; escaping names stay outside.
local FILES = { "a.txt", "b.bin", "dir/c.txt", "dir/sub/d.txt", "deep/x/y/z.txt", "empty.txt" }
local FOLDERS = { "dir/", "dir/sub/", "other/", "deep/x/" }
local ESCAPES = { "../escape.txt", "dir/../../escape2.txt", "..\\escape3.txt", root .. "/abs.txt",
                  "dir/sub/../../../escape4.txt" }

local function escapes(name)
  if name:sub(1, 1) == "/" or name:sub(1, 1) == "\\" then return true end
  for part in (name .. "/"):gmatch("([^/\\]*)[/\\]") do
    if part == ".." then return true end
  end
  return false
end

-- A package: its entries in order and the index of the entry that does not read (or nil).
local function make_package(g, damaged)
  local entries = {}
  local pool = {}
  for _, n in ipairs(FILES) do pool[#pool + 1] = { name = n } end
  for _, n in ipairs(FOLDERS) do if g.chance(0.4) then pool[#pool + 1] = { name = n, folder = true } end end
  for _, n in ipairs(ESCAPES) do if g.chance(0.3) then pool[#pool + 1] = { name = n } end end
  for i = #pool, 2, -1 do
    local j = g.int(1, i)
    pool[i], pool[j] = pool[j], pool[i]
  end
  for _, p in ipairs(pool) do
    if p.folder or g.chance(0.75) then
      local data = ""
      if not p.folder and p.name ~= "empty.txt" then
        local size = g.chance(0.2) and g.int(2000, 40000) or g.int(1, 60)
        data = string.rep(string.char(g.int(97, 122)), size) .. "#" .. g.int(1, 1e6)
      end
      entries[#entries + 1] = { name = p.name, data = data, deflate = g.chance(0.5) }
    end
  end
  -- A second entry of a name already there, with other bytes: the later one is what stays.
  local names = {}
  for _, e in ipairs(entries) do
    if e.name:sub(-1) ~= "/" and not escapes(e.name) then names[#names + 1] = e.name end
  end
  if #names > 0 and g.chance(0.3) then
    table.insert(entries, g.int(#entries, #entries + 1),
                 { name = g.pick(names), data = "again " .. g.int(1, 1e6), deflate = g.chance(0.5) })
  end
  local bad
  if damaged then
    -- A file entry with bytes whose checksum is wrong, under a new name or one already there.
    local at = g.int(1, #entries + 1)
    names[#names + 1] = "bad.txt"
    names[#names + 1] = "dir/bad.txt"
    table.insert(entries, at, { name = g.pick(names),
                                data = "damaged " .. g.int(1, 1e6), deflate = g.chance(0.5),
                                badCrc = true })
    bad = at
  end
  return entries, bad
end

-- ---- the server: paths answer what `served` says, others 404

local server = assert(socket.bind("127.0.0.1", 0))
server:settimeout(0)
local _, port = server:getsockname()
local base = "http://127.0.0.1:" .. port
local closed_port
do
  local s = assert(socket.bind("127.0.0.1", 0))
  local _, p = s:getsockname()
  s:close()
  closed_port = p
end
-- served[path] = { body = bytes } | { body = bytes, cut = n } | { stall = true }
local served = {}
local stalled = {}

local function serve()
  while true do
    local client = server:accept()
    if not client then return end
    client:settimeout(2)
    local line = client:receive("*l")
    repeat local header = client:receive("*l") until not header or header == ""
    local what = served[line and line:match("^GET (%S+)") or ""]
    if what and what.stall then
      stalled[#stalled + 1] = client
    else
      local body = what and what.body or "no"
      local head = string.format("HTTP/1.1 %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n",
                                 what and "200 OK" or "404 Not Found", #body)
      if what and what.cut then body = body:sub(1, what.cut) end
      client:send(head .. body)
      client:close()
    end
  end
end

local function release_stalled()
  for _, c in ipairs(stalled) do c:close() end
  stalled = {}
end

-- ---- the driver: a coroutine that waits for frames

local driver
local function next_frame()
  coroutine.yield()
end

local function wait_until(cond, seconds, what)
  local deadline = socket.gettime() + seconds
  while not cond() do
    if socket.gettime() > deadline then error("never came: " .. what, 2) end
    next_frame()
  end
end

-- ---- one seeded life

local fileUtils = cc.FileUtils:getInstance()
local savedPaths = fileUtils:getSearchPaths()

local function join(list) return table.concat(list, ",") end

local function life(seed, with_stall)
  local g = seeded.generator(seed)
  local where = {}
  local function fail(text)
    error(string.format("seed %d, steps:\n  %s\n%s", seed, table.concat(where, "\n  "), text), 0)
  end
  local function same(got, want, what)
    if got ~= want then fail(string.format("%s:\n  got  %s\n  want %s", what, tostring(got), tostring(want))) end
  end

  local folders = { root .. "/s" .. seed .. "a", root .. "/s" .. seed .. "b" }
  -- The model.
  local m = {
    package = "", version = "", storage = "", timeout = 0,
    recorded = {}, -- by storage folder (with its slash); "" when none
    files = {},    -- by storage folder: tree as tree() gives it
    paths = {},    -- storage folders put first, newest first
  }
  for _, f in ipairs(folders) do
    m.recorded[f .. "/"] = ""
    m.files[f .. "/"] = {}
  end
  m.recorded[""] = ""

  local am = cc.AssetsManager:new()
  am:retain()
  am:deleteVersion()
  for _, f in ipairs(folders) do
    am:setStoragePath(f)
    am:deleteVersion()
  end
  am:setStoragePath("")
  local events = {}
  am:setDelegate(function(p) events[#events + 1] = "p" .. p end, 0)
  am:setDelegate(function(...) events[#events + 1] = "ok" .. select("#", ...) end, 1)
  am:setDelegate(function(code) events[#events + 1] = "e" .. code end, 2)

  -- What the remote side holds now.
  local remote_version      -- nil: missing
  local version_url_kind = "file"
  local package_kind, package_bytes, package_entries, package_bad = "missing", nil, nil, nil
  local version_file = remote .. "/version" .. seed .. ".txt"

  -- The version text, as a file and as served.
  local function set_remote_version(v)
    remote_version = v
    if v then write(version_file, v) else os.remove(version_file) end
    served["/version" .. seed .. ".txt"] = v and { body = v } or nil
  end

  local function set_storage(f)
    am:setStoragePath(f)
    if f == "" then m.storage = "" else m.storage = f:sub(-1) == "/" and f or f .. "/" end
    if m.storage ~= "" and not m.files[m.storage] then m.files[m.storage] = {} end
  end

  local function version_url(kind)
    if kind == "file" then return "file://" .. version_file end
    if kind == "stall" then return base .. "/stall" .. seed end
    if kind == "http" then return base .. "/version" .. seed .. ".txt" end
    return "http://127.0.0.1:" .. closed_port .. "/v"
  end

  local function set_version_url(kind)
    version_url_kind = kind
    m.version = kind == "none" and "" or version_url(kind)
    am:setVersionFileUrl(m.version)
  end

  local function set_package_url(none)
    m.package = none and "" or base .. "/pkg" .. seed .. ".zip"
    am:setPackageUrl(m.package)
  end

  -- The version text the version URL gives now, or nil when it cannot be fetched.
  local function fetched_version()
    if version_url_kind == "file" then return remote_version end
    return nil
  end

  local function unpack(folder, entries, bad)
    local files = m.files[folder]
    for i, e in ipairs(entries) do
      if not escapes(e.name) then
        if i == bad then return end
        if e.name:sub(-1) == "/" then
          files[e.name] = true
        else
          files[e.name] = e.data
        end
        -- The folders on the way.
        local path = ""
        for part in e.name:gmatch("([^/]+)/") do
          path = path .. part .. "/"
          files[path] = true
        end
      end
    end
  end

  local function check_state(what)
    same(am:getPackageUrl(), m.package, what .. ": package URL")
    same(am:getVersionFileUrl(), m.version, what .. ": version file URL")
    same(am:getStoragePath(), m.storage ~= "" and m.storage or nil, what .. ": storage path")
    same(am:getConnectionTimeout(), m.timeout, what .. ": timeout")
    same(am:getVersion(), m.recorded[m.storage] or "", what .. ": recorded version")
    for _, f in ipairs(folders) do
      local folder = f .. "/"
      same(describe_tree(tree(f)), describe_tree(m.files[folder]), what .. ": files of " .. folder)
    end
    local want = {}
    for _, p in ipairs(m.paths) do want[#want + 1] = p end
    for _, p in ipairs(savedPaths) do want[#want + 1] = p end
    same(join(fileUtils:getSearchPaths()), join(want), what .. ": search paths")
    -- Nothing lands beside the storage folders.
    local top = {}
    for name in lfs.dir(root) do
      if name ~= "." and name ~= ".." then top[#top + 1] = name end
    end
    table.sort(top)
    for _, name in ipairs(top) do
      if name ~= "remote" and not name:match("^s%d+[ab]$") then fail(what .. ": a stray file beside the storage folders: " .. name) end
    end
  end

  -- The percents heard must rise; answers them and the events after them.
  local function split(list, what)
    local percents, rest, last = {}, {}, -1
    for _, e in ipairs(list) do
      local p = tonumber(e:match("^p(%-?%d+)$"))
      if p then
        if #rest > 0 then fail(what .. ": progress after the end: " .. join(list)) end
        if p <= last or p > 100 then fail(what .. ": percents do not rise: " .. join(list)) end
        last = p
        percents[#percents + 1] = p
      else
        rest[#rest + 1] = e
      end
    end
    return percents, rest
  end

  local stall_at = with_stall and g.int(4, STEPS) or nil
  set_remote_version(nil)

  for step = 1, STEPS do
    local op = g.int(1, 100)
    if step == stall_at then op = 0 end
    local label
    if op <= 55 then
      -- An update against what the remote side holds now.
      if op == 0 then
        set_version_url("stall")
        set_package_url(false)
        if m.storage == "" then set_storage(folders[1]) end
        m.timeout = 1
        am:setConnectionTimeout(1)
      else
        local r = g.int(1, 100)
        if r <= 4 then set_version_url("none")
        elseif r <= 8 then set_version_url("closed")
        elseif r <= 40 then set_version_url("http")
        else set_version_url("file") end
        if g.chance(0.05) then set_package_url(true) else set_package_url(false) end
        if g.chance(0.05) then set_storage("") elseif m.storage == "" then set_storage(g.pick(folders)) end
        local v = g.int(1, 10)
        if v == 1 then set_remote_version(nil)
        elseif v == 2 then set_remote_version("")
        elseif v <= 5 and m.recorded[m.storage] and m.recorded[m.storage] ~= "" then
          set_remote_version(m.recorded[m.storage])
        else set_remote_version("v" .. g.int(1, 4)) end
        local k = g.int(1, 100)
        package_entries, package_bad = nil, nil
        if k <= 8 then package_kind = "missing"
        elseif k <= 14 then package_kind = "cut"
        elseif k <= 19 then package_kind = "noarchive"
        elseif k <= 23 then package_kind = "empty"
        elseif k <= 28 then package_kind = "truncated"
        elseif k <= 45 then package_kind = "damaged"
        else package_kind = "good" end
        if package_kind == "good" or package_kind == "damaged" or package_kind == "cut"
           or package_kind == "truncated" then
          package_entries, package_bad = make_package(g, package_kind == "damaged")
          package_bytes = zip(package_entries)
        end
        local path = "/pkg" .. seed .. ".zip"
        if package_kind == "missing" then served[path] = nil
        elseif package_kind == "cut" then served[path] = { body = package_bytes, cut = g.int(0, #package_bytes - 1) }
        elseif package_kind == "noarchive" then served[path] = { body = "no archive " .. g.int(1, 99) }
        elseif package_kind == "empty" then served[path] = { body = "" }
        elseif package_kind == "truncated" then served[path] = { body = package_bytes:sub(1, g.int(1, #package_bytes - 23)) }
        else served[path] = { body = package_bytes } end
      end
      if version_url_kind == "stall" then served["/stall" .. seed] = { stall = true } end
      label = string.format("update (version %s %s, package %s%s, storage %s)", version_url_kind,
                            tostring(remote_version), package_kind,
                            package_bad and (" bad at " .. package_bad) or "", m.storage)
      where[#where + 1] = label
      events = {}
      local plan = { package = m.package, version = m.version, storage = m.storage,
                     kind = package_kind, entries = package_entries, bad = package_bad }
      local recorded = m.recorded[plan.storage] or ""
      am:update()
      local twice = g.chance(0.3)
      if twice then am:update() end
      if plan.package == "" or plan.version == "" or plan.storage == "" then
        same(join(events), twice and "e0,e0" or "e0", label .. ": events at once")
      else
        same(join(events), "", label .. ": events before a frame")
        -- Changes while it runs reach the next update, not this one.
        if g.chance(0.25) then
          local r = g.int(1, 4)
          if r == 1 then set_storage(g.pick(folders) .. (g.chance(0.5) and "/" or ""))
          elseif r == 2 then set_package_url(g.chance(0.3))
          elseif r == 3 then set_version_url(g.pick({ "file", "closed" }))
          else
            -- The version this update finds is still recorded when it succeeds.
            am:deleteVersion()
            m.recorded[m.storage] = ""
          end
          where[#where] = where[#where] .. " then changed"
          if g.chance(0.5) then am:update() end -- still running: nothing
        end
        local want
        local fetched = (plan.version == version_url("file") or plan.version == version_url("http"))
                        and remote_version or nil
        if not fetched then want = "e1"
        elseif fetched == recorded then want = "e2"
        elseif plan.kind == "missing" or plan.kind == "cut" then want = "e1"
        elseif plan.kind ~= "good" then want = "e3"
        else want = "ok0" end
        wait_until(function()
          local last = events[#events]
          return last and not last:match("^p")
        end, 8, label)
        for _ = 1, 3 do next_frame() end
        local percents, rest = split(events, label)
        same(join(rest), want, label .. ": events " .. join(events))
        if want == "ok0" and percents[#percents] ~= 100 then
          fail(label .. ": success without 100: " .. join(events))
        end
        if (not fetched or fetched == recorded) and #percents > 0 then
          fail(label .. ": progress without a package: " .. join(events))
        end
        if plan.kind == "cut" and want == "e1" and percents[#percents] == 100 then
          fail(label .. ": a cut package reached 100: " .. join(events))
        end
        if want == "ok0" or (want == "e3" and plan.kind == "damaged") then
          unpack(plan.storage, plan.entries, plan.bad)
        end
        if want == "ok0" then
          m.recorded[plan.storage] = fetched
          table.insert(m.paths, 1, plan.storage)
        end
        if plan.version == version_url("stall") then
          release_stalled()
          set_version_url("file")
        end
      end
    elseif op <= 70 then
      -- A check, answered at once.
      local r = g.int(1, 10)
      if r == 1 then set_version_url("none")
      elseif r == 2 then set_version_url("closed")
      else set_version_url("file") end
      local v = g.int(1, 4)
      if v == 1 then set_remote_version(nil)
      elseif v == 2 and m.recorded[m.storage] then set_remote_version(m.recorded[m.storage])
      else set_remote_version("v" .. g.int(1, 4)) end
      label = string.format("check (version %s %s)", version_url_kind, tostring(remote_version))
      where[#where + 1] = label
      events = {}
      local answer = am:checkUpdate()
      local want, wantAnswer = "", false
      if m.version == "" then want = ""
      elseif fetched_version() == nil then want = "e1"
      elseif fetched_version() == (m.recorded[m.storage] or "") then want = "e2"
      else wantAnswer = true end
      same(answer, wantAnswer, label .. ": answer")
      same(join(events), want, label .. ": events")
      next_frame()
      same(join(events), want, label .. ": events a frame later")
    elseif op <= 78 then
      label = "deleteVersion"
      where[#where + 1] = label
      am:deleteVersion()
      m.recorded[m.storage] = ""
    elseif op <= 88 then
      local f = g.chance(0.1) and "" or g.pick(folders) .. (g.chance(0.5) and "/" or "")
      label = "setStoragePath " .. f
      where[#where + 1] = label
      set_storage(f)
    elseif op <= 94 then
      local n = g.pick({ 0, 1, 5, 30, 4294967295 })
      label = "setConnectionTimeout " .. n
      where[#where + 1] = label
      am:setConnectionTimeout(n)
      m.timeout = n
      same(am:getConnectionTimeout(), n, label)
      if n > 60 then
        am:setConnectionTimeout(0)
        m.timeout = 0
      end
    else
      label = "urls"
      where[#where + 1] = label
      set_package_url(g.chance(0.2))
      set_version_url(g.pick({ "file", "file", "none" }))
    end
    check_state(label)
  end

  am:release()
  for _, f in ipairs(folders) do remove_tree(f) end
  fileUtils:setSearchPaths(savedPaths)
end

-- ---- the run

cc.Director:getInstance():runWithScene(cc.Scene:create())
driver = coroutine.create(function()
  for i, seed in ipairs(SEEDS) do
    local ok, err = pcall(life, seed, i == 1)
    release_stalled()
    if not ok then
      t.later(false, tostring(err))
      fileUtils:setSearchPaths(savedPaths)
    end
  end
end)

t.every_frame(function()
  serve()
  socket.sleep(0.0002)
  if coroutine.status(driver) == "suspended" then
    local ok, err = coroutine.resume(driver)
    if not ok then t.later(false, tostring(err)) end
  end
  if coroutine.status(driver) == "dead" then
    server:close()
    remove_tree(root)
    t.done()
  end
end)
