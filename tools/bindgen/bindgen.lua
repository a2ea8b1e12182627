-- Binding generator: turns the declarative class list of one engine module into C++.
--
--   luajit bindgen.lua <module list .lua> <output directory> [number of parts] [stand-in include root]
--
-- Writes into the output directory (files are rewritten only when their text changes):
--   <name>_standins.h     the stand-in engine classes that have no hand-written header
--   <name>_bindings.h     declarations of every binding function and registration
--   <name>_part<N>.cpp    the binding functions and class registrations, split in parts
--   <name>_register.cpp   the module registration running the class registrations in order, and
--                         the table of the module's hand-written keys (module.manual_keys)
local here = arg[0]:match("^(.*)[/\\]") or "."
package.path = here .. "/?.lua;" .. package.path

local notation = require("notation")
local emit_bindings = require("emit_bindings")
local emit_standins = require("emit_standins")

local list_path, out_dir, part_count, standin_root = arg[1], arg[2], tonumber(arg[3]), arg[4]
if not list_path or not out_dir then
  io.stderr:write("usage: luajit bindgen.lua <module list> <output directory>\n")
  os.exit(2)
end
local list_dir = list_path:match("^(.*)[/\\]") or "."

local function fail(msg)
  io.stderr:write("bindgen: " .. msg .. "\n")
  os.exit(1)
end

local ok, module = pcall(dofile, list_path)
if not ok then fail(module) end

-- Classes in registration order.
local classes, by_name = {}, {}
module.cpp_names = {}
for i, item in ipairs(module.classes) do
  -- An entry is "Class : Base", or a table { "Class : Base", option = ... } (see the README).
  local entry, opts = item, {}
  if type(item) == "table" then entry, opts = item[1], item end
  local name, base = entry:match("^%s*([%w_]+)%s*:%s*([%w_%.]+)%s*$")
  if not name then name, base = entry:match("^%s*([%w_]+)%s*$"), "" end
  if not name then fail("bad class entry " .. i .. ": " .. entry) end
  if by_name[name] then fail("class listed twice: " .. name) end
  -- A base written as a Lua type ("cc.Node") belongs to a module registered earlier; a base the
  -- module's "external" table names is an engine class of such a module, in this module's table.
  local outside = base:find(".", 1, true) ~= nil
  local external = (module.external or {})[base] ~= nil
  if base ~= "" and not outside and not external and not by_name[base] then
    fail(name .. " is listed before its base " .. base)
  end
  local cls = {
    name = name, base = base, outside_base = outside, functions = {}, position = i,
    table = opts.table, word = opts.word, entry = opts.entry, manual = opts.manual,
  }
  if opts.table and not module.namespaces[opts.table] then fail(name .. ": no C++ namespace for table " .. opts.table) end
  if opts.manual and opts.entry then fail(name .. ": a hand-registered class has no generated entry") end
  local lua_type = emit_bindings.lua_type(module, cls)
  cls.namespace = opts.namespace or module.namespaces[cls.table or module.table]
  module.cpp_names[lua_type] = cls.namespace .. "::" .. name
  classes[#classes + 1] = cls
  by_name[name] = cls
end
for _, cls in ipairs(classes) do
  local b = by_name[cls.base]
  -- An external base is a class of the module's own table registered by an earlier module.
  cls.base_lua = cls.outside_base and cls.base or b and emit_bindings.lua_type(module, b)
    or cls.base ~= "" and (module.table .. "." .. cls.base) or ""
end

-- Function rows, one file per family of classes.
for _, file in ipairs(module.rows or {}) do
  local okr, rows = pcall(dofile, list_dir .. "/" .. file)
  if not okr then fail(rows) end
  for name, text in pairs(rows) do
    local cls = by_name[name]
    if not cls then fail(file .. ": unknown class " .. name) end
    if #cls.functions > 0 then fail(file .. ": rows of " .. name .. " given twice") end
    if cls.manual and text:match("%S") then fail(file .. ": " .. name .. " is registered by hand and has no rows") end
    local keys = {}
    local n = 0
    for line in (text .. "\n"):gmatch("(.-)\n") do
      n = n + 1
      line = line:gsub("%-%-.*$", "")
      if line:match("%S") then
        local okp, fn = pcall(notation.parse, line, file .. ":" .. name .. ":" .. n)
        if not okp then fail(fn) end
        if keys[fn.key] then fail(file .. ": " .. name .. " lists key " .. fn.key .. " twice") end
        keys[fn.key] = true
        cls.functions[#cls.functions + 1] = fn
      end
    end
  end
end

-- Hand-written stand-in classes. With the stand-in root given, a listed header that does not
-- exist (yet) leaves its class to the generated stand-ins.
local headers = {}
local header_listed, class_listed = {}, {}
for _, group in ipairs(module.headers or {}) do
  local header = group[1]
  if header_listed[header] then error("module.lua: header " .. header .. " is listed twice") end
  header_listed[header] = true
  -- Headers are looked for under the stand-in root, or under the list's header_root (relative to
  -- the list's folder) for classes written outside the stand-in engine.
  local root = module.header_root and (list_dir .. "/" .. module.header_root) or standin_root
  local f = root and io.open(root .. "/" .. header, "rb")
  if f then f:close() end
  for i = 2, #group do
    local cls = group[i]
    if class_listed[cls] then error("module.lua: class " .. cls .. " is listed under two headers") end
    class_listed[cls] = true
    if f or not standin_root then headers[cls] = header end
  end
end

-- C++ bases and which classes derive from the engine's Ref.
local function cpp_base(cls)
  if cls.outside_base then return emit_bindings.cpp_class(module, cls.base) end
  if cls.base ~= "" then return cls.base end
  return (module.engine_bases or {})[cls.name]
end
module.ref_classes = {}
for _, cls in ipairs(classes) do
  local c, seen = cls.name, 0
  while c do
    -- An outside base (a C++ class name here) is an engine object of an earlier module: a Ref.
    if c == "Ref" or c:find("::", 1, true) then module.ref_classes[cls.name] = true; break end
    local b = by_name[c]
    if b then c = cpp_base(b) else c = (module.external or {})[c]; if c == "" then c = nil end end
    seen = seen + 1
    if seen > 64 then fail("base cycle at " .. cls.name) end
  end
  if headers[cls.name] then
    local b = cpp_base(cls)
    if b and not cls.outside_base and not headers[b] and not (module.external or {})[b] then
      fail(cls.name .. " has a hand-written header but its base " .. b .. " is generated")
    end
  end
end

local function write(name, text)
  local path = out_dir .. "/" .. name
  local f = io.open(path, "rb")
  if f then
    local old = f:read("*a"); f:close()
    if old == text then return end
  end
  f = assert(io.open(path, "wb"))
  f:write(text); f:close()
end

local BANNER = "// Generated by tools/bindgen from the declarative class list; do not edit.\n"
local name = module.name
local ns = module.namespaces[module.table]

-- Stand-in classes.
do
  local out = { BANNER, "#pragma once", "", '#include "standin/Journal.h"' }
  local included = {}
  for _, cls in ipairs(classes) do
    local h = headers[cls.name]
    if h and not included[h] then included[h] = true; out[#out + 1] = '#include "' .. h .. '"' end
  end
  for _, h in ipairs(module.extra_includes or {}) do out[#out + 1] = '#include "' .. h .. '"' end
  out[#out + 1] = "#include <functional>"
  out[#out + 1] = "#include <new>"
  out[#out + 1] = ""
  out[#out + 1] = "namespace " .. ns .. " {"
  out[#out + 1] = ""
  local undeclared = {}
  for u in pairs(module.undeclared or {}) do undeclared[#undeclared + 1] = u end
  table.sort(undeclared)
  for _, u in ipairs(undeclared) do
    local base = module.undeclared[u]
    if not headers[u] then
      out[#out + 1] = "// Named by bindings, declared by no registration."
      out[#out + 1] = "class " .. u .. (base ~= "" and (" : public " .. base) or "") .. " {"
      out[#out + 1] = "public:"
      out[#out + 1] = base ~= "" and ("    ~" .. u .. "() override = default;") or ("    virtual ~" .. u .. "() = default;")
      out[#out + 1] = "};"
    end
  end
  -- A class of another C++ namespace is written inside its own namespace block.
  local function in_namespace(cls, text)
    if cls.namespace == ns then return text end
    local inner = cls.namespace:match("^" .. ns:gsub("%p", "%%%0") .. "::(.+)$")
    if inner then return "namespace " .. inner .. " {\n" .. text .. "\n}  // namespace " .. inner end
    return "}  // namespace " .. ns .. "\n\nnamespace " .. cls.namespace .. " {\n" .. text ..
      "\n}  // namespace " .. cls.namespace .. "\n\nnamespace " .. ns .. " {"
  end
  -- Generated classes named in the signature of a generated class written before them.
  local written, ahead, ahead_seen = {}, {}, {}
  for _, cls in ipairs(classes) do
    if not headers[cls.name] then
      written[cls.name] = true
      for _, fn in ipairs(cls.functions) do
        for _, alt in ipairs(fn.alts) do
          local forms = { alt.result }
          for _, a in ipairs(alt.args) do forms[#forms + 1] = a.form end
          for _, f in pairs(forms) do
            local named = (f.kind == "object" or f.kind == "objects") and module.cpp_names[f.name]
            local other = named and by_name[named:match("([%w_]+)$")]
            if other and not headers[other.name] and not written[other.name] and not ahead_seen[other.name] then
              ahead_seen[other.name] = true
              ahead[#ahead + 1] = other
            end
          end
        end
      end
    end
  end
  -- The stand-in journal lives in cocos2d::standin; generated classes of other namespaces reach it
  -- through an alias.
  if ns ~= "cocos2d" and next(written) then out[#out + 1] = "namespace standin = cocos2d::standin;" end
  for _, cls in ipairs(ahead) do out[#out + 1] = in_namespace(cls, "class " .. cls.name .. ";") end
  for _, cls in ipairs(classes) do
    if not headers[cls.name] then
      local base = cpp_base(cls)
      local b = base and by_name[base]
      if b and b.namespace ~= cls.namespace then base = b.namespace .. "::" .. b.name end
      out[#out + 1] = ""
      out[#out + 1] = in_namespace(cls, emit_standins.class(module, cls, base))
    end
  end
  out[#out + 1] = ""
  out[#out + 1] = "}  // namespace " .. ns
  write(name .. "_standins.h", table.concat(out, "\n") .. "\n")
end

-- Declarations.
do
  local out = { BANNER, "#pragma once", "", "struct lua_State;", "" }
  out[#out + 1] = "int lua_cocos2dx_" .. name .. "_register_all(lua_State* L);"
  if module.manual_keys then
    out[#out + 1] = "namespace bindings { struct ManualKey; }"
    out[#out + 1] = "// The hand-written keys of " .. module.manual_keys .. ", ended by a row of nulls."
    out[#out + 1] = "extern const bindings::ManualKey lua_cocos2dx_" .. name .. "_manual_keys[];"
  end
  local entry_declared = {}
  for _, cls in ipairs(classes) do
    if cls.entry and not entry_declared[cls.entry] then
      entry_declared[cls.entry] = true
      out[#out + 1] = "int " .. cls.entry .. "(lua_State* L);"
    end
  end
  for _, cls in ipairs(classes) do
    out[#out + 1] = "int " .. emit_bindings.register_name(module, cls) .. "(lua_State* L);"
    for _, fn in ipairs(cls.functions) do
      local _, c_name = emit_bindings.names(module, cls, fn)
      out[#out + 1] = "int " .. c_name .. "(lua_State* L);"
    end
  end
  write(name .. "_bindings.h", table.concat(out, "\n") .. "\n")
end

-- Parts: classes split so that each part holds about the same number of functions.
do
  local parts = part_count or module.parts or 1
  local total = 0
  for _, cls in ipairs(classes) do total = total + #cls.functions + 1 end
  local per = math.ceil(total / parts)
  local part, filled = 1, 0
  local bodies = {}
  for i = 1, parts do bodies[i] = {} end
  for _, cls in ipairs(classes) do
    local b = bodies[part]
    for _, fn in ipairs(cls.functions) do b[#b + 1] = emit_bindings.binding(module, cls, fn) end
    if not cls.manual then b[#b + 1] = emit_bindings.registration(module, cls) end
    filled = filled + #cls.functions + 1
    if filled >= per * part and part < parts then part = part + 1 end
  end
  for i = 1, parts do
    local out = {
      BANNER,
      '#include "' .. name .. '_bindings.h"',
      '#include "' .. name .. '_standins.h"',
      '#include "bindings/support/binding_support.h"',
      "",
      "#include <typeinfo>",
      "",
      table.concat(bodies[i], "\n\n"),
    }
    write(name .. "_part" .. i .. ".cpp", table.concat(out, "\n") .. "\n")
  end
end

-- The hand-written keys: the module's list (module.manual_keys names it) as a table of
-- bindings::ManualKey rows, lua_cocos2dx_<name>_manual_keys, that the hand-written registration
-- checks the keys it stores against (bindings/support/manual_keys.h). Every class of the list is a
-- class of the module, no key is listed twice, and what the list marks not built is listed.
local manual_rows
if module.manual_keys then
  local okk, list = pcall(dofile, list_dir .. "/" .. module.manual_keys)
  if not okk then fail(list) end
  local keys, not_built = list.keys or {}, list.not_built or {}
  local names = {}
  for cls_name in pairs(keys) do names[#names + 1] = cls_name end
  table.sort(names, function(a, b) return by_name[a] and by_name[b] and by_name[a].position < by_name[b].position end)
  manual_rows = {}
  for _, cls_name in ipairs(names) do
    local cls = by_name[cls_name]
    if not cls then fail(module.manual_keys .. ": unknown class " .. cls_name) end
    local lua_type, seen = emit_bindings.lua_type(module, cls), {}
    local pending = not_built[cls_name]
    for _, key in ipairs(keys[cls_name]) do
      if seen[key] then fail(module.manual_keys .. ": " .. cls_name .. " lists " .. key .. " twice") end
      seen[key] = true
      local built = not (pending == "all" or (type(pending) == "table" and pending[key]))
      manual_rows[#manual_rows + 1] = string.format("    {%q, %q, %s},", lua_type, key, tostring(built))
    end
    if type(pending) == "table" then
      for key in pairs(pending) do
        if not seen[key] then fail(module.manual_keys .. ": " .. cls_name .. "." .. key .. " is marked not built but not listed") end
      end
    end
  end
  for cls_name in pairs(not_built) do
    if not keys[cls_name] then fail(module.manual_keys .. ": " .. cls_name .. " is marked not built but not listed") end
  end
end

-- Module registration: the module's entry runs the registrations of its classes in order; a class
-- with an entry of its own is registered by that entry (in its own table), a class registered by
-- hand by neither.
do
  local out = {
    BANNER,
    '#include "' .. name .. '_bindings.h"',
    '#include "bindings/support/binding_support.h"',
    '#include "bindings/support/manual_keys.h"',
  }
  local entries, by_entry = {}, {}
  local main = "lua_cocos2dx_" .. name .. "_register_all"
  for _, cls in ipairs(classes) do
    if not cls.manual then
      local e = cls.entry or main
      if not by_entry[e] then
        by_entry[e] = { table = cls.table or module.table }
        entries[#entries + 1] = e
      end
      if by_entry[e].table ~= (cls.table or module.table) then fail(e .. " registers classes of two tables") end
      by_entry[e][#by_entry[e] + 1] = cls
    end
  end
  if not by_entry[main] then
    table.insert(entries, 1, main)
    by_entry[main] = { table = module.table }
  end
  for _, e in ipairs(entries) do
    local t = by_entry[e].table
    local lines = {
      "",
      "int " .. e .. "(lua_State* L)",
      "{",
      "    tolua_install_runtime(L);",
      "    // The module lives in the globals table, whatever the caller left on the stack.",
      "    tolua_enter_module(L, nullptr);",
      string.format("    tolua_declare_module(L, %q, 0);", t),
      string.format("    tolua_enter_module(L, %q);", t),
    }
    for _, l in ipairs(lines) do out[#out + 1] = l end
    for _, cls in ipairs(by_entry[e]) do out[#out + 1] = "    " .. emit_bindings.register_name(module, cls) .. "(L);" end
    out[#out + 1] = "    tolua_leave_module(L);"
    out[#out + 1] = "    tolua_leave_module(L);"
    out[#out + 1] = "    return 1;"
    out[#out + 1] = "}"
  end
  if manual_rows then
    out[#out + 1] = ""
    out[#out + 1] = "const bindings::ManualKey lua_cocos2dx_" .. name .. "_manual_keys[] = {"
    for _, row in ipairs(manual_rows) do out[#out + 1] = row end
    out[#out + 1] = "    {nullptr, nullptr, false},"
    out[#out + 1] = "};"
  end
  write(name .. "_register.cpp", table.concat(out, "\n") .. "\n")
end
