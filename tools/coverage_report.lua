-- Reads the JSON that `llvm-cov export` writes and writes, into OUT_DIR:
--   folders.txt    line and function coverage per folder of the project
--   never-run.txt  every function no test ran, largest first: file:line, lines, name
-- usage: luajit tools/coverage_report.lua SOURCE_ROOT/ EXPORT.json OUT_DIR
local cjson = require("cjson")

local root, export_path, out_dir = arg[1], arg[2], arg[3]
local input = assert(io.open(export_path, "rb"))
local data = cjson.decode(input:read("*a")).data[1]
input:close()

local function relative(path)
  if path:sub(1, #root) == root then return path:sub(#root + 1) end
  return path
end

-- The folders the report is given by: each file counts in every folder of its path up to the
-- second level ("stand-in/engine/", "stand-in/engine/ui/"), and a hand-written binding family
-- also in "bindings/*/manual/".
local folders = {}
local function add(folder, lines, functions)
  local f = folders[folder]
  if not f then
    f = {lines = 0, lines_run = 0, functions = 0, functions_run = 0}
    folders[folder] = f
  end
  f.lines = f.lines + lines.count
  f.lines_run = f.lines_run + lines.covered
  f.functions = f.functions + functions.count
  f.functions_run = f.functions_run + functions.covered
end

for _, file in ipairs(data.files) do
  local path, s = relative(file.filename), file.summary
  add("(all)", s.lines, s.functions)
  local prefix = ""
  local depth = 0
  for part in path:gmatch("([^/]+)/") do
    prefix = prefix .. part .. "/"
    depth = depth + 1
    if depth > 3 then break end
    add(prefix, s.lines, s.functions)
  end
  if path:match("^bindings/[^/]+/manual/") then add("bindings/*/manual/", s.lines, s.functions) end
end

local names = {}
for name in pairs(folders) do names[#names + 1] = name end
table.sort(names)
local out = assert(io.open(out_dir .. "/folders.txt", "w"))
out:write(string.format("%-48s %8s %8s %7s   %7s %7s %7s\n", "folder", "lines", "run", "line %",
                        "funcs", "run", "func %"))
for _, name in ipairs(names) do
  local f = folders[name]
  out:write(string.format("%-48s %8d %8d %6.1f%%   %7d %7d %6.1f%%\n", name, f.lines, f.lines_run,
                          f.lines > 0 and 100 * f.lines_run / f.lines or 0, f.functions,
                          f.functions_run,
                          f.functions > 0 and 100 * f.functions_run / f.functions or 0))
end
out:close()

-- A function in a header, or a template, has one record per instance: it ran when any did. The
-- first region of a record is the function's body.
local by_place = {}
for _, fn in ipairs(data.functions) do
  local region = fn.regions[1]
  if region then
    local file = relative(fn.filenames[region[6] + 1])
    local key = file .. ":" .. region[1] .. ":" .. region[2]
    local place = by_place[key]
    if not place then
      place = {file = file, line = region[1], lines = region[3] - region[1] + 1, name = fn.name,
               count = 0}
      by_place[key] = place
    end
    place.count = place.count + fn.count
  end
end

local never = {}
for _, place in pairs(by_place) do
  if place.count == 0 then never[#never + 1] = place end
end
table.sort(never, function(a, b)
  if a.lines ~= b.lines then return a.lines > b.lines end
  if a.file ~= b.file then return a.file < b.file end
  return a.line < b.line
end)

-- Names demangled by llvm-cxxfilt in one pass (a file-local function's name starts with its file).
local list_path = out_dir .. "/never-run.names"
local list = assert(io.open(list_path, "w"))
for _, place in ipairs(never) do
  list:write((place.name:gsub("^.*:", "")), "\n")
end
list:close()
local demangled = {}
local pipe = assert(io.popen("llvm-cxxfilt-14 < '" .. list_path .. "'"))
for line in pipe:lines() do demangled[#demangled + 1] = line end
pipe:close()
os.remove(list_path)

out = assert(io.open(out_dir .. "/never-run.txt", "w"))
for i, place in ipairs(never) do
  out:write(string.format("%s:%d\t%d\t%s\n", place.file, place.line, place.lines,
                          demangled[i] or place.name))
end
out:close()
