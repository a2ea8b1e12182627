#include "host/tolua/lua_type_tables.h"

#include <unordered_set>

namespace {
// The buckets each table is made with: room for the classes the start-up registers (about 460),
// which the tables would otherwise reach by rehashing step by step.
constexpr std::size_t kTypeRowRoom = 1024;
}  // namespace

LuaTypeTable lua_type_by_rtti_name(kTypeRowRoom);
LuaTypeTable lua_type_by_class_name(kTypeRowRoom);

void lua_register_type_rows(const std::type_info& type, const char* className,
                            const char* luaType) {
    lua_type_by_rtti_name.insert_or_assign(std::string(lua_rtti_key(type)), luaType);
    lua_type_by_class_name.insert_or_assign(className, luaType);
}

const char* lua_intern_type_name(std::string_view name) {
    // Node-based: an element keeps its address while the set grows. Never destroyed, so that a
    // push during the process's teardown still finds it.
    static auto& names = *new std::unordered_set<std::string, LuaTypeNameHash, std::equal_to<>>;
    auto it = names.find(name);
    if (it == names.end()) {
        it = names.emplace(name).first;
    }
    return it->c_str();
}

const char* lua_lookup_registered_type(const std::type_info& dynamicType) {
    const LuaTypeTable& table = lua_type_by_rtti_name;
    auto it = table.find(lua_rtti_key(dynamicType));
    const char* luaType = it == table.end() ? nullptr : lua_intern_type_name(it->second);
    lua_registered_type_answers[(reinterpret_cast<std::uintptr_t>(&dynamicType) >> 4) % 64] = {
        &dynamicType, table.generation(), luaType};
    return luaType;
}

void lua_reset_rtti_table() {
    LuaTypeTable empty(kTypeRowRoom);
    lua_type_by_rtti_name.swap(empty);
}
