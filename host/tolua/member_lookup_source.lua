-- Writes the source of the "__index" event of every type metatable (member lookup written in Lua,
-- so that the JIT compiles it into the calling script's trace) to the file named by the argument;
-- the build compiles it to LuaJIT bytecode, which tolua_member_lookup.cpp embeds. The event follows
-- the native read step by step and hands the rare cases to it: number keys and numeric strings
-- (".geti"), keys that a ".get" table holds (properties and arrays), and keys that are not
-- strings. Nothing is cached: every lookup reads the peer and the class tables as they are, so
-- entries a script adds, replaces or removes (also with rawset) are seen at once.
--   luajit member_lookup_source.lua OUTPUT

-- The lookup is unrolled over the first unrolled_levels metatables of a chain: a loop inside the
-- event would keep the JIT from compiling the script loop that calls it. Deeper members are found
-- by the native read.
local unrolled_levels = 12

local head = [[
local peers, index_class_chain, index_native = ...
local event  -- the "__index" event below
local getmetatable, rawget, type, tonumber, byte = getmetatable, rawget, type, tonumber, string.byte

-- Whether a string key reads as a number (" 12", "-1", "0x10", "inf", "nan"). Such texts begin
-- with a byte up to "9" or with "in" or "na" in any case; only those reach tonumber, which
-- the JIT does not compile for strings.
local function is_numeric(key)
  local b = byte(key)
  if b == nil then return false end
  if b > 57 then
    local c = byte(key, 2)
    if not (((b == 105 or b == 73) and (c == 110 or c == 78)) or ((b == 110 or b == 78) and (c == 97 or c == 65))) then
      return false
    end
  end
  return tonumber(key) ~= nil
end

-- The raw entry under key of the class chain from mt; a key held by a ".get" table and a chain
-- deeper than the unrolled levels go to native, which reads the chain again from its start.
local function chain(object, key, mt, native)
  local value, get, up
]]

-- One level: the raw entry, then the ".get" table, then the next metatable.
local level = [[
  value = rawget(mt, key) if value ~= nil then return value end
  get = rawget(mt, ".get")
  if get ~= nil and type(get) == "table" and rawget(get, key) ~= nil then return native(object, key) end
  up = getmetatable(mt)
  if up == nil then if rawget(mt, "__index") == event then return nil end return native(object, key) end
  if type(up) ~= "table" then return native(object, key) end
  mt = up
]]

local tail = [[
  return native(object, key)
end

-- A metatable protected by a "__metatable" field hides the real chain from getmetatable: a level
-- that is no table, or a chain that ends in a table that is no type metatable (each carries this
-- very event), leaves the read to native, which walks the raw metatables.
function event(object, key)
  local kind = type(object)
  if kind == "userdata" then
    local peer = peers[object]
    if peer ~= nil then
      local value = peer[key]
      if value ~= nil then return value end
    end
    if type(key) ~= "string" or is_numeric(key) then
      return index_class_chain(object, key)
    end
    local mt = getmetatable(object)
    if mt == nil then return nil end  -- a userdata of another kind, called by a script
    if type(mt) ~= "table" then return index_class_chain(object, key) end
    return chain(object, key, mt, index_class_chain)
  elseif kind == "table" then
    local mt = getmetatable(object)
    if mt == nil then return nil end  -- a plain table, called by a script
    if type(mt) ~= "table" then return index_native(object, key) end
    return chain(object, key, mt, index_native)
  end
  return nil
end
return event
]]

local file = assert(io.open(assert(arg[1], "usage: member_lookup_source.lua OUTPUT"), "w"))
file:write(head, string.rep(level, unrolled_levels), tail)
assert(file:close())
