// Handler ids of a fresh process start at 1 (its own program: the counter is process-wide).

#include <gtest/gtest.h>
#include <lua.hpp>

#include "host/tolua/toluafix.h"

TEST(HandlerIds, FirstIdOfTheProcessIsOne) {
    lua_State* L = luaL_newstate();
    toluafix_install_tables(L);
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    EXPECT_EQ(toluafix_store_function(L, -1), 1);
    EXPECT_EQ(toluafix_store_function(L, -1), 2);
    lua_close(L);
}
