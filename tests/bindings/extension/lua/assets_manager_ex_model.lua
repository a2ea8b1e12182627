-- cc.AssetsManagerEx over seeded lives against a plain model of its rules. Each seed gives a
-- storage folder a run of "program runs": each run makes a new manager from the bundled manifest
-- (which a later run may replace by a newer one) and checks, updates, fetches the failed assets
-- again, or ends while assets come (the manager released mid-update), while a loopback server
-- (served between frames, some bodies a few bytes a frame) holds versions whose version file and
-- manifest are there, missing, damaged or cut short, and whose assets are added, changed or
-- removed, archives that unpack or not, sizes and MD5 sums that do not match, bodies cut short
-- (left as partial copies and continued by range requests in a later run, or written again when
-- the server ignores the range) and paths that would leave the storage folder. Between runs,
-- partial copies are left for assets still to come: part of the file, all of it, more, or other
-- bytes.
-- After each step the model and the host must agree on every event (code, asset id, message,
-- transfer code, percent by files, and percent by bytes within what the bytes in flight allow; an
-- event without progress of its own carries the last one) and its order (the order in which assets
-- arrive is the host's; the model answers each arrival), on the state, on the local and remote
-- manifests, on the search paths, on every file of the storage and temporary folders (a partial
-- copy left by a run cut short is part of what was being sent), and on the download states the
-- temporary manifest keeps for a later run.
local t = require("harness")
local seeded = require("seeded")
local socket = require("socket")
local lfs = require("lfs")
local zip_files = require("zip_files")
local cjson = require("cjson")

-- MODEL_SEEDS=n runs n other seeds instead, for a longer search by hand.
local SEEDS = { 5, 17, 29, 43, 1238 }
if os.getenv("MODEL_SEEDS") then
  SEEDS = {}
  for i = 1, tonumber(os.getenv("MODEL_SEEDS")) do SEEDS[i] = 1000 + i * 7 end
end
local RUNS = 10

local C = {
  NO_LOCAL = 0, DOWNLOAD_MANIFEST = 1, PARSE_MANIFEST = 2, NEW_VERSION = 3, UP_TO_DATE = 4,
  PROGRESSION = 5, ASSET_UPDATED = 6, ERROR_UPDATING = 7, FINISHED = 8, FAILED = 9,
  DECOMPRESS = 10,
}
local S = {
  UNCHECKED = 0, PREDOWNLOAD_VERSION = 1, DOWNLOADING_VERSION = 2, VERSION_LOADED = 3,
  PREDOWNLOAD_MANIFEST = 4, DOWNLOADING_MANIFEST = 5, MANIFEST_LOADED = 6, NEED_UPDATE = 7,
  UPDATING = 8, UP_TO_DATE = 9, FAIL_TO_UPDATE = 10,
}
local UNSTARTED, DOWNLOADING, SUCCESSED, UNMARKED = 0, 1, 2, 3

local function md5(bytes) return cc.Crypto:MD5(bytes) end

-- ---- files

local root = os.tmpname()
os.remove(root)
assert(lfs.mkdir(root))

local function mkdirs(path)
  local at = ""
  for part in path:gmatch("[^/]+") do
    at = at .. "/" .. part
    lfs.mkdir(at)
  end
end

local function write(path, bytes)
  mkdirs(path:match("^(.*)/[^/]*$"))
  local f = assert(io.open(path, "wb"))
  f:write(bytes)
  f:close()
end

local function read(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local bytes = f:read("*a")
  f:close()
  return bytes
end

local remove_tree = zip_files.remove_tree

-- The regular files under the folder by relative path.
local function files_of(folder, prefix, out)
  out = out or {}
  prefix = prefix or ""
  if lfs.attributes(folder, "mode") ~= "directory" then return out end
  for name in lfs.dir(folder) do
    if name ~= "." and name ~= ".." then
      local full, rel = folder .. "/" .. name, prefix .. name
      if lfs.attributes(full, "mode") == "directory" then
        files_of(full, rel .. "/", out)
      else
        out[rel] = read(full)
      end
    end
  end
  return out
end

local function sorted_keys(map)
  local keys = {}
  for k in pairs(map) do keys[#keys + 1] = k end
  table.sort(keys)
  return keys
end

local function describe_files(files, skip)
  local parts = {}
  for _, name in ipairs(sorted_keys(files)) do
    if name ~= skip then
      parts[#parts + 1] = string.format("%s=%d:%s", name, #files[name], md5(files[name]):sub(1, 8))
    end
  end
  return table.concat(parts, " ")
end

-- ---- zip archives: entries { name, data, badCrc }

local zip = zip_files.zip

-- ---- the server: served[path] = { body, cut = bytes available, range = honoured }

local server = assert(socket.bind("127.0.0.1", 0))
server:settimeout(0)
local _, port = server:getsockname()
local base = "http://127.0.0.1:" .. port
local served, hits = {}, {}
-- Answers sent a few bytes a frame: { client, bytes, at, pace }.
local streams = {}

local function pump()
  local open = {}
  for _, st in ipairs(streams) do
    local piece = st.bytes:sub(st.at + 1, st.at + st.pace)
    if #piece > 0 then
      local sent = st.client:send(piece)
      if sent then st.at = st.at + #piece else st.at = #st.bytes end
    end
    if st.at >= #st.bytes then st.client:close() else open[#open + 1] = st end
  end
  streams = open
end

local function drop_streams()
  for _, st in ipairs(streams) do st.client:close() end
  streams = {}
end

local function serve()
  while true do
    local client = server:accept()
    if not client then break end
    client:settimeout(2)
    local line = client:receive("*l")
    local from
    repeat
      local header = client:receive("*l")
      local r = header and header:match("^[Rr]ange:%s*bytes=(%d+)%-")
      if r then from = tonumber(r) end
    until not header or header == ""
    local path = line and line:match("^GET (%S+)") or ""
    hits[path] = (hits[path] or 0) + 1
    local what = served[path]
    local head, body
    if not what then
      head, body = "404 Not Found", "no"
      head = "HTTP/1.1 " .. head .. "\r\nContent-Length: 2\r\n"
    else
      local whole = what.body
      local cut = what.cut or #whole
      if from and from > 0 and what.range then
        if from >= #whole then
          head = string.format("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */%d\r\n"
                               .. "Content-Length: 0\r\n", #whole)
          body = ""
        else
          head = string.format("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes %d-%d/%d\r\n"
                               .. "Content-Length: %d\r\n", from, #whole - 1, #whole, #whole - from)
          body = cut > from and whole:sub(from + 1, cut) or ""
        end
      else
        head = string.format("HTTP/1.1 200 OK\r\nContent-Length: %d\r\n", #whole)
        body = whole:sub(1, cut)
      end
    end
    local bytes = head .. "Connection: close\r\n\r\n" .. body
    if what and what.pace then
      streams[#streams + 1] = { client = client, bytes = bytes, at = 0, pace = what.pace }
    else
      client:send(bytes)
      client:close()
    end
  end
  pump()
end

-- ---- the driver: a coroutine that waits for frames

local function next_frame() coroutine.yield() end

-- ---- version texts

local function version_parts(v)
  local parts = {}
  for p in (v .. "."):gmatch("([^.]*)%.") do parts[#parts + 1] = p end
  return parts
end

-- a later than b: parts compared as numbers (digits only here), a missing part as 0.
local function version_greater(a, b)
  local pa, pb = version_parts(a), version_parts(b)
  for i = 1, math.max(#pa, #pb) do
    local x, y = tonumber(pa[i] or "0") or 0, tonumber(pb[i] or "0") or 0
    if x ~= y then return x > y end
  end
  return false
end

local fileUtils = cc.FileUtils:getInstance()
local savedPaths = fileUtils:getSearchPaths()
local dispatcher = cc.Director:getInstance():getEventDispatcher()

-- ---- one seeded life

local function life(seed)
  local g = seeded.generator(seed)
  local where = {}
  local function fail(text)
    error(string.format("seed %d, steps:\n  %s\n%s", seed, table.concat(where, "\n  "), text), 0)
  end
  local function same(got, want, what)
    if got ~= want then
      fail(string.format("%s:\n  got  %s\n  want %s", what, tostring(got), tostring(want)))
    end
  end

  local storage = root .. "/s" .. seed .. "/"
  local temp = root .. "/s" .. seed .. "_temp/"
  local bundleDir = root .. "/b" .. seed .. "/"
  local bundlePath = bundleDir .. "project.manifest"
  local prefix = "/v" .. seed
  local manifestUrl = base .. prefix .. "/project.manifest"
  local versionUrl = base .. prefix .. "/version.manifest"
  local packageUrl = base .. prefix .. "/pkg/"

  -- ---- what each version holds: assets by id { path, md5, size, compressed, body, entries }
  local POOL = {
    { id = "a.txt" }, { id = "b.bin" }, { id = "dir/c.txt" }, { id = "dir/sub/d.txt" },
    { id = "e.dat", path = "alias/e.dat" }, { id = "p.zip", zip = { "zp/one.txt", "two.txt" } },
    { id = "q.zip", zip = { "zq/three.txt" } }, { id = "../out.txt", rare = true },
    { id = "abs", path = "/abs.txt", rare = true },
  }
  local function body_of(id, generation)
    local h = seeded.generator(seed * 1000 + generation * 37 + #id)
    local size = h.int(1, 3) == 1 and h.int(1000, 6000) or h.int(1, 120)
    return string.rep(string.char(h.int(97, 122)), size) .. "|" .. id .. "#" .. generation
  end
  local versions = {}
  local function make_version(v)
    local assets = {}
    for _, p in ipairs(POOL) do
      if g.chance(p.rare and 0.1 or 0.7) then
        local generation = g.int(1, 3)
        local a = { id = p.id, path = p.path, compressed = p.zip ~= nil, generation = generation }
        if p.zip then
          a.entries = {}
          for _, name in ipairs(p.zip) do
            a.entries[#a.entries + 1] = { name = name, data = body_of(name, generation),
                                          deflate = g.chance(0.5) }
          end
          -- An archive whose last entry does not read: the ones before it are unpacked.
          if g.chance(0.25) then a.entries[#a.entries].badCrc = true end
          a.body = zip(a.entries)
        else
          a.body = body_of(p.id, generation)
        end
        local m = g.int(1, 10)
        if m <= 7 then a.md5 = md5(a.body)
        elseif m == 8 then a.md5 = md5(a.body):upper()
        elseif m == 9 then a.md5 = nil
        else a.md5 = "unchecked-" .. generation end
        if g.chance(0.6) then a.size = #a.body end
        assets[p.id] = a
      end
    end
    local paths = g.pick({ {}, { "res" }, { "res/", "zp" } })
    local json = { packageUrl = packageUrl, remoteManifestUrl = manifestUrl,
                   remoteVersionUrl = versionUrl, version = v, engineVersion = "3.x", assets = {},
                   searchPaths = paths }
    for id, a in pairs(assets) do
      json.assets[id] = { md5 = a.md5, size = a.size, compressed = a.compressed or nil,
                          path = a.path }
    end
    versions[v] = { version = v, assets = assets, searchPaths = paths, text = cjson.encode(json) }
    return versions[v]
  end
  for _, v in ipairs({ "0.9", "1.0", "1.1", "1.2", "1.3", "1.10" }) do make_version(v) end

  -- A parsed manifest as the model holds it.
  local function manifest_of(v, root_folder)
    local src = versions[v]
    local m = { loaded = true, versionLoaded = true, version = v, assets = {},
                searchPaths = src.searchPaths, root = root_folder, text = src.text,
                versionUrl = versionUrl, manifestUrl = manifestUrl }
    for id, a in pairs(src.assets) do
      m.assets[id] = { path = a.path or id, md5 = a.md5 or "", size = a.size,
                       compressed = a.compressed, body = a.body, entries = a.entries }
    end
    return m
  end
  local EMPTY = { loaded = false, versionLoaded = false, version = "", assets = {},
                  searchPaths = {} }

  -- ---- the model's world
  local bundled, bundledKind = "1.0", "as made"
  local store = {}      -- storage files by relative path
  local tmp = {}        -- temporary folder files (the temporary manifest kept apart)
  local tempManifest    -- { version, states = { id = state } } as on disk, or nil
  local paths           -- the model's search paths

  -- ---- the server's side for a run
  local remote = { version = "1.0", versionFile = "ok", manifestFile = "ok", assets = {},
                   range = true }

  local function publish()
    local v = versions[remote.version]
    served = {}
    local vt = cjson.encode({ version = remote.versionFileSays or remote.version,
                              packageUrl = packageUrl, remoteManifestUrl = manifestUrl,
                              remoteVersionUrl = versionUrl })
    if remote.versionFile == "ok" then served[prefix .. "/version.manifest"] = { body = vt }
    elseif remote.versionFile == "damaged" then
      served[prefix .. "/version.manifest"] = { body = "{v" }
    elseif remote.versionFile == "empty" then served[prefix .. "/version.manifest"] = { body = "" }
    elseif remote.versionFile == "cut" then
      served[prefix .. "/version.manifest"] = { body = vt, cut = #vt - 5 }
    end
    if remote.manifestFile == "ok" then served[prefix .. "/project.manifest"] = { body = v.text }
    elseif remote.manifestFile == "damaged" then
      served[prefix .. "/project.manifest"] = { body = v.text:sub(1, #v.text - 9) }
    elseif remote.manifestFile == "cut" then
      served[prefix .. "/project.manifest"] = { body = v.text, cut = #v.text - 9 }
    end
    for id, a in pairs(v.assets) do
      local mode = remote.assets[id] or "ok"
      local url = prefix .. "/pkg/" .. (a.path or id)
      if mode == "ok" then served[url] = { body = a.body, range = remote.range }
      elseif mode == "wrong" then
        served[url] = { body = a.body:sub(2) .. "!", range = remote.range }
      elseif mode == "short" then
        served[url] = { body = a.body:sub(1, math.floor(#a.body / 2)) .. "?", range = remote.range }
      elseif mode == "cut" then
        served[url] = { body = a.body, cut = remote.cutAt[id], range = remote.range }
      end
      if served[url] then served[url].pace = remote.pace[id] end
    end
  end

  -- ---- the host's side
  local am, listener
  local raw = {}  -- events heard: { code, id, msg, curle, curlm, percent, byFile }

  local function new_manager()
    am = cc.AssetsManagerEx:create(bundlePath, storage:sub(1, -2))
    am:retain()
    listener = cc.EventListenerAssetsManagerEx:create(am, function(e)
      raw[#raw + 1] = { code = e:getEventCode(), id = e:getAssetId(), msg = e:getMessage(),
                        curle = e:getCURLECode(), curlm = e:getCURLMCode(),
                        percent = e:getPercent(), byFile = e:getPercentByFile(),
                        sender = e:getAssetsManagerEx() == am }
    end)
    dispatcher:addEventListenerWithFixedPriority(listener, 1)
  end

  local function end_manager()
    dispatcher:removeEventListener(listener)
    am:release()
    am, listener = nil, nil
  end

  -- ---- the model's manager
  local M

  local function prepend(m)
    local front = {}
    for _, sp in ipairs(m.searchPaths) do
      front[#front + 1] = m.root .. (sp:sub(-1) == "/" and sp or sp .. "/")
    end
    front[#front + 1] = m.root
    local rest = {}
    for _, p in ipairs(paths) do
      local dup = false
      for _, f in ipairs(front) do if f == p then dup = true end end
      if not dup then rest[#rest + 1] = p end
    end
    paths = {}
    for _, p in ipairs(front) do paths[#paths + 1] = p end
    for _, p in ipairs(rest) do paths[#paths + 1] = p end
  end

  local function model_new()
    M = { state = S.UNCHECKED, wait = false, remote = EMPTY, failed = {}, percent = 0, byFile = 0,
          nextSave = 0 }
    -- The bundled manifest as this run's program holds it: missing, damaged, or without a URL.
    local local_ = manifest_of(bundled, bundleDir)
    if bundledKind == "missing" or bundledKind == "damaged" then
      local_ = { loaded = false, versionLoaded = false, version = "", assets = {},
                 searchPaths = {} }
    elseif bundledKind == "no version URL" then local_.versionUrl = ""
    elseif bundledKind == "file version URL" then local_.versionUrl = "file://" .. bundlePath
    elseif bundledKind == "no manifest URL" then local_.manifestUrl = ""
    elseif bundledKind == "file manifest URL" then local_.manifestUrl = "file://" .. bundlePath
    end
    if store["project.manifest"] then
      local json = cjson.decode(store["project.manifest"])
      local cached = type(json) == "table" and json.version
      if cached and not version_greater(local_.version, cached) then
        local_ = manifest_of(cached, storage)
      else
        store["project.manifest"], store["version.manifest"] = nil, nil
      end
    end
    M.localm = local_
    if local_.loaded then prepend(local_) end
    -- An unfinished update whose manifest does not read goes with its folder.
    if tempManifest and tempManifest.damaged then tempManifest, tmp = nil, {} end
    if tempManifest then M.temp = tempManifest end
  end

  -- ---- the walk: expected events grow in step with the host's
  local exp, H, marks, inflight, completedAt, rangeAt

  local function emit(code, id, msg, curle, opts)
    local e = { code = code, id = id or "", msg = msg or "", curle = curle or 0,
                byFile = M.byFile }
    if opts then for k, v in pairs(opts) do e[k] = v end end
    exp[#exp + 1] = e
    if M.percent_range and M.state == S.UPDATING then rangeAt[#exp] = M.percent_range() end
    return e
  end
  local function mark(percent, byFile, after)
    marks[#marks + 1] = { p = after or #exp, percent = percent }
    M.percent, M.byFile = percent, byFile
  end

  local function fetch(path, partial)
    -- What the downloader makes of the path: ok, the bytes (or nil), the transfer code, the
    -- message's pattern, and the partial copy left (when the file is written as it comes).
    local s = served[path]
    if not s then return false, nil, 22, "returned error: 404", partial end
    local k = partial and #partial or 0
    local cut = s.cut or #s.body
    local got, left
    if k > 0 and s.range then
      -- A copy as long as the file is whole already; one longer cannot be continued.
      if k == #s.body then return true, partial, 0, nil, partial end
      if k > #s.body then return false, nil, 22, "returned error: 416", nil end
      local sent = cut > k and s.body:sub(k + 1, cut) or ""
      left = #sent > 0 and partial .. sent or partial
      got = partial .. sent
    else
      local sent = s.body:sub(1, cut)
      left = #sent > 0 and sent or partial
      got = sent
    end
    if cut < #s.body then return false, nil, 18, "transfer closed with", left end
    return true, got, 0, nil, got
  end

  local function temp_states_for(m, units)
    local states = {}
    for id in pairs(m.assets) do states[id] = UNMARKED end
    for id in pairs(units) do states[id] = UNSTARTED end
    return states
  end

  local function save_temp()
    local states = {}
    for id, s in pairs(M.tempStates) do states[id] = s end
    tempManifest = { version = M.tempm.version, states = states, m = M.tempm }
  end

  local function diff(a, b)
    local d = {}
    for id, x in pairs(a.assets) do
      local y = b.assets[id]
      if not y then d[id] = { asset = x, type = "deleted" }
      elseif y.md5 ~= x.md5 then d[id] = { asset = y, type = "modified" } end
    end
    for id, y in pairs(b.assets) do
      if not a.assets[id] then d[id] = { asset = y, type = "added" } end
    end
    return d
  end

  local function stays(path)
    if path == "" or path:sub(1, 1) == "/" then return false end
    for part in (path .. "/"):gmatch("([^/\\]*)[/\\]") do if part == ".." then return false end end
    return true
  end

  local update_succeed, download_units

  local function units_finished()
    if next(M.failed) then
      save_temp()
      M.state = S.FAIL_TO_UPDATE
      emit(C.FAILED, "", "", 0, { stale = true })
      return
    end
    update_succeed()
  end

  -- One unit's transfer ends (the host tells which comes next).
  local function complete(id)
    local unit = M.units[id]
    M.pending[id] = nil
    completedAt[id] = #exp
    local path = unit.path
    local ok, got, curle, pattern, left = fetch(prefix .. "/pkg/" .. path, tmp[path .. ".tmp"])
    tmp[path .. ".tmp"] = left
    local problem
    if not ok then
      M.failed[id] = unit
      emit(C.ERROR_UPDATING, id, nil, curle, { pattern = pattern, stale = true })
    else
      if unit.size and #got ~= unit.size then
        problem = string.format("The asset has %d bytes, the manifest says %d", #got, unit.size)
      elseif unit.md5:match("^%x+$") and #unit.md5 == 32 and md5(got) ~= unit.md5:lower() then
        problem = "The asset's md5 is " .. md5(got) .. ", the manifest says " .. unit.md5
      end
      if problem then
        tmp[path .. ".tmp"] = nil
        M.failed[id] = unit
        emit(C.ERROR_UPDATING, id, problem, 0, { stale = true })
      else
        tmp[path .. ".tmp"] = nil
        tmp[path] = got
        M.tempStates[id] = SUCCESSED
        M.stored = M.stored + 1
        M.collected[#M.collected + 1] = id
        local byFile = 100 * M.stored / M.total
        -- By bytes once every unit's size is known (from the manifest or the server), else by
        -- files; bytes of the units still coming may count.
        -- The download states are saved at every tenth of the files.
        if byFile >= M.nextSave - 1e-4 then
          save_temp()
          M.nextSave = math.floor(byFile / 10 + 1e-6) * 10 + 10
        end
        local e = emit(C.PROGRESSION, "", "", 0, { byFile = byFile, stored = true })
        e.percents = M.percent_range()
        M.byFile = byFile
        emit(C.ASSET_UPDATED, id, "", 0, { byFile = byFile, stale = true, afterStored = true })
      end
    end
    M.waiting = M.waiting - 1
    if M.waiting <= 0 then units_finished() end
  end

  download_units = function(units)
    M.units, M.pending = units, {}
    M.total, M.waiting, M.stored, M.collected = 0, 0, 0, {}
    for id in pairs(units) do
      M.total = M.total + 1
      M.waiting = M.waiting + 1
    end
    mark(0, 0)
    M.percent_range = nil
    -- Sizes the host may know while units come: the manifest's, or the server's for a body it
    -- sends.
    local known, learnable, total = true, true, 0
    for id, u in pairs(units) do
      if u.size then
        total = total + u.size
      else
        known = false
        local s = served[prefix .. "/pkg/" .. u.path]
        if not s then learnable = false else total = total + #s.body end
      end
    end
    function M.percent_range()
      local byFile = 100 * M.stored / M.total
      if total <= 0 then return { byFile, byFile } end
      local collected = 0
      for _, id in ipairs(M.collected) do
        local u = units[id]
        collected = collected + (u.size or #served[prefix .. "/pkg/" .. u.path].body)
      end
      local inflight = 0
      for id in pairs(M.pending) do
        local u = units[id]
        local s = served[prefix .. "/pkg/" .. u.path]
        if s then inflight = inflight + #s.body end
      end
      local lo = math.min(100, 100 * collected / total)
      local hi = math.min(100, 100 * (collected + inflight) / total)
      if known then return { lo, hi } end
      if learnable then return { lo, hi, byFile } end
      return { byFile, byFile }
    end
    local refused = {}
    for _, id in ipairs(sorted_keys(units)) do
      if not stays(units[id].path) then refused[#refused + 1] = id
      else M.pending[id] = true end
    end
    rangeAt[#exp] = M.percent_range()
    for _, id in ipairs(refused) do
      M.failed[id] = units[id]
      emit(C.ERROR_UPDATING, id, "The asset path leaves the storage path: " .. units[id].path, 0,
           { stale = true })
      M.waiting = M.waiting - 1
      if M.waiting <= 0 then units_finished() end
    end
  end

  local function unpack_into(folder, entries)
    for _, e in ipairs(entries) do
      if e.badCrc then return false end
      tmp[folder .. e.name] = e.data
    end
    return true
  end

  update_succeed = function()
    local d = diff(M.localm, M.remote)
    for _, id in ipairs(sorted_keys(d)) do
      local c = d[id]
      local a = c.asset
      if c.type ~= "deleted" and a.compressed and stays(a.path) and tmp[a.path] then
        local bytes = tmp[a.path]
        tmp[a.path] = nil
        local folder = a.path:match("^(.*/)") or ""
        local ok = bytes == a.body and unpack_into(folder, a.entries)
        if not ok then
          emit(C.DECOMPRESS, "", "Unable to decompress file " .. temp .. a.path, 0,
               { stale = true })
          M.tempStates[id] = UNSTARTED
          M.failed[id] = a
        end
      end
    end
    if next(M.failed) then
      save_temp()
      M.state = S.FAIL_TO_UPDATE
      emit(C.FAILED, "", "", 0, { stale = true })
      return
    end
    local assetPaths = {}
    for _, a in pairs(M.remote.assets) do assetPaths[a.path] = true end
    for rel, bytes in pairs(tmp) do
      local stale = rel:sub(-4) == ".tmp" and not assetPaths[rel] and assetPaths[rel:sub(1, -5)]
      if not stale then store[rel] = bytes end
    end
    tmp, tempManifest, M.temp, M.tempm = {}, nil, nil, nil
    store["project.manifest"] = M.remote.text
    M.localm = M.remote
    M.localm.root = storage
    M.remote = EMPTY
    for id, c in pairs(d) do
      if c.type == "deleted" and stays(c.asset.path) then store[c.asset.path] = nil end
    end
    prepend(M.localm)
    M.state = S.UP_TO_DATE
    mark(100, 100)
    emit(C.FINISHED, "", "", 0, { stale = true })
  end

  local function start_update()
    M.state = S.UPDATING
    M.wait = false
    M.failed = {}
    M.nextSave = 0
    local units = {}
    if M.temp and M.temp.version == M.remote.version then
      -- An unfinished update of this version: what it stored stays.
      M.tempm = M.temp.m
      M.tempStates = {}
      for id, s in pairs(M.temp.states) do M.tempStates[id] = s end
      for id, s in pairs(M.tempStates) do
        if s == UNSTARTED or s == DOWNLOADING then units[id] = M.tempm.assets[id] end
      end
    else
      if M.temp then tmp = {} end
      M.tempm = M.remote
      for id, c in pairs(diff(M.localm, M.remote)) do
        if c.type ~= "deleted" then units[id] = c.asset end
      end
      M.tempStates = temp_states_for(M.remote, units)
    end
    M.temp = { version = M.tempm.version, m = M.tempm, states = M.tempStates }
    save_temp()
    if not next(units) then return update_succeed() end
    download_units(units)
  end

  local function parse_manifest(text)
    local ok, json = pcall(cjson.decode, text)
    if not ok or type(json) ~= "table" or text == "" then
      M.remote = EMPTY
      M.state = S.PREDOWNLOAD_MANIFEST
      M.wait = false
      emit(C.PARSE_MANIFEST, "@manifest", "The remote manifest is no JSON object", 0,
           { stale = true })
      return
    end
    M.remote = manifest_of(json.version, temp)
    if M.localm.version == M.remote.version then
      M.state, M.wait = S.UP_TO_DATE, false
      emit(C.UP_TO_DATE, "", "", 0, { stale = true })
      return
    end
    M.state = S.NEED_UPDATE
    emit(C.NEW_VERSION, "", "", 0, { stale = true })
    if M.wait then start_update() end
  end

  local function download_manifest()
    local url = M.localm.manifestUrl
    if url == "" or url:sub(1, 7) == "file://" then
      M.state, M.wait = S.UNCHECKED, false
      emit(C.DOWNLOAD_MANIFEST, "@manifest", url == "" and "No remote manifest URL"
           or "Only http and https URLs are fetched: " .. url, 0, { stale = true })
      return
    end
    local ok, got, curle, pattern = fetch(prefix .. "/project.manifest")
    if not ok then
      M.state, M.wait = S.PREDOWNLOAD_MANIFEST, false
      emit(C.DOWNLOAD_MANIFEST, "@manifest", nil, curle, { pattern = pattern, stale = true })
      return
    end
    parse_manifest(got)
  end

  local function download_version()
    -- Without a version file to fetch, the manifest decides.
    local url = M.localm.versionUrl
    if url == "" or url:sub(1, 7) == "file://" then return download_manifest() end
    local ok, got = fetch(prefix .. "/version.manifest")
    if ok then
      store["version.manifest"] = got
      local parsed, json = pcall(cjson.decode, got)
      if parsed and type(json) == "table" then
        M.remote = { loaded = false, versionLoaded = true, version = json.version, assets = {},
                     searchPaths = {} }
        if M.localm.version == json.version then
          M.state, M.wait = S.UP_TO_DATE, false
          emit(C.UP_TO_DATE, "", "", 0, { stale = true })
          return
        end
      else
        M.remote = EMPTY
      end
    end
    download_manifest()
  end

  local function model_check()
    if not M.localm.loaded then return emit(C.NO_LOCAL, "", "", 0, { stale = true }) end
    if M.state == S.UNCHECKED or M.state == S.PREDOWNLOAD_VERSION then download_version()
    elseif M.state == S.UP_TO_DATE then emit(C.UP_TO_DATE, "", "", 0, { stale = true })
    elseif M.state == S.FAIL_TO_UPDATE or M.state == S.NEED_UPDATE then
      emit(C.NEW_VERSION, "", "", 0, { stale = true })
    end
  end

  local function model_update()
    if not M.localm.loaded then return emit(C.NO_LOCAL, "", "", 0, { stale = true }) end
    M.wait = true
    local s = M.state
    if s == S.UNCHECKED or s == S.PREDOWNLOAD_VERSION then download_version()
    elseif s == S.PREDOWNLOAD_MANIFEST then download_manifest()
    elseif s == S.FAIL_TO_UPDATE or s == S.NEED_UPDATE then
      if not M.remote.loaded then download_manifest() else start_update() end
    else
      M.wait = false
    end
  end

  local function model_retry()
    if M.state ~= S.FAIL_TO_UPDATE or not next(M.failed) then return end
    M.state = S.UPDATING
    local units = M.failed
    M.failed = {}
    download_units(units)
  end

  -- Answers the arrivals the host reports until the model needs none.
  -- After an update cut short, only the arrivals heard count.
  local function drain(cut)
    while M.state == S.UPDATING and M.pending and next(M.pending) do
      local h = H[#exp + 1]
      local id
      if h and h.code == C.PROGRESSION and h.id == "" and H[#exp + 2] then id = H[#exp + 2].id
      elseif h then id = h.id end
      if not (id and M.pending[id]) then
        if cut then return end
        id = sorted_keys(M.pending)[1]
      end
      complete(id)
    end
  end

  -- The partial copies the transfers cut short left: each one the old copy, or part of what the
  -- server was sending (the whole of it when the file came but was not heard of).
  local function adopt_partials(label)
    for id in pairs(M.pending or {}) do
      local u = M.units[id]
      local name = u.path .. ".tmp"
      local old = tmp[name]
      local got = read(temp .. name)
      local s = served[prefix .. "/pkg/" .. u.path]
      local ok = got == old
      if not ok and got and s then
        local k = old and #old or 0
        local cutAt = s.cut or #s.body
        local full
        if k > 0 and s.range then
          full = k < #s.body and old .. s.body:sub(k + 1, cutAt) or ""
        else
          full = s.body:sub(1, cutAt)
        end
        ok = #got > 0 and full:sub(1, #got) == got
      elseif not ok and not got and s and s.range and old and #old > #s.body then
        ok = true  -- the server cannot continue it: it goes
      end
      if not ok then
        fail(string.format("%s: the partial copy of %s has %s bytes (had %s)", label, id,
                           tostring(got and #got), tostring(old and #old)))
      end
      tmp[name] = got
    end
  end

  -- ---- comparing one step

  local function show_event(e)
    return string.format("%d[%s] %s c%d f%.2f p%s", e.code, e.id, e.msg or e.pattern or "",
                         e.curle or 0, e.byFile or -1,
                         e.percent and string.format("%.2f", e.percent) or "?")
  end
  local function show_events(list)
    local parts = {}
    for i, e in ipairs(list) do parts[i] = show_event(e) end
    return table.concat(parts, "\n    ")
  end

  local function compare_step(label, action, cut)
    -- The host's events apart from the progress of units in flight.
    H, inflight = {}, {}
    for _, e in ipairs(raw) do
      if not e.sender then fail(label .. ": an event of another sender") end
      if e.curlm ~= 0 then fail(label .. ": a multi code " .. e.curlm) end
      if e.code == C.PROGRESSION and e.id ~= "" then
        inflight[#inflight + 1] = { e = e, p = #H }
      else
        H[#H + 1] = e
      end
    end
    exp, marks, completedAt, rangeAt = {}, {}, {}, {}
    marks[1] = { p = 0, percent = M.percent }
    action()
    drain(cut)
    if cut then adopt_partials(label) end
    -- The percent of the last progress before event i: the model's reset or the host's
    -- progress, whichever came later.
    local function ref_percent(i)
      local ref = marks[1]
      for _, m in ipairs(marks) do if m.p < i and m.p >= ref.p then ref = m end end
      local percent = ref.percent
      for _, f in ipairs(inflight) do
        if f.p < i and f.p >= ref.p then percent = f.e.percent end
      end
      return percent
    end
    local function mismatch(text)
      fail(string.format("%s: %s\n  heard\n    %s\n  model\n    %s\n  storage\n    %s\n"
                         .. "  model's storage\n    %s", label, text, show_events(H),
                         show_events(exp), describe_files(files_of(storage)),
                         describe_files(store)))
    end
    if #H ~= #exp then mismatch("event counts differ") end
    for i, w in ipairs(exp) do
      local h = H[i]
      if h.code ~= w.code or h.id ~= w.id or h.curle ~= w.curle then mismatch("event " .. i) end
      if w.pattern then
        if not h.msg:find(w.pattern, 1, true) then mismatch("message of event " .. i) end
      elseif h.msg ~= w.msg then
        mismatch("message of event " .. i)
      end
      if math.abs(h.byFile - w.byFile) > 1e-3 then mismatch("percent by files of event " .. i) end
      if w.percents then
        local r = w.percents
        local fits = h.percent >= r[1] - 1e-3 and h.percent <= r[2] + 1e-3
                     or (r[3] and math.abs(h.percent - r[3]) < 1e-3)
        if not fits then
          mismatch(string.format("percent of event %d not in [%.3f, %.3f]%s", i, r[1], r[2],
                                 r[3] and (" or " .. r[3]) or ""))
        end
        marks[#marks + 1] = { p = i, percent = h.percent }
      elseif w.stale then
        local refPercent = ref_percent(i)
        if math.floor(h.percent + 1e-4) ~= math.floor(refPercent + 1e-4) then
          mismatch(string.format("percent of event %d: %.3f after %.3f", i, h.percent, refPercent))
        end
      end
    end
    -- A unit's own progress comes before its arrival, within 0 and 100.
    for _, f in ipairs(inflight) do
      local at = completedAt[f.e.id]
      local coming = cut and M.pending and M.pending[f.e.id]
      if (not at and not coming) or (at and f.p > at) then
        fail(string.format("%s: progress of %s after its end (%d)", label, f.e.id, f.p))
      end
      local r
      for q = f.p, 0, -1 do
        if rangeAt[q] then r = rangeAt[q] break end
      end
      local fits = r and (f.e.percent >= r[1] - 1e-3 and f.e.percent <= r[2] + 1e-3
                          or (r[3] and math.abs(f.e.percent - r[3]) < 1e-3))
      if not fits then
        fail(string.format("%s: progress of %s at %.3f outside [%s]\n  heard\n    %s", label,
                           f.e.id, f.e.percent, r and table.concat(r, ", ") or "none",
                           show_events(H)))
      end
      local byFile = 0
      for q = 1, f.p do if exp[q].code == C.ASSET_UPDATED then byFile = exp[q].byFile end end
      if r and math.abs(f.e.byFile - byFile) > 1e-3 then
        fail(string.format("%s: progress of %s by files %.3f, want %.3f", label, f.e.id,
                           f.e.byFile, byFile))
      end
    end
    M.percent = ref_percent(#H + 1)
    raw = {}

    if not cut then
    same(am:getState(), M.state, label .. ": state")
    same(am:getStoragePath(), storage, label .. ": storage path")
    local l, r = am:getLocalManifest(), am:getRemoteManifest()
    same(l:getVersion(), M.localm.version, label .. ": local version")
    same(l:isLoaded(), M.localm.loaded, label .. ": local loaded")
    same(table.concat(l:getSearchPaths(), ";"), table.concat(M.localm.searchPaths, ";"),
         label .. ": local search paths")
    same(r:isLoaded(), M.remote.loaded, label .. ": remote loaded")
    same(r:isVersionLoaded(), M.remote.versionLoaded, label .. ": remote version loaded")
    same(r:getVersion(), M.remote.version or "", label .. ": remote version")
    local wantPaths = {}
    for _, p in ipairs(paths) do wantPaths[#wantPaths + 1] = p end
    same(table.concat(fileUtils:getSearchPaths(), "\n"), table.concat(wantPaths, "\n"),
         label .. ": search paths")
    end
    same(describe_files(files_of(storage)), describe_files(store), label .. ": storage files")
    local tempFiles = files_of(temp)
    same(describe_files(tempFiles, "project.manifest.temp"), describe_files(tmp),
         label .. ": temporary files")
    -- The download states kept for a later run (a unit in flight or failed may be either of the
    -- first two).
    local text = tempFiles["project.manifest.temp"]
    local function states_of(s)
      local parts = {}
      for _, id in ipairs(sorted_keys(s)) do
        local v = s[id]
        parts[#parts + 1] = id .. "=" .. (v == DOWNLOADING and UNSTARTED or v)
      end
      return table.concat(parts, " ")
    end
    if tempManifest then
      if not text then fail(label .. ": no temporary manifest") end
      local json = cjson.decode(text)
      same(json.version, tempManifest.version, label .. ": temporary manifest version")
      local got = {}
      for id, a in pairs(json.assets) do got[id] = a.downloadState or UNMARKED end
      same(states_of(got), states_of(tempManifest.states), label .. ": download states")
    elseif text then
      fail(label .. ": a temporary manifest left: " .. text:sub(1, 80))
    end
  end

  -- ---- the life
  paths = {}
  for _, p in ipairs(savedPaths) do paths[#paths + 1] = p end

  for run = 1, RUNS do
    -- The server's side for this run.
    if g.chance(0.6) then remote.version = g.pick({ "0.9", "1.0", "1.1", "1.1", "1.2", "1.10" }) end
    local vf = g.int(1, 20)
    remote.versionFile = vf <= 12 and "ok" or vf <= 14 and "missing" or vf <= 16 and "damaged"
                         or vf <= 17 and "empty" or "cut"
    remote.versionFileSays = g.chance(0.1) and g.pick({ "1.0", "1.3", "2.0" }) or nil
    local mf = g.int(1, 20)
    remote.manifestFile = mf <= 16 and "ok" or mf <= 17 and "missing" or mf <= 18 and "damaged"
                          or "cut"
    remote.range = g.chance(0.7)
    remote.assets, remote.cutAt, remote.pace = {}, {}, {}
    for id, a in pairs(versions[remote.version].assets) do
      if #a.body >= 1000 and g.chance(0.5) then remote.pace[id] = g.int(300, 900) end
      local r = g.int(1, 20)
      if r <= 11 then remote.assets[id] = "ok"
      elseif r <= 12 then remote.assets[id] = "missing"
      elseif r <= 14 then remote.assets[id] = "wrong"
      elseif r <= 16 then remote.assets[id] = "short"
      else
        remote.assets[id] = "cut"
        remote.cutAt[id] = g.int(0, #a.body - 1)
      end
    end
    publish()
    -- Now and then the program itself is updated with a newer bundled manifest.
    if bundled == "1.0" and g.chance(0.1) then bundled = "1.3" end
    bundledKind = g.chance(0.8) and "as made" or g.pick({ "missing", "damaged", "no version URL",
      "file version URL", "no manifest URL", "file manifest URL" })
    if bundledKind == "missing" then
      os.remove(bundlePath)
    elseif bundledKind == "damaged" then
      write(bundlePath, versions[bundled].text:sub(1, 40))
    else
      local json = cjson.decode(versions[bundled].text)
      if bundledKind == "no version URL" then json.remoteVersionUrl = nil
      elseif bundledKind == "file version URL" then json.remoteVersionUrl = "file://" .. bundlePath
      elseif bundledKind == "no manifest URL" then json.remoteManifestUrl = nil
      elseif bundledKind == "file manifest URL" then
        json.remoteManifestUrl = "file://" .. bundlePath
      end
      write(bundlePath, cjson.encode(json))
    end
    fileUtils:setSearchPaths(savedPaths)
    paths = {}
    for _, p in ipairs(savedPaths) do paths[#paths + 1] = p end
    local label = string.format("run %d: new manager (bundled %s %s, server %s, version file %s%s, "
                                .. "manifest %s, range %s)", run, bundled, bundledKind,
                                remote.version,
                                remote.versionFile,
                                remote.versionFileSays and (" says " .. remote.versionFileSays)
                                  or "",
                                remote.manifestFile, tostring(remote.range))
    where[#where + 1] = label
    new_manager()
    model_new()
    compare_step(label, function() end)

    local cutShort = false
    for _ = 1, g.int(1, 3) do
      local r = g.int(1, 12)
      local kind = r <= 3 and "check" or r <= 8 and "update" or r <= 10 and "retry" or "end"
      -- The server may mend what failed before the next step.
      if g.chance(0.3) then
        for id, mode in pairs(remote.assets) do
          if mode ~= "ok" and g.chance(0.6) then remote.assets[id] = "ok" end
        end
        if g.chance(0.5) then remote.manifestFile = "ok" end
        publish()
        kind = kind .. " (server mended)"
      end
      local states = {}
      for _, id in ipairs(sorted_keys(remote.assets)) do
        if remote.assets[id] ~= "ok" then
          states[#states + 1] = id .. ":" .. remote.assets[id]
                                .. (remote.cutAt[id] and ("@" .. remote.cutAt[id]) or "")
        end
      end
      label = "  " .. kind .. " [" .. table.concat(states, " ") .. "]"
      where[#where + 1] = label
      if kind:match("^check") then am:checkUpdate()
      elseif kind:match("^retry") then am:downloadFailedAssets()
      else am:update() end
      -- Asked again while the version file, the manifest or the assets come: an update waits for
      -- the new version to be found; the rest does nothing.
      local again
      local busy = am:getState()
      if (busy == S.DOWNLOADING_VERSION or busy == S.DOWNLOADING_MANIFEST or busy == S.UPDATING)
         and g.chance(0.3) then
        again = g.pick({ "update", "check", "retry" })
        where[#where] = where[#where] .. " then " .. again
        if again == "update" then am:update()
        elseif again == "check" then am:checkUpdate()
        else am:downloadFailedAssets() end
      end
      -- Settled: no transfer under way, and nothing more comes for a few frames. An update that
      -- ends the run is cut short a few frames after its assets begin to come, when it has not
      -- ended by then.
      local deadline = socket.gettime() + 8
      local quiet, updating, cutAfter = 0, 0, g.int(1, 6)
      while quiet < 3 do
        next_frame()
        local s = am:getState()
        if s == S.UPDATING then updating = updating + 1 end
        if kind:match("^end") and updating >= cutAfter then
          cutShort = true
          break
        end
        if s == S.DOWNLOADING_VERSION or s == S.DOWNLOADING_MANIFEST or s == S.UPDATING then
          quiet = 0
        else
          quiet = quiet + 1
        end
        if socket.gettime() > deadline then fail(label .. ": never settled") end
      end
      if cutShort then
        where[#where] = where[#where] .. " cut short"
        end_manager()
        drop_streams()
      end
      compare_step(label, function()
        if again == "update" and busy ~= S.UPDATING then M.wait = true end
        if kind:match("^check") then model_check()
        elseif kind:match("^retry") then model_retry()
        else model_update() end
      end, cutShort)
      if cutShort then break end
    end
    if not cutShort then end_manager() end
    -- A program stopped while it wrote leaves the cached or the temporary manifest cut short.
    if store["project.manifest"] and g.chance(0.05) then
      store["project.manifest"] = store["project.manifest"]:sub(1, 50)
      write(storage .. "project.manifest", store["project.manifest"])
      where[#where + 1] = "  the cached manifest cut short"
    end
    if tempManifest and g.chance(0.05) then
      tempManifest.damaged = true
      write(temp .. "project.manifest.temp", "{\"version\": ")
      where[#where + 1] = "  the temporary manifest cut short"
    end
    -- Partial copies an earlier run left for assets still to come: part of the file, all of it,
    -- more than it, or other bytes.
    if tempManifest and g.chance(0.4) then
      for _, id in ipairs(sorted_keys(tempManifest.states)) do
        local a = tempManifest.m.assets[id]
        local st = tempManifest.states[id]
        if (st == UNSTARTED or st == DOWNLOADING) and stays(a.path) and g.chance(0.5) then
          local body = a.body
          local k = g.int(1, #body)
          local r = g.int(1, 4)
          local bytes = r == 1 and body:sub(1, k) or r == 2 and body or r == 3 and body .. "more"
                        or string.rep("x", k)
          tmp[a.path .. ".tmp"] = bytes
          write(temp .. a.path .. ".tmp", bytes)
          where[#where + 1] = string.format("  left %s.tmp (%d bytes, kind %d)", a.path, #bytes, r)
        end
      end
    end
  end
  remove_tree(storage)
  remove_tree(temp)
  remove_tree(bundleDir)
end

-- ---- the run

cc.Director:getInstance():runWithScene(cc.Scene:create())
local driver = coroutine.create(function()
  for _, seed in ipairs(SEEDS) do
    local ok, err = pcall(life, seed)
    if not ok then t.later(false, tostring(err)) end
    fileUtils:setSearchPaths(savedPaths)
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
