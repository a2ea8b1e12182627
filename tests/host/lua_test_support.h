#pragma once

// Shared by the host's tests: a Lua state with the binding runtime and a small family of test
// classes ("cc.Ref" <- "cc.Node" <- "cc.Sprite") bound over the engine stand-in, and a guard
// that checks the Lua stack is balanced.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"
#include "tests/support/lua_chunks.h"
#include "tests/support/stack_balance.h"

namespace host_test {

using test_support::StackBalance;

inline void push_node(lua_State* L, cocos2d::Node* node, const char* type = "cc.Node") {
    toluafix_push_ref_object(L, static_cast<int>(node->_ID), &node->_luaID, node, type);
}

// cc.Node.create(), cc.Sprite.create(), node:addChild(child, tag), node:getChildByTag(tag),
// node:getTag(), plus the identity tables and the rows of the type tables.
void register_test_classes(lua_State* L);

// Runs code; answers "" on success or the error message.
std::string run(lua_State* L, const char* code);

// A fresh state with libraries, identity tables, runtime and test classes.
class LuaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    lua_State* L = nullptr;
};

}  // namespace host_test
