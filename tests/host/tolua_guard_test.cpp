// No C++ exception crosses into Lua: tolua_guard turns it into a Lua error.

#include <stdexcept>

#include "host/tolua/tolua_guard.h"
#include "lua_test_support.h"

namespace host_test {
namespace {

int throwing(lua_State* L) {
    // A true first argument raises a Lua error inside the guard, and it reaches pcall with its
    // message. Otherwise the C++ exception becomes the Lua error "throwing: native failure": the
    // guard's name, a colon, then what().
    return tolua_guard(L, "throwing", [&]() -> int {
        if (lua_toboolean(L, 1)) {
            return luaL_error(L, "a Lua error passes through");
        }
        throw std::runtime_error("native failure");
    });
}

int fine(lua_State* L) {
    // The lambda's count of pushed results passes back out through the guard as the function's
    // result.
    return tolua_guard(L, "fine", [&] {
        lua_pushinteger(L, 3);
        return 1;
    });
}

TEST(ToluaGuard, ExceptionsBecomeLuaErrorsAndLuaErrorsPassThrough) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "throwing", throwing);
    lua_register(L, "fine", fine);
    EXPECT_EQ(
        run(L,
            "local ok, e = pcall(throwing); assert(not ok and e == 'throwing: native failure', e)"),
        "");
    EXPECT_EQ(run(L,
                  "local ok, e = pcall(throwing, true); assert(not ok and e:find('a Lua error "
                  "passes through'))"),
              "");
    EXPECT_EQ(run(L, "assert(fine() == 3)"), "");
    // Each run leaves nothing behind, whether its call raised or returned.
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

}  // namespace
}  // namespace host_test
