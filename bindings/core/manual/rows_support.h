#pragma once
// What the row helpers share: engine objects held in a property with a reference, flags,
// engine values pushed to and read from Lua, and the shape forms the common helpers lack.

#include <lua.hpp>

#include <string>
#include <type_traits>

#include "2d/Node.h"
#include "3d/AABB.h"
#include "2d/TTFConfig.h"
#include "base/Color.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/made_objects.h"
#include "host/conversions/LuaBasicConversions.h"
#include "standin/Journal.h"

// Classes the row files name before the generated stand-ins define them.
namespace cocos2d {
class EventCustom;
class GLProgram;
class GLProgramCache;
class GLProgramState;
class Label;
class Layer;
class MenuItem;
class ParticleBatchNode;
class ParticleSystem;
class SpriteFrame;
class Texture2D;
class TMXLayer;
class TMXTiledMap;
}  // namespace cocos2d

namespace cocos2d::standin {
// Journal text of the colours the label and layer rows take.
inline std::string text(const Color4B& c) {
    return "{" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + "}";
}
inline std::string text(const Color4F& c) {
    return text(Vec3(c.r, c.g, c.b)) + " a " + text(static_cast<double>(c.a));
}
}  // namespace cocos2d::standin

namespace bindings {
inline bool read_shape(lua_State* L, int index, cocos2d::TTFConfig* out, const char* fn) {
    return luaval_to_ttfconfig(L, index, out, fn);
}
inline void push_shape(lua_State* L, const cocos2d::TTFConfig& v) { ttfconfig_to_luaval(L, v); }
}  // namespace bindings

namespace rows {

// The text of a file found through the file utilities; empty when it cannot be read.
std::string file_text(const std::string& file);

// Engine values as Lua values; each returns the count of values pushed.
inline int push(lua_State* L, const cocos2d::Value& v) {
    value_to_luaval(L, v);
    return 1;
}
inline int push(lua_State* L, const cocos2d::ValueMap& v) {
    valuemap_to_luaval(L, v);
    return 1;
}
inline int push(lua_State* L, const cocos2d::ValueVector& v) {
    valuevector_to_luaval(L, v);
    return 1;
}
inline int push(lua_State* L, const cocos2d::ValueMapIntKey& v) {
    intkeymap_to_luaval(L, v);
    return 1;
}

inline bool read_value(lua_State* L, int index, cocos2d::ValueMap* out, const char* fn) {
    return luaval_to_valuemap(L, index, out, fn);
}
inline bool read_value(lua_State* L, int index, cocos2d::ValueVector* out, const char* fn) {
    return luaval_to_valuevector(L, index, out, fn);
}
inline bool read_value(lua_State* L, int index, cocos2d::ValueMapIntKey* out, const char* fn) {
    return luaval_to_intkeymap(L, index, out, fn);
}

template <class F>
struct FirstArg;
template <class C, class R, class A>
struct FirstArg<R (C::*)(A) const> {
    using type = A;
};

// Reads argument 1 (stack index 2) as the container the setter takes and hands it over; a value
// of another kind raises the binding's invalid-arguments error. Returns what the binding returns.
template <class Setter>
int read_into(lua_State* L, const char* c_name, Setter&& setter) {
    using Container =
        std::remove_reference_t<typename FirstArg<decltype(&Setter::operator())>::type>;
    Container value;
    if (!read_value(L, 2, &value, c_name)) return bindings::invalid_arguments(L, c_name);
    setter(value);
    return bindings::keep_first(L);
}

}  // namespace rows
