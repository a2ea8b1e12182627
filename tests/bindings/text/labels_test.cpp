// Labels keep their text, font, alignment, dimensions and effects; the setters that the engine
// serves with a two-value call keep the value not given.

#include "base/Color.h"
#include "bindings/core/manual/rows_support.h"
#include "host/conversions/LuaBasicConversions.h"
#include "standin/Journal.h"
#include "text_fixture.h"

namespace text_test {
namespace {

class Labels : public TextFixture {
protected:
    // The label in global `label`, for reading its kept state.
    cocos2d::Ref* label() {
        bindings_test::StackBalance balance(L);
        lua_getglobal(L, "label");
        cocos2d::Ref* object = nullptr;
        luaval_to_object(L, -1, "cc.Label", &object);
        lua_pop(L, 1);
        return object;
    }
};

TEST_F(Labels, StateRoundTrip) {
    ok(R"(
        local l = cc.Label:createWithSystemFont('Hello\nworld', 'Arial', 24)
        assert(l:getString() == 'Hello\nworld' and l:getSystemFontName() == 'Arial' and l:getSystemFontSize() == 24)
        assert(l:getStringLength() == 11 and l:getStringNumLines() == 2)
        local d = l:getDimensions()
        assert(d.width == 0 and d.height == 0 and l:getHorizontalAlignment() == 0 and l:getVerticalAlignment() == 0)
        l = cc.Label:createWithSystemFont('x', 'Arial', 24, {width = 100, height = 50}, 1, 2)
        assert(l:getWidth() == 100 and l:getHeight() == 50 and l:getHorizontalAlignment() == 1 and l:getVerticalAlignment() == 2)
        l:setString('héllo'):setTextColor({r = 1, g = 2, b = 3, a = 4}):setLineHeight(12):setMaxLineWidth(80)
        assert(l:getStringLength() == 5 and l:getTextColor().a == 4 and l:getLineHeight() == 12 and l:getMaxLineWidth() == 80)
        l:setClipMarginEnabled(true):setAdditionalKerning(2)
        assert(l:isClipMarginEnabled() and l:getAdditionalKerning() == 2)
        assert(l:setTTFConfig({fontFilePath = 'a.ttf', fontSize = 12}))
        assert(l:getTTFConfig().fontFilePath == 'a.ttf')
        assert(l:setBMFontFilePath('font.fnt') and l:getBMFontFilePath() == 'font.fnt')
        assert(cc.Label:createWithBMFont('font.fnt', 'abc'):getBMFontFilePath() == 'font.fnt')
        assert(l:getFontAtlas() == nil and l:getLetter(0) == nil)
        local a = cc.LabelAtlas:_create()
        assert(a:setString('12'):getString() == '12')
        assert(cc.LabelAtlas:_create('34', 'digits.png', 8, 12, 48):getString() == '34')
    )");
}

TEST_F(Labels, ComputedSetters) {
    // Each row: the calls, then the horizontal and vertical alignment and the dimensions.
    const struct {
        const char* calls;
        const char* expected;
    } rows[] = {
        {"label:setAlignment(1)", "1 2 10 20"},
        {"label:setAlignment(0, 1)", "0 1 10 20"},
        {"label:setHorizontalAlignment(2)", "2 2 10 20"},
        {"label:setVerticalAlignment(0)", "1 0 10 20"},
        {"label:setWidth(30)", "1 2 30 20"},
        {"label:setHeight(40)", "1 2 10 40"},
    };
    for (const auto& row : rows) {
        ok(std::string(
               "label = cc.Label:create(); label:setAlignment(1, 2):setDimensions(10, 20); ") +
           row.calls);
        EXPECT_EQ(
            eval("local d = label:getDimensions() return label:getHorizontalAlignment() .. ' ' .. "
                 "label:getVerticalAlignment() .. ' ' .. d.width .. ' ' .. d.height"),
            row.expected)
            << row.calls;
        EXPECT_EQ(eval("return label:getTextAlignment() == label:getHorizontalAlignment()"),
                  "true");
    }
    cocos2d::standin::clear_journal();
    ok("label:setWidth(7)");
    std::vector<std::vector<std::string>> calls;
    for (const auto& call : cocos2d::standin::journal()) {
        if (call.method == "setDimensions") calls.push_back(call.args);
    }
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{
                         {"7", "40"}}));  // the last row left the height at 40
}

TEST_F(Labels, EffectDefaults) {
    using cocos2d::standin::get;
    ok("label = cc.Label:create(); label:enableShadow()");
    EXPECT_EQ(cocos2d::standin::text(get<cocos2d::Color4B>(label(), "ShadowColor")),
              "{0, 0, 0, 255}");
    EXPECT_EQ(cocos2d::standin::text(get<cocos2d::Size>(label(), "ShadowOffset")), "{2, -2}");
    EXPECT_EQ(get<int>(label(), "ShadowBlurRadius"), 0);
    ok("label:enableShadow({r = 9, g = 8, b = 7, a = 6})");
    EXPECT_EQ(cocos2d::standin::text(get<cocos2d::Color4B>(label(), "ShadowColor")),
              "{9, 8, 7, 6}");
    EXPECT_EQ(cocos2d::standin::text(get<cocos2d::Size>(label(), "ShadowOffset")), "{2, -2}");
    ok("label:enableOutline({r = 1, g = 1, b = 1, a = 1})");
    EXPECT_EQ(get<int>(label(), "OutlineSize"), -1);
    ok("label:enableOutline({r = 1, g = 1, b = 1, a = 1}, 3):enableGlow({r = 5, g = 5, b = 5, a = "
       "5})");
    EXPECT_EQ(get<int>(label(), "OutlineSize"), 3);
    EXPECT_EQ(cocos2d::standin::text(get<cocos2d::Color4B>(label(), "GlowColor")), "{5, 5, 5, 5}");
    ok("label:disableEffect()");
    EXPECT_EQ(cocos2d::standin::find_any(label(), "GlowColor")->has_value(), false);
}

}  // namespace
}  // namespace text_test
