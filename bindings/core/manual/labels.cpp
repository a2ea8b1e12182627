// "cc.Label:createWithTTF", hand-written for its two overloads: (text, font file, font size
// [, dimensions [, horizontal [, vertical alignment]]]) and, when those checks fail, (TTF
// configuration, text [, horizontal alignment [, maximum line width]]). The engine's own
// constructors make the label. A font file that does not exist, or a configuration the label
// refuses, gives nil.

#include <string>

#include "2d/Label.h"
#include "2d/TTFConfig.h"
#include "base/NumberTruncation.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/strict_arguments.h"
#include "host/tolua/tolua_runtime.h"

namespace {

constexpr char kLabel[] = "cc.Label";

// Pushes the label made (nil for none).
int push_label(lua_State* L, cocos2d::Label* label) {
    bindings::push_object(L, kLabel, label);
    return 1;
}

// (text, font file, font size [, dimensions [, horizontal [, vertical]]]): the first overload;
// false when its argument checks fail. The texts pass the string test (a number is its text, nil
// the empty text).
bool create_with_font_file(lua_State* L, int* results) {
    const int n = lua_gettop(L);
    tolua_failure err{};
    if (!tolua_is_class_table_of(L, 1, kLabel) || n < 4 || n > 7 ||
        !tolua_check_string(L, 2, 0, &err) || !tolua_check_string(L, 3, 0, &err) ||
        !tolua_check_number(L, 4, 0, &err) || !tolua_check_table(L, 5, 1, &err) ||
        !tolua_check_number(L, 6, 1, &err) || !tolua_check_number(L, 7, 1, &err))
        return false;
    const std::string text = bindings::strict_string(L, 2), font = bindings::strict_string(L, 3);
    cocos2d::Size dimensions;
    if (n >= 5) luaval_to_size(L, 5, &dimensions, "cc.Label:createWithTTF");
    const auto horizontal = static_cast<cocos2d::TextHAlignment>(
        n >= 6 ? cocos2d::truncateToInt32(lua_tonumber(L, 6)) : 0);
    const auto vertical = static_cast<cocos2d::TextVAlignment>(
        n >= 7 ? cocos2d::truncateToInt32(lua_tonumber(L, 7)) : 0);
    *results = push_label(
        L, cocos2d::Label::createWithTTF(text, font, static_cast<float>(lua_tonumber(L, 4)),
                                         dimensions, horizontal, vertical));
    return true;
}

// (configuration, text [, horizontal alignment [, maximum line width]]).
int createWithTTF(lua_State* L) {
    int results = 0;
    if (create_with_font_file(L, &results)) return results;
    const int argc = bindings::argument_count(L);
    if (argc < 2 || argc > 4)
        return bindings::wrong_count_static(L, "cc.Label:createWithTTF", argc, 2);
    cocos2d::TTFConfig config;
    std::string text;
    if (!luaval_to_ttfconfig(L, 2, &config, "cc.Label:createWithTTF") ||
        !luaval_to_std_string(L, 3, &text, "cc.Label:createWithTTF"))
        return 0;
    const auto horizontal = static_cast<cocos2d::TextHAlignment>(
        argc >= 3 ? cocos2d::truncateToInt32(lua_tonumber(L, 4)) : 1);
    const int maxLineWidth = argc >= 4 ? cocos2d::truncateToInt32(lua_tonumber(L, 5)) : 0;
    return push_label(L, cocos2d::Label::createWithTTF(config, text, horizontal, maxLineWidth));
}

}  // namespace

int lua_cocos2dx_Label_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, kLabel, {{"createWithTTF", createWithTTF}});
    return 1;
}
