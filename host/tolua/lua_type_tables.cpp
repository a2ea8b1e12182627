#include "host/tolua/lua_type_tables.h"

LuaTypeTable lua_type_by_rtti_name;
LuaTypeTable lua_type_by_class_name;

void lua_register_type_rows(const std::type_info& type, const char* className,
                            const char* luaType) {
    lua_type_by_rtti_name.insert_or_assign(std::string(lua_rtti_key(type)), luaType);
    lua_type_by_class_name.insert_or_assign(className, luaType);
}

// Every push of an engine object asks for the Lua type of its dynamic class: answers are kept by
// type_info address while the table is unchanged, which spares hashing the run-time name.
const char* lua_registered_type(const std::type_info& dynamicType) {
    struct Answer {
        const std::type_info* type;
        std::uint64_t generation;
        const char* luaType;
    };
    static Answer answers[64];
    const LuaTypeTable& table = lua_type_by_rtti_name;
    Answer& answer = answers[(reinterpret_cast<std::uintptr_t>(&dynamicType) >> 4) % 64];
    if (answer.type == &dynamicType && answer.generation == table.generation()) {
        return answer.luaType;
    }
    auto it = table.find(lua_rtti_key(dynamicType));
    answer = {&dynamicType, table.generation(), it == table.end() ? nullptr : it->second.c_str()};
    return answer.luaType;
}

void lua_reset_rtti_table() {
    LuaTypeTable empty;
    empty.rehash(8);
    lua_type_by_rtti_name.swap(empty);
}
