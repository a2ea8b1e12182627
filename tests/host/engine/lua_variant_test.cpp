// Variant values: each kind becomes its Lua value, maps and lists become nested tables, and
// object variants keep the reference counts balanced.
#include "engine_fixture.h"

#include "host/engine/LuaVariant.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <random>

namespace enginetest {
namespace {

using namespace cocos2d;

class LuaVariantTest : public EngineFixture {
protected:
    // The pushed value as text: tables in key order, strings quoted, objects by their label.
    std::string pushed(const LuaVariant& value) {
        // The chunk is run again on every call, so show is always freshly defined. Strings print
        // through %q. Userdata prints as its entry in the labels table (or '?') plus its tolua
        // type. Tables print with keys sorted by tostring, so a list index 1 and a map key "1"
        // look alike.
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
        // show is pushed first, so a top of 2 proves the variant added exactly one value; this
        // needs an empty stack on entry, which the settop(0) below keeps for the next call.
        EXPECT_EQ(lua_gettop(L), 2) << "a variant pushes exactly one value";
        lua_call(L, 1, 1);
        // The string is copied before settop drops the value that owns it.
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
    // The empty key holds a default-constructed variant, which the expected text below shows as
    // the integer 0.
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
    // The probes get no label, so show prints them as '?' and only their script ids tell them
    // apart.
    for (Probe* p : {first, second, third}) objects.push_back(p);
    LuaVariantMap map{{"b", LuaVariant::fromObject(third, "cc.Node")},
                      {"a", LuaVariant::fromObject(second, "cc.Node")},
                      {"B", LuaVariant::fromObject(first, "cc.Node")}};
    EXPECT_EQ(pushed(LuaVariant::fromMap(map)), "{B=?:cc.Node a=?:cc.Node b=?:cc.Node}");
    EXPECT_GT(first->_luaID, 0);
    // Byte order puts uppercase before lowercase: 'B' is 0x42 and 'a' is 0x61. So the object under
    // "B" got its id first.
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
        // The two list elements each add one hold, so the count becomes base + 3: held plus two
        // copies. The copy variable holds a string by now.
        LuaVariantList list{held, held};
        EXPECT_EQ(node->getReferenceCount(), base + 3);
        // The move hands the reference over without touching the count, and leaves the source as
        // an integer.
        LuaVariant moved = std::move(held);
        EXPECT_EQ(node->getReferenceCount(), base + 3);
        EXPECT_EQ(held.kind(), LUA_VARIANT_INT);
        EXPECT_EQ(pushed(LuaVariant::fromList(list)), "{1=node:cc.Node 2=node:cc.Node}");
    }
    // Leaving the scope destroys held, moved and the list, giving back all three holds.
    EXPECT_EQ(node->getReferenceCount(), base);
}

// Random trees of every kind, copied, assigned over one another and moved: each pushes as its
// model's text, and every object is held exactly once for each object variant alive.
TEST_F(LuaVariantTest, SeededTreesPushAsTheirModelAndBalanceReferences) {
    Probe* nodes[] = {probe("n0"), probe("n1"), probe("n2")};
    // n0's count serves as the base for all three nodes, so each probe must start with the same
    // count.
    const unsigned base = nodes[0]->getReferenceCount();
    struct Tree {
        LuaVariant value;
        std::string text;   // what pushed() shows for it
        int holds[3] = {};  // object variants per node inside it
    };
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Each seed has its own generator, so the seed named in a failure reproduces that run.
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::function<Tree(int)> grow = [&](int depth) {
            Tree tree;
            char number[32];
            // Once past depth 2, only the five leaf kinds can be picked, so no tree nests deeper
            // than three containers.
            switch (pick(depth > 2 ? 5 : 7)) {
                case 0: {
                    const int value = pick(2001) - 1000;
                    tree.value = LuaVariant::fromInt(value);
                    tree.text = std::to_string(value) + ":number";
                    break;
                }
                case 1: {
                    // Dividing by 8 gives multiples of 1/8 in [-50, 50], which a float holds
                    // exactly. For example, pick 403 gives 3/8 = 0.375, and %.14g prints that the
                    // way Lua's tostring does.
                    const float value = static_cast<float>(pick(801) - 400) / 8.0f;
                    tree.value = LuaVariant::fromFloat(value);
                    std::snprintf(number, sizeof number, "%.14g", static_cast<double>(value));
                    tree.text = std::string(number) + ":number";
                    break;
                }
                case 2: {
                    const bool value = pick(2) == 1;
                    tree.value = LuaVariant::fromBool(value);
                    tree.text = value ? "true:boolean" : "false:boolean";
                    break;
                }
                case 3: {
                    // This takes a prefix of 0 to 4 bytes. Pick 4 keeps "xy\0z", whose C-string
                    // form stops at "xy".
                    const std::string text = std::string("xy\0z", 4).substr(0, pick(5));
                    const bool whole = pick(2) == 1;  // a C string ends at its first zero byte
                    tree.value = whole ? LuaVariant::fromString(text)
                                       : LuaVariant::fromCString(text.c_str());
                    // When there is no zero byte, find returns npos and substr keeps the whole
                    // text.
                    const std::string shown = whole ? text : text.substr(0, text.find('\0'));
                    tree.text = "\"";
                    // Only the zero byte among these characters needs an escape in %q, printed as
                    // \0.
                    for (char c : shown) tree.text += c ? std::string(1, c) : std::string("\\0");
                    tree.text += "\"";
                    break;
                }
                case 4: {
                    const int which = pick(3);
                    tree.value = LuaVariant::fromObject(nodes[which], "cc.Ref");
                    tree.text = "n" + std::to_string(which) + ":cc.Ref";
                    tree.holds[which] = 1;
                    break;
                }
                case 5: {
                    LuaVariantMap map;
                    std::map<std::string, Tree> parts;
                    const char* keys[] = {"b", "a", "B", "", "1", "ab"};
                    // Keys can repeat. Then both the map entry and the model part are overwritten,
                    // so only the last subtree's holds are counted.
                    for (int n = pick(4); n > 0; --n) {
                        const std::string key = keys[pick(6)];
                        Tree part = grow(depth + 1);
                        map[key] = part.value;
                        parts[key] = std::move(part);
                    }
                    tree.value = LuaVariant::fromMap(map);
                    tree.text = "{";
                    // std::map walks its keys byte-wise, the same order as the sort in show for
                    // these ASCII keys.
                    for (const auto& [key, part] : parts) {
                        tree.text += (tree.text.size() > 1 ? " " : "") + key + "=" + part.text;
                        for (int i = 0; i < 3; ++i) tree.holds[i] += part.holds[i];
                    }
                    tree.text += "}";
                    break;
                }
                default: {
                    LuaVariantList list;
                    tree.text = "{";
                    // The list gets 0 to 3 elements, indexed from 1 as Lua shows them.
                    for (int n = 1, count = pick(4); n <= count; ++n) {
                        Tree part = grow(depth + 1);
                        list.push_back(part.value);
                        tree.text += (n > 1 ? " " : "") + std::to_string(n) + "=" + part.text;
                        for (int i = 0; i < 3; ++i) tree.holds[i] += part.holds[i];
                    }
                    tree.value = LuaVariant::fromList(list);
                    tree.text += "}";
                    break;
                }
            }
            return tree;
        };
        std::vector<Tree> trees;
        // Four trees plus at most eight pushes stay within this capacity, so the vector never
        // reallocates under the to and from references.
        trees.reserve(16);
        for (int i = 0; i < 4; ++i) trees.push_back(grow(0));
        for (int step = 0; step < 8; ++step) {
            Tree& to = trees[static_cast<size_t>(pick(static_cast<int>(trees.size())))];
            // to and from may be the same tree, which exercises self-assignment.
            Tree& from = trees[static_cast<size_t>(pick(static_cast<int>(trees.size())))];
            const int op = pick(3);
            if (op == 0) {  // assignment, now and then onto itself
                to.value = from.value;
                to.text = from.text;
                std::copy(std::begin(from.holds), std::end(from.holds), to.holds);
            } else if (op == 1) {  // copy construction
                Tree copy{LuaVariant(from.value), from.text, {}};
                std::copy(std::begin(from.holds), std::end(from.holds), copy.holds);
                trees.push_back(std::move(copy));
            } else {  // a move leaves the integer 0 behind
                Tree moved{std::move(from.value), from.text, {}};
                std::copy(std::begin(from.holds), std::end(from.holds), moved.holds);
                // The model tracks the moved-from variant as the integer 0 with no holds.
                from.text = "0:number";
                std::fill(std::begin(from.holds), std::end(from.holds), 0);
                trees.push_back(std::move(moved));
            }
        }
        for (int i = 0; i < 3; ++i) {
            int held = 0;
            for (const Tree& tree : trees) held += tree.holds[i];
            // Every live object variant in any tree must account for exactly one reference on its
            // node.
            ASSERT_EQ(nodes[i]->getReferenceCount(), base + static_cast<unsigned>(held))
                << "seed " << seed << " node " << i;
        }
        for (const Tree& tree : trees) {
            ASSERT_EQ(pushed(tree.value), tree.text) << "seed " << seed;
        }
    }
    // The trees vector is local to each seed, so after the last seed every hold has been released.
    for (Probe* node : nodes) EXPECT_EQ(node->getReferenceCount(), base);
}

}  // namespace
}  // namespace enginetest
