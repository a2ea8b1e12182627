// The script table "tolua", the argument readers and handler ids.

#include "lua_test_support.h"

#include "base/AutoreleasePool.h"

namespace host_test {
namespace {

using cocos2d::Node;
using cocos2d::Sprite;

class ToluaTable : public LuaFixture {};

TEST_F(ToluaTable, PeersCastsNullTestsAndKinds) {
    // The explicit lua_pop calls in these tests bring the stack back to the height it had when
    // this StackBalance was made, before it goes out of scope.
    StackBalance balance(L);
    // The chunk makes a peer round trip through a table and back to nil, checks iskindof along the
    // base chain up to cc.Ref, and checks that isnull is true for nil and for a plain number. It
    // then casts to a base type (same value, type name unchanged), to an undeclared type (nil),
    // and with nil or no type name (nil). A failing assert makes run answer with its message
    // instead of "".
    EXPECT_EQ(run(L, R"(
        local n = cc.Node:create()
        assert(tolua.getpeer(n) == nil)
        local peer = {}
        tolua.setpeer(n, peer)
        assert(tolua.getpeer(n) == peer)
        tolua.setpeer(n, nil)
        assert(tolua.getpeer(n) == nil)

        assert(tolua.iskindof(cc.Sprite:create(), "cc.Node") and not tolua.iskindof(n, "cc.Sprite"))
        assert(tolua.iskindof(n, "cc.Ref"))
        assert(not tolua.isnull(n) and tolua.isnull(nil) and tolua.isnull(1))

        local s = cc.Sprite:create()
        local asNode = tolua.cast(s, "cc.Node")          -- a base type keeps the box as it is
        assert(asNode == s and tolua.type(asNode) == "cc.Sprite")
        assert(tolua.cast(s, "cc.TextureAtlas") == nil)   -- undeclared type
        assert(tolua.cast(nil, "cc.Node") == nil and tolua.cast(s) == nil)
    )"),
              "");
}

TEST_F(ToluaTable, CastRetypesABoxToADerivedType) {
    StackBalance balance(L);
    Sprite* sprite = Sprite::create();
    // The Sprite is boxed under the base name "cc.Node", so the box starts out typed as a Node.
    tolua_push_object(L, sprite, "cc.Node");
    lua_setglobal(L, "n");
    // A cast to the derived type gives back the same userdata and retypes it in place, so the
    // global n itself reports cc.Sprite afterwards.
    EXPECT_EQ(run(L,
                  "local s = tolua.cast(n, 'cc.Sprite'); assert(s == n and tolua.type(n) == "
                  "'cc.Sprite')"),
              "");
}

TEST_F(ToluaTable, BadArgumentsGiveTheirErrors) {
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"tolua.setpeer(1, {})", "Invalid argument #1 to setpeer: userdata expected."},
        {"tolua.setpeer({})", "Invalid argument #1 to setpeer: userdata expected."},
        {"tolua.setpeer(cc.Node:create(), 5)",
         "Invalid argument #2 to setpeer: table or nil expected."},
        {"tolua.getcfunction(cc.Node, 1)", "Invalid argument #2 to getcfunction: string expected."},
        {"tolua.getcfunction(1, 'x')",
         "Invalid argument #1 to getcfunction: class or object expected."},
        {"tolua.iskindof(1, 'cc.Node')",
         "Invalid argument #1 to iskindof: class or object expected."},
        {"tolua.getpeer(1)", "Invalid argument #1 to getpeer: userdata expected."},
    };
    StackBalance balance(L);
    for (const auto& c : cases) {
        // The stack holds pcall and then the loaded chunk, so lua_call runs pcall(chunk) with one
        // argument and keeps two results: the false status at -2 and the error value at -1.
        lua_getglobal(L, "pcall");
        ASSERT_EQ(luaL_loadstring(L, c.code), 0);
        lua_call(L, 1, 2);
        EXPECT_FALSE(lua_toboolean(L, -2)) << c.code;
        EXPECT_STREQ(lua_tostring(L, -1), c.error) << c.code;  // the message itself, no position
        lua_pop(L, 2);
    }
    // Only the failure is checked here, not the exact message.
    EXPECT_NE(run(L, "tolua.iskindof(cc.Node:create())"),
              "");  // the standard string-argument error
    // The ownership functions answer false for a non-userdata argument, whether it is a number or
    // a table, rather than raising an error.
    EXPECT_EQ(
        run(L, "assert(tolua.takeownership(1) == false and tolua.releaseownership({}) == false)"),
        "");
}

TEST_F(ToluaTable, InheritedTableStandsForItsObject) {
    StackBalance balance(L);
    Node* node = Node::create();
    push_node(L, node);
    lua_setglobal(L, "n");
    // The wrapper table inherits from the box in n, and the object reader and method calls below
    // accept that table in place of the box.
    ASSERT_EQ(run(L, "wrapper = {}; tolua.inherit(wrapper, n)"), "");
    lua_getglobal(L, "wrapper");
    EXPECT_EQ(tolua_arg_object(L, 1, nullptr), node);
    EXPECT_TRUE(lua_isuserdata(L, 1));  // the box took the table's slot
    lua_pop(L, 1);
    // getTag is called with the table itself and reads the node's default tag of -1.
    EXPECT_EQ(run(L, "assert(cc.Node.getTag(wrapper) == -1)"), "");
}

TEST_F(ToluaTable, ArgumentReadersAnswerDefaultsForAbsentArguments) {
    StackBalance balance(L);
    // The four slots are: 1 the string "12", 2 false, 3 a light userdata, 4 an empty table.
    lua_pushliteral(L, "12");
    lua_pushboolean(L, 0);
    lua_pushlightuserdata(L, this);
    lua_newtable(L);
    // The numeric string "12" converts to 12, while an absent slot 9 gives the default 5.
    EXPECT_EQ(tolua_arg_double(L, 1, 5), 12);
    EXPECT_EQ(tolua_arg_double(L, 9, 5), 5);
    // A present false reads as 0, not as the default: the default applies only to absent slots.
    EXPECT_EQ(tolua_arg_double(L, 2, 5), 0);
    // Index -9 lies below the four values, so it counts as absent and the default true comes back.
    EXPECT_FALSE(tolua_arg_bool(L, 2, true));
    EXPECT_TRUE(tolua_arg_bool(L, -9, true));
    EXPECT_STREQ(tolua_arg_cstring(L, 1, "d"), "12");
    // A false value is present but is not a string, so the answer is nullptr rather than the
    // default "d".
    EXPECT_EQ(tolua_arg_cstring(L, 2, "d"), nullptr);
    EXPECT_STREQ(tolua_arg_cstring(L, 5, "d"), "d");
    EXPECT_EQ(tolua_arg_pointer(L, 3, nullptr), this);
    EXPECT_EQ(tolua_arg_object(L, 3, nullptr), this);  // a light userdata is never read through
    // A table holds no box, so the answer is nullptr even though a non-null default is given.
    EXPECT_EQ(tolua_arg_object(L, 4, this), nullptr);
    // A present slot answers its own index (4), and an absent slot answers the default 0.
    EXPECT_EQ(tolua_arg_index(L, 4, 0), 4);
    EXPECT_EQ(tolua_arg_index(L, 5, 0), 0);
    lua_getglobal(L, "io");
    lua_getfield(L, -1, "stdout");
    EXPECT_EQ(tolua_arg_object(L, -1, this), nullptr);  // not a box: its block is never read
    // This pops six values: the four pushed at the start plus io and io.stdout.
    lua_pop(L, 6);
}

TEST_F(ToluaTable, FieldReadersGoThroughMetamethods) {
    StackBalance balance(L);
    ASSERT_EQ(run(L, "return setmetatable({1.5}, {__index = function(t, k) return k * 10 end})"),
              "");
    // Key 1 is stored in the table as 1.5, while key 2 is missing and comes from __index as 2 * 10
    // = 20.
    EXPECT_EQ(tolua_field_double(L, -1, 1, 0), 1.5);
    EXPECT_EQ(tolua_field_double(L, -1, 2, 0), 20);
    // Without __newindex the value 7 is stored in slot 3. A read before this line would have gone
    // through __index and given 30.
    tolua_set_field_double(L, -1, 3, 7);
    EXPECT_EQ(tolua_field_double(L, 1, 3, 0), 7);
    lua_pop(L, 1);
}

TEST_F(ToluaTable, HandlerIdsStartAtOneAndAreNeverReused) {
    // Process-wide counter: the first id of the process is 1 when this is the first store.
    StackBalance balance(L);
    ASSERT_EQ(run(L, "return function() return 'a' end, {}"), "");
    // Slot 2 holds the table, which is refused with id 0.
    EXPECT_EQ(toluafix_store_function(L, 2), 0);  // not a function: nothing stored
    const int first = toluafix_store_function(L, 1);
    EXPECT_GE(first, 1);
    const int second = toluafix_store_function(L, 1);
    EXPECT_EQ(second, first + 1);
    toluafix_forget_function(L, first);
    toluafix_push_function(L, first);
    EXPECT_TRUE(lua_isnil(L, -1));
    toluafix_push_function(L, second);
    EXPECT_TRUE(lua_isfunction(L, -1));
    // Forgetting first did not free its id for reuse, so the next store goes on from second and
    // answers second + 1.
    EXPECT_EQ(toluafix_store_function(L, 1), second + 1);
    // This pops the chunk's two results plus the two values pushed by toluafix_push_function.
    lua_pop(L, 4);
}

// Handlers tied to a box live as long as the box holds its object, whatever peer scripts give the
// box; one forgotten is gone at once, the others go with the object.
TEST_F(ToluaTable, TiedHandlersFollowTheirBoxThroughPeerChangesAndGoWithTheObject) {
    StackBalance balance(L);
    // The node is made with new and never put in a pool, so the release further down is what
    // destroys it while the box still refers to it.
    Node* node = new Node();
    push_node(L, node);
    lua_setglobal(L, "n");
    ASSERT_EQ(run(L, "return function() return 'tied' end"), "");
    // The same function is stored twice and gets two distinct ids, so one id can be forgotten
    // while the other stays.
    const int forgotten = toluafix_store_function(L, -1);
    const int kept = toluafix_store_function(L, -1);
    lua_getglobal(L, "n");
    toluafix_tie_function(L, forgotten, -1);
    toluafix_tie_function(L, kept, -1);
    // This pops the box and the function under it.
    lua_pop(L, 2);
    // Both setpeer and debug.setfenv act on the same per-box table: fields set through either are
    // seen through n, and setpeer(n, nil) clears the fields either one set.
    for (const char* change : {"tolua.setpeer(n, {x = 1}); assert(n.x == 1)",
                               "tolua.setpeer(n, nil); assert(n.x == nil)",
                               "debug.setfenv(n, {y = 2}); assert(n.y == 2)",
                               "tolua.setpeer(n, nil); assert(n.y == nil)"}) {
        ASSERT_EQ(run(L, change), "") << change;
        // A full collection after each change shows that a peer table being dropped does not take
        // the tied handlers with it.
        lua_gc(L, LUA_GCCOLLECT, 0);
        for (const int handler : {forgotten, kept}) {
            toluafix_push_function(L, handler);
            EXPECT_TRUE(lua_isfunction(L, -1)) << change;
            lua_pop(L, 1);
        }
    }
    toluafix_forget_function(L, forgotten);
    toluafix_push_function(L, forgotten);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    node->release();
    // Destroying the node detaches the box, so isnull turns true and the peer is gone.
    EXPECT_EQ(run(L, "assert(tolua.isnull(n) and tolua.getpeer(n) == nil)"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    toluafix_push_function(L, kept);
    // The handler that was still tied goes only once the detached box is collected.
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    ASSERT_EQ(run(L, "n = nil"), "");
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

TEST_F(ToluaTable, EveryFunctionSurvivesEveryKindOfBadArgument) {
    StackBalance balance(L);
    Node* doomed = Node::create();
    // The retain covers the push and the release follows it at once, so the pool clear two lines
    // down is what ends the node.
    doomed->retain();
    push_node(L, doomed);
    lua_setglobal(L, "dead");
    doomed->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // destroyed: the box detaches
    // values.n is set to 10 because slot 1 holds nil and # would be unreliable. The asserted total
    // of 1000 calls also fixes tolua at ten functions. Every pairing runs under pcall, so only a
    // crash or a failed later assert can fail the test. A detached box still takes and returns
    // plain fields.
    EXPECT_EQ(run(L, R"(
        assert(tolua.isnull(dead))
        local values = {n = 10, nil, false, 0, "cc.Node", {}, print, cc.Node, dead, newproxy(true), io.stdout}
        local calls = 0
        for name, fn in pairs(tolua) do
            for i = 1, values.n do
                for j = 1, values.n do
                    pcall(fn, values[i], values[j])
                    calls = calls + 1
                end
            end
        end
        assert(calls == 10 * 100)
        -- another library's userdata is never read as a box
        assert(tolua.cast(io.stdout, "cc.Node") == nil and not tolua.isnull(io.stdout))
        assert(tolua.takeownership(io.stdout) == false and tolua.releaseownership(io.stdout) == false)
        assert(pcall(cc.Node.getTag, io.stdout) == false)
        assert(pcall(cc.Node.getTag, dead) == false)
        assert(dead.anything == nil)
        dead.field = 1
        assert(dead.field == 1)
    )"),
              "");
}

}  // namespace
}  // namespace host_test
