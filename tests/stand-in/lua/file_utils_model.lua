-- FileUtils against a plain model of name resolution, over a generated folder tree and seeded
-- random sequences of changes: search paths, resolution folders, the resource root, the lookup
-- dictionary, and the class's own creations, writes, removals and renames. A relative name is
-- tried in each search path, then the resource root, then the working folder, each with every
-- resolution folder in order between the name's folder and its file; files and folders are found
-- each by their own kind, and a full name is taken as it stands.
local lfs = require 'lfs'
local files = cc.FileUtils:getInstance()
local base = string.format("%s/file_utils_model-%d-%s", os.getenv("TMPDIR") or "/tmp", os.time(), tostring({}):match("%x+$"))
assert(lfs.mkdir(base))
local start_dir = lfs.currentdir()

local function slashed(p) return (p ~= "" and p:sub(-1) ~= "/") and p .. "/" or p end

-- The model's file system: full path -> {dir = true} or {text = "..."} (nil text: a saved dictionary).
local fs

-- What a path names in the model, walked part by part as the system does: "." stays, ".." goes up
-- from a folder that exists, a trailing "/" only names a folder.
local function node_at(path)
  if path:sub(1, 1) ~= "/" then path = base .. "/" .. path end -- the working folder is base
  local parts, at = {}, {dir = true}
  for part in path:gmatch("[^/]+") do
    if not at.dir then return nil end
    if part == ".." then
      parts[#parts] = nil
    elseif part ~= "." then
      parts[#parts + 1] = part
    end
    local joined = "/" .. table.concat(parts, "/")
    at = joined == "/" and {dir = true} or fs[joined]
    if joined:sub(1, #base) ~= base and joined ~= "/" then at = {dir = true} end -- above the tree
    if not at then return nil end
  end
  if path:sub(-1) == "/" and not at.dir then return nil end
  return at
end

local function canonical(path)
  local parts = {}
  for part in path:gmatch("[^/]+") do
    if part == ".." then parts[#parts] = nil elseif part ~= "." then parts[#parts + 1] = part end
  end
  return "/" .. table.concat(parts, "/")
end

local model = {}
local function reset_model()
  model.search, model.orders, model.root, model.lookup = {}, {""}, "", {}
end

local function candidates(name)
  local looked = model.lookup[name]
  if looked ~= nil then name = looked end
  if type(name) ~= "string" or name == "" then return {} end
  if name:sub(1, 1) == "/" then return {name} end
  -- A name that ends in "/" names a folder: the resolution folders go before its last part.
  local trailing = name:match("/+$") or ""
  local bare = name:sub(1, #name - #trailing)
  local folder, file = bare:match("^(.*/)([^/]*)$")
  if not folder then folder, file = "", bare end
  file = file .. trailing
  local list, dirs = {}, {}
  for _, dir in ipairs(model.search) do dirs[#dirs + 1] = dir end
  if model.root ~= "" then dirs[#dirs + 1] = model.root end
  dirs[#dirs + 1] = ""
  for _, dir in ipairs(dirs) do
    for _, order in ipairs(model.orders) do list[#list + 1] = dir .. folder .. order .. file end
  end
  return list
end

local function first_of_kind(name, want_dir)
  for _, path in ipairs(candidates(name)) do
    local node = node_at(path)
    if node and (node.dir == true) == want_dir then return path, node end
  end
end

local expect = {}
function expect.isFileExist(name) return first_of_kind(name, false) ~= nil end
function expect.isDirectoryExist(name) return first_of_kind(name, true) ~= nil end
-- A path found from the working folder is answered in full.
local function in_full(path)
  if not path or path:sub(1, 1) == "/" then return path end
  return lfs.currentdir():gsub("/?$", "/") .. path
end
function expect.fullPathForFilename(name)
  return in_full(first_of_kind(name, false) or first_of_kind(name, true)) or ""
end
function expect.getFileSize(name)
  local _, node = first_of_kind(name, false)
  return node and node.text and #node.text or (node and -2 or -1) -- -2: a saved dictionary, any size
end
function expect.getStringFromFile(name)
  local _, node = first_of_kind(name, false)
  if node then return node.text or false end
  return nil
end

-- The tree: a few roots, each with the same short names so that search orders matter.
local roots = {"r1", "r2", "r3", "rootres"}
local names = {"a", "b", "a.txt", "b.txt", "c.lua"}
local orders = {"hd", "sd", "x"}

local function rand_pick(list) return list[math.random(#list)] end

local function write_file(path, text)
  local f = assert(io.open(path, "wb"))
  f:write(text)
  f:close()
  fs[path] = {text = text}
end

local function make_dir(path)
  assert(lfs.mkdir(path), path)
  fs[path] = {dir = true}
end

local function build_tree(seed)
  math.randomseed(seed)
  local top = base .. "/t" .. seed
  fs = {[base] = {dir = true}}
  make_dir(top)
  local folders = {}
  for _, r in ipairs(roots) do
    make_dir(top .. "/" .. r)
    folders[#folders + 1] = top .. "/" .. r
  end
  -- Nested folders (resolution folders among them), then files and folders under random names.
  for _ = 1, 14 do
    local parent = rand_pick(folders)
    local name = math.random(3) == 1 and rand_pick(orders) or rand_pick({"a", "b", "ui", "d"})
    local path = parent .. "/" .. name
    if not fs[path] and #path - #top < 40 then
      make_dir(path)
      folders[#folders + 1] = path
    end
  end
  for _ = 1, 40 do
    local path = rand_pick(folders) .. "/" .. rand_pick(names)
    if not fs[path] then
      local text = math.random(8) == 1 and "" or ("text of " .. path:sub(#top + 2))
      write_file(path, text)
    end
  end
  return top, folders
end

-- Names asked: short names, nested ones, "./" and "../" parts, full paths, a few no file has.
local function random_name(top, folders)
  local kind = math.random(11)
  local name = rand_pick(names)
  if kind <= 3 then return name end
  if kind == 4 then return rand_pick({"ui", "a", "b", "d"}) .. "/" .. name end
  if kind == 5 then return "./" .. name end
  if kind == 6 then return rand_pick({"ui", "a", "zz"}) .. "/../" .. name end
  if kind == 7 then return rand_pick(folders) .. "/" .. name end
  if kind == 8 then return rand_pick(folders) .. "/./" .. rand_pick({"..", "a", "b"}) .. "/" .. name end
  if kind == 9 then return rand_pick({"a", "b", "ui", "d", "hd"}) .. rand_pick({"", "/"}) end
  local folder = rand_pick(folders)
  if kind == 10 and folder:sub(1, #top + 1) == top .. "/" then return folder:sub(#top + 2) .. "/" .. name end
  return folder:sub(#base + 2) .. "/" .. name -- from the working folder
end

-- Search folders: full paths, paths from the working folder, and the working folder itself.
local function search_dir(top, folders)
  local kind = math.random(8)
  if kind == 1 then return "" end
  local dir = math.random(4) == 1 and rand_pick(folders) or (top .. "/" .. rand_pick(roots))
  return kind <= 3 and dir:sub(#base + 2) or dir
end

local queries = {"isFileExist", "isDirectoryExist", "fullPathForFilename", "getFileSize", "getStringFromFile"}

local function check(seed, step, name)
  for _, q in ipairs(queries) do
    local got, want = files[q](files, name), expect[q](name)
    if want == -2 then want = got > 0 and got or -2 end
    if want == false then want = got ~= nil and got or false end
    assert(got == want, string.format("seed %d step %d: %s(%q) gave %s, the model %s\n  search %s orders %s root %q",
      seed, step, q, name, tostring(got), tostring(want), table.concat(model.search, " "),
      table.concat(model.orders, ","), model.root))
  end
end

local function inside(path) return path == base or path:sub(1, #base + 1) == base .. "/" end
local function absolute(dir) return dir:sub(1, 1) == "/" and dir or base .. "/" .. dir end

local function random_step(top, folders)
  local op = ({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 7, 10, 10, 0})[math.random(16)]
  if op == 1 then
    local paths = {}
    for i = 1, math.random(0, 3) do paths[i] = search_dir(top, folders) end
    files:setSearchPaths(paths)
    model.search = {}
    for i, p in ipairs(paths) do model.search[i] = slashed(p) end
  elseif op == 2 then
    local dir, front = search_dir(top, folders), math.random(2) == 1
    files:addSearchPath(dir, front)
    table.insert(model.search, front and 1 or #model.search + 1, slashed(dir))
  elseif op == 3 then
    local list = {}
    for i = 1, math.random(0, 2) do list[i] = rand_pick(orders) end
    if math.random(3) == 1 then list[#list + 1] = "" end
    files:setSearchResolutionsOrder(list)
    model.orders = {}
    local has_own = false
    for i, o in ipairs(list) do model.orders[i] = slashed(o); has_own = has_own or o == "" end
    if not has_own then model.orders[#model.orders + 1] = "" end
  elseif op == 4 then
    local order, front = rand_pick(orders), math.random(2) == 1
    files:addSearchResolutionsOrder(order, front)
    table.insert(model.orders, front and 1 or #model.orders + 1, slashed(order))
  elseif op == 5 then
    local root = ({"", top .. "/rootres", (top .. "/rootres"):sub(#base + 2), top .. "/r2/"})[math.random(4)]
    files:setDefaultResourceRootPath(root)
    model.root = slashed(root)
  elseif op == 6 then
    local dict = {}
    for _ = 1, math.random(0, 3) do dict[rand_pick(names)] = random_name(top, folders) end
    files:setFilenameLookupDictionary(dict)
    model.lookup = dict
  elseif op == 7 then
    -- A new folder, its missing parents with it; refused where a part is a file.
    local dir = (#model.search > 0 and math.random(2) == 1) and absolute(rand_pick(model.search)) or rand_pick(folders) .. "/"
    local parent, leaf = rand_pick({"n", "a", "b", "a.txt"}), rand_pick({"m", "hd", "b"})
    local path = dir .. parent .. "/" .. leaf
    local want, walked = true, ""
    for part in path:gmatch("[^/]+") do
      walked = walked .. "/" .. part
      local node = inside(walked) and fs[walked] or {dir = true}
      if node and not node.dir then want = false break end
    end
    files:isDirectoryExist(parent .. "/" .. leaf)
    assert(files:createDirectory(path) == want, "createDirectory " .. path)
    if want then
      walked = ""
      for part in path:gmatch("[^/]+") do
        walked = walked .. "/" .. part
        if inside(walked) and not fs[walked] then
          fs[walked] = {dir = true}
          folders[#folders + 1] = walked
        end
      end
      return parent .. "/" .. leaf
    end
  elseif op == 8 then
    -- Files only: a folder is no file to remove.
    local path = rand_pick(folders) .. "/" .. rand_pick(names)
    local node = fs[path]
    assert(files:removeFile(path) == (node ~= nil and not node.dir), "removeFile " .. path)
    if node and not node.dir then fs[path] = nil end
  elseif op == 9 then
    -- A file renamed inside its folder, over a file of the new name.
    local dir = rand_pick(folders)
    local from, to = rand_pick(names), rand_pick(names)
    local source, target = fs[dir .. "/" .. from], fs[dir .. "/" .. to]
    if source and not source.dir and (not target or not target.dir) then
      assert(files:renameFile(dir, from, to), "renameFile " .. dir .. " " .. from .. " " .. to)
      fs[dir .. "/" .. from] = nil
      fs[dir .. "/" .. to] = source
    end
  elseif op == 10 then
    -- A dictionary saved into the tree reads back the same; saved in a search path, it is found
    -- in place of a file of its name further on.
    local dir = (#model.search > 0 and math.random(2) == 1) and absolute(rand_pick(model.search)) or rand_pick(folders) .. "/"
    local name = rand_pick(names)
    local path = dir .. name
    local node = fs[path]
    if fs[dir:sub(1, -2)] and not (node and node.dir) then
      files:fullPathForFilename(name) -- what was found before the save is no answer after it
      local dict = {seed = math.random(1000), path = path, nested = {list = {1, "two", true}}}
      assert(files:writeToFile(dict, path), "writeToFile " .. path)
      fs[path] = {}
      local back = files:getValueMapFromFile(path)
      assert(back.seed == dict.seed and back.path == path and back.nested.list[2] == "two", "saved dictionary read back")
      return name
    end
  elseif op == 11 then
    -- Written from outside: seen once the remembered paths are purged.
    local path = rand_pick(folders) .. "/" .. rand_pick(names)
    if not fs[path] then
      write_file(path, "outside " .. path)
      files:purgeCachedEntries()
    end
  elseif op == 12 then
    local dir = rand_pick(folders)
    if dir ~= top .. "/r1" and math.random(3) == 1 then
      assert(files:removeDirectory(dir), "removeDirectory " .. dir)
      for path in pairs(fs) do
        if path == dir or path:sub(1, #dir + 1) == dir .. "/" then fs[path] = nil end
      end
      for i = #folders, 1, -1 do
        if not fs[folders[i]] then table.remove(folders, i) end
      end
    end
  end
end

-- A name beside another file: in that file's folder, unless the name is a full path already.
for _, case in ipairs({{"a.png", "/x/y/z.plist", "/x/y/a.png"}, {"ui/a.png", "/x/z.plist", "/x/ui/a.png"},
                       {"a.png", "z.plist", "a.png"}, {"/abs/a.png", "/x/y/z.plist", "/abs/a.png"},
                       {"a.png", "/x/y/", "/x/y/a.png"}}) do
  local got = files:fullPathFromRelativeFile(case[1], case[2])
  assert(got == case[3], string.format("fullPathFromRelativeFile(%q, %q) gave %q", case[1], case[2], got))
end

-- The writable path is the folder set, with its trailing "/"; none set, the temporary folder.
local default_writable = files:getWritablePath()
for _, case in ipairs({{base, base .. "/"}, {base .. "/", base .. "/"}, {"", default_writable}}) do
  files:setWritablePath(case[1])
  assert(files:getWritablePath() == case[2], string.format("writable path %q read %q", case[1], files:getWritablePath()))
end
assert(default_writable == (os.getenv("TMPDIR") or "/tmp"):gsub("/?$", "/"), "default writable path " .. default_writable)

local seeds, steps = 0, 0
for seed = 1, 12 do
  reset_model()
  files:setSearchPaths({})
  files:setSearchResolutionsOrder({})
  files:setDefaultResourceRootPath("")
  files:setFilenameLookupDictionary({})
  -- Each seed in a working folder of its own: what an earlier one made there is gone.
  lfs.chdir("/")
  files:removeDirectory(base)
  assert(lfs.mkdir(base) and lfs.chdir(base))
  local top, folders = build_tree(seed)
  for step = 1, 50 do
    local changed = random_step(top, folders)
    local function same_list(a, b) return table.concat(a, "\0") == table.concat(b, "\0") and #a == #b end
    assert(same_list(files:getSearchPaths(), model.search), string.format("seed %d step %d: search paths %s, the model %s",
      seed, step, table.concat(files:getSearchPaths(), " "), table.concat(model.search, " ")))
    assert(same_list(files:getSearchResolutionsOrder(), model.orders), string.format("seed %d step %d: resolution order %s, the model %s",
      seed, step, table.concat(files:getSearchResolutionsOrder(), ","), table.concat(model.orders, ",")))
    if changed then check(seed, step, changed) end
    for _ = 1, 4 do check(seed, step, random_name(top, folders)) end
    steps = steps + 1
  end
  seeds = seeds + 1
end

-- A file found through a relative search path is read where it was found: its full path is not
-- looked up again through the search paths and resolution folders (which here name another file).
assert(lfs.chdir(base))
for _, dir in ipairs({"s", "s/hd", "s/s", "s/s/hd", "s/s/hd/hd"}) do assert(lfs.mkdir(base .. "/" .. dir)) end
for path, text in pairs({["/s/hd/a.txt"] = "found", ["/s/s/hd/hd/a.txt"] = "another file"}) do
  local f = assert(io.open(base .. path, "wb"))
  f:write(text)
  f:close()
end
files:setSearchPaths({"s"})
files:setSearchResolutionsOrder({"hd"})
files:setDefaultResourceRootPath("")
files:setFilenameLookupDictionary({})
assert(files:getStringFromFile("a.txt") == "found", "read " .. tostring(files:getStringFromFile("a.txt")))
local found = files:fullPathForFilename("a.txt")
assert(found == lfs.currentdir() .. "/s/hd/a.txt", "found as " .. found)
assert(files:getStringFromFile(found) == "found" and files:getFileSize(found) == #"found", "read at the path found")

-- A lookup dictionary file is taken when its metadata names version 1, and its names then stand
-- for the files they list; a file of another version (or none) changes nothing.
files:setFilenameLookupDictionary({})
for i, case in ipairs({{"<integer>1</integer>", true}, {"<real>1</real>", true}, {"<string>1</string>", true},
                       {"<integer>2</integer>", false}, {"<string>one</string>", false}, {nil, false}}) do
  local metadata = case[1] and "<key>metadata</key><dict><key>version</key>" .. case[1] .. "</dict>" or ""
  local f = assert(io.open(base .. "/lookup.plist", "wb"))
  f:write('<plist version="1.0"><dict>' .. metadata .. "<key>filenames</key><dict><key>alias" .. i ..
    "</key><string>a.txt</string></dict></dict></plist>")
  f:close()
  files:loadFilenameLookup("lookup.plist")
  local got = files:fullPathForFilename("alias" .. i)
  assert(got == (case[2] and found or ""), string.format("lookup file with version %s: alias found as %q", tostring(case[1]), got))
  if case[2] then assert(files:fullPathForFilename("alias" .. (i - 1)) == "", "the earlier dictionary was replaced") end
end

files:setSearchPaths({})
files:setSearchResolutionsOrder({})
files:setDefaultResourceRootPath("")
files:setFilenameLookupDictionary({})
assert(lfs.chdir(start_dir) and files:removeDirectory(base))
io.stdout:write(string.format("file utils model: %d seeds, %d steps agree\n", seeds, steps))
