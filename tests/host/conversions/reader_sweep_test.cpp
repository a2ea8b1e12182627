// Every reader against every kind of odd script value: no crash (the sanitizer build checks
// memory) and the stack left as it was found.
#include <functional>

#include "conversion_fixture.h"

using namespace cocos2d;
using namespace conversion_test;

namespace {

using ReaderSweep = ConversionTest;

// Pairs a reader with the label SCOPED_TRACE shows when an expectation inside it fails.
struct NamedReader {
    const char* name;
    std::function<bool(lua_State*, int)> read;
};

// Adapts any reader of the form (state, index, T*, function name) to a two-argument callable. Each
// call reads into a fresh value-initialized T, so one sweep's output never reaches the next, and
// passes an empty function name.
template <class T, class Reader>
NamedReader reader(const char* name, Reader r) {
    return {name, [r](lua_State* L, int i) {
                T out{};
                return r(L, i, &out, "");
            }};
}

// The return value of each read is ignored. What the test asserts is that no reader crashes and
// whatever readValue itself checks, across every pairing of the values and readers below.
TEST_F(ReaderSweep, OddValuesNeverCrashOrUnbalanceTheStack) {
    TestNode* node = make<TestNode>();
    setGlobalObject("node", node, "cc.Node");
    // The table contains itself at index 2 and under "self", so a reader that walks nested tables
    // must not follow it without bound.
    run("cyclic = {1} cyclic[2] = cyclic cyclic.self = cyclic");
    // The __index function returns the key itself, so every missing field reads back as the
    // field's own name.
    run("meta = setmetatable({}, {__index = function(t, k) return k end})");
    // Edge numbers (negative zero, NaN, infinities, 2^53, −2^63) sit alongside numeric and
    // non-numeric text, a string with a zero byte, and nested and sparse tables. Functions, a
    // coroutine, a file handle, an engine object, a class table and a proxy userdata follow.
    const char* values[] = {
        "nil",
        "true",
        "0",
        "-0",
        "0/0",
        "1/0",
        "-1/0",
        "2^53",
        "-2^63",
        "1e308",
        "''",
        "'12'",
        "'\\0'",
        "'not a number'",
        "{}",
        "{1, 2, 3}",
        "{x = 'y'}",
        "{{}, {{}}}",
        "{[1.5] = 1, [-1] = 2}",
        "print",
        "coroutine.create(print)",
        "io.stdout",
        "node",
        "cc.Node",
        "cyclic",
        "meta",
        "newproxy(true)",
        "string.rep('x', 1000)",
    };
    const NamedReader readers[] = {
        reader<bool>("boolean", luaval_to_boolean),
        reader<int>("int32", luaval_to_int32),
        reader<long>("long", luaval_to_long),
        reader<long long>("long_long", luaval_to_long_long),
        reader<unsigned short>("ushort", luaval_to_ushort),
        reader<std::uint16_t>("uint16", luaval_to_uint16),
        reader<unsigned int>("uint32", luaval_to_uint32),
        reader<double>("number", luaval_to_number),
        reader<std::string>("std_string", luaval_to_std_string),
        reader<std::vector<int>>("vector_int", luaval_to_std_vector_int),
        reader<std::vector<std::string>>("vector_string", luaval_to_std_vector_string),
        reader<Vec2>("vec2", luaval_to_vec2),
        reader<Rect>("rect", luaval_to_rect),
        reader<Color4B>("color4b", luaval_to_color4b),
        reader<AffineTransform>("affinetransform", luaval_to_affinetransform),
        reader<Mat4>("mat4", luaval_to_mat4),
        reader<TTFConfig>("ttfconfig", luaval_to_ttfconfig),
        reader<FontDefinition>("fontdefinition", luaval_to_fontdefinition),
        reader<Uniform>("uniform", luaval_to_uniform),
        reader<Value>("value", luaval_to_value),
        reader<ValueMap>("valuemap", luaval_to_valuemap),
        reader<ValueMapIntKey>("intkeymap", luaval_to_intkeymap),
        reader<ValueVector>("valuevector", luaval_to_valuevector),
        reader<__Array*>("array", luaval_to_array),
        reader<__Dictionary*>("dictionary", luaval_to_dictionary),
        {"array_of_vec2",
         [](lua_State* S, int i) {
             // This reader has a count output and allocates the point array itself, so it cannot
             // use the reader template. points starts null so delete[] is harmless when nothing
             // was allocated.
             Vec2* points = nullptr;
             int count = 0;
             const bool ok = luaval_to_array_of_vec2(S, i, &points, &count, "");
             delete[] points;
             return ok;
         }},
        {"object",
         [](lua_State* S, int i) {
             TestNode* out = nullptr;
             return luaval_to_object(S, i, "cc.Node", &out);
         }},
        {"ccvector",
         [](lua_State* S, int i) {
             Vector<TestNode*> out;
             return luaval_to_ccvector(S, i, &out, "");
         }},
    };
    for (const char* value : values)
        for (const NamedReader& r : readers) {
            // Names the reader and the value in the report of any failure inside readValue.
            SCOPED_TRACE(std::string(r.name) + " on " + value);
            readValue(value, r.read);
        }
}

}  // namespace
