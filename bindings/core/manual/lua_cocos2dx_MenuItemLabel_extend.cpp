/*
 * Provides cc.MenuItemLabel:create(label), an autoreleased item holding the node at argument 2 as
 * its "Label" child.
 */
#include "bindings/core/manual/menu_making.h"
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// cc.MenuItemLabel:create(label): an item showing the label node.
int lua_cocos2dx_MenuItemLabel_create(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.MenuItemLabel:create", argc, 1);
    auto* item = text_manual::make_autoreleased<cocos2d::MenuItemLabel>();
    // When the item cannot be made, nothing is held, but the result is still pushed.
    if (item) text_rows::hold_child(item, "Label", text_manual::node_at(L, 2));
    bindings::push_object(L, "cc.MenuItemLabel", item);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemLabel_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.MenuItemLabel", {{"create", lua_cocos2dx_MenuItemLabel_create}});
    return 0;
}
