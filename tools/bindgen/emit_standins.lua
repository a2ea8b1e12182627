-- Emits the stand-in engine classes that have no hand-written behaviour: a real C++ type with its
-- true inheritance for every listed class, whose methods only hold properties. A method stores
-- its arguments, returns stored state and records the call in the stand-in journal.
local notation = require("notation")
local emit_bindings = require("emit_bindings")

local M = {}

local PARAM_TYPE = {
  number = "float", integer = "int", unsigned = "unsigned int", index = "ssize_t",
  byte = "uint8_t", ushort = "unsigned short", boolean = "bool", string = "const std::string&",
  any = "std::function<void()>",
}

local function param_type(module, arg)
  local f = arg.form
  if arg.cast then return arg.cast end
  if f.kind == "scalar" then return PARAM_TYPE[f.name] end
  if f.kind == "shape" then return "const cocos2d::" .. f.name .. "&" end
  if f.kind == "object" then return emit_bindings.cpp_class(module, f.name) .. "*" end
  if f.kind == "objects" then return "const cocos2d::Vector<" .. emit_bindings.cpp_class(module, f.name) .. "*>&" end
  if f.kind == "strings" then return "const std::vector<std::string>&" end
  if f.kind == "numbers" then return f.name == "number" and "const std::vector<float>&" or "const std::vector<int>&" end
end

local function result_type(module, form)
  if not form then return "void" end
  if form.kind == "scalar" then
    if form.name == "boolean" then return "bool" end
    if form.name == "string" then return "std::string" end
    return "float"
  end
  if form.kind == "shape" then return "cocos2d::" .. form.name end
  if form.kind == "object" then return emit_bindings.cpp_class(module, form.name) .. "*" end
  if form.kind == "objects" then return "cocos2d::Vector<" .. emit_bindings.cpp_class(module, form.name) .. "*>" end
  if form.kind == "strings" then return "std::vector<std::string>" end
  if form.kind == "objectmap" then return "cocos2d::Map<std::string, " .. emit_bindings.cpp_class(module, form.name) .. "*>" end
  return "float"
end

-- "setEye" -> "Eye"; "isDone" -> "Done"; other names are their own property.
local function property_of(name)
  return name:match("^set(%u.*)$") or name:match("^get(%u.*)$") or name:match("^is(%u.*)$") or name
end

local function method(module, cls, fn, alt, seen)
  local params, names = {}, {}
  for i, a in ipairs(alt.args) do
    local v = a.label or ("arg" .. i)
    if a.form.kind == "scalar" and a.form.name == "record" then v = "record" .. i end
    params[#params + 1] = (a.form.kind == "scalar" and a.form.name == "record" and "const void*" or param_type(module, a)) .. " " .. v
    names[#names + 1] = v
  end
  local sig = alt.engine .. "(" .. table.concat(params, ", ") .. ")"
  local key = sig:gsub("%s+%w+([,)])", "%1")
  if seen[key] then return nil end
  seen[key] = true

  local rtype = result_type(module, alt.result)
  local body = {}
  local text_args = {}
  for _, v in ipairs(names) do text_args[#text_args + 1] = "standin::text(" .. v .. ")" end
  local record = string.format("standin::record(%q, %q, {%s});", cls.name, alt.engine, table.concat(text_args, ", "))
  local prop = property_of(alt.engine)
  if fn.kind == "static" or fn.kind == "constructor" then
    if rtype:match("%*$") then
      local cpp = rtype:sub(1, -2)
      body[#body + 1] = record
      body[#body + 1] = "auto* made = new (std::nothrow) " .. cpp .. "();"
      for i, v in ipairs(names) do
        local lbl = alt.args[i].label
        if lbl then body[#body + 1] = string.format("standin::put(made, %q, %s);", lbl:sub(1, 1):upper() .. lbl:sub(2), v) end
      end
      -- A hand-written base may set up what the create's arguments describe (an action's duration).
      body[#body + 1] = "if (made) standin::init_made(made" .. (#names > 0 and (", " .. table.concat(names, ", ")) or "") .. ");"
      if module.ref_classes[cls.name] then body[#body + 1] = "made->autorelease();" end
      body[#body + 1] = "return made;"
    else
      body[#body + 1] = record
      if rtype ~= "void" then body[#body + 1] = "return {};" end
    end
    return "    static " .. rtype .. " " .. sig .. " {\n        " .. table.concat(body, "\n        ") .. "\n    }"
  end
  body[#body + 1] = record
  if #names == 1 and alt.engine:match("^set%u") then
    body[#body + 1] = string.format("standin::put(this, %q, %s);", prop, names[1])
  end
  if rtype ~= "void" then
    body[#body + 1] = string.format("return standin::get<%s>(this, %q);", rtype, prop)
  end
  return "    " .. rtype .. " " .. sig .. " {\n        " .. table.concat(body, "\n        ") .. "\n    }"
end

function M.class(module, cls, cpp_base)
  local lines = {}
  local head = "class " .. cls.name .. (cpp_base and (" : public " .. cpp_base) or "") .. " {"
  lines[#lines + 1] = head
  lines[#lines + 1] = "public:"
  if cpp_base then
    lines[#lines + 1] = "    ~" .. cls.name .. "() override { standin::forget(this); }"
  else
    lines[#lines + 1] = "    virtual ~" .. cls.name .. "() { standin::forget(this); }"
  end
  local seen = {}
  for _, fn in ipairs(cls.functions or {}) do
    if fn.kind ~= "constructor" then
      for _, alt in ipairs(fn.alts) do
        local m = method(module, cls, fn, alt, seen)
        if m then lines[#lines + 1] = m end
      end
    end
  end
  lines[#lines + 1] = "};"
  return table.concat(lines, "\n")
end

return M
