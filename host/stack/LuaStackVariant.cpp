// LuaStack's pushes of variant values: each becomes exactly one Lua value.
#include "host/stack/LuaStack.h"

namespace cocos2d {

// Maps and lists call back into pushVariant for each nested value, so even a deep variant ends as
// one value on top of the stack. A kind outside this switch pushes nothing.
void LuaStack::pushVariant(const LuaVariant& value) {
    switch (value.kind()) {
        case LUA_VARIANT_INT:
            pushInteger(value.intValue());
            break;
        case LUA_VARIANT_FLOAT:
            pushNumber(value.floatValue());
            break;
        case LUA_VARIANT_BOOL:
            pushBool(value.boolValue());
            break;
        case LUA_VARIANT_STRING:
            // Pushed with its length, so a string holding zero bytes keeps every byte.
            lua_pushlstring(_state, value.stringValue().data(), value.stringValue().size());
            break;
        case LUA_VARIANT_MAP:
            pushVariantMap(value.mapValue());
            break;
        case LUA_VARIANT_LIST:
            pushVariantList(value.listValue());
            break;
        case LUA_VARIANT_OBJECT:
            pushRefObject(value.objectValue(), value.typeName().c_str());
            break;
    }
}

void LuaStack::pushVariantMap(const LuaVariantMap& map) {
    lua_createtable(_state, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map) {
        lua_pushlstring(_state, key.data(), key.size());
        pushVariant(value);
        // The table sits at -3 under the key and value. lua_rawset pops both without running any
        // __newindex and leaves the table on top for the next pair.
        lua_rawset(_state, -3);
    }
}

void LuaStack::pushVariantList(const LuaVariantList& list) {
    lua_createtable(_state, static_cast<int>(list.size()), 0);
    int index = 0;
    for (const LuaVariant& value : list) {
        pushVariant(value);
        // The value is on top and the table at -2. The pre-increment starts at 1, so a list {a, b}
        // becomes t[1]=a and t[2]=b.
        lua_rawseti(_state, -2, ++index);
    }
}

}  // namespace cocos2d
