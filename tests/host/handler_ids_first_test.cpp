// Handler ids of a fresh process start at 1 (its own program: the counter is process-wide).

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>

#include "host/tolua/toluafix.h"

TEST(HandlerIds, FirstIdOfTheProcessIsOne) {
    lua_State* L = luaL_newstate();
    toluafix_install_tables(L);
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    EXPECT_EQ(toluafix_store_function(L, -1), 1);
    EXPECT_EQ(toluafix_store_function(L, -1), 2);
    lua_close(L);
}

// Past the last int the ids start again from 1, positive, and never take an id that still holds a
// function: a handler registered early in a long session keeps its own function.
TEST(HandlerIds, WrappedCounterPassesOverIdsInUse) {
    lua_State* L = luaL_newstate();
    toluafix_install_tables(L);
    toluafix_set_last_handler_id(0);
    luaL_dostring(L, "return function() return 'early' end");
    ASSERT_EQ(toluafix_store_function(L, -1), 1);
    lua_pop(L, 1);
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    ASSERT_EQ(toluafix_store_function(L, -1), 2);
    toluafix_forget_function(L, 2);

    toluafix_set_last_handler_id(INT_MAX - 1);
    EXPECT_EQ(toluafix_store_function(L, -1), INT_MAX);
    EXPECT_EQ(toluafix_store_function(L, -1), 2);  // 1 still holds the early function
    EXPECT_EQ(toluafix_store_function(L, -1), 3);
    lua_pop(L, 1);

    toluafix_push_function(L, 1);
    ASSERT_TRUE(lua_isfunction(L, -1));
    lua_call(L, 0, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "early");
    lua_close(L);
}
