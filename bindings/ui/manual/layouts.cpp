// ccui.LayoutParameter's margins as a table {left, top, right, bottom}.

#include "bindings/core/manual/extend_support.h"
#include "bindings/ui/manual/ui_rows.h"
#include "ui/UILayoutParameter.h"

using cocos2d::ui::LayoutParameter;
using cocos2d::ui::Margin;

namespace {

// The key order matches the Margin fields used below: index 0 is left, through index 3, which is
// bottom.
constexpr const char* kMarginSides[] = {"left", "top", "right", "bottom"};

// Pushes a new table with four number fields; for example, margins 5, 10, 0, 2 give {left=5,
// top=10, right=0, bottom=2}.
int getMargin(lua_State* L) {
    auto* parameter = bindings::self_of<LayoutParameter>(
        L, "ccui.LayoutParameter", "lua_cocos2dx_ui_LayoutParameter_getMargin");
    const int argc = bindings::argument_count(L);
    // Any argument besides self raises the count error before the margin is read.
    if (argc != 0) {
        return luaL_error(L, bindings::error_text::kWrongCountOfWidgetClass, "getMargin",
                          "LayoutParameter", argc, 0);
    }
    const Margin margin = parameter->getMargin();
    const float sides[] = {margin.left, margin.top, margin.right, margin.bottom};
    lua_newtable(L);
    for (int i = 0; i < 4; ++i) {
        lua_pushstring(L, kMarginSides[i]);
        lua_pushnumber(L, static_cast<lua_Number>(sides[i]));
        lua_rawset(L, -3);
    }
    return 1;
}

// Each side is read by an ordinary indexing of the table; nil (or no number) gives 0.
int setMargin(lua_State* L) {
    auto* parameter = bindings::self_of<LayoutParameter>(
        L, "ccui.LayoutParameter", "lua_cocos2dx_ui_LayoutParameter_setMargin");
    const int argc = bindings::argument_count(L);
    if (argc != 1) {
        return luaL_error(L, bindings::error_text::kWrongCountOfWidgetClass, "setMargin",
                          "LayoutParameter", argc, 1);
    }
    float sides[4] = {};
    for (int i = 0; i < 4; ++i) {
        lua_getfield(L, 2, kMarginSides[i]);
        // lua_tonumber also converts numeric strings, so {left="4"} sets left to 4.
        if (!lua_isnil(L, -1)) sides[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    // The margin is replaced as a whole, so a side missing from the table becomes 0 and does not
    // keep its old value.
    parameter->setMargin(Margin(sides[0], sides[1], sides[2], sides[3]));
    return 0;
}

}  // namespace

// Both margin functions are added to the existing ccui.LayoutParameter class table.
void lua_cocos2dx_ui_LayoutParameter_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.LayoutParameter",
                           {{"setMargin", setMargin}, {"getMargin", getMargin}});
}
