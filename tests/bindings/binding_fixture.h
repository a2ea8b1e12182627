#pragma once
// A script host started as the application starts it, for the binding tests: the Lua state with
// every registration, a way to run chunks and read their error text, and a guard that checks
// the Lua stack is balanced around each binding call.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "tests/host/lua_test_support.h"

namespace bindings_test {

using host_test::StackBalance;

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; "" on success, else the error text without the chunk's position prefix.
    std::string run(const std::string& code);
    // Runs a chunk that returns one value and answers it as text (tostring).
    std::string eval(const std::string& code);
    // Drives frames of the director.
    void frames(int count);

    lua_State* L = nullptr;
};

}  // namespace bindings_test
