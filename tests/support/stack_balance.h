#pragma once
// The one Lua stack guard of every test: it fails the test when the Lua stack top at its end of
// life differs from the one at its construction.

#include <gtest/gtest.h>
#include <lua.hpp>

namespace test_support {

class StackBalance {
public:
    explicit StackBalance(lua_State* L) : _L(L), _top(lua_gettop(L)) {}
    ~StackBalance() { EXPECT_EQ(lua_gettop(_L), _top) << "Lua stack not balanced"; }
    StackBalance(const StackBalance&) = delete;
    StackBalance& operator=(const StackBalance&) = delete;

private:
    lua_State* _L;
    int _top;
};

}  // namespace test_support
