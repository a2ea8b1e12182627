// The hand-written functions of the files row family (files.lua): "cc.FileUtils:getStringFromFile"
// (replacing the generated one) and "cc.UserDefault:getInstance", and the property-list helpers
// of its rows (files_rows.h).

#include <string>

#include "bindings/core/manual/extend_support.h"
#include "bindings/core/manual/files_rows.h"
#include "bindings/support/binding_support.h"
#include "core_bindings.h"
#include "core_standins.h"

namespace {

int getStringFromFile(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::FileUtils>(L, "cc.FileUtils",
                                                       "lua_cocos2dx_FileUtils_getStringFromFile");
    const int argc = lua_gettop(L) - 1;
    std::string name;
    // An argument count other than one and an argument that does not read as a string both raise
    // the same wrong-count error.
    if (argc != 1 || !luaval_to_std_string(L, 2, &name, "cc.FileUtils:getStringFromFile")) {
        return bindings::wrong_count(L, "cc.FileUtils:getStringFromFile", argc, 1);
    }
    const std::string full = self->fullPathForFilename(name);
    // An empty full path means the file was not found, so no read is attempted and the nil branch
    // below is taken.
    cocos2d::Data data = full.empty() ? cocos2d::Data() : self->getDataFromFile(full);
    if (data.isNull()) {
        // No bytes: an empty file is the empty text, a missing or unreadable one nil.
        if (full.empty() || self->getFileSize(full) != 0)
            lua_pushnil(L);
        else
            lua_pushliteral(L, "");
        return 1;
    }
    const auto* bytes = reinterpret_cast<const char*>(data.getBytes());
    // The length comes from the Data size, not from a terminating zero, so a byte sequence "a\0b"
    // reaches the script as a string of length 3.
    bindings::push_string(L, std::string(bytes, static_cast<std::size_t>(data.getSize())));
    return 1;
}

int getUserDefault(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count(L, "cc.UserDefault:getInstance", argc, 0);
    // Arguments at index 1 are ignored; every call pushes the same shared UserDefault object.
    tolua_push_object(L, cocos2d::UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}

}  // namespace

int lua_cocos2dx_FileUtils_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.FileUtils", {{"getStringFromFile", getStringFromFile}});
    return 1;
}

int lua_cocos2dx_UserDefault_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.UserDefault", {{"getInstance", getUserDefault}});
    return 1;
}

namespace rows::files {

int push_value_map(lua_State* L, const cocos2d::ValueMap& map) {
    // Returns 1 as the result count of a Lua C function, for the table the conversion leaves on
    // the stack.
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
    // When the table at index 2 does not convert, the invalid-arguments error is raised, so
    // writeToFile only sees a map that converted.
    if (!luaval_to_valuemap(L, 2, &map, c_name)) bindings::invalid_arguments(L, c_name);
    return self->writeToFile(map, fullPath);
}

void set_filename_lookup(lua_State* L, cocos2d::FileUtils* self, const char* c_name) {
    cocos2d::ValueMap map;
    // The same conversion rule applies here: only a table that converts becomes the lookup
    // dictionary.
    if (!luaval_to_valuemap(L, 2, &map, c_name)) bindings::invalid_arguments(L, c_name);
    self->setFilenameLookupDictionary(map);
}

}  // namespace rows::files
