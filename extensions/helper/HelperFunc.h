#pragma once
// Whole files read through the engine's file utilities (search paths and resource root apply),
// for native code and for the script function "getFileData" of the table "HelperFunc" in "cc".

#include <cstddef>
#include <string>

#include "base/Data.h"

struct lua_State;

class HelperFunc {
public:
    // The most bytes one Lua string holds: a longer file cannot reach scripts.
    static constexpr long long kMostLuaStringBytes = 0x7fffff00;
    // The size of the file the reads below take for path, with its full path in *fullPath; -1
    // when there is no regular file there.
    static long long getFileSize(const char* path, std::string* fullPath);
    // The file's bytes in a buffer from malloc (the caller frees it) and their count in *size;
    // null for a missing, unreadable or empty file.
    static unsigned char* getFileData(const char* path, std::size_t* size);
    // Pushes the bytes as one Lua string, or nil when there are none; answers 1.
    static int getFileDataForLua(lua_State* L, const char* path);
    // The bytes, or a null Data.
    static cocos2d::Data getFileDataAsData(const char* path);
};
