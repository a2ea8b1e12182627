// Scalar, text and standard-vector readers and writers, the object-type test and the
// argument-list readers.
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/NumberTruncation.h"
#include "conversion_fixture.h"

using namespace cocos2d;
using namespace conversion_test;

namespace {

// Adds sentinel-based helpers to the conversion fixture, so a test can tell a value the reader
// stored from one it left alone.
class ScalarReaders : public ConversionTest {
protected:
    // Reads expr with the reader into a variable preset to `sentinel`; answers (ok, value).
    template <class T, class Reader>
    std::pair<bool, T> readScalar(const std::string& expr, Reader reader, T sentinel) {
        T out = sentinel;
        const bool ok =
            readValue(expr, [&](lua_State* S, int i) { return reader(S, i, &out, "cc.Test:fn"); });
        return {ok, out};
    }

    // Each case: the Lua expression, whether it is accepted, and the value then stored (a failed
    // read must leave the sentinel in place).
    template <class T, class Reader>
    void expectCases(Reader reader, std::initializer_list<std::tuple<const char*, bool, T>> cases,
                     T sentinel) {
        for (const auto& [expr, accepted, expected] : cases) {
            const auto [ok, value] = readScalar<T>(expr, reader, sentinel);
            EXPECT_EQ(ok, accepted) << expr;
            // A refused read must leave the sentinel, so the stored value is compared with the
            // expected one only when the read is accepted.
            EXPECT_EQ(value, accepted ? expected : sentinel) << expr;
        }
    }
};

// The value the 32-bit rule gives for anything out of range, and for NaN.
constexpr int kIntMin = std::numeric_limits<int>::min();

// Numeric text, hex included, is accepted; "12abc" is not. −2147483648.9 truncates to exactly
// INT_MIN, which is in range. 2147483648, one past INT_MAX, is out of range and maps to INT_MIN as
// well. Infinity and NaN follow the same rule.
TEST_F(ScalarReaders, Int32TruncatesTowardZeroAndMapsOutOfRangeToMinimum) {
    expectCases<int>(luaval_to_int32,
                     {{"3.9", true, 3},
                      {"-3.9", true, -3},
                      {"'12'", true, 12},
                      {"' 0x10 '", true, 16},
                      {"2147483647", true, 2147483647},
                      {"-2147483648.9", true, kIntMin},
                      {"2147483648", true, kIntMin},
                      {"-2147483649", true, kIntMin},
                      {"1e100", true, kIntMin},
                      {"0/0", true, kIntMin},
                      {"math.huge", true, kIntMin},
                      {"nil", false, 0},
                      {"true", false, 0},
                      {"'12abc'", false, 0},
                      {"{}", false, 0}},
                     77);
}

// Even where long is 64 bits wide, 4294967296 and 3e10 fail the 32-bit range check and read as
// INT_MIN.
TEST_F(ScalarReaders, LongAndSsizeUseThe32BitRule) {
    expectCases<long>(luaval_to_long,
                      {{"-7.5", true, -7}, {"4294967296", true, kIntMin}, {"nil", false, 0}}, 5);
    expectCases<ssize_t>(luaval_to_ssize,
                         {{"'9'", true, 9}, {"3e10", true, kIntMin}, {"false", false, 0}}, 5);
}

// 3e10 fits in 64 bits and reads exactly. 9.3e18 is above the largest long long (about 9.22e18),
// so it reads as the 64-bit minimum.
TEST_F(ScalarReaders, LongLongUsesThe64BitRule) {
    const long long min64 = std::numeric_limits<long long>::min();
    expectCases<long long>(luaval_to_long_long,
                           {{"3e10", true, 30000000000LL},
                            {"-2.5", true, -2},
                            {"9.3e18", true, min64},
                            {"0/0", true, min64},
                            {"nil", false, 0}},
                           5);
}

// Worked low-bit values: 300 − 256 = 44, and −1 keeps all ones, 255 in 8 bits. 1e100 first becomes
// INT_MIN, whose low 8 bits are 0.
TEST_F(ScalarReaders, UnsignedReadersKeepTheLowBits) {
    // The byte reader keeps 8 bits of the 32-bit truncation.
    expectCases<std::uint16_t>(luaval_to_uint16,
                               {{"300", true, 44},
                                {"255", true, 255},
                                {"256", true, 0},
                                {"-1", true, 255},
                                {"'300'", true, 44},
                                {"1e100", true, 0},
                                {"nil", false, 0}},
                               7);
    // 70000 − 65536 = 4464. 3e10 gives 44032, which is 3e10 mod 65536, and not the low bits of
    // INT_MIN, which would be 0. So this reader does not use the 32-bit rule.
    expectCases<unsigned short>(
        luaval_to_ushort,
        {{"70000", true, 4464}, {"-1", true, 65535}, {"3e10", true, 44032}, {"{}", false, 0}}, 7);
    // −1 and '−2' wrap to 2^32 − 1 and 2^32 − 2. 4294967296.7 truncates to 2^32, whose low 32 bits
    // are 0, and NaN reads as 0.
    expectCases<unsigned int>(luaval_to_uint32,
                              {{"-1", true, 4294967295u},
                               {"4294967295", true, 4294967295u},
                               {"4294967296.7", true, 0u},
                               {"'-2'", true, 4294967294u},
                               {"0/0", true, 0u},
                               {"nil", false, 0u}},
                              7u);
    // Even an unsigned long wider than 32 bits reads −1 as 2^32 − 1.
    expectCases<unsigned long>(luaval_to_ulong, {{"-1", true, 4294967295ul}, {"'x'", false, 0ul}},
                               7ul);
}

// The engine's whole-number conversion of sizes, positions and indexes: in-range values truncate as
// a cast does, others are held at the bounds, and NaN is 0 (or the bound nearest 0).
TEST(HeldToInt, TruncatesInRangeAndHoldsTheRest) {
    // NaN and infinity are the inputs a plain cast cannot handle.
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int low, high, expected;
    };
    // With bounds [5, 9], 0 is out of range, so NaN takes 5, the bound nearest 0. With [−9, −5] it
    // takes −5. 7.5 lies above [−4, 4] and is held at 4.
    for (const Case& c : std::initializer_list<Case>{{3.9, kIntMin, INT32_MAX, 3},
                                                     {-3.9, kIntMin, INT32_MAX, -3},
                                                     {1e300, kIntMin, INT32_MAX, INT32_MAX},
                                                     {-inf, kIntMin, INT32_MAX, kIntMin},
                                                     {2147483647.5, kIntMin, INT32_MAX, INT32_MAX},
                                                     {nan, kIntMin, INT32_MAX, 0},
                                                     {nan, 5, 9, 5},
                                                     {nan, -9, -5, -5},
                                                     {7.5, -4, 4, 4},
                                                     {-4.5, -4, 4, -4}}) {
        EXPECT_EQ(heldToInt(c.value, c.low, c.high), c.expected) << c.value;
    }
    // Without explicit bounds the target type's own limits apply: −2805 holds at 0 for uint8_t,
    // and infinity at the size_t maximum.
    EXPECT_EQ(heldToInt<uint8_t>(-2805.0), 0);
    EXPECT_EQ(heldToInt<uint8_t>(255.9), 255);
    EXPECT_EQ(heldToInt<size_t>(inf), std::numeric_limits<size_t>::max());
    EXPECT_EQ(heldToInt<int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(heldToInt<int64_t>(-9.3e18), INT64_MIN);
}

// Text is parsed, and NaN passes through unchanged instead of being refused.
TEST_F(ScalarReaders, NumberReaderTakesNumbersAndNumericStrings) {
    const auto [ok, value] = readScalar<double>("'2.5'", luaval_to_number, 0.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 2.5);
    EXPECT_TRUE(std::isnan(readScalar<double>("0/0", luaval_to_number, 0.0).second));
    EXPECT_FALSE(readScalar<double>("nil", luaval_to_number, 1.0).first);
}

// The sentinel is true, so accepting nil is shown to store false, not to leave the output alone. A
// number or the text 'true' is refused.
TEST_F(ScalarReaders, BooleanAcceptsNilAndBooleansOnly) {
    expectCases<bool>(luaval_to_boolean,
                      {{"nil", true, false},
                       {"true", true, true},
                       {"false", true, false},
                       {"0", false, false},
                       {"'true'", false, false}},
                      true);
}

// nil is accepted and stores an empty string. Numbers become their text, so 0.5 gives "0.5".
// Booleans, tables and functions are refused.
TEST_F(ScalarReaders, StringTakesStringsNumbersAndNil) {
    expectCases<std::string>(luaval_to_std_string,
                             {{"'abc'", true, "abc"},
                              {"nil", true, ""},
                              {"12", true, "12"},
                              {"0.5", true, "0.5"},
                              {"true", false, ""},
                              {"{}", false, ""},
                              {"print", false, ""}},
                             std::string("unchanged"));
}

// Regression: the text reader cut data strings at their first zero byte.
TEST_F(ScalarReaders, StringKeepsBytesAfterAZeroByte) {
    // The escaped zero byte sits inside the Lua string, and all five bytes must survive the read.
    const auto [ok, value] =
        readScalar<std::string>("'ab\\0cd'", luaval_to_std_string, std::string());
    ASSERT_TRUE(ok);
    EXPECT_EQ(value, std::string("ab\0cd", 5));
}

// Index 1 is empty for the first three reads. Then a number is pushed, so only the null output or
// null state can cause the last two failures.
TEST_F(ScalarReaders, AbsentArgumentAndNullOutputFailEveryReader) {
    StackBalance balance(L);
    int i = 0;
    std::string s;
    bool b = false;
    EXPECT_FALSE(luaval_to_int32(L, 1, &i, ""));
    EXPECT_FALSE(luaval_to_std_string(L, 1, &s, ""));
    EXPECT_FALSE(luaval_to_boolean(L, 1, &b, ""));
    lua_pushnumber(L, 1);
    EXPECT_FALSE(luaval_to_int32(L, 1, nullptr, ""));
    EXPECT_FALSE(luaval_to_int32(nullptr, 1, &i, ""));
    lua_pop(L, 1);
}

TEST_F(ScalarReaders, CStringOrEmpty) {
    StackBalance balance(L);
    // Index 1 holds a boolean and index 2 is empty.
    lua_pushboolean(L, 1);
    // A present argument that is not a string gives "", not the default.
    EXPECT_STREQ(tolua_arg_cstring_or_empty(L, 1, "def"), "");
    EXPECT_STREQ(tolua_arg_cstring_or_empty(L, 2, "def"), "def");
    // An absent argument with a null default still yields "", never a null pointer.
    EXPECT_STREQ(tolua_arg_cstring_or_empty(L, 2, nullptr), "");
    lua_pop(L, 1);
}

// ---- standard vectors ----

using StdVectorReaders = ConversionTest;

// Each standard-vector reader appends to the vector it is given and passes over elements it cannot
// convert, closing the gaps. For text that means numbers are converted and booleans are dropped,
// as the string list shows.
TEST_F(StdVectorReaders, ElementsOfOtherKindsAreSkippedWithoutGaps) {
    std::vector<std::string> strings{"kept"};
    EXPECT_TRUE(readValue("{'a', 1, true, 'b', 'c\\0d'}", [&](lua_State* S, int i) {
        return luaval_to_std_vector_string(S, i, &strings, "");
    }));
    EXPECT_EQ(strings, (std::vector<std::string>{"kept", "a", "1", "b", std::string("c\0d", 3)}));

    std::vector<float> floats;
    // Each number becomes its nearest float: just past the largest float (less than half its
    // step) that is the largest float, from half a step on an infinity.
    EXPECT_TRUE(readValue(
        "{1.5, 'x', '2', {}, 1e300, 3.4028235e38, -3.4028235e38, "
        "3.4028235677973366e38, -3.4028236e38}",
        [&](lua_State* S, int i) { return luaval_to_std_vector_float(S, i, &floats, ""); }));
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    // '2' is converted and 'x' and {} are dropped. 1e300 and 3.4028235677973366e38 become
    // infinity, and ±3.4028235e38 become ±FLT_MAX.
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.0f, kInf, kMax, -kMax, kInf, -kInf}));

    std::vector<int> ints;
    EXPECT_TRUE(readValue("{3.9, -3.9, 1e100, false, 0/0, '7'}", [&](lua_State* S, int i) {
        return luaval_to_std_vector_int(S, i, &ints, "");
    }));
    // false is dropped, while 1e100 and NaN are kept as INT_MIN under the 32-bit rule.
    EXPECT_EQ(ints, (std::vector<int>{3, -3, kIntMin, kIntMin, 7}));

    std::vector<unsigned short> ushorts;
    EXPECT_TRUE(readValue("{70000, -1}", [&](lua_State* S, int i) {
        return luaval_to_std_vector_ushort(S, i, &ushorts, "");
    }));
    // 70000 keeps its low 16 bits, 4464, and −1 wraps to 65535.
    EXPECT_EQ(ushorts, (std::vector<unsigned short>{4464, 65535}));
}

// Unlike the scalar text reader, the vector reader refuses nil.
TEST_F(StdVectorReaders, EmptyTableSucceedsAndNonTablesFail) {
    std::vector<std::string> strings;
    EXPECT_TRUE(readValue("{}", [&](lua_State* S, int i) {
        return luaval_to_std_vector_string(S, i, &strings, "");
    }));
    EXPECT_TRUE(strings.empty());
    for (const char* expr : {"5", "'abc'", "nil"})
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_std_vector_string(S, i, &strings, "");
        })) << expr;
    StackBalance balance(L);
    EXPECT_FALSE(luaval_to_std_vector_string(L, 3, &strings, ""));  // absent
}

TEST_F(StdVectorReaders, IndexedReadsGoThroughMetamethods) {
    std::vector<int> ints;
    EXPECT_TRUE(
        readValue("setmetatable({}, {__len = function() return 2 end, __index = function(_, k) "
                  "return k * 10 end})",
                  [&](lua_State* S, int i) { return luaval_to_std_vector_int(S, i, &ints, ""); }));
    // LuaJIT's # ignores __len on tables: the proxy is empty.
    EXPECT_TRUE(ints.empty());
    EXPECT_TRUE(
        readValue("setmetatable({1, nil, 3}, {__index = function(_, k) return k * 10 end})",
                  [&](lua_State* S, int i) { return luaval_to_std_vector_int(S, i, &ints, ""); }));
    // Only the first element is checked, because Lua's # on a table with a hole may stop at either
    // border.
    EXPECT_EQ(ints.front(), 1);
}

// Each writer pushes a 1-based array in element order; an empty vector gives an empty table and
// zero bytes survive.
TEST_F(StdVectorReaders, WritersPushArraysInOrder) {
    writeGlobal("s", [](lua_State* S) {
        std_vector_string_to_luaval(S, {"a", std::string("b\0c", 3)});
    });
    writeGlobal("f", [](lua_State* S) { std_vector_float_to_luaval(S, {1.5f, -2.0f}); });
    writeGlobal("i", [](lua_State* S) { std_vector_int_to_luaval(S, {}); });
    writeGlobal("u", [](lua_State* S) { std_vector_ushort_to_luaval(S, {65535}); });
    EXPECT_TRUE(check("#s == 2 and s[1] == 'a' and s[2] == 'b\\0c'"));
    EXPECT_TRUE(check("#f == 2 and f[1] == 1.5 and f[2] == -2"));
    EXPECT_TRUE(check("next(i) == nil and u[1] == 65535"));
}

// ---- object-type test and argument lists ----

using ObjectTypeTest = ConversionTest;

// The type test accepts an object of the named class or any class derived from it, up to cc.Ref.
// It also accepts nil, but not a number, a plain table or the class table itself.
TEST_F(ObjectTypeTest, CheckUsertypeAcceptsNilDerivedTypesAndOptionalAbsence) {
    TestSprite* sprite = make<TestSprite>();
    TestAction* action = make<TestAction>();
    setGlobalObject("sprite", sprite, "cc.Sprite");
    setGlobalObject("action", action, "cc.Action");
    struct Case {
        const char* expr;
        const char* type;
        bool expected;
    } cases[] = {
        {"sprite", "cc.Node", true},  {"sprite", "cc.Sprite", true}, {"sprite", "cc.Ref", true},
        {"action", "cc.Node", false}, {"nil", "cc.Node", true},      {"5", "cc.Node", false},
        {"{}", "cc.Node", false},     {"cc.Node", "cc.Node", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readValue(c.expr, [&](lua_State* S,
                                        int i) { return luaval_check_usertype(S, i, c.type); }),
                  c.expected)
            << c.expr << " as " << c.type;
    StackBalance balance(L);
    // Index 5 is empty. The fourth argument decides whether an absent argument passes: true
    // accepts it, false refuses it.
    EXPECT_TRUE(luaval_check_usertype(L, 5, "cc.Node", true));
    EXPECT_FALSE(luaval_check_usertype(L, 5, "cc.Node", false));
}

TEST_F(ObjectTypeTest, ArgsToArrayBoxesScalarsAndStopsAtForeignUserdata) {
    TestNode* node = make<TestNode>();
    setGlobalObject("node", node, "cc.Node");
    // The stack is 1 class table, 2 the number 5.7, 3 'x', 4 true, 5 node. A count of 4 reads
    // indexes 2 to 5.
    for (const char* arg : {"cc.Node", "5.7", "'x'", "true", "node"}) push(arg);  // self first
    __Array* array = nullptr;
    ASSERT_TRUE(luaargs_to_array(L, 4, &array));
    // Three elements, because the boolean is dropped: 5.7 is boxed as the integer 5, 'x' as a
    // string, and node as itself.
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(static_cast<__Integer*>(array->getObjectAtIndex(0))->getValue(), 5);
    EXPECT_STREQ(static_cast<__String*>(array->getObjectAtIndex(1))->getCString(), "x");
    EXPECT_EQ(array->getObjectAtIndex(2), node);
    // The reader leaves all five arguments on the stack.
    EXPECT_EQ(lua_gettop(L), 5);

    // A userdata that is no engine object: false, with the array built so far handed back.
    lua_settop(L, 1);
    lua_pushnumber(L, 1);
    lua_newuserdata(L, 8);
    lua_pushstring(L, "y");
    __Array* partial = nullptr;
    EXPECT_FALSE(luaargs_to_array(L, 3, &partial));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->count(), 1u);
    EXPECT_FALSE(luaargs_to_array(L, 0, &partial));
    lua_settop(L, 0);
}

// Tables become a vector or a map and scalars become Values; the function is dropped. The number 3
// arrives as the double 3.0.
TEST_F(ObjectTypeTest, ArgsToValueVectorConvertsTablesAndScalars) {
    lua_pushnil(L);  // self
    push("{1, 2}");
    push("{k = 'v'}");
    push("'s'");
    push("false");
    push("3");
    push("print");
    ValueVector values;
    ASSERT_TRUE(luaargs_to_valuevector(L, 6, &values));
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].getType(), Value::Type::VECTOR);
    EXPECT_EQ(values[1].asValueMap().at("k").asString(), "v");
    EXPECT_EQ(values[2], Value("s"));
    EXPECT_EQ(values[3], Value(false));
    EXPECT_EQ(values[4], Value(3.0));
    // All seven stack slots remain after the read.
    EXPECT_EQ(lua_gettop(L), 7);
    EXPECT_FALSE(luaargs_to_valuevector(L, 0, &values));
    lua_settop(L, 0);
}

}  // namespace
