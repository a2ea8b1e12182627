#pragma once
// Whole files read through the engine's file utilities (search paths and resource root apply),
// for native code and for the script function "getFileData" of the table "HelperFunc" in "cc".

#include <cstddef>

#include "base/Data.h"

struct lua_State;

class HelperFunc {
public:
    // The file's bytes in a buffer from malloc (the caller frees it) and their count in *size;
    // null for a missing, unreadable or empty file.
    static unsigned char* getFileData(const char* path, std::size_t* size);
    // Pushes the bytes as one Lua string, or nil when there are none; answers 1.
    static int getFileDataForLua(lua_State* L, const char* path);
    // The bytes, or a null Data.
    static cocos2d::Data getFileDataAsData(const char* path);
};
