/*
 * Forwards the Lua call to the engine's stack, which preloads the zip's chunks.
 */
#include "host/loader/LuaLoadChunksFromZIP.h"

#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"

int lua_cocos2dx_LuaLoadChunksFromZIP(lua_State* L) {
    return cocos2d::LuaEngine::getInstance()->stack()->preloadZipChunks(L);
}
