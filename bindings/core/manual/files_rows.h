#pragma once
// File rows (files.lua): the property-list tables that "cc.FileUtils" reads and writes, and byte
// counts kept within the bytes a script gave.

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/Value.h"

namespace cocos2d {
class FileUtils;
}  // namespace cocos2d

namespace rows::files {

// A script's byte count, kept within the bytes it gave.
inline int clamp_size(int size, std::size_t available) {
    return static_cast<int>(
        std::min<std::size_t>(size < 0 ? 0 : static_cast<std::size_t>(size), available));
}

int push_value_map(lua_State* L, const cocos2d::ValueMap& map);
int push_value_vector(lua_State* L, const cocos2d::ValueVector& vector);

// Reads the table at index 2 as a ValueMap (else the invalid-arguments error) and writes it.
bool write_value_map(lua_State* L, cocos2d::FileUtils* self, const std::string& fullPath,
                     const char* c_name);
void set_filename_lookup(lua_State* L, cocos2d::FileUtils* self, const char* c_name);

}  // namespace rows::files
