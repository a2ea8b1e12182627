#include "text_fixture.h"

#include "bindings/core/manual/text_extenders.h"

namespace text_test {

void TextFixture::SetUp()
{
    HostFixture::SetUp();
    ASSERT_NE(L, nullptr);
    lua_cocos2dx_text_register_manual(L);
    lua_pushstring(L, TEXT_FIXTURES);
    lua_setglobal(L, "FIXTURES");
}

void TextFixture::ok(const std::string& code) { EXPECT_EQ(run(code), "") << code; }

}  // namespace text_test
