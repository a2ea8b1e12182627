#pragma once
// A fixture over the one script engine: Lua-side recorders that log every call they receive,
// probe objects standing for engine objects of any class, and a check that each dispatch leaves
// the Lua stack exactly as deep as it found it (with a value of the caller's still in place).
#include <cstring>

#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "base/Event.h"
#include "base/ScriptSupport.h"
#include "tests/support/lua_chunks.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace enginetest {

// An engine object of a class without a Lua type of its own: it is pushed under whatever Lua
// type the caller names.
class Probe : public cocos2d::Node {
public:
    Probe() = default;
};

class ProbeEvent : public cocos2d::Event {
public:
    ProbeEvent() : Event(Type::CUSTOM) {}
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = cocos2d::LuaEngine::getInstance();
        auto* manager = cocos2d::ScriptEngineManager::getInstance();
        if (manager->getScriptEngine() != engine) manager->setScriptEngine(engine);
        L = engine->state();
        lua_settop(L, 0);
        // Types of modules not registered here join the engine-object tree under "cc.Ref", as
        // their modules will link them, so that their boxes share the tree's box cache.
        lua_newtable(L);  // a scratch module: the test types need only their metatables and bases
        for (const char* type : {"cc.TableView", "cc.TableViewCell", "ccs.Armature", "ccs.Bone"}) {
            lua_getfield(L, LUA_REGISTRYINDEX, type);
            const bool declared = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (declared) continue;
            tolua_declare_type(L, type);
            tolua_declare_class(L, std::strchr(type, '.') + 1, type, "cc.Ref", nullptr);
        }
        lua_settop(L, 0);
        run(R"(
            calls, labels = {}, setmetatable({}, {__mode = 'k'})
            __G__TRACKBACK__ = nil
            local function word(v)
              if type(v) == 'userdata' then return (labels[v] or '?') .. ':' .. tolua.type(v) end
              if type(v) == 'table' then
                local parts = {}
                for i = 1, #v do parts[i] = word(v[i]) end
                return '{' .. table.concat(parts, ' ') .. '}'
              end
              return tostring(v)
            end
            function recorder(tag, answer)
              return function(...)
                local parts = {}
                for i = 1, select('#', ...) do parts[i] = word((select(i, ...))) end
                calls[#calls + 1] = tag .. '(' .. table.concat(parts, ',') .. ')'
                return answer
              end
            end
        )");
    }

    void TearDown() override {
        for (cocos2d::Ref* object : objects) object->release();
        objects.clear();
        cocos2d::PoolManager::getInstance()
            ->getCurrentPool()
            ->clear();  // as the end of a frame does
        EXPECT_EQ(lua_gettop(L), 0);
    }

    // Runs Lua text; fails the test on a Lua error.
    void run(const char* code) {
        if (std::string error = test_support::run_chunk(L, code, LUA_MULTRET); !error.empty()) {
            ADD_FAILURE() << error;
        }
        lua_settop(L, 0);
    }

    // A handler id for a recorder that logs under the tag and answers the number.
    int recorder(const std::string& tag, int answer = 0) {
        lua_getglobal(L, "recorder");
        lua_pushstring(L, tag.c_str());
        lua_pushinteger(L, answer);
        lua_call(L, 2, 1);
        int handler = toluafix_store_function(L, lua_gettop(L));
        lua_pop(L, 1);
        return handler;
    }

    // A handler id for a Lua function given as text ("function(...) ... end").
    int function(const std::string& text) {
        std::string code = "return " + text;
        if (luaL_dostring(L, code.c_str()) != 0) ADD_FAILURE() << lua_tostring(L, -1);
        int handler = toluafix_store_function(L, lua_gettop(L));
        lua_settop(L, 0);
        return handler;
    }

    // A probe object the fixture releases at the end; the recorders name its box by the label.
    Probe* probe(const std::string& name, const char* type = "cc.Ref") {
        auto* object = new Probe();
        objects.push_back(object);
        label(object, name, type);
        return object;
    }

    // Names the object's box for the recorders.
    void label(cocos2d::Ref* object, const std::string& name, const char* type) {
        engine->stack()->pushRefObject(object, type);
        lua_getglobal(L, "labels");
        lua_pushvalue(L, -2);
        lua_pushstring(L, name.c_str());
        lua_rawset(L, -3);
        lua_settop(L, 0);
    }

    void handle(void* object, int kind, int handler) {
        cocos2d::ScriptHandlerMgr::getInstance()->registerScriptHandler(object, handler, kind);
    }

    // Runs one dispatch with a value of the caller's on the stack; the stack must come back as it
    // was.
    template <class F>
    int balanced(F dispatch) {
        lua_pushliteral(L, "caller's value");
        int answer = dispatch();
        EXPECT_EQ(lua_gettop(L), 1) << "the dispatch changed the depth of the Lua stack";
        EXPECT_STREQ(lua_tostring(L, 1), "caller's value");
        lua_settop(L, 0);
        return answer;
    }

    // The calls the recorders logged since the last take, joined by ";".
    std::string takeCalls() {
        run("_taken = table.concat(calls, ';'); calls = {}");
        lua_getglobal(L, "_taken");
        std::string calls = lua_tostring(L, -1);
        lua_pop(L, 1);
        return calls;
    }

    bool handlerAlive(int handler) {
        toluafix_push_function(L, handler);
        bool alive = lua_isfunction(L, -1);
        lua_pop(L, 1);
        return alive;
    }

    cocos2d::LuaEngine* engine = nullptr;
    lua_State* L = nullptr;
    std::vector<cocos2d::Ref*> objects;
};

}  // namespace enginetest
