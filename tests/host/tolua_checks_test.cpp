// Which values pass which argument check, and the texts of failed checks.

#include <array>
#include <functional>

#include "lua_test_support.h"

namespace host_test {
namespace {

using cocos2d::Node;
using cocos2d::Sprite;

// The enumerators' order is the column order of Row::passes and the index order of kExpected, and
// kChecks is their count, so a new check must be added in all three places.
enum Check { kBool, kNumber, kString, kTable, kUserdata, kClassTable, kObject, kAny, kChecks };

// Every check reads stack index 1, and the class-table and object checks both test against
// "cc.Node". An out-of-range check returns -1, which never matches a 0 or 1 in a row.
int run_check(lua_State* L, Check check, int optional, tolua_failure* err) {
    switch (check) {
        case kBool:
            return tolua_check_bool(L, 1, optional, err);
        case kNumber:
            return tolua_check_number(L, 1, optional, err);
        case kString:
            return tolua_check_string(L, 1, optional, err);
        case kTable:
            return tolua_check_table(L, 1, optional, err);
        case kUserdata:
            return tolua_check_userdata(L, 1, optional, err);
        case kClassTable:
            return tolua_check_class_table(L, 1, "cc.Node", optional, err);
        case kObject:
            return tolua_check_object(L, 1, "cc.Node", optional, err);
        case kAny:
            return tolua_check_any(L, 1, optional, err);
        default:
            return -1;
    }
}

// The type name each failed check must record in err.type; the class-table and object checks both
// report "cc.Node", and the any check reports "value".
const char* const kExpected[kChecks] = {"boolean",  "number",  "string",  "table",
                                        "userdata", "cc.Node", "cc.Node", "value"};

struct Row {
    const char* value;
    std::function<void(lua_State*)> push;  // pushes nothing for an absent argument
    std::array<int, kChecks> passes;       // bool number string table userdata class object any
};

class Checks : public LuaFixture {};

TEST_F(Checks, MatrixOfValuesAndChecks) {
    // Each row's flags are read against the checks in enum order. Some results differ from the
    // value's Lua type: nil passes the bool, string, userdata and object checks; a numeric string
    // passes the number check; a class metatable passes like the class table. A box pushed as
    // "cc.Ref" fails the "cc.Node" object check even though it holds a Node, because the check
    // goes by the box's type.
    const std::vector<Row> rows = {
        {"absent", [](lua_State*) {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"nil", [](lua_State* L) { lua_pushnil(L); }, {1, 0, 1, 0, 1, 0, 1, 1}},
        {"boolean", [](lua_State* L) { lua_pushboolean(L, 0); }, {1, 0, 0, 0, 0, 0, 0, 1}},
        {"number", [](lua_State* L) { lua_pushnumber(L, 3); }, {0, 1, 1, 0, 0, 0, 0, 1}},
        {"numeric string",
         [](lua_State* L) { lua_pushliteral(L, "12"); },
         {0, 1, 1, 0, 0, 0, 0, 1}},
        {"string", [](lua_State* L) { lua_pushliteral(L, "abc"); }, {0, 0, 1, 0, 0, 0, 0, 1}},
        {"table", [](lua_State* L) { lua_newtable(L); }, {0, 0, 0, 1, 0, 0, 0, 1}},
        {"class table", [](lua_State* L) { run(L, "return cc.Node"); }, {0, 0, 0, 1, 0, 1, 0, 1}},
        {"class metatable",
         [](lua_State* L) { luaL_getmetatable(L, "cc.Node"); },
         {0, 0, 0, 1, 0, 1, 0, 1}},
        {"node box", [](lua_State* L) { push_node(L, Node::create()); }, {0, 0, 0, 0, 1, 0, 1, 1}},
        {"sprite box",
         [](lua_State* L) { push_node(L, Sprite::create()); },
         {0, 0, 0, 0, 1, 0, 1, 1}},
        {"base-typed box",
         [](lua_State* L) { tolua_push_object(L, Node::create(), "cc.Ref"); },
         {0, 0, 0, 0, 1, 0, 0, 1}},
        {"function",
         [](lua_State* L) { lua_pushcfunction(L, [](lua_State*) { return 0; }); },
         {0, 0, 0, 0, 0, 0, 0, 1}},
        {"light userdata",
         [](lua_State* L) { lua_pushlightuserdata(L, L); },
         {0, 0, 0, 0, 1, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        // Clearing the stack puts each row's value at index 1, where run_check looks, or leaves
        // index 1 empty for the absent row.
        lua_settop(L, 0);
        row.push(L);
        // The recorded top shows that every check, passing or failing, leaves the stack as it
        // found it.
        const int top = lua_gettop(L);
        for (int c = 0; c < kChecks; ++c) {
            // The -1 fields make a failed check that does not write its index or array flag show
            // up as a mismatch.
            tolua_failure err{-1, -1, nullptr};
            const int passed = run_check(L, static_cast<Check>(c), 0, &err);
            EXPECT_EQ(passed, row.passes[c]) << row.value << " / check " << kExpected[c];
            if (!passed) {
                EXPECT_EQ(err.index, 1);
                EXPECT_EQ(err.array, 0);
                EXPECT_STREQ(err.type, kExpected[c]) << row.value;
            }
            EXPECT_EQ(lua_gettop(L), top) << row.value << " / check " << kExpected[c];
        }
    }
    lua_settop(L, 0);
}

// With optional set and nothing pushed, every check passes, unlike the absent row of the matrix,
// where every check fails.
TEST_F(Checks, AbsentOptionalArgumentPassesEveryCheck) {
    StackBalance balance(L);
    for (int c = 0; c < kChecks; ++c) {
        tolua_failure err{};
        EXPECT_EQ(run_check(L, static_cast<Check>(c), 1, &err), 1) << kExpected[c];
    }
}

// A class table counts as the class table of its read-only twin, but not of a type derived from
// it.
TEST_F(Checks, ClassTablePassesForItsConstTwin) {
    StackBalance balance(L);
    ASSERT_EQ(run(L, "return cc.Node"), "");
    EXPECT_TRUE(tolua_is_class_table_of(L, -1, "const cc.Node"));
    EXPECT_FALSE(tolua_is_class_table_of(L, -1, "cc.Sprite"));
    lua_pop(L, 1);
}

// With one nil pushed, index 2 has no more arguments but index 1 does, and that failure is
// recorded as "[no object]". A nil at index 1 passes the nil check, while index 2, which is
// absent, does not. The function check fails on nil with "[not function]".
TEST_F(Checks, NoMoreArgsNilArgAndFunction) {
    StackBalance balance(L);
    lua_pushnil(L);
    tolua_failure err{};
    EXPECT_EQ(tolua_check_no_more_args(L, 2, &err), 1);
    EXPECT_EQ(tolua_check_no_more_args(L, 1, &err), 0);
    EXPECT_STREQ(err.type, "[no object]");
    EXPECT_EQ(tolua_is_nil_arg(L, 1, &err), 1);
    EXPECT_STREQ(err.type, "value");
    EXPECT_EQ(tolua_is_nil_arg(L, 2, &err), 0);
    EXPECT_EQ(toluafix_check_function(L, 1, "LUA_FUNCTION", 1, &err), 0);
    EXPECT_STREQ(err.type, "[not function]");
    lua_pop(L, 1);
}

// The table is {1, 2, 'x'}. Checking its first 2 elements passes, but checking 3 reaches 'x' and
// fails with the array flag set.
TEST_F(Checks, ArrayCheckReportsTheFailingElementAsArray) {
    StackBalance balance(L);
    ASSERT_EQ(run(L, "return {1, 2, 'x'}"), "");
    tolua_failure err{};
    EXPECT_EQ(tolua_check_number_array(L, 1, 2, 0, &err), 1);
    EXPECT_EQ(tolua_check_number_array(L, 1, 3, 0, &err), 0);
    EXPECT_EQ(err.array, 1);
    EXPECT_STREQ(err.type, "number");
    lua_pop(L, 1);
}

// Raises through tolua_raise_error with the message and failure record of the current case.
struct RaiseCase {
    const char* message;
    tolua_failure failure;
    const char* expected;
};
// raise_current is a plain lua_CFunction and cannot capture, so each case reaches it through this
// pointer, which is set before each pcall.
const RaiseCase* g_case = nullptr;

int raise_current(lua_State* L) {
    // The record is copied so the call gets a mutable failure record, and the const table of cases
    // is never written to.
    tolua_failure failure = g_case->failure;
    tolua_raise_error(L, g_case->message, &failure);
    return 0;
}

TEST_F(Checks, ErrorTextsOfFailedChecks) {
    // A "#f" message is followed by an argument line naming the actual type at failure.index: 1 is
    // the Sprite box, 2 the number 7, 3 the table, and 5 lies past the three arguments, giving
    // '[no object]'. An array flag of 1 puts "array of" before both types. "#v" writes "value is"
    // in place of the argument number. A message without '#' is raised as it stands.
    const RaiseCase cases[] = {
        {"#ferror in function 'setName'.",
         {2, 0, "string"},
         "error in function 'setName'.\n     argument #2 is 'number'; 'string' expected.\n"},
        {"#ferror in function 'f'.",
         {1, 0, "cc.Node"},
         "error in function 'f'.\n     argument #1 is 'cc.Sprite'; 'cc.Node' expected.\n"},
        {"#ferror in function 'f'.",
         {3, 1, "number"},
         "error in function 'f'.\n     argument #3 is array of 'table'; array of 'number' "
         "expected.\n"},
        {"#ferror in function 'f'.",
         {5, 0, "number"},
         "error in function 'f'.\n     argument #5 is '[no object]'; 'number' expected.\n"},
        {"#vbad value",
         {2, 0, "string"},
         "bad value\n     value is 'number'; 'string' expected.\n"},
        {"#vbad value",
         {3, 1, "number"},
         "bad value\n     value is array of 'table'; array of 'number' expected.\n"},
        {"invalid arguments in function 'lua_cocos2dx_Node_getChildByName'",
         {1, 0, "x"},
         "invalid arguments in function 'lua_cocos2dx_Node_getChildByName'"},
    };
    StackBalance balance(L);
    for (const RaiseCase& c : cases) {
        g_case = &c;
        lua_pushcfunction(L, raise_current);
        // These fill indexes 1 to 3 with known types, so the expected texts can name them.
        push_node(L, Sprite::create());
        lua_pushnumber(L, 7);
        lua_newtable(L);
        ASSERT_NE(lua_pcall(L, 3, 0, 0), 0) << c.message;
        EXPECT_STREQ(lua_tostring(L, -1), c.expected);
        lua_pop(L, 1);
    }
}

// A letter other than f or v after '#' makes tolua_raise_error return without raising, with the
// actual type's name pushed above the argument; that is why two values are popped.
TEST_F(Checks, OtherLetterAfterHashReturnsWithTheActualTypePushed) {
    StackBalance balance(L);
    lua_pushnumber(L, 1);
    tolua_failure err{1, 0, "string"};
    tolua_raise_error(L, "#xwhatever", &err);
    EXPECT_STREQ(lua_tostring(L, -1), "number");
    lua_pop(L, 2);
}

// A class table is named "class " plus its type. A proxy with its own metatable, which is no
// registered type, gives "[undefined]". No argument gives "[no object]", and with two arguments
// the last one's type is named.
TEST_F(Checks, TypeNames) {
    const struct {
        const char* expression;
        const char* name;
    } cases[] = {
        {"tolua.type(cc.Sprite)", "class cc.Sprite"},
        {"tolua.type({})", "table"},
        {"tolua.type(cc.Sprite.create())", "cc.Sprite"},
        {"tolua.type(1)", "number"},
        {"tolua.type(nil)", "nil"},
        {"tolua.type('s')", "string"},
        {"tolua.type(newproxy(false))", "userdata"},
        {"tolua.type(newproxy(true))", "[undefined]"},
        {"tolua.type()", "[no object]"},
        {"tolua.type(1, 'last one counts')", "string"},
    };
    StackBalance balance(L);
    for (const auto& c : cases) {
        // Each expression is stored in a global because run answers only an error text, empty on
        // success.
        ASSERT_EQ(run(L, (std::string("result = ") + c.expression).c_str()), "") << c.expression;
        lua_getglobal(L, "result");
        EXPECT_STREQ(lua_tostring(L, -1), c.name) << c.expression;
        lua_pop(L, 1);
    }
}

}  // namespace
}  // namespace host_test
