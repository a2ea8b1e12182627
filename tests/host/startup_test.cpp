// The application start-up: one engine, installed, whose stack detaches the boxes of engine
// objects the engine destroys.

#include "lua_test_support.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/stack/lua_state_memory.h"
#include "host/startup/host_startup.h"

namespace host_test {
namespace {

TEST(StartUp, InstallsOneEngineWhoseStackDetachesDestroyedObjects) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine(), engine);
    EXPECT_EQ(host_start_script_engine(), engine);
    lua_State* L = engine->stack()->state();
    ASSERT_NE(L, nullptr);
    register_test_classes(L);
    {
        StackBalance balance(L);
        cocos2d::Node* node = cocos2d::Node::create();
        engine->stack()->pushRefObject(node, "cc.Node");
        lua_setglobal(L, "kept");
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the engine destroys it
        EXPECT_EQ(engine->runString("return tolua.isnull(kept)"), 1);
    }
    cocos2d::ScriptEngineManager::destroyInstance();
}

// The registrations ran with the collector stopped and carved from the start-up block; once the
// engine is started, the collector runs and scripts allocate from LuaJIT's allocator.
TEST(StartUp, ScriptsRunWithTheCollectorOnAfterTheRegistrations) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    lua_State* L = engine->stack()->state();
    const std::size_t registered = host_lua_start_block(L).used;
    EXPECT_GT(registered, std::size_t{1} << 20);
    const int heap = lua_gc(L, LUA_GCCOUNT, 0);
    EXPECT_EQ(engine->runString(R"(
        jit.off()
        for round = 1, 2000 do local t = {} for i = 1, 100 do t[i] = {i} end end
        return 1)"),
              1);
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), heap + 4 * 1024);
    EXPECT_EQ(host_lua_start_block(L).used, registered);
    cocos2d::ScriptEngineManager::destroyInstance();
}

// Every registered type's set of base types in "tolua_super" names the type's read-only twin (for
// a type that is no twin) and each base up its metatable chain with its twin (only the twins for a
// twin), and nothing else that is a registered type; every type metatable holds the shared class
// events, and a twin its type's box cache and collector. The sets are made at their full size and
// the events copied by position, so a slip in either shows here.
TEST(StartUp, EveryTypeKnowsAllItsBasesAndTheClassEvents) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->runString(R"(
        local reg = debug.getregistry()
        local super, events = reg.tolua_super, reg.tolua_class_events
        local eventCount = 0
        for _ in pairs(events) do eventCount = eventCount + 1 end
        assert(eventCount == 11, "class events: " .. eventCount)
        local types, deep = 0, 0
        for name, mt in pairs(reg) do
          if type(name) == "string" and type(mt) == "table" and reg[mt] == name
              and name ~= "tolua_commonclass" then
            types = types + 1
            for key, event in pairs(events) do
              assert(rawget(mt, key) == event, name .. " lacks " .. key)
            end
            local twin = name:sub(1, 6) == "const "
            local own = twin and reg[name:sub(7)]
            if own then  -- a twin shares its type's box cache and collector
              assert(rawget(mt, "tolua_ubox") == rawget(own, "tolua_ubox"), name .. " has another cache")
              assert((rawget(mt, ".collector") == nil) == (rawget(own, ".collector") == nil),
                     name .. " differs in its collector")
            end
            local expected, bases = {}, 0
            if not twin then expected["const " .. name] = true end
            local up = getmetatable(mt)
            if twin then up = up and getmetatable(up) end
            while up and reg[up] and reg[up] ~= "tolua_commonclass" do
              if not twin then expected[reg[up]] = true end
              expected["const " .. reg[up]] = true
              bases = bases + 1
              up = getmetatable(up)
            end
            if bases >= 4 then deep = deep + 1 end
            local set = super[mt] or {}
            for base in pairs(expected) do assert(set[base], name .. " lacks the base " .. base) end
            for base in pairs(set) do
              assert(expected[base] or not reg[base], name .. " has the stray base " .. base)
            end
          end
        end
        assert(types > 900 and deep > 100, types .. " types, " .. deep .. " deep")
        return 1)"),
              1);
    cocos2d::ScriptEngineManager::destroyInstance();
}

int class_function(lua_State*) { return 0; }

// Every type's metatable chain, set of base types, keys and class table, as text.
constexpr char kDescribeTypes[] = R"(
    local reg = debug.getregistry()
    local function keys(t)
      local list = {}
      for key, value in pairs(t) do
        list[#list + 1] = tostring(type(key) == "string" and key or type(key)) .. "=" .. type(value)
      end
      table.sort(list)
      return table.concat(list, " ")
    end
    local names = {}
    for name, mt in pairs(reg) do
      if type(name) == "string" and type(mt) == "table" and reg[mt] == name then
        names[#names + 1] = name
      end
    end
    table.sort(names)
    local out = {}
    for _, name in ipairs(names) do
      local mt, chain = reg[name], {}
      local up = getmetatable(mt)
      while up do chain[#chain + 1] = tostring(reg[up]) up = getmetatable(up) end
      out[#out + 1] = name .. " < " .. table.concat(chain, " < ") .. " | " .. keys(reg.tolua_super[mt] or {})
        .. " | " .. keys(mt) .. " | " .. tostring(rawget(mt, "tolua_ubox") == rawget(getmetatable(mt) or {}, "tolua_ubox"))
    end
    for _, short in ipairs({"A", "B", "C", "Orphan"}) do
      local class = test[short]
      out[#out + 1] = short .. ": " .. keys(class) .. " " .. tostring(reg[getmetatable(class)])
    end
    return table.concat(out, "\n"))";

// Declares A <- B <- C, a class whose base nothing declared, and A again, with entries in each,
// in one step each or in the three steps (tolua_declare_type, tolua_declare_class,
// tolua_enter_module), then adds a base to A (checking objects of A and C on the way); answers the
// types as text. With eager, the registry is shown to a script first, so that every set of base
// types is built at its declaration.
std::string declare_classes(bool oneStep, bool eager = false) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_install_runtime(L);
    if (eager) {
        EXPECT_EQ(luaL_dostring(L, "debug.getregistry()"), 0);
    }
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_declare_module(L, "test", 0);
    tolua_enter_module(L, "test");
    const struct {
        const char* shortName;
        const char* type;
        const char* base;
        lua_CFunction collector;
    } classes[] = {{"A", "test.A", "", nullptr},
                   {"B", "test.B", "test.A", tolua_free_collector},
                   {"C", "test.C", "test.B", nullptr},
                   {"Orphan", "test.Orphan", "test.Missing", nullptr},
                   {"A", "test.A", "", nullptr}};
    for (const auto& c : classes) {
        const int top = lua_gettop(L);
        if (oneStep) {
            tolua_open_class(L, c.shortName, c.type, c.base, c.collector, 1);
        } else {
            tolua_declare_type(L, c.type, 1);
            if (std::string(c.type) == "test.C") {  // C's twin is looked up before C has a class
                static int early;
                tolua_push_object(L, &early, "const test.C");
                lua_pop(L, 1);
            }
            tolua_declare_class(L, c.shortName, c.type, c.base, c.collector);
            tolua_enter_module(L, c.shortName);
        }
        EXPECT_EQ(lua_gettop(L), top + 1) << c.type;
        lua_getfield(L, LUA_REGISTRYINDEX, c.type);
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << c.type << ": the type's metatable is entered";
        lua_pop(L, 1);
        tolua_add_function(L, "f", class_function);
        tolua_leave_module(L);
    }
    lua_settop(L, 0);
    // An object pushed as const B is typed by B's read-only twin, under B, a kind of const A only.
    static int constObject;
    tolua_push_object(L, &constObject, "const test.B");
    EXPECT_STREQ(tolua_value_type_name(L, 1), "const test.B");
    lua_pop(L, 1);
    lua_getmetatable(L, 1);
    EXPECT_TRUE(lua_getmetatable(L, -1));
    lua_getfield(L, LUA_REGISTRYINDEX, "test.B");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 1);
    EXPECT_TRUE(tolua_is_object_of(L, 1, "const test.A"));
    EXPECT_FALSE(tolua_is_object_of(L, 1, "test.A"));
    lua_settop(L, 0);
    // A's set is read, then changed after B and C copied it: theirs stay as they were, also when
    // they are read only afterwards.
    const auto object_of = [L](const char* type) {
        lua_newuserdata(L, sizeof(void*));
        luaL_getmetatable(L, type);
        lua_setmetatable(L, -2);
    };
    object_of("test.A");
    EXPECT_TRUE(tolua_is_object_of(L, 1, "const test.A"));
    tolua_add_base_type(L, "test.A", "test.X");
    EXPECT_TRUE(tolua_is_object_of(L, 1, "test.X"));
    object_of("test.C");
    for (const char* type : {"test.A", "const test.B", "test.C"}) {
        EXPECT_TRUE(tolua_is_object_of(L, 2, type)) << type;
    }
    EXPECT_FALSE(tolua_is_object_of(L, 2, "test.X"));
    lua_settop(L, 0);
    std::string text = test_support::eval_chunk(L, kDescribeTypes, "=describe");
    lua_close(L);
    return text;
}

// What a script sees of the registry, "tolua_super" and a read-only twin (of a type and of a
// type whose base's twin is made with it), run in a fresh start-up after first_use.
std::string registry_seen_after(const char* first_use) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    EXPECT_NE(engine, nullptr);
    lua_State* L = engine->stack()->state();
    const std::string seen = test_support::eval_chunk(L, std::string(first_use) + R"(
        local super = select(2, debug.getupvalue(getmetatable(cc.Node).__gc, 2))
        local reg = debug.getfenv(cc.Node:create())
        local out = {}
        for _, name in ipairs({"cc.Sprite", "cc.Node", "ccui.Button"}) do
          local twin = reg["const " .. name]
          local bases = {}
          for base in pairs(super[reg[name]] or {}) do bases[#bases + 1] = base end
          for base in pairs(twin and super[twin] or {}) do bases[#bases + 1] = "twin:" .. base end
          table.sort(bases)
          out[#out + 1] = name .. " " .. tostring(twin and reg[twin]) .. " "
            .. tostring(twin and getmetatable(twin) == reg[name]) .. " "
            .. tostring(twin and rawget(twin, "tolua_ubox") == rawget(reg[name], "tolua_ubox")) .. " "
            .. tostring(twin and rawget(twin, "__index") == rawget(reg[name], "__index")) .. " "
            .. table.concat(bases, ",")
        end
        return table.concat(out, "\n"))",
                                                      "=seen");
    cocos2d::ScriptEngineManager::destroyInstance();
    return seen;
}

// Read-only twins and sets of base types put off at start-up are all there wherever a script
// reaches the registry or "tolua_super": through debug.getregistry, as a box's environment and
// as an upvalue of the "__gc" event.
TEST(StartUp, ScriptsFindEveryTwinAndSetWhereverTheyReachTheRegistry) {
    const std::string expected = registry_seen_after("debug.getregistry()");
    EXPECT_NE(expected.find("cc.Sprite const cc.Sprite true true true cc.Node,cc.Ref,const cc.Node,"
                            "const cc.Ref,const cc.Sprite,twin:const cc.Node,twin:const cc.Ref"),
              std::string::npos)
        << expected;
    for (const char* first_use :
         {"", "local _ = debug.getfenv(cc.Node:create())",
          "local _ = debug.getupvalue(getmetatable(cc.Node).__gc, 2)",
          "assert(tolua.type(tolua.cast(cc.Sprite:create(), 'const cc.Node')) == 'cc.Sprite')",
          "assert(tolua.iskindof(cc.Sprite:create(), 'const cc.Node'))"}) {
        EXPECT_EQ(registry_seen_after(first_use), expected) << first_use;
    }
}

// The wrappers that build what was put off raise the errors of the functions they wrap.
TEST(StartUp, DebugFunctionsThatReachTheRegistryKeepTheirErrors) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    lua_State* L = engine->stack()->state();
    EXPECT_EQ(test_support::eval_chunk(L, R"(
        local out = {}
        for _, call in ipairs({
            function() local r = debug.getfenv() return r end,
            function() local r = debug.getupvalue(print) return r end,
            function() local r = debug.getupvalue(1, 1) return r end}) do
          out[#out + 1] = (select(2, pcall(call)):gsub("^errors:%d+: ", ""))
        end
        return table.concat(out, "\n"))",
                                       "=errors"),
              "bad argument #1 to 'getfenv' (value expected)\n"
              "bad argument #2 to 'getupvalue' (number expected, got no value)\n"
              "bad argument #1 to 'getupvalue' (function expected, got number)");
    cocos2d::ScriptEngineManager::destroyInstance();
}

// The generated registrations open each class in one step: it makes exactly what the three steps
// make.
TEST(StartUp, OpeningAClassInOneStepMakesWhatTheThreeStepsMake) {
    const std::string oneStep = declare_classes(true);
    EXPECT_NE(
        oneStep.find("test.C < test.B < test.A < tolua_commonclass | const test.A=boolean "
                     "const test.B=boolean const test.C=boolean test.A=boolean test.B=boolean"),
        std::string::npos)
        << oneStep;
    EXPECT_EQ(oneStep, declare_classes(false));
}

// Sets of base types are built on first use, or when a script gets the registry: what a check, a
// script or a later change finds is what building them at each declaration makes.
TEST(StartUp, SetsOfBaseTypesBuiltLaterAreTheSetsBuiltAtOnce) {
    const std::string later = declare_classes(true);
    EXPECT_NE(later.find("test.A < tolua_commonclass | const test.A=boolean test.X=boolean"),
              std::string::npos)
        << later;
    EXPECT_EQ(later.find("test.B < test.A < tolua_commonclass | const test.A=boolean "
                         "const test.B=boolean test.A=boolean test.X"),
              std::string::npos)
        << later;
    EXPECT_EQ(later, declare_classes(true, true));
    EXPECT_EQ(declare_classes(false), declare_classes(false, true));
}

}  // namespace
}  // namespace host_test
