/*
 * Gives each test a host whose Lua state has a FIXTURES global naming the fixture folder.
 */
#include "text_fixture.h"

namespace text_test {

void TextFixture::SetUp() {
    HostFixture::SetUp();
    ASSERT_NE(L, nullptr);
    lua_pushstring(L, TEXT_FIXTURES);
    lua_setglobal(L, "FIXTURES");
}

void TextFixture::ok(const std::string& code) { EXPECT_EQ(run(code), "") << code; }

}  // namespace text_test
