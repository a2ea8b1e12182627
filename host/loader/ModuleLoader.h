#pragma once

#include <lua.hpp>

// The require searcher the script stack installs as entry 2 of package.loaders.
int lua_module_loader(lua_State* L);
