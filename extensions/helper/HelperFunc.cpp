/*
 * Reads whole files through the engine's FileUtils. getFileDataAsData is the one reader;
 * getFileData and getFileDataForLua copy its bytes into a malloc buffer or push them as a Lua
 * string. getFileSize resolves and stats the path on its own, so a size can be checked before any
 * read.
 */
#include "extensions/helper/HelperFunc.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include <lua.hpp>

#include "platform/FileUtils.h"

// The full path as the engine's whole-file read takes it: a full path as it stands, any other
// along the search paths.
long long HelperFunc::getFileSize(const char* path, std::string* fullPath) {
    // A null or empty path answers -1 without any lookup.
    if (!path || !*path) return -1;
    const cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    std::string full = files->isAbsolutePath(path) ? path : files->fullPathForFilename(path);
    struct stat info {};
    // An empty resolved path, a failed stat, a directory or any other non-regular file answers -1,
    // and *fullPath is left untouched.
    if (full.empty() || ::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    if (fullPath) *fullPath = std::move(full);
    return static_cast<long long>(info.st_size);
}

cocos2d::Data HelperFunc::getFileDataAsData(const char* path) {
    if (!path || !*path) return cocos2d::Data::Null;
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) return cocos2d::Data::Null;
    return data;  // moved out, not copied: the bytes are held once
}

unsigned char* HelperFunc::getFileData(const char* path, std::size_t* size) {
    const cocos2d::Data data = getFileDataAsData(path);
    // A missing or empty file gives null and leaves *size unchanged.
    if (data.isNull()) return nullptr;
    auto* bytes =
        static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(data.getSize())));
    if (!bytes) return nullptr;
    std::memcpy(bytes, data.getBytes(), static_cast<std::size_t>(data.getSize()));
    if (size) *size = static_cast<std::size_t>(data.getSize());
    return bytes;
}

int HelperFunc::getFileDataForLua(lua_State* L, const char* path) {
    const cocos2d::Data data = getFileDataAsData(path);
    if (data.isNull()) {
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, reinterpret_cast<const char*>(data.getBytes()),
                        static_cast<std::size_t>(data.getSize()));
    }
    return 1;
}
