#pragma once
// A plain LuaJIT state for tests of the Lua C modules, with the extension preloads in place and
// no module files reachable. Every test checks that the Lua stack ends as it started.

#include "extensions/preload/lua_c_module_preloads.h"
#include "tests/support/lua_chunks.h"
#include "tests/support/stack_balance.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <optional>
#include <string>

class CModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        ASSERT_EQ(run("package.path = '' package.cpath = ''"), "");
        preload_lua_c_modules(L);
        balance_.emplace(L);
    }
    void TearDown() override {
        balance_.reset();  // checks that the Lua stack ends as it started
        lua_close(L);
    }

    // Runs a chunk; answers "" on success, else the error message.
    std::string run(const std::string& code) {
        return test_support::run_chunk(L, code, 0, "=test");
    }

    // Runs a chunk that returns one string (or nil, read as "<nil>").
    std::string eval(const std::string& code) {
        if (std::string error = test_support::run_chunk(L, code, 1, "=test"); !error.empty()) {
            return "error: " + error;
        }
        std::string value = lua_isnil(L, -1)      ? "<nil>"
                            : lua_isstring(L, -1) ? lua_tostring(L, -1)
                                                  : "<not a string>";
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;

private:
    std::optional<test_support::StackBalance> balance_;
};
