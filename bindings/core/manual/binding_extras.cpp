/*
 * Implements the helpers declared in binding_extras.h: property-list tables pushed to Lua or read
 * from argument 2 into FileUtils calls, removal of an object's plain box from its type's box
 * cache, and a focus event built from two widget arguments. destroy_plain_singleton depends on
 * detach_plain_box running before the singleton's destroy function, so that no box still points at
 * the freed instance.
 */
#include "bindings/core/manual/binding_extras.h"

#include "base/EventTypes.h"
#include "host/tolua/tolua_internal.h"
#include "platform/FileUtils.h"

namespace bindings {

int push_value_map(lua_State* L, const cocos2d::ValueMap& map) {
    valuemap_to_luaval(L, map);
    return 1;
}

int push_value_vector(lua_State* L, const cocos2d::ValueVector& vector) {
    valuevector_to_luaval(L, vector);
    return 1;
}

bool write_value_map(lua_State* L, cocos2d::FileUtils* self, const std::string& fullPath,
                     const char* c_name) {
    cocos2d::ValueMap map;
    if (!luaval_to_valuemap(L, 2, &map, c_name)) invalid_arguments(L, c_name);
    return self->writeToFile(map, fullPath);
}

void set_filename_lookup(lua_State* L, cocos2d::FileUtils* self, const char* c_name) {
    cocos2d::ValueMap map;
    if (!luaval_to_valuemap(L, 2, &map, c_name)) invalid_arguments(L, c_name);
    self->setFilenameLookupDictionary(map);
}

void detach_plain_box(lua_State* L, const char* type_name, void* object) {
    using namespace tolua_detail;
    if (!object) return;
    luaL_getmetatable(L, type_name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int mt = lua_gettop(L);
    push_type_cache(L, mt);
    // A type with no box cache of its own falls back to the runtime's kUbox table.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        push_runtime_table(L, kUbox);
    }
    const int cache = lua_gettop(L);
    rawget_pointer(L, cache, object);
    // Only a live box is touched: its stored pointer is nulled so later calls through it raise an
    // error, and its cache entry, keyed by the object's address, is removed.
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, cache);
    }
    // Drops the metatable and everything pushed above it, leaving the stack as it was on entry.
    lua_settop(L, mt - 1);
}

void destroy_plain_singleton(lua_State* L, const char* type_name, void* instance,
                             void (*destroy)()) {
    detach_plain_box(L, type_name, instance);
    destroy();
}

cocos2d::EventFocus* new_focus_event(lua_State* L, const char* c_name) {
    cocos2d::ui::Widget* widgets[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        if (lua_isnil(L, i + 2)) continue;
        if (!tolua_is_object_of(L, i + 2, "ccui.Widget")) invalid_arguments(L, c_name);
        widgets[i] = static_cast<cocos2d::ui::Widget*>(tolua_arg_object(L, i + 2, nullptr));
    }
    return new cocos2d::EventFocus(widgets[0], widgets[1]);
}

}  // namespace bindings
