/*
 * Provides cc.MenuItemToggle:create(item, ...), which adds each argument that reads as a
 * cc.MenuItem to a new toggle and selects index 0.
 */
#include "bindings/core/manual/menu_making.h"
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// cc.MenuItemToggle:create(item, ...): a toggle over the items given, the first selected.
int lua_cocos2dx_MenuItemToggle_create(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) return bindings::wrong_count(L, "cc.MenuItemToggle:create", argc, 1);
    auto* toggle = text_manual::make_autoreleased<cocos2d::MenuItemToggle>();
    // Without a toggle, the function answers no value.
    if (!toggle) return 0;
    for (int i = 2; i <= argc + 1; ++i) {
        cocos2d::MenuItem* item = nullptr;
        // Arguments that do not read as menu items are skipped without error, so later items move
        // down to fill their index.
        if (bindings::read_object(L, i, "cc.MenuItem", &item)) text_rows::toggle_add(toggle, item);
    }
    toggle->setSelectedIndex(0);
    bindings::push_object(L, "cc.MenuItemToggle", toggle);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemToggle_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.MenuItemToggle", {{"create", lua_cocos2dx_MenuItemToggle_create}});
    return 0;
}
