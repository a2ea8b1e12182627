-- The compiled path of "setPosition" and "setRotation" of "cc.Node" (ref_node.cpp, which
-- embeds this chunk as LuaJIT bytecode). Called with (the "cc.Node" metatable, is_node, the two
-- entry addresses as light userdata).
local methods, is_node, position_entry, rotation_entry = ...
-- Without the FFI, or with the JIT off or not built in, the C functions stay. A JIT that was on
-- can always be turned on again, so "jit.on" below answers as "jit.status" will.
local found, ffi = pcall(require, "ffi")
local jit = rawget(_G, "jit")
if not found or type(jit) ~= "table" or not jit.status() then return end
local type, getmetatable, select, rawget, rawset = type, getmetatable, select, rawget, rawset
local on, off = jit.on, jit.off
local cast, boxes = ffi.cast, ffi.typeof("void**")
local set_position = cast("void (*)(void*, double, double)", position_entry)
local set_rotation = cast("void (*)(void*, double)", rotation_entry)
local c_set_position, c_set_rotation = rawget(methods, "setPosition"), rawget(methods, "setRotation")

-- Whether objects with metatable mt belong to the node family, asked once per metatable.
local family = setmetatable({}, {__mode = "k"})
local function of_family(self, mt)
  local known = family[mt]
  if known == nil then
    known = is_node(self)
    family[mt] = known
  end
  return known
end

local function setPosition(...)
  local self, x, y = ...
  if type(self) == "userdata" and type(x) == "number" and type(y) == "number" and select("#", ...) == 3 then
    local mt = getmetatable(self)
    if mt ~= nil and of_family(self, mt) then
      local node = cast(boxes, self)[0]
      if node ~= nil then
        set_position(node, x, y)
        return self
      end
    end
  end
  return c_set_position(...)
end

local function setRotation(...)
  local self, degrees = ...
  if type(self) == "userdata" and type(degrees) == "number" and select("#", ...) == 2 then
    local mt = getmetatable(self)
    if mt ~= nil and of_family(self, mt) then
      local node = cast(boxes, self)[0]
      if node ~= nil then
        set_rotation(node, degrees)
        return self
      end
    end
  end
  return c_set_rotation(...)
end

local entries = {
  {"setPosition", setPosition, c_set_position},
  {"setRotation", setRotation, c_set_rotation},
}
local function use(compiled)
  for i = 1, #entries do
    local name, fast, plain = entries[i][1], entries[i][2], entries[i][3]
    local current = rawget(methods, name)
    if current == fast or current == plain then rawset(methods, name, compiled and fast or plain) end
  end
end
-- A nil or absent first argument turns the whole JIT on or off (anything else names one
-- function). The call stays a tail call, so its errors read as they did.
jit.on = function(...)
  if (...) == nil then use(true) end
  return on(...)
end
jit.off = function(...)
  if (...) == nil then use(false) end
  return off(...)
end
use(true)
