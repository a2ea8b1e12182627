/*
 * Provides cc.MenuItemSprite:create(normal, selected[, disabled]), an autoreleased item holding
 * each node given under its image role.
 */
#include "bindings/core/manual/menu_making.h"
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// cc.MenuItemSprite:create(normal, selected[, disabled]): an item showing the nodes given.
int lua_cocos2dx_MenuItemSprite_create(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    // Two or three nodes are accepted; the error reports 3 as expected.
    if (argc != 2 && argc != 3) return bindings::wrong_count(L, "cc.MenuItemSprite:create", argc, 3);
    auto* item = text_manual::make_autoreleased<cocos2d::MenuItemSprite>();
    if (item) {
        const char* keys[] = {"NormalImage", "SelectedImage", "DisabledImage"};
        // With two arguments the disabled image is never set.
        for (int i = 0; i < argc; ++i) text_rows::hold_child(item, keys[i], text_manual::node_at(L, i + 2));
    }
    bindings::push_object(L, "cc.MenuItemSprite", item);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemSprite_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.MenuItemSprite", {{"create", lua_cocos2dx_MenuItemSprite_create}});
    return 0;
}
