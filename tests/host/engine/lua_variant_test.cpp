// Variant values: each kind becomes its Lua value, maps and lists become nested tables, and
// object variants keep the reference counts balanced.
#include "engine_fixture.h"

#include "host/engine/LuaVariant.h"

namespace enginetest {
namespace {

using namespace cocos2d;

class LuaVariantTest : public EngineFixture {
protected:
    // The pushed value as text: tables in key order, strings quoted, objects by their label.
    std::string pushed(const LuaVariant& value) {
        run(R"(
            function show(v)
              if type(v) == 'string' then return string.format('%q', v) end
              if type(v) == 'userdata' then return (labels[v] or '?') .. ':' .. tolua.type(v) end
              if type(v) ~= 'table' then return tostring(v) .. ':' .. type(v) end
              local keys, parts = {}, {}
              for k in pairs(v) do keys[#keys + 1] = k end
              table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
              for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. show(v[k]) end
              return '{' .. table.concat(parts, ' ') .. '}'
            end
        )");
        lua_getglobal(L, "show");
        engine->stack()->pushVariant(value);
        EXPECT_EQ(lua_gettop(L), 2) << "a variant pushes exactly one value";
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
};

TEST_F(LuaVariantTest, EachKindPushesItsLuaValue) {
    Probe* sprite = probe("sprite");
    LuaVariantMap inner{{"z", LuaVariant::fromInt(1)}};
    LuaVariantList list{LuaVariant::fromString("a"), LuaVariant::fromMap(inner),
                        LuaVariant::fromBool(false)};
    LuaVariantMap map{
        {"b", LuaVariant::fromInt(2)}, {"a", LuaVariant::fromList(list)}, {"", LuaVariant()}};

    struct Case {
        const char* name;
        LuaVariant value;
        const char* lua;
    } cases[] = {
        {"int", LuaVariant::fromInt(-7), "-7:number"},
        {"float", LuaVariant::fromFloat(0.5f), "0.5:number"},
        {"bool", LuaVariant::fromBool(true), "true:boolean"},
        {"string with zero byte", LuaVariant::fromString(std::string("a\0b", 3)), "\"a\\0b\""},
        {"null C string", LuaVariant::fromCString(nullptr), "\"\""},
        {"empty map", LuaVariant::fromMap({}), "{}"},
        {"empty list", LuaVariant::fromList({}), "{}"},
        {"nested map and list", LuaVariant::fromMap(map),
         "{=0:number a={1=\"a\" 2={z=1:number} 3=false:boolean} b=2:number}"},
        {"object", LuaVariant::fromObject(sprite, "cc.Node"), "sprite:cc.Node"},
        {"null object", LuaVariant::fromObject(nullptr, "cc.Node"), "nil:nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(pushed(c.value), c.lua) << c.name;
}

TEST_F(LuaVariantTest, MapsArePushedInByteWiseKeyOrder) {
    // Objects first reach the scripts while the map is pushed, so the script ids they receive
    // show the order in which the map's keys were walked.
    Probe* first = new Probe();
    Probe* second = new Probe();
    Probe* third = new Probe();
    for (Probe* p : {first, second, third}) objects.push_back(p);
    LuaVariantMap map{{"b", LuaVariant::fromObject(third, "cc.Node")},
                      {"a", LuaVariant::fromObject(second, "cc.Node")},
                      {"B", LuaVariant::fromObject(first, "cc.Node")}};
    EXPECT_EQ(pushed(LuaVariant::fromMap(map)), "{B=?:cc.Node a=?:cc.Node b=?:cc.Node}");
    EXPECT_GT(first->_luaID, 0);
    EXPECT_LT(first->_luaID, second->_luaID) << "\"B\" before \"a\"";
    EXPECT_LT(second->_luaID, third->_luaID) << "\"a\" before \"b\"";
}

TEST_F(LuaVariantTest, ObjectVariantsHoldOneReferenceEach) {
    Probe* node = probe("node");
    unsigned base = node->getReferenceCount();
    {
        LuaVariant held = LuaVariant::fromObject(node, std::string("cc.Node"));
        EXPECT_EQ(node->getReferenceCount(), base + 1);
        LuaVariant copy = held;
        EXPECT_EQ(node->getReferenceCount(), base + 2);
        EXPECT_EQ(copy.typeName(), "cc.Node");
        copy = LuaVariant::fromString("text");  // releases the object once, keeps one string
        EXPECT_EQ(node->getReferenceCount(), base + 1);
        EXPECT_EQ(copy.stringValue(), "text");
        const LuaVariant& self = copy;
        copy = self;  // self-assignment changes nothing
        EXPECT_EQ(copy.stringValue(), "text");
        LuaVariantList list{held, held};
        EXPECT_EQ(node->getReferenceCount(), base + 3);
        LuaVariant moved = std::move(held);
        EXPECT_EQ(node->getReferenceCount(), base + 3);
        EXPECT_EQ(held.kind(), LUA_VARIANT_INT);
        EXPECT_EQ(pushed(LuaVariant::fromList(list)), "{1=node:cc.Node 2=node:cc.Node}");
    }
    EXPECT_EQ(node->getReferenceCount(), base);
}

}  // namespace
}  // namespace enginetest
