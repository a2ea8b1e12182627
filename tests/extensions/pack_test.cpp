#include "lua_fixture.h"

namespace {

class Pack : public CModuleFixture {
protected:
    void SetUp() override {
        CModuleFixture::SetUp();
        ASSERT_EQ(run("require 'pack'\n"
                      "function bytes(s) local t = {} for i = 1, #s do t[i] = s:byte(i) end return "
                      "table.concat(t, ' ') end\n"
                      "function results(...) local t = {} for i = 1, select('#', ...) do t[i] = "
                      "tostring(select(i, ...)) end "
                      "return table.concat(t, ' ') end"),
                  "");
    }
};

TEST_F(Pack, PackedBytes) {
    const struct {
        const char* call;
        const char* bytes;
    } cases[] = {
        {"string.pack('>H', 258)", "1 2"},
        {"string.pack('<H', 258)", "2 1"},
        {"string.pack('H', 258)", "2 1"},
        {"string.pack('b c', 300, -1)", "44 255"},
        {"string.pack('h', -2)", "254 255"},
        {"string.pack('I', -1)", "255 255 255 255"},
        {"string.pack('L', 4294967297)", "1 0 0 0"},  // four bytes, low 32 bits
        {"string.pack('l', -2)", "254 255 255 255"},
        {"string.pack('i', 3e9)", "0 0 0 128"},         // out of range: the smallest int
        {"string.pack('i', -1.9)", "255 255 255 255"},  // truncated toward zero
        {"string.pack('>i', 1)", "0 0 0 1"},
        {"string.pack('f', 1)", "0 0 128 63"},
        {"string.pack('f', 1e300)", "0 0 128 127"},  // past the float range: infinity
        {"string.pack('>d', 1)", "63 240 0 0 0 0 0 0"},
        {"string.pack('n', 1)", "0 0 0 0 0 0 240 63"},
        {"string.pack('i3', 1, 2, 3)", "1 0 0 0 2 0 0 0 3 0 0 0"},
        {"string.pack('A2', 'ab', 'c')", "97 98 99"},
        {"string.pack('z', 'ab')", "97 98 0"},
        {"string.pack('p', 'ab')", "2 97 98"},
        {"string.pack('>P', 'ab')", "0 2 97 98"},
        {"string.pack('a', 'ab')", "2 0 0 0 97 98"},
        {"string.pack('A', 12)", "49 50"},  // numbers pass as text
        {"string.pack('i0 , b', 7)", "7"},  // a zero count skips the code
        {"string.pack('b9', 1, 2, 3, 4, 5, 6, 7, 8, 9)", "1 2 3 4 5 6 7 8 9"},
        {"string.pack('>h<h', 1, 1)", "0 1 1 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("return bytes(") + c.call + ")"), c.bytes) << c.call;
}

TEST_F(Pack, UnpackedValues) {
    const struct {
        const char* call;
        const char* results;
    } cases[] = {
        {"string.unpack('\\1\\2', '>H')", "3 258"},
        {"string.unpack('\\255', 'b')", "2 255"},
        {"string.unpack('\\255', 'c')", "2 -1"},
        {"string.unpack('\\255\\255\\255\\255', 'i')", "5 -1"},
        {"string.unpack('\\255\\255\\255\\255', 'I')", "5 4294967295"},
        {"string.unpack('abc', 'i')", "1"},   // short data stops at once
        {"string.unpack('abc', 'ib')", "1"},  // ... the whole format, not just its code
        {"string.unpack('a\\1', 'bhb')", "2 97"},
        {"string.unpack('abcdef', 'A3')", "4 abc"},
        {"string.unpack('abc', 'A0')", "1 "},
        {"string.unpack('abc', 'A4')", "1"},
        {"string.unpack('ab\\0c', 'z')", "4 ab"},
        {"string.unpack('ab', 'z')", "3 ab"},
        {"string.unpack('ab', 'zz')", "3 ab"},
        {"string.unpack('ab\\0cd', 'zz')", "6 ab cd"},  // the last one without its zero byte
        {"string.unpack('\\2ab\\1c', 'p2')", "6 ab c"},
        {"string.unpack('\\5ab', 'p')", "1"},  // length beyond the data
        {"string.unpack('\\0\\2ab', '>P')", "5 ab"},
        {"string.unpack('\\2\\0\\0\\0ab', 'a')", "7 ab"},
        {"string.unpack('xy\\1\\0', 'H', 3)", "5 1"},  // the position counts from the data's start
        {"string.unpack('ab', 'b', 3)", "3"},
        {"string.unpack('ab', 'b', 9)", "9"},
        {"string.unpack(string.pack('f d n', 0.5, 0.25, -2), 'f d n')", "21 0.5 0.25 -2"},
        {"string.unpack(string.pack('>f >d', 0.5, 0.25), '>f d')", "13 0.5 0.25"},
        {"string.unpack(string.pack('<i>i', 7, 7), '<i>i')", "9 7 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("return results(") + c.call + ")"), c.results) << c.call;
}

TEST_F(Pack, Errors) {
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"string.pack('q', 1)", "bad argument #1 to 'pack' (bad code `q')"},
        {"string.pack('q0')", "bad argument #1 to 'pack' (bad code `q')"},
        {"string.unpack('abc', 'w')", "bad argument #1 to 'unpack' (bad code `w')"},
        {"string.pack('i', 'x')", "bad argument #2 to 'pack' (number expected, got string)"},
        {"string.pack('i2', 1)", "bad argument #3 to 'pack' (number expected, got no value)"},
        {"string.pack('z', {})", "bad argument #2 to 'pack' (string expected, got table)"},
        // A length prefix too small for the string is refused instead of writing a record that
        // does not read back.
        {"string.pack('p', string.rep('x', 300))",
         "bad argument #2 to 'pack' (string of 300 bytes too long for code `p')"},
        {"string.pack('P', string.rep('x', 65536))",
         "bad argument #2 to 'pack' (string of 65536 bytes too long for code `P')"},
        // A start position below 1 would read before the data.
        {"string.unpack('abc', 'b', 0)",
         "bad argument #3 to 'unpack' (start position must be 1 or more)"},
        {"string.unpack('abc', 'b', -5)",
         "bad argument #3 to 'unpack' (start position must be 1 or more)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.call), std::string("test:1: ") + c.message) << c.call;
    EXPECT_EQ(eval("return #string.pack('p', string.rep('x', 255))"), "256");
}

}  // namespace
