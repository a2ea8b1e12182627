-- Emits the C++ binding function of one Lua key and the class registrations.
local notation = require("notation")

local M = {}

local SCALAR_TYPE = {
  number = "float", integer = "int", unsigned = "unsigned int", index = "ssize_t",
  byte = "uint16_t", ushort = "unsigned short", boolean = "bool", string = "bindings::Text",
}

-- Lua type of a listed class: its table (the module's unless the class names its own) and name.
function M.lua_type(module, cls)
  return (cls.table or module.table) .. "." .. cls.name
end

-- C++ class of a Lua type name: "cc.Node" -> "cocos2d::Node"; a listed class of a namespace of its
-- own keeps it.
function M.cpp_class(module, lua_type)
  local listed = module.cpp_names and module.cpp_names[lua_type]
  if listed then return listed end
  local tbl, name = lua_type:match("^([%w_]+)%.([%w_]+)$")
  local ns = module.namespaces[tbl]
  if not ns then error("no C++ namespace for the Lua table of " .. lua_type) end
  return ns .. "::" .. name
end

local function local_type(module, form)
  if form.kind == "scalar" then return SCALAR_TYPE[form.name] end
  if form.kind == "shape" then return "cocos2d::" .. form.name end
  if form.kind == "object" then return M.cpp_class(module, form.name) .. "*" end
  if form.kind == "objects" then return "cocos2d::Vector<" .. M.cpp_class(module, form.name) .. "*>" end
  if form.kind == "strings" then return "std::vector<std::string>" end
  if form.kind == "numbers" then return form.name == "number" and "std::vector<float>" or "std::vector<int>" end
end

-- The reader call for argument i (stack index i + 1) into variable v.
local function reader(form, index, var, lua_name)
  local q = string.format("%q", lua_name)
  if form.kind == "scalar" then
    return string.format("bindings::read_%s(L, %d, &%s, %s)", form.name, index, var, q)
  elseif form.kind == "shape" then
    return string.format("bindings::read_shape(L, %d, &%s, %s)", index, var, q)
  elseif form.kind == "object" then
    return string.format("bindings::%s(L, %d, %q, &%s)", form.required and "read_live_object" or "read_object",
      index, form.name, var)
  elseif form.kind == "objects" then
    return string.format("bindings::read_objects(L, %d, &%s, %s)", index, var, q)
  elseif form.kind == "strings" or form.kind == "numbers" then
    return string.format("bindings::read_array(L, %d, &%s, %s)", index, var, q)
  end
end

local function push(form, expr)
  if form.kind == "scalar" then
    if form.name == "boolean" then return "tolua_push_bool(L, " .. expr .. ")" end
    if form.name == "string" then return "bindings::push_string(L, " .. expr .. ")" end
    return "tolua_push_double(L, static_cast<double>(" .. expr .. "))"
  elseif form.kind == "shape" then
    return "bindings::push_shape(L, " .. expr .. ")"
  elseif form.kind == "object" then
    return string.format("bindings::push_object(L, %q, %s)", form.name, expr)
  elseif form.kind == "objects" then
    return "bindings::push_objects(L, " .. expr .. ")"
  elseif form.kind == "strings" then
    return "bindings::push_strings(L, " .. expr .. ")"
  elseif form.kind == "objectmap" then
    return "bindings::push_object_map(L, " .. expr .. ")"
  end
  error("no writer for result form " .. form.kind)
end

function M.names(module, cls, fn)
  local lua_type = M.lua_type(module, cls)
  local word = cls.word or module.word
  local prefix = "lua_cocos2dx_" .. (word ~= "" and (word .. "_") or "") .. cls.name .. "_"
  -- Named after the key when one of its engine methods bears it (joined chains), else after the
  -- engine method (renamed keys).
  local method = fn.alts[1].engine
  for _, alt in ipairs(fn.alts) do
    if alt.engine == fn.key then method = fn.key end
  end
  local c_name = prefix .. (fn.kind == "constructor" and "constructor" or method)
  return lua_type, c_name
end

local function lua_name(lua_type, cls, fn, alt)
  return lua_type .. ":" .. (fn.kind == "constructor" and cls.name or alt.engine)
end

-- The engine call for one alternative with n arguments read into a0..a(n-1).
local function call_expr(module, cls, fn, alt, n)
  if alt.call then
    local _, c_name = M.names(module, cls, fn)
    return (alt.call:gsub("%$CNAME", string.format("%q", c_name)))
  end
  local args = {}
  for i, a in ipairs(alt.args) do
    local v
    if i > n then v = a.default
    elseif a.form.kind == "scalar" and a.form.name == "any" then v = "{}"
    else v = "a" .. (i - 1) end
    if a.cast and i <= n then v = "static_cast<" .. a.cast .. ">(" .. v .. ")" end
    args[#args + 1] = v
  end
  local list = table.concat(args, ", ")
  local cpp = M.cpp_class(module, M.lua_type(module, cls))
  if fn.kind == "member" then return "self->" .. alt.engine .. "(" .. list .. ")" end
  if fn.kind == "static" then return cpp .. "::" .. alt.engine .. "(" .. list .. ")" end
  return "new " .. cpp .. "(" .. list .. ")"
end

-- Lines that call the engine and return its result (or argument 1).
local function finish(module, cls, fn, alt, n, indent)
  local call = call_expr(module, cls, fn, alt, n)
  local lua_type = M.lua_type(module, cls)
  if fn.kind == "constructor" and (module.collectors or {})[cls.name] then
    -- No engine reference count: the script's box owns the object and its collector frees it.
    return {
      indent .. "auto* obj = " .. call .. ";",
      indent .. string.format("tolua_push_owned_object(L, obj, %q);", lua_type),
      indent .. "return 1;",
    }
  end
  if fn.kind == "constructor" then
    return {
      indent .. "auto* obj = " .. call .. ";",
      indent .. "obj->autorelease();",
      indent .. string.format("bindings::push_object(L, %q, obj);", lua_type),
      indent .. "return 1;",
    }
  end
  if alt.result then
    return { indent .. push(alt.result, call) .. ";", indent .. "return 1;" }
  end
  return { indent .. call .. ";", indent .. "return bindings::keep_first(L);" }
end

local function declare_and_read(module, alt, n, lname, indent, chain)
  local out = {}
  for i = 1, n do
    local a = alt.args[i]
    local v = "a" .. (i - 1)
    if a.form.kind == "scalar" and a.form.name == "any" then
      -- counted, never read: its engine parameter has no Lua form
    elseif a.form.kind == "scalar" and a.form.name == "record" then
      out[#out + 1] = indent .. (chain and "break;  // a native record has no Lua form"
                                      or "ok = false;  // a native record has no Lua form")
    else
      local t = local_type(module, a.form)
      local init = (a.form.kind == "object") and " = nullptr" or (a.form.kind == "scalar" and t ~= "bindings::Text") and " = {}" or ""
      out[#out + 1] = indent .. t .. " " .. v .. init .. ";"
      local r = reader(a.form, i + 1, v, lname)
      if chain then
        out[#out + 1] = indent .. "if (!" .. r .. ") break;"
      else
        out[#out + 1] = indent .. "ok &= " .. r .. ";"
      end
    end
  end
  return out
end

function M.binding(module, cls, fn)
  local lua_type, c_name = M.names(module, cls, fn)
  local cpp = M.cpp_class(module, lua_type)
  local out = { "int " .. c_name .. "(lua_State* L)", "{" }
  if fn.kind == "member" and fn.dynamic then
    out[#out + 1] = string.format("    auto* self = dynamic_cast<%s*>(bindings::self_of<cocos2d::Ref>(L, \"cc.Ref\", %q));", cpp, c_name)
    out[#out + 1] = string.format("    if (!self) return bindings::invalid_arguments(L, %q);", c_name)
  elseif fn.kind == "member" then
    out[#out + 1] = string.format("    auto* self = bindings::self_of<%s>(L, %q, %q);", cpp, lua_type, c_name)
  end
  out[#out + 1] = "    const int argc = lua_gettop(L) - 1;"
  if not fn.chain then
    local alt = fn.alts[1]
    local lname = lua_name(lua_type, cls, fn, alt)
    for _, n in ipairs(notation.counts(alt)) do
      out[#out + 1] = "    if (argc == " .. n .. ") {"
      local reads = declare_and_read(module, alt, n, lname, "        ", false)
      if #reads > 0 then
        out[#out + 1] = "        bool ok = true;"
        for _, l in ipairs(reads) do out[#out + 1] = l end
        out[#out + 1] = string.format("        if (!ok) return bindings::invalid_arguments(L, %q);", c_name)
      end
      for _, l in ipairs(finish(module, cls, fn, alt, n, "        ")) do out[#out + 1] = l end
      out[#out + 1] = "    }"
    end
    local expected = notation.counts(alt)[1]
    local raise = fn.kind == "static" and "wrong_count_static" or "wrong_count_member"
    out[#out + 1] = string.format("    return bindings::%s(L, %q, argc, %d);", raise, lname, expected)
  else
    for _, alt in ipairs(fn.alts) do
      local lname = lua_name(lua_type, cls, fn, alt)
      for _, n in ipairs(notation.counts(alt)) do
        out[#out + 1] = "    if (argc == " .. n .. ") do {"
        for _, l in ipairs(declare_and_read(module, alt, n, lname, "        ", true)) do out[#out + 1] = l end
        for _, l in ipairs(finish(module, cls, fn, alt, n, "        ")) do out[#out + 1] = l end
        out[#out + 1] = "    } while (false);"
      end
    end
    local last = fn.alts[#fn.alts]
    local raise = fn.kind == "static" and "wrong_count_chain" or "wrong_count_member"
    out[#out + 1] = string.format("    return bindings::%s(L, %q, argc, %d);", raise,
      lua_name(lua_type, cls, fn, last), notation.counts(last)[1])
  end
  out[#out + 1] = "}"
  return table.concat(out, "\n")
end

function M.register_name(module, cls)
  local word = cls.word or module.word
  return "lua_cocos2dx_" .. (word ~= "" and (word .. "_") or "") .. cls.name .. "_register"
end

function M.registration(module, cls)
  local lua_type = M.lua_type(module, cls)
  -- bindgen resolves the Lua base of every listed class; a bare class falls back to its own table.
  local base = cls.base_lua
  if not base then
    base = cls.outside_base and cls.base or cls.base ~= "" and (module.table .. "." .. cls.base) or ""
  end
  local out = {
    "int " .. M.register_name(module, cls) .. "(lua_State* L)",
    "{",
    -- Declared and entered in one step; the class's functions go into its metatable, made with
    -- room for them.
    string.format("    tolua_open_class(L, %q, %q, %q, %s, %d);", cls.name, lua_type, base,
      (module.collectors or {})[cls.name] or "nullptr", #cls.functions),
  }
  for _, fn in ipairs(cls.functions) do
    local _, c_name = M.names(module, cls, fn)
    local add = fn.kind == "member" and "bindings::add_member" or "tolua_add_function"
    out[#out + 1] = string.format("    %s(L, %q, %s);", add, fn.key, c_name)
  end
  out[#out + 1] = "    tolua_leave_module(L);"
  out[#out + 1] = string.format("    bindings::add_type_rows(typeid(%s), %q, %q);",
    M.cpp_class(module, lua_type), cls.name, lua_type)
  out[#out + 1] = "    return 1;"
  out[#out + 1] = "}"
  return table.concat(out, "\n")
end

return M
