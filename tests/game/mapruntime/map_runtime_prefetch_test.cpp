// The frame step prefetches the unit tables through the Lua build's table layout; where that layout
// differs it silently stops prefetching, so this build must be one where it holds.
#include "game/mapruntime/TablePrefetch.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

TEST(TablePrefetch, LayoutOfThisLuaBuildIsTheOneRead) {
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    EXPECT_TRUE(mapruntime::TablePrefetch::available(L));
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

}  // namespace
