// The hand-written core registration on a state whose classes are missing or partly there: a
// missing class gets nothing and raises nothing, a present one gets exactly its entries, and the
// stack is left as it was.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <set>
#include <string>

#include "host/startup/registrations.h"

namespace {

std::set<std::string> keys_of(lua_State* L, const char* type_name) {
    std::set<std::string> keys;
    lua_getfield(L, LUA_REGISTRYINDEX, type_name);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
                keys.insert(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return keys;
}

TEST(CoreExtenders, MissingClassesGetNothingAndPresentOnesTheirEntries) {
    EXPECT_EQ(lua_cocos2dx_core_register_manual(nullptr), 0);

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    lua_pushinteger(L, 7);  // something on the stack, which must stay
    EXPECT_EQ(lua_cocos2dx_core_register_manual(L), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Sprite");
    EXPECT_TRUE(lua_isnil(L, -1)) << "a missing class is not made";
    lua_pop(L, 1);

    // Two classes present: a sprite's table and a menu's (which holds a key of its own).
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "cc.Sprite");
    lua_newtable(L);
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    lua_setfield(L, -2, "getChildren");
    lua_setfield(L, LUA_REGISTRYINDEX, "cc.Menu");
    // Not a table under a class name: left alone.
    lua_pushstring(L, "not a class");
    lua_setfield(L, LUA_REGISTRYINDEX, "cc.Scheduler");

    EXPECT_EQ(lua_cocos2dx_core_register_manual(L), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(keys_of(L, "cc.Sprite"), (std::set<std::string>{"setBlendFunc"}));
    EXPECT_EQ(keys_of(L, "cc.Menu"), (std::set<std::string>{"create", "alignItemsInRows",
                                                            "alignItemsInColumns", "getChildren"}));
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Scheduler");
    EXPECT_STREQ(lua_tostring(L, -1), "not a class");
    lua_close(L);
}

}  // namespace
