// Plain chunk loading until the enciphered-chunk loader replaces this file.

#include "host/stack/LuaStack.h"

namespace cocos2d {

int LuaStack::loadScriptBuffer(lua_State* L, const char* data, int size, const char* chunkName) {
    return luaL_loadbuffer(L, data, size > 0 ? static_cast<size_t>(size) : 0, chunkName);
}

}  // namespace cocos2d
