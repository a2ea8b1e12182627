-- Seeded package paths and module files against a plain model of require: the host's searcher
-- (each path entry's prefix before "?.lua", ".luac" before ".lua", a ".lua" or ".luac" ending of
-- the name cut, dots turned into slashes) runs before Lua's own searcher (every "?" of the
-- entry replaced; it takes a folder for a file and fails to load it); a file that does not load
-- is handed on as a report, and a module found by neither is reported missing.
local t = require("harness")
local seeded = require("seeded")
local lfs = require("lfs")

local SEEDS = 60
local root = os.tmpname()
os.remove(root)
assert(lfs.mkdir(root))
local made_dirs, made_files = { root }, {}

local function mkdirs(path)
  local at = ""
  for part in path:gmatch("[^/]+") do
    at = at .. "/" .. part
    if not lfs.attributes(at) then
      assert(lfs.mkdir(at))
      made_dirs[#made_dirs + 1] = at
    end
  end
end

local saved_path, saved_cpath = package.path, package.cpath
package.cpath = ""
local MODULES = { "m", "a/b", "a/b/c", "a/init" }
local NAMES = { "m", "a.b", "a.b.c", "a", "m.lua", "m.luac", "a.b.lua", "a.b.luac", "a.luac.b", "z" }

local function split(path)
  local entries = {}
  for entry in (path .. ";"):gmatch("([^;]*);") do entries[#entries + 1] = entry end
  return entries
end

for seed = 1, SEEDS do
  local g = seeded.generator(seed)
  local base = root .. "/s" .. seed
  local exists, folders = {}, {}
  for _, dir in ipairs({ "p1", "p2", "p3" }) do
    for _, module in ipairs(MODULES) do
      for _, ending in ipairs({ ".lua", ".luac" }) do
        if g.chance(0.35) then
          local path = base .. "/" .. dir .. "/" .. module .. ending
          local folder = path:match("^(.*)/[^/]*$")
          mkdirs(folder)
          while #folder > #base do
            folders[folder], folders[folder .. "/"] = true, true
            folder = folder:match("^(.*)/[^/]*$")
          end
          local f = assert(io.open(path, "wb"))
          local broken = g.chance(0.15)
          f:write(broken and "return (" or "return '" .. dir .. "/" .. module .. ending .. "'")
          f:close()
          made_files[#made_files + 1] = path
          exists[path] = broken and "broken" or true
        end
      end
    end
  end
  local choices = {
    base .. "/p1/?.lua", base .. "/p2/?.lua", base .. "/p3/", base .. "/p1/?/init.lua",
    base .. "/p2/?.lua.old", base .. "/p3/?.luac", base .. "/nowhere/?.lua",
  }
  local entries = {}
  for _ = 1, g.int(1, 4) do entries[#entries + 1] = g.pick(choices) end
  package.path = table.concat(entries, ";")

  for _, name in ipairs(NAMES) do
    -- the host's searcher
    local stem = name
    local cut = nil
    local from = 1
    while true do
      local at = stem:find(".luac", from, true)
      if not at then break end
      cut, from = at, at + 1
    end
    if cut then stem = stem:sub(1, cut - 1)
    elseif stem:sub(-4) == ".lua" then stem = stem:sub(1, -5) end
    stem = stem:gsub("%.", "/")
    local want
    for _, entry in ipairs(split(package.path)) do
      if entry:sub(1, 2) == "./" then entry = entry:sub(3) end
      local at = entry:find("?.lua", 1, true)
      local prefix = at and entry:sub(1, at - 1) or entry
      for _, ending in ipairs({ ".luac", ".lua" }) do
        if not want and exists[prefix .. stem .. ending] then want = prefix .. stem .. ending end
      end
      if want then break end
    end
    -- a file that does not load is reported to require, which asks the next searchers
    if want and exists[want] == "broken" then want = nil end
    -- Lua's own searcher
    if not want then
      local dotted = name:gsub("%.", "/")
      for _, entry in ipairs(split(package.path)) do
        local path = entry:gsub("%?", dotted)
        if exists[path] then
          want = exists[path] == "broken" and "error" or path
          break
        elseif folders[path] then
          want = "error"
          break
        end
      end
    end
    want = want == "error" and want or want and want:sub(#base + 2) or "missing"
    local ok, got = pcall(require, name)
    if not ok then got = tostring(got):find("not found", 1, true) and "missing" or "error" end
    package.loaded[name] = nil
    if got ~= want then
      error(string.format("seed %d: path %s: require '%s' gave %s, model %s", seed, package.path,
        name, tostring(got), want))
    end
  end
end

package.path, package.cpath = saved_path, saved_cpath
for i = #made_files, 1, -1 do os.remove(made_files[i]) end
for i = #made_dirs, 1, -1 do lfs.rmdir(made_dirs[i]) end
t.check(not lfs.attributes(root), "the temporary folder is gone")
