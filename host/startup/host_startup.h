#pragma once

#include <lua.hpp>

namespace cocos2d {
class LuaEngine;
}

// Creates and installs the script engine as the application start-up does: the engine with its
// stack (the stack rows of the start-up table and the loader), then the application's modules,
// then the engine extensions, then the configured script key and tag. Answers the engine (null
// when the Lua state could not be made).
cocos2d::LuaEngine* host_start_script_engine();

// On the script engine's Lua state: register_engine_extensions_in(state).
void register_engine_extensions();

// Preloads the Lua C modules (always), then, when the global "_G" is a table, registers in this
// order: the node touch functions with "LuaLoadChunksFromZIP", the extra classes, the image
// filters, the vector-drawing nodes "cc.NVGNode" and "cc.NVGDrawNode" with the latter's extension,
// and "HelperFunc". The Lua stack is left as found.
void register_engine_extensions_in(lua_State* L);
