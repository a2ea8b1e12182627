#include "extensions/helper/HelperFunc.h"

#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "platform/FileUtils.h"

cocos2d::Data HelperFunc::getFileDataAsData(const char* path) {
    if (!path || !*path) return cocos2d::Data::Null;
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    return data.isNull() ? cocos2d::Data::Null : data;
}

unsigned char* HelperFunc::getFileData(const char* path, std::size_t* size) {
    const cocos2d::Data data = getFileDataAsData(path);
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
