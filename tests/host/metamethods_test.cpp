// Class events: lookup up the class chain, peers, class assignment with saved functions,
// properties, operators, calls of class tables and collection of Lua-owned objects.

#include "lua_test_support.h"

#include "base/AutoreleasePool.h"

namespace host_test {
namespace {

using cocos2d::Node;

// A value type owned by Lua: "test.Value", made by new or by calling the class table.
struct Value {
    static int live;
    explicit Value(double v) : value(v) { ++live; }
    ~Value() { --live; }
    double value;
};
int Value::live = 0;

Value* self_value(lua_State* L, int index) {
    tolua_failure err{};
    if (!tolua_check_object(L, index, "test.Value", 0, &err)) {
        tolua_raise_error(L, "#ferror in function 'Value'.", &err);
    }
    return static_cast<Value*>(tolua_arg_object(L, index, nullptr));
}

int push_new_value(lua_State* L, double v) {
    tolua_push_object(L, new Value(v), "test.Value");
    tolua_mark_owned(L, lua_gettop(L));
    return 1;
}

int value_new(lua_State* L) { return push_new_value(L, luaL_optnumber(L, 2, 0)); }
int value_get(lua_State* L) {
    lua_pushnumber(L, self_value(L, 1)->value);
    return 1;
}
int value_set(lua_State* L) {
    self_value(L, 1)->value = luaL_checknumber(L, 2);
    return 0;
}
int value_add(lua_State* L) {
    return push_new_value(L, self_value(L, 1)->value + self_value(L, 2)->value);
}
int value_geti(lua_State* L) {
    lua_pushnumber(L, self_value(L, 1)->value * luaL_checknumber(L, 2));
    return 1;
}
int value_seti(lua_State* L) {
    self_value(L, 1)->value = luaL_checknumber(L, 2) + luaL_checknumber(L, 3);
    return 0;
}
// The array "scaled": element i reads value * i and writing v sets value to v - i; "fixed" has
// no setter. Elements reach the object through the array proxy's ".self".
Value* array_owner(lua_State* L) {
    lua_pushliteral(L, ".self");
    lua_rawget(L, 1);
    auto* value = static_cast<Value*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return value;
}
int scaled_get(lua_State* L) {
    lua_pushnumber(L, array_owner(L)->value * luaL_checknumber(L, 2));
    return 1;
}
int scaled_set(lua_State* L) {
    array_owner(L)->value = luaL_checknumber(L, 3) - luaL_checknumber(L, 2);
    return 0;
}
int value_eq(lua_State* L) {
    lua_pushboolean(L, self_value(L, 1)->value == self_value(L, 2)->value);
    return 1;
}

void register_value(lua_State* L) {
    tolua_declare_type(L, "test.Value");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_declare_module(L, "test", 0);
    tolua_enter_module(L, "test");
    tolua_declare_class(L, "Value", "test.Value", "", tolua_delete_collector<Value>);
    tolua_enter_module(L, "Value");
    tolua_add_function(L, "new", value_new);
    tolua_add_function(L, ".call", value_new);
    tolua_add_function(L, ".add", value_add);
    tolua_add_function(L, ".eq", value_eq);
    tolua_add_function(L, ".geti", value_geti);
    tolua_add_function(L, ".seti", value_seti);
    tolua_add_property(L, "value", value_get, value_set);
    tolua_add_array(L, "scaled", scaled_get, scaled_set);
    tolua_add_array(L, "fixed", scaled_get, nullptr);
    tolua_leave_module(L);
    tolua_leave_module(L);
    lua_pop(L, 1);
}

class Metamethods : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        register_value(L);
        Value::live = 0;
    }
};

TEST_F(Metamethods, LookupWalksTheClassChainAndPeersShadowPerObject) {
    StackBalance balance(L);
    EXPECT_EQ(run(L, R"(
        local a, b = cc.Sprite:create(), cc.Sprite:create()
        a:addChild(b, 5)
        assert(a:getChildByTag(5) == b and b:getTag() == 5)     -- methods of cc.Node from a sprite
        assert(cc.Sprite.addChild == cc.Node.addChild)           -- a derived class table reaches its base
        b.getTag = function() return 99 end                      -- a peer entry shadows the method
        assert(b:getTag() == 99 and a:getTag() == -1)
        assert(b.missing == nil and cc.Sprite.missing == nil)
    )"),
              "");
}

TEST_F(Metamethods, ClassAssignmentIsSeenBySubclassesAndKeepsTheFirstReplacedFunction) {
    StackBalance balance(L);
    EXPECT_EQ(run(L, R"(
        local original = cc.Node.getTag
        cc.Node.getTag = function() return 1 end
        local s = cc.Sprite:create()
        assert(s:getTag() == 1)
        assert(tolua.getcfunction(cc.Node, "getTag") == original)
        assert(tolua.getcfunction(s, "getTag") == original)
        cc.Sprite.getTag = function() return 2 end
        cc.Node.getTag = function() return 3 end
        assert(s:getTag() == 2 and cc.Node:create():getTag() == 3)
        assert(tolua.getcfunction(cc.Node, "getTag") == original)
        assert(tolua.getcfunction(cc.Node, "nothing") == nil)
    )"),
              "");
}

TEST_F(Metamethods, PropertiesAndPeerFields) {
    StackBalance balance(L);
    EXPECT_EQ(run(L, R"(
        local v = test.Value:new(4)
        v.value = 6                    -- the setter takes it
        assert(v.value == 6 and tolua.getpeer(v) == nil)
        v.label = "x"                  -- no setter: the peer gets it
        assert(v.label == "x" and tolua.getpeer(v).label == "x")
        assert(v[2] == 12 and v["3"] == 18)   -- number keys go to ".geti"
        v[1] = 4                               -- and to ".seti"
        assert(v.value == 5 and tolua.getpeer(v)[1] == nil)
        v["3"] = 7                             -- a numeric text is written by name
        assert(v.value == 5 and rawget(tolua.getpeer(v), "3") == 7)
        local n = cc.Node:create()
        n[1] = "no .seti: kept in the peer"
        assert(n[1] == "no .seti: kept in the peer")
    )"),
              "");
}

TEST_F(Metamethods, ArrayPropertiesReadAndWriteTheObjectThroughOneProxy) {
    StackBalance balance(L);
    EXPECT_EQ(run(L, R"(
        local v = test.Value:new(3)
        local scaled = v.scaled
        local array = rawget(getmetatable(v)[".get"], "scaled")
        assert(getmetatable(array) == array and getmetatable(scaled) == array)
        assert(type(rawget(scaled, ".self")) == "userdata" and tolua.getpeer(v).scaled == scaled)
        assert(v.scaled == scaled and scaled[2] == 6 and v.fixed[4] == 12)
        scaled[2] = 10
        assert(v.value == 8 and v.scaled[1] == 8)
        local ok, err = pcall(function() v.fixed[1] = 0 end)
        assert(not ok and err:find("value of const array cannot be changed", 1, true), err)
        assert(v.value == 8 and test.Value.scaled == array)
    )"),
              "");
}

// declare_class(short name, type, base): a class of module "test" declared from a script; its
// objects are test values.
int script_declare_class(lua_State* L) {
    const char* type = luaL_checkstring(L, 2);
    tolua_declare_type(L, type);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_enter_module(L, "test");
    tolua_declare_class(L, luaL_checkstring(L, 1), type, luaL_checkstring(L, 3),
                        tolua_delete_collector<Value>);
    lua_pop(L, 2);
    return 0;
}

// retype(object, type): the object's box pushed again under type.
int script_retype(lua_State* L) {
    tolua_push_object(L, tolua_arg_object(L, 1, nullptr), luaL_checkstring(L, 2));
    return 1;
}

// Class entries added, replaced and removed while scripts run, by assignment or by rawset on the
// class metatable, are seen at the next read by the class's objects and its subclasses' objects,
// also from loops the JIT has compiled; a peer entry stays first.
TEST_F(Metamethods, ClassEntriesChangedAtRunTimeAreSeenAtOnce) {
    StackBalance balance(L);
    lua_register(L, "declare_class", script_declare_class);
    lua_register(L, "retype", script_retype);
    EXPECT_EQ(run(L, R"(
        declare_class("ItemSprite", "test.ItemSprite", "cc.Sprite")
        declare_class("Item", "test.Item", "test.ItemSprite")    -- cc.Node is three bases down
        local node, sprite, item = cc.Node:create(), cc.Sprite:create(), retype(cc.Sprite:create(), "test.Item")
        local function read(object)              -- hot enough for the JIT to compile the lookup
          local value
          for i = 1, 300 do value = object.probe end
          return value
        end
        local function seen(expected, ...)
          for i, object in ipairs({...}) do
            local got = read(object)
            assert(got == expected, ("object %d reads %s, %s expected"):format(i, tostring(got), tostring(expected)))
          end
        end
        local f1, f2, f3, f4, f5, f6, f7 = {}, {}, {}, {}, {}, {}, {}
        seen(nil, node, sprite, item)
        cc.Node.probe = f1                       -- added to a base class
        seen(f1, node, sprite, item)
        cc.Node.probe = f2                       -- replaced
        seen(f2, node, sprite, item)
        assert(tolua.getcfunction(sprite, "probe") == f1)
        rawset(getmetatable(cc.Node), "probe", f3)   -- replaced without the class event
        seen(f3, node, sprite, item)
        cc.Sprite.probe = f4                     -- a derived class hides its base's entry
        seen(f4, sprite, item)
        seen(f3, node)
        rawset(getmetatable(cc.Sprite), "probe", nil)
        seen(f3, node, sprite, item)
        cc.Node.probe = nil                      -- removed
        seen(nil, node, sprite, item)
        rawset(getmetatable(test.ItemSprite), "probe", f5)   -- added between the item and cc.Node
        seen(f5, item)
        seen(nil, node, sprite)

        tolua.setpeer(node, {probe = f6})        -- peers come first
        sprite.probe = f7                        -- no setter: the sprite's peer takes it
        cc.Node.probe = f1
        seen(f6, node)
        seen(f7, sprite)
        seen(f5, item)
        tolua.setpeer(node, nil)
        seen(f1, node)
        debug.setfenv(node, {probe = f2})        -- a peer set as the box's environment
        seen(f2, node)
        rawset(tolua.getpeer(sprite), "probe", nil)
        seen(f1, sprite)

        for i = 1, 300 do assert(node:getTag() == -1) end    -- methods through the same lookup
        cc.Node.getTag = function() return 5 end
        assert(node:getTag() == 5 and sprite:getTag() == 5 and item:getTag() == 5)
        getmetatable(node).getTag = nil          -- cc.Node's own entry is gone: nothing below it
        assert(node.getTag == nil and item.getTag == nil)
    )"),
              "");
}

// Keys that only the full lookup handles: numeric texts, keys a ".get" table holds, non-string
// keys, and a class chain deeper than the common case.
TEST_F(Metamethods, UncommonKeysFollowTheSameRules) {
    StackBalance balance(L);
    lua_register(L, "declare_class", script_declare_class);
    lua_register(L, "retype", script_retype);
    EXPECT_EQ(run(L, R"(
        local v = test.Value:new(2)
        local mt = getmetatable(v)
        rawset(mt, "inf", "raw")                 -- a numeric text consults ".geti" only
        rawset(mt, "info", "raw")
        for i = 1, 300 do
          assert(v[" 3"] == 6 and v["0x2"] == 4 and v["inf"] == math.huge and v.info == "raw")
          assert(v.value == 2 and v[true] == nil)
        end
        rawset(mt, true, "a boolean key")
        assert(v[true] == "a boolean key")
        rawset(mt, "value", "a raw entry before the getter")
        assert(v.value == "a raw entry before the getter")

        local previous = "test.Value"            -- a chain of 20 derived classes
        for i = 1, 20 do
          local name = "test.Deep" .. i
          declare_class("Deep" .. i, name, previous)
          previous = name
        end
        local deep = retype(v, previous)
        assert(deep == v and tolua.type(v) == "test.Deep20")
        for i = 1, 300 do assert(deep.info == "raw" and deep.new == test.Value.new) end
        rawset(getmetatable(test.Deep1), "info", "from Deep1")
        assert(deep.info == "from Deep1" and test.Deep20.info == "from Deep1")
    )"),
              "");
}

int module_get(lua_State* L) {
    lua_pushliteral(L, "from the getter");
    return 1;
}

int module_set(lua_State* L) {
    lua_setglobal(L, "module_set_got");
    return 0;
}

TEST_F(Metamethods, ModuleWithVariablesUsesItsOwnAccessors) {
    StackBalance balance(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_declare_module(L, "vars", 1);
    tolua_enter_module(L, "vars");
    tolua_add_property(L, "x", module_get, module_set);
    tolua_leave_module(L);
    lua_pop(L, 1);
    EXPECT_EQ(run(L, R"(
        assert(vars.x == "from the getter" and vars.y == nil)
        vars.x = 5
        assert(module_set_got == 5 and rawget(vars, "x") == nil)
        vars.y = 6
        assert(rawget(vars, "y") == 6)
    )"),
              "");
}

// A module that had a metatable keeps it under the module events: writes that no setter takes go
// through the old "__newindex" and are then kept in the module; reads answer only the module's
// own getters. Declaring the module again adds nothing.
TEST_F(Metamethods, ModuleWithVariablesKeepsItsOldMetatableBelowItsEvents) {
    StackBalance balance(L);
    ASSERT_EQ(run(L, R"(
        seen = {}
        old = {__index = function() return "old" end,
               __newindex = function(t, k, v) seen[#seen + 1] = k .. "=" .. tostring(v) end}
        vars = setmetatable({}, old))"),
              "");
    for (int round = 0; round < 2; ++round) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        tolua_declare_module(L, "vars", 1);
        tolua_enter_module(L, "vars");
        tolua_add_property(L, "x", module_get, module_set);
        tolua_leave_module(L);
        lua_pop(L, 1);
    }
    EXPECT_EQ(run(L, R"(
        local mt = getmetatable(vars)
        assert(mt ~= old and getmetatable(mt) == old and getmetatable(old) == nil)
        assert(vars.x == "from the getter" and vars.y == nil)
        vars.x = 5
        assert(module_set_got == 5 and #seen == 0)
        vars.y = 6
        assert(seen[1] == "y=6" and rawget(vars, "y") == 6 and vars.y == 6)
        rawget(vars, ".get").t = {1}
        rawget(vars, ".set").z = function() error("a script setter is not called") end
        assert(vars.t[1] == 1)
        vars.z = 7
        assert(seen[2] == "z=7" and rawget(vars, "z") == 7)
    )"),
              "");
}

// The "__index" event called by a script on values that are no class table or box answers nil.
TEST_F(Metamethods, IndexEventOfOtherValuesAnswersNil) {
    StackBalance balance(L);
    EXPECT_EQ(run(L, R"(
        local index = getmetatable(cc.Node).__index
        for _, value in ipairs({{}, newproxy(false), newproxy(true), 5, print, true}) do
          for _, key in ipairs({"getTag", 1, "1", true}) do
            assert(index(value, key) == nil, type(value) .. " " .. tostring(key))
          end
        end
    )"),
              "");
}

// A script that protects a class metatable with "__metatable" hides it from getmetatable only:
// objects and class tables of the class and its subclasses still find their members.
TEST_F(Metamethods, ProtectedClassMetatablesKeepTheirMembersFound) {
    StackBalance balance(L);
    EXPECT_EQ(run(L, R"(
        local s, n = cc.Sprite:create(), cc.Node:create()
        s:addChild(n, 7)
        for _, protection in ipairs({"locked", false, true, {}}) do
          cc.Node.__metatable = protection
          assert(s:getChildByTag(7) == n and n:getTag() == 7, tostring(protection))
          assert(cc.Sprite.addChild ~= nil and cc.Node.create ~= nil, tostring(protection))
          s.field = protection
          assert(s.field == protection and s.missing == nil)
        end
    )"),
              "");
}

TEST_F(Metamethods, OperatorsEqualityAndCalls) {
    const struct {
        const char* code;
        const char* error;  // "" when the code must succeed
    } cases[] = {
        {"assert((test.Value(2) + test.Value(3)).value == 5)", ""},
        {"assert(test.Value(2) == test.Value(2) and test.Value(2) ~= test.Value(3))", ""},
        {"local n = cc.Node:create(); assert(n == n and n ~= cc.Node:create())", ""},
        {"return cc.Node:create() + cc.Node:create()",
         "Attempt to perform operation on an invalid operand"},
        {"return cc.Node:create() < cc.Node:create()",
         "Attempt to perform operation on an invalid operand"},
        {"return cc.Node(1)", "Attempt to call a non-callable object."},
        {"return 2 + test.Value(3)", "Attempt to perform operation on an invalid operand"},
        {"return test.Value(3) + 2", "argument #2 is 'number'; 'test.Value' expected."},
        {"return getmetatable(cc.Node)(1)", "Attempt to call a non-callable object."},
    };
    StackBalance balance(L);
    for (const auto& c : cases) {
        const std::string error = run(L, c.code);
        lua_settop(L, 0);
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " -> " << error;
        } else {
            EXPECT_EQ(error, "") << c.code;
        }
    }
}

TEST_F(Metamethods, LuaOwnedObjectIsDestroyedOnceByItsCollector) {
    // Fault pinned: a Lua-owned object must be destroyed by its class's deleter (destructor run),
    // never released with free.
    StackBalance balance(L);
    ASSERT_EQ(run(L, "local a, b = test.Value(1), test.Value:new(2); keep = a + b"), "");
    EXPECT_EQ(Value::live, 3);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Value::live, 1);
    ASSERT_EQ(run(L, "keep = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Value::live, 0);
}

TEST_F(Metamethods, ACollectorCalledByHandLeavesItsBoxDetached) {
    // Fault pinned: a script calling "__gc" itself kept a box to the freed object, read again by
    // its methods and freed again by the next call or the collection.
    StackBalance balance(L);
    ASSERT_EQ(run(L, R"(
        local v = test.Value(1)
        local gc = getmetatable(v).__gc
        gc(v)
        assert(tolua.isnull(v))
        gc(v)
        kept = v
        for i = 1, 20 do assert(test.Value(i).value == i) end
    )"),
              "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Value::live, 0);
    ASSERT_EQ(run(L, "kept = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Value::live, 0);
}

TEST_F(Metamethods, CollectingTheBoxOfAnEngineObjectLeavesTheObjectAlone) {
    StackBalance balance(L);
    Node* node = Node::create();
    node->retain();
    tolua_push_object(L, node, "cc.Node");
    lua_setglobal(L, "n");
    ASSERT_EQ(run(L, "assert(tolua.takeownership(n) and not tolua.takeownership(n)); n = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);  // owned, but cc.Node has no collector: refused, not freed
    EXPECT_EQ(node->getReferenceCount(), 2u);
    tolua_push_object(L, node, "cc.Node");
    lua_setglobal(L, "n");
    ASSERT_EQ(
        run(L, "assert(tolua.takeownership(n) and tolua.releaseownership(n)); n.kept = 1; n = nil"),
        "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    // Given back, the box is rooted as any engine object's: it lives on, with its peer.
    tolua_push_object(L, node, "cc.Node");
    lua_setglobal(L, "n");
    EXPECT_EQ(run(L, "assert(n.kept == 1); n = nil"), "");
    node->release();
}

// Lua may give up an object it made and take it back; once the collector destroyed it, the
// address is not Lua's any more: an object made there later is not Lua's to take.
TEST_F(Metamethods, OwnershipOfALuaMadeObjectIsGivenUpTakenBackAndEndsWithIt) {
    StackBalance balance(L);
    ASSERT_EQ(run(L, R"(
        made = test.Value(1)
        assert(tolua.releaseownership(made) and not tolua.releaseownership(made))
        assert(tolua.takeownership(made) and not tolua.takeownership(made))
    )"),
              "");
    lua_getglobal(L, "made");
    void* address = tolua_arg_object(L, -1, nullptr);
    lua_pop(L, 1);
    ASSERT_EQ(run(L, "made = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Value::live, 0);
    tolua_push_object(L, address, "test.Value");  // never read: only its address is tested
    lua_setglobal(L, "later");
    EXPECT_EQ(run(L, "assert(not tolua.takeownership(later)); later = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(Metamethods, WrongSelfGivesALuaError) {
    StackBalance balance(L);
    for (const char* code : {"cc.Node.getTag(nil)", "cc.Node.getTag({})",
                             "cc.Node.getTag(test.Value(1))", "test.Value.new().value = 'x'"}) {
        EXPECT_NE(run(L, code), "") << code;
    }
}

}  // namespace
}  // namespace host_test
