#include "bindings/core/manual/menu_making.h"
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// cc.Menu:create([item, ...]): a menu holding the items given; nil and other values are skipped.
int lua_cocos2dx_Menu_create(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc < 0) return luaL_error(L, "create wrong number of arguments: %d, was expecting %d\n", argc, 0);
    auto* menu = text_manual::make_autoreleased<cocos2d::Menu>();
    if (menu) {
        for (int i = 2; i <= argc + 1; ++i) {
            cocos2d::Node* item = text_manual::node_at(L, i);
            if (item && !item->getParent()) menu->addChild(item);
        }
    }
    bindings::push_object(L, "cc.Menu", menu);
    return 1;
}

// The row or column counts of the menu's layout, kept as the menu's state.
int align_items(lua_State* L, const char* method, const char* key)
{
    auto* self = bindings::self_of<cocos2d::Menu>(L, "cc.Menu", method);
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) {
        return luaL_error(L, "'%s' has wrong number of arguments in tolua_cocos2dx_Menu_%s: %d, was expecting %d\n", method,
                          method, argc, 1);
    }
    cocos2d::ValueVector counts;
    luaargs_to_valuevector(L, argc, &counts);
    cocos2d::standin::record("Menu", key, {cocos2d::standin::text(static_cast<double>(counts.size()))});
    cocos2d::standin::put(self, key, counts);
    return 0;
}

int lua_cocos2dx_Menu_alignItemsInRows(lua_State* L) { return align_items(L, "alignItemsInRows", "alignItemsInRowsWithArray"); }
int lua_cocos2dx_Menu_alignItemsInColumns(lua_State* L) { return align_items(L, "alignItemsInColumns", "alignItemsInColumnsWithArray"); }

}  // namespace

int lua_cocos2dx_Menu_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.Menu", {{"create", lua_cocos2dx_Menu_create},
                                       {"alignItemsInRows", lua_cocos2dx_Menu_alignItemsInRows},
                                       {"alignItemsInColumns", lua_cocos2dx_Menu_alignItemsInColumns}});
    return 0;
}
