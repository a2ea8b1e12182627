// "cc.Label:createWithTTF", hand-written for its two overloads: (text, font file, font size
// [, dimensions [, horizontal [, vertical alignment]]]) and, when those checks fail, (TTF
// configuration, text [, horizontal alignment [, maximum line width]]). The label is made and set
// up through the class's own bound functions, so it is the label the other functions make. A
// font file that does not exist, or a configuration the label refuses, gives nil.

#include <string>

#include "2d/TTFConfig.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/tolua/tolua_runtime.h"
#include "platform/FileUtils.h"

namespace {

constexpr char kLabel[] = "cc.Label";

// Pushes the bound function `name` of "cc.Label".
void push_bound(lua_State* L, const char* name) {
    lua_pushstring(L, kLabel);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
}

// Calls the bound function `name` on the label at `label` with the `nargs` values on top of the
// stack; false when it answered false.
bool call_on_label(lua_State* L, int label, const char* name, int nargs) {
    push_bound(L, name);
    lua_insert(L, -(nargs + 1));
    lua_pushvalue(L, label);
    lua_insert(L, -(nargs + 1));
    lua_call(L, nargs + 1, 1);
    const bool refused = lua_isboolean(L, -1) && !lua_toboolean(L, -1);
    lua_pop(L, 1);
    return !refused;
}

struct Setup {
    int config;  // stack index of the TTF configuration table
    const std::string* text;
    cocos2d::Size dimensions;
    int horizontal, vertical;
    double maxLineWidth;
    bool sized;  // dimensions (first overload) or a maximum line width (second)
};

// Makes the label and leaves it (or nil) on top of the stack.
int make_label(lua_State* L, const Setup& setup) {
    push_bound(L, "create");
    lua_pushstring(L, kLabel);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_call(L, 1, 1);
    const int label = lua_gettop(L);
    bool made = !lua_isnil(L, label);
    if (made) {
        lua_pushvalue(L, setup.config);
        made = call_on_label(L, label, "setTTFConfig", 1);
    }
    if (made) {
        lua_pushinteger(L, setup.horizontal);
        lua_pushinteger(L, setup.vertical);
        call_on_label(L, label, "setAlignment", 2);
        if (setup.sized) {
            lua_pushnumber(L, setup.dimensions.width);
            lua_pushnumber(L, setup.dimensions.height);
            call_on_label(L, label, "setDimensions", 2);
        } else {
            lua_pushnumber(L, setup.maxLineWidth);
            call_on_label(L, label, "setMaxLineWidth", 1);
        }
        bindings::push_string(L, *setup.text);
        call_on_label(L, label, "setString", 1);
    } else {
        lua_pushnil(L);
        lua_replace(L, label);
    }
    lua_settop(L, label);
    return 1;
}

bool font_exists(const std::string& file) {
    return !file.empty() && cocos2d::FileUtils::getInstance()->isFileExist(file);
}

int push_nil(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

// (text, font file, font size [, dimensions [, horizontal [, vertical]]]): the first overload;
// false when its argument checks fail.
bool create_with_font_file(lua_State* L, int* results) {
    const int n = lua_gettop(L);
    if (!tolua_is_class_table_of(L, 1, kLabel) || n < 4 || n > 7 || lua_type(L, 2) != LUA_TSTRING ||
        lua_type(L, 3) != LUA_TSTRING || !lua_isnumber(L, 4) || !(n < 5 || lua_istable(L, 5)) ||
        !(n < 6 || lua_isnumber(L, 6)) || !(n < 7 || lua_isnumber(L, 7)))
        return false;
    const std::string text = lua_tostring(L, 2), font = lua_tostring(L, 3);
    cocos2d::Size dimensions;
    if (n >= 5) luaval_to_size(L, 5, &dimensions, "cc.Label:createWithTTF");
    if (!font_exists(font)) {
        *results = push_nil(L);
        return true;
    }
    lua_newtable(L);
    bindings::push_string(L, font);
    lua_setfield(L, -2, "fontFilePath");
    lua_pushnumber(L, lua_tonumber(L, 4));
    lua_setfield(L, -2, "fontSize");
    lua_pushinteger(L, 0);  // glyphs made as they are needed
    lua_setfield(L, -2, "glyphs");
    const Setup setup{lua_gettop(L),
                      &text,
                      dimensions,
                      n >= 6 ? static_cast<int>(lua_tonumber(L, 6)) : 0,
                      n >= 7 ? static_cast<int>(lua_tonumber(L, 7)) : 0,
                      0,
                      true};
    *results = make_label(L, setup);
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
    if (!font_exists(config.fontFilePath)) return push_nil(L);
    const Setup setup{2,
                      &text,
                      cocos2d::Size::ZERO,
                      argc >= 3 ? static_cast<int>(lua_tonumber(L, 4)) : 1,
                      0,
                      argc >= 4 ? lua_tonumber(L, 5) : 0,
                      false};
    return make_label(L, setup);
}

}  // namespace

int lua_cocos2dx_Label_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, kLabel, {{"createWithTTF", createWithTTF}});
    return 1;
}
