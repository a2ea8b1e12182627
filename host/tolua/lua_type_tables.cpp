#include "host/tolua/lua_type_tables.h"

LuaTypeTable lua_type_by_rtti_name;
LuaTypeTable lua_type_by_class_name;

void lua_register_type_rows(const std::type_info& type, const char* className, const char* luaType) {
    lua_type_by_rtti_name.insert_or_assign(std::string(lua_rtti_key(type)), luaType);
    lua_type_by_class_name.insert_or_assign(className, luaType);
}

const char* lua_registered_type(const std::type_info& dynamicType) {
    auto it = lua_type_by_rtti_name.find(lua_rtti_key(dynamicType));
    return it == lua_type_by_rtti_name.end() ? nullptr : it->second.c_str();
}

void lua_reset_rtti_table() {
    LuaTypeTable empty;
    empty.rehash(8);
    lua_type_by_rtti_name.swap(empty);
}
