#pragma once

// A Lua state with the binding runtime and a small registered class family, for the conversion
// tests. Every read goes through readValue(), which checks that the reader leaves the stack as
// it found it.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/toluafix.h"
#include "host/tolua/tolua_runtime.h"
#include "tests/host/lua_test_support.h"

namespace conversion_test {

using host_test::StackBalance;

// Registered as "cc.Node" < "cc.Ref".
class TestNode : public cocos2d::Ref {
public:
    static TestNode* make() { return new TestNode(); }
};
// Registered as "cc.Sprite" < "cc.Node".
class TestSprite : public TestNode {
public:
    static TestSprite* make() { return new TestSprite(); }
};
// Registered as "cc.Action" < "cc.Ref".
class TestAction : public cocos2d::Ref {
public:
    static TestAction* make() { return new TestAction(); }
};
// Has no registered Lua type.
class Unregistered : public TestNode {
public:
    static Unregistered* make() { return new Unregistered(); }
};
// A plain (non-engine) class registered as "cc.Plain".
struct PlainThing {
    int value = 0;
};

class ConversionTest : public ::testing::Test {
protected:
    lua_State* L = nullptr;

    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_install_runtime(L);
        toluafix_install_tables(L);
        tolua_declare_module(L, nullptr, 0);
        tolua_enter_module(L, nullptr);
        for (const char* type : {"cc.Ref", "cc.Node", "cc.Sprite", "cc.Action", "cc.Plain"})
            tolua_declare_type(L, type);
        tolua_declare_module(L, "cc", 0);
        tolua_enter_module(L, "cc");
        tolua_declare_class(L, "Ref", "cc.Ref", "", nullptr);
        tolua_declare_class(L, "Node", "cc.Node", "cc.Ref", nullptr);
        tolua_declare_class(L, "Sprite", "cc.Sprite", "cc.Node", nullptr);
        tolua_declare_class(L, "Action", "cc.Action", "cc.Ref", nullptr);
        tolua_declare_class(L, "Plain", "cc.Plain", "", nullptr);
        tolua_leave_module(L);
        tolua_leave_module(L);
        lua_register_type_rows<cocos2d::Ref>("Ref", "cc.Ref");
        lua_register_type_rows<TestNode>("Node", "cc.Node");
        lua_register_type_rows<TestSprite>("Sprite", "cc.Sprite");
        lua_register_type_rows<TestAction>("Action", "cc.Action");
        lua_register_type_rows<PlainThing>("Plain", "cc.Plain");
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override {
        lua_close(L);
        for (cocos2d::Ref* obj : _kept) obj->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // A new object that lives until the Lua state is closed.
    template <class T>
    T* make() {
        T* obj = T::make();
        _kept.push_back(obj);
        return obj;
    }

    // Runs a chunk; fails the test on a Lua error.
    void run(const std::string& code) {
        if (std::string error = test_support::run_chunk(L, code, LUA_MULTRET); !error.empty()) {
            ADD_FAILURE() << error;
        }
    }

    // Pushes the value of a Lua expression.
    void push(const std::string& expr) {
        if (std::string error = test_support::run_chunk(L, "return " + expr, 1); !error.empty()) {
            ADD_FAILURE() << expr << ": " << error;
            lua_pushnil(L);
        }
    }

    // Pushes the expression's value below a marker value, calls read(L, index) and checks that
    // the stack is as the reader found it; the values are popped afterwards.
    template <class Read>
    bool readValue(const std::string& expr, Read read) {
        push(expr);
        lua_pushliteral(L, "marker above the argument");
        lua_insert(L, -2);
        const int top = lua_gettop(L);
        const bool ok = read(L, top);
        EXPECT_EQ(lua_gettop(L), top) << "stack not balanced after reading " << expr;
        lua_settop(L, top - 2);
        return ok;
    }

    // Sets a global to an engine object's box.
    void setGlobalObject(const char* name, cocos2d::Ref* obj, const char* type) {
        object_to_luaval(L, type, obj);
        lua_setglobal(L, name);
    }

    // Pushes a writer's result, checks it pushed exactly one value and stores it in a global.
    template <class Write>
    void writeGlobal(const char* name, Write write) {
        const int top = lua_gettop(L);
        write(L);
        ASSERT_EQ(lua_gettop(L), top + 1) << "a writer pushes exactly one value";
        lua_setglobal(L, name);
    }

    // Sets a global to a table of a few entries whose length (#t) is `length` or more: 1..16
    // hold make(i) and the rest sit at 17 * 2^k, so the length search lands on the last of them.
    void setSparseLongTable(const char* name, double length, const char* make) {
        run(std::string("local make = ") + make +
            "\nlocal t = require('table.new')(16, 64)\n"
            "for i = 1, 16 do t[i] = make(i) end\n"
            "local k = 17\n"
            "repeat t[k] = make(k); k = k * 2 until k / 2 >= " +
            std::to_string(length) + "\n" + name + " = t");
        EXPECT_TRUE(check(std::string("#") + name + " >= " + std::to_string(length)));
    }

    // Evaluates a Lua boolean expression.
    bool check(const std::string& expr) {
        push(expr);
        const bool v = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return v;
    }

private:
    std::vector<cocos2d::Ref*> _kept;
};

}  // namespace conversion_test
