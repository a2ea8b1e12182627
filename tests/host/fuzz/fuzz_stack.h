#pragma once
// For the chunk fuzz targets: one script stack on a bare state (no bindings), with a key and the
// script tag, and the enciphered form of an input as the stack would meet it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "host/cipher/xxtea.h"
#include "host/stack/LuaStack.h"

namespace fuzz {

inline const char kKey[] = "fuzz-script-key!!";
inline const std::string kTag = "1510-Rwjj-@-OQINS";

inline cocos2d::LuaStack* scriptStack() {
    static cocos2d::LuaStack* made = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        cocos2d::LuaStack* s = cocos2d::LuaStack::createForState(L);
        s->retain();
        s->setScriptKeyAndTag(kKey, 17, kTag.c_str(), 17);
        return s;
    }();
    return made;
}

// The tag followed by the bytes enciphered with the key.
inline std::string enciphered(const uint8_t* bytes, size_t size) {
    uint32_t length = 0;
    unsigned char* cipher =
        xxtea_encipher_buffer(bytes, static_cast<uint32_t>(size),
                              reinterpret_cast<const unsigned char*>(kKey), 17, &length);
    if (!cipher) std::abort();
    std::string text = kTag + std::string(reinterpret_cast<char*>(cipher), length);
    std::free(cipher);
    return text;
}

}  // namespace fuzz
