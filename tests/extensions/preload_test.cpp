#include "lua_fixture.h"

#include <cstring>

namespace {

using Preload = CModuleFixture;

TEST_F(Preload, RowsInOrderEndedByNull) {
    const char* expected[] = {"cjson", "zlib", "pack", "lfs", "lsqlite3"};
    int i = 0;
    for (; lua_c_module_preloads[i].opener != nullptr; ++i) {
        ASSERT_LT(i, 5);
        EXPECT_STREQ(lua_c_module_preloads[i].name, expected[i]);
    }
    EXPECT_EQ(i, 5);
}

TEST_F(Preload, OpenersWaitForRequire) {
    EXPECT_EQ(eval("return type(package.preload.pack)"), "function");
    EXPECT_EQ(eval("return tostring(package.loaded.pack)"), "nil");
    EXPECT_EQ(eval("return tostring(string.pack)"), "nil");
    EXPECT_EQ(eval("return tostring(require 'pack')"), "true");
    EXPECT_EQ(eval("return type(string.pack) .. type(string.unpack)"), "functionfunction");
}

TEST_F(Preload, EveryModuleLoadsWithNoFileOnDisk) {
    const struct {
        const char* module;
        const char* probe;  // a function the module must offer
    } cases[] = {
        {"cjson", "decode"},
        {"zlib", "deflate"},
        {"lfs", "mkdir"},
        {"lsqlite3", "open_memory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(std::string("return type(require('") + c.module + "')." + c.probe + ")"),
                  "function")
            << c.module;
    }
}

TEST_F(Preload, CjsonIsTheSafeForm) {
    EXPECT_EQ(run(R"(
        local cjson = require 'cjson'
        local value, message = cjson.decode('{')
        assert(value == nil, 'a bad text decodes to nil')
        assert(type(message) == 'string' and #message > 0, 'with a message')
        assert(cjson.decode('{"a":[1,2]}').a[2] == 2)
        assert(cjson.encode({k = 'v'}) == '{"k":"v"}')
    )"),
              "");
}

TEST_F(Preload, ZlibRoundTrip) {
    EXPECT_EQ(run(R"(
        local zlib = require 'zlib'
        local text = string.rep('battle host ', 200) .. '\0\1\2'
        local packed = zlib.deflate()(text, 'finish')
        assert(#packed < #text, 'compressed')
        assert(zlib.inflate()(packed) == text, 'round trip')
    )"),
              "");
}

}  // namespace
