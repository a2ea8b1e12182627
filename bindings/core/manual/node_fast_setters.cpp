// The compiled path of the node setters a frame loop calls most ("setPosition" with two numbers,
// "setRotation" with one). While the JIT is on, "cc.Node" holds small Lua functions in their
// place: for a live box of a class of the node family and plain numbers they call the engine
// through the FFI, which the JIT compiles into the calling loop's trace; every other call (another
// self, a dead object, a point table, another count or kind of argument) goes to the C function
// the registration made, so its errors, messages and argument forms stay exactly as they are.
// While the JIT is off an FFI call is slower than the C function, so "cc.Node" then holds the C
// functions themselves: "jit.on" and "jit.off" swap the entries, and only while the entry is
// still one of the two (a script's own replacement stays).

#include <lua.hpp>

#include "2d/Node.h"
#include "bindings/core/manual/ref_node.h"
#include "host/tolua/tolua_runtime.h"

namespace {

void node_set_position(void* node, double x, double y) {
    static_cast<cocos2d::Node*>(node)->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void node_set_rotation(void* node, double degrees) {
    static_cast<cocos2d::Node*>(node)->setRotation(static_cast<float>(degrees));
}

// (value): whether value is an object of "cc.Node" or of a class derived from it, by its
// metatable (dead or alive).
int is_node(lua_State* L) {
    lua_pushboolean(L, lua_type(L, 1) == LUA_TUSERDATA && tolua_is_object_of(L, 1, "cc.Node"));
    return 1;
}

// Called with (ffi, jit, the "cc.Node" metatable, is_node, the two entry addresses).
constexpr char kSetters[] = R"lua(
local ffi, jit, methods, is_node, position_entry, rotation_entry = ...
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
)lua";

}  // namespace

void lua_cocos2dx_Node_fast_setters(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "require");
    const bool have_require = lua_isfunction(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Node");
    const bool have_node = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!have_require || !have_node) return lua_settop(L, top);
    // Without the FFI, or with the JIT off or not built in, the C functions stay; a JIT that was
    // on can always be turned on again, so "jit.on" then answers as "jit.status" will.
    if (luaL_dostring(L,
                      "local ok, ffi = pcall(require, 'ffi') local jit = rawget(_G, 'jit') "
                      "if ok and type(jit) == 'table' and jit.status() then return ffi, jit end") !=
            0 ||
        lua_gettop(L) != top + 2) {
        return lua_settop(L, top);
    }
    if (luaL_loadbuffer(L, kSetters, sizeof kSetters - 1, "=cc.Node setters") != 0) {
        lua_error(L);  // the source is fixed: a failure here is a build fault
    }
    lua_insert(L, top + 1);  // the chunk, then ffi and jit
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Node");
    lua_pushcfunction(L, is_node);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&node_set_position));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&node_set_rotation));
    lua_call(L, 6, 0);
    lua_settop(L, top);
}
