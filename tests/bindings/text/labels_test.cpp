// Labels keep their text, font, alignment, dimensions and effects and measure their text; the
// setters that the engine serves with a two-value call keep the value not given.

#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "base/Color.h"
#include "bindings/core/manual/rows_support.h"
#include "host/conversions/LuaBasicConversions.h"
#include "standin/Journal.h"
#include "text_fixture.h"

namespace text_test {
namespace {

// Adds two helpers to TextFixture: one reads a script's label back into C++, the other publishes
// the default font path to scripts.
class Labels : public TextFixture {
protected:
    // The label in global `label`.
    cocos2d::Label* label() {
        // The global is popped before returning, so the stack is at its starting depth when
        // balance leaves scope.
        bindings_test::StackBalance balance(L);
        lua_getglobal(L, "label");
        // object starts null, so the answer is null unless the conversion writes a label.
        cocos2d::Label* object = nullptr;
        luaval_to_object(L, -1, "cc.Label", &object);
        lua_pop(L, 1);
        return object;
    }
    // The global FONT: the default face's file.
    void setFontGlobal() {
        // FONT is the path FontFreeType reports as its default face, so the TTF calls below load a
        // file that exists.
        lua_pushstring(L, cocos2d::FontFreeType::defaultFontPath().c_str());
        lua_setglobal(L, "FONT");
    }
};

// Builds system-font, TTF, BMFont and atlas labels and reads every setter's value back; the
// asserts show which values are kept and which are ignored.
TEST_F(Labels, StateRoundTrip) {
    setFontGlobal();
    // 'Hello\nworld' counts 11 characters, the newline included. 'h\xC3\xA9llo' holds one two-byte
    // UTF-8 character, so it counts 5 characters from 6 bytes. setMaxLineWidth(80) reads back 100
    // because the dimensions' width is used. setTTFConfig fails for a missing file and succeeds
    // for FONT, and only after that is a line height of 12 kept. Letters are answered as the same
    // Sprite on repeated calls and as nil past the end.
    ok(R"(
        local l = cc.Label:createWithSystemFont('Hello\nworld', 'Arial', 24)
        assert(l:getString() == 'Hello\nworld' and l:getSystemFontName() == 'Arial' and l:getSystemFontSize() == 24)
        assert(l:getStringLength() == 11 and l:getStringNumLines() == 2)
        local d = l:getDimensions()
        assert(d.width == 0 and d.height == 0 and l:getHorizontalAlignment() == 0 and l:getVerticalAlignment() == 0)
        local size = l:getContentSize()
        assert(size.width > 50 and math.abs(size.height - 58) <= 1, size.width .. 'x' .. size.height)
        l = cc.Label:createWithSystemFont('x', 'Arial', 24, {width = 100, height = 50}, 1, 2)
        assert(l:getWidth() == 100 and l:getHeight() == 50 and l:getHorizontalAlignment() == 1 and l:getVerticalAlignment() == 2)
        assert(l:getContentSize().width == 100 and l:getContentSize().height == 50)
        l:setString('h\xC3\xA9llo'):setTextColor({r = 1, g = 2, b = 3, a = 4}):setMaxLineWidth(80)
        -- the dimensions' width stays the line width
        assert(l:getStringLength() == 5 and l:getTextColor().a == 4 and l:getMaxLineWidth() == 100)
        l:setLineHeight(12)  -- a system-font label keeps its face's line height
        assert(l:getLineHeight() == 0)
        l:setClipMarginEnabled(true):setAdditionalKerning(2)
        assert(l:isClipMarginEnabled() and l:getAdditionalKerning() == 2)
        assert(not l:setTTFConfig({fontFilePath = 'a.ttf', fontSize = 12}))
        assert(l:setTTFConfig({fontFilePath = FONT, fontSize = 12}))
        assert(l:getTTFConfig().fontFilePath == FONT and l:getTTFConfig().fontSize == 12)
        l:setLineHeight(12)
        assert(l:getLineHeight() == 12)
        assert(not l:setBMFontFilePath('font.fnt') and l:getBMFontFilePath() == '')
        assert(cc.Label:createWithBMFont('font.fnt', 'abc') == nil)
        assert(l:getFontAtlas() == nil and tolua.type(l:getLetter(0)) == 'cc.Sprite')
        assert(l:getLetter(0) == l:getLetter(0) and l:getLetter(99) == nil)
        local a = cc.LabelAtlas:_create()
        assert(a:setString('12'):getString() == '12')
        assert(cc.LabelAtlas:_create('34', 'digits.png', 8, 12, 48) == nil)
    )");
}

// Each call that changes one of alignment or dimensions must leave the other three values as they
// were.
TEST_F(Labels, ComputedSetters) {
    // Each row: the calls, then the horizontal and vertical alignment and the dimensions.
    const struct {
        // Lua run after the fresh label is set up.
        const char* calls;
        // Horizontal alignment, vertical alignment, width and height, joined by spaces.
        const char* expected;
    } rows[] = {
        {"label:setAlignment(1)", "1 2 10 20"},
        {"label:setAlignment(0, 1)", "0 1 10 20"},
        {"label:setHorizontalAlignment(2)", "2 2 10 20"},
        {"label:setVerticalAlignment(0)", "1 0 10 20"},
        {"label:setWidth(30)", "1 2 30 20"},
        {"label:setHeight(40)", "1 2 10 40"},
    };
    // Each row starts from a new global label with alignment (1, 2) and dimensions 10 by 20, so no
    // row sees the one before.
    for (const auto& row : rows) {
        ok(std::string(
               "label = cc.Label:create(); label:setAlignment(1, 2):setDimensions(10, 20); ") +
           row.calls);
        // Compares against the row's expected line; for example setWidth(30) must keep alignments
        // 1 and 2 and height 20, giving "1 2 30 20".
        EXPECT_EQ(
            eval("local d = label:getDimensions() return label:getHorizontalAlignment() .. ' ' .. "
                 "label:getVerticalAlignment() .. ' ' .. d.width .. ' ' .. d.height"),
            row.expected)
            << row.calls;
        // getTextAlignment must track the horizontal alignment after every row.
        EXPECT_EQ(eval("return label:getTextAlignment() == label:getHorizontalAlignment()"),
                  "true");
    }
    // The last row left the height at 40; the label's size follows its dimensions.
    ok("label:setWidth(7)");
    // The label's size follows the width just set and the height of 40 left by the last row.
    EXPECT_EQ(eval("local s = label:getContentSize() return s.width .. ' ' .. s.height"), "7 40");
}

// Reads the effect defaults of shadow, outline and glow from the C++ label after each script call.
TEST_F(Labels, EffectDefaults) {
    setFontGlobal();
    // Formats a colour or size the way the expected texts are written.
    const auto text = [](const auto& value) { return cocos2d::standin::text(value); };
    ok("label = cc.Label:create(); label:setTTFConfig({fontFilePath = FONT, fontSize = 20}); "
       "label:setString('Hello'); label:enableShadow()");
    // A shadow enabled without arguments is opaque black.
    EXPECT_EQ(text(label()->getShadowColor()), "{0, 0, 0, 255}");
    // An offset of 2 right and 2 down.
    EXPECT_EQ(text(label()->getShadowOffset()), "{2, -2}");
    EXPECT_EQ(label()->getShadowBlurRadius(), 0);
    ok("label:enableShadow({r = 9, g = 8, b = 7, a = 6})");
    EXPECT_EQ(text(label()->getShadowColor()), "{9, 8, 7, 6}");
    // Giving only a colour keeps the default offset.
    EXPECT_EQ(text(label()->getShadowOffset()), "{2, -2}");
    // Without a size, outline keeps its default of -1, so the effect type stays NORMAL.
    ok("label:enableOutline({r = 1, g = 1, b = 1, a = 1})");  // size -1: no outline yet
    EXPECT_EQ(label()->getLabelEffectType(), cocos2d::LabelEffect::NORMAL);
    ok("label:enableOutline({r = 1, g = 1, b = 1, a = 1}, 3)");
    EXPECT_EQ(label()->getTTFConfig().outlineSize, 3);
    // 'Hello' is 51 wide without an outline; a size of 3 adds 6 per letter, 51 + 5 × 6 = 81.
    EXPECT_EQ(eval("return label:getContentSize().width"), "81");  // 51 and 6 per letter
    ok("label:enableGlow({r = 5, g = 5, b = 5, a = 5})");
    EXPECT_EQ(label()->getLabelEffectType(), cocos2d::LabelEffect::GLOW);
    EXPECT_EQ(text(label()->getEffectColor()), "{5, 5, 5, 5}");
    ok("label:disableEffect()");
    EXPECT_EQ(label()->getLabelEffectType(), cocos2d::LabelEffect::NORMAL);
    EXPECT_FALSE(label()->isShadowEnabled());
    // Disabling the effect brings the width back to the outline-free 51.
    EXPECT_EQ(eval("return label:getContentSize().width"), "51");
}

// A blend function a script sets stays through the calls that change the label's font (each picks
// its pages' own before).
TEST_F(Labels, BlendFunctionSetStaysThroughFontChanges) {
    // FONT must be set before the TTF rows create their labels.
    setFontGlobal();
    // Each row gives how to make a label and a call that changes its font.
    const struct {
        const char* make;
        const char* change;
    } rows[] = {
        {"cc.Label:createWithTTF('ab', FONT, 20)",
         "l:enableOutline({r = 1, g = 1, b = 1, a = 255}, 2)"},
        {"cc.Label:createWithTTF('ab', FONT, 20)",
         "l:setTTFConfig({fontFilePath = FONT, fontSize = 30})"},
        {"cc.Label:createWithTTF('ab', FONT, 20)", "l:enableGlow({r = 1, g = 1, b = 1, a = 255})"},
        {"cc.Label:createWithSystemFont('ab', 'Arial', 20)", "l:setSystemFontSize(30)"},
        {"cc.Label:createWithSystemFont('ab', 'Arial', 20)", "l:setSystemFontName('Serif')"},
        {"cc.LabelTTF:create('ab', 'Arial', 20)", "l:setFontSize(30)"},
    };
    // Each row sets blend {1, 1} and then changes the font. The assert names the blend values
    // actually found if either one was replaced.
    for (const auto& row : rows) {
        ok(std::string("l = ") + row.make + "; l:setBlendFunc({src = 1, dst = 1}); " + row.change +
           "; local b = l:getBlendFunc(); assert(b.src == 1 and b.dst == 1, b.src .. ',' .. "
           "b.dst)");
    }
}

}  // namespace
}  // namespace text_test
