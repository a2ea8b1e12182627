/*
 * Adds registerScriptTapHandler and unregisterScriptTapHandler to cc.MenuItem. Registering stores
 * the Lua function and hands its handle to the script handler manager under the item's activate
 * kind. Unregistering removes whatever handler is kept for that item under that kind.
 */
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/toluafix.h"

// The item's tap handler (kind 1): called with the item's tag and the item when it is activated.
namespace {

int lua_cocos2dx_MenuItem_registerScriptTapHandler(lua_State* L)
{
    // Self is read before the count check, so a bad self is reported ahead of a bad count.
    auto* self = bindings::self_of<cocos2d::MenuItem>(L, "cc.MenuItem", "lua_cocos2dx_MenuItem_registerScriptTapHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.MenuItem:registerScriptTapHandler", argc, 1);
    // The function at index 2 is stored and replaced by an integer handle, which is what the
    // manager keeps.
    const int handler = toluafix_store_function(L, 2);
    cocos2d::ScriptHandlerMgr::getInstance()->registerScriptHandler(self, handler,
        cocos2d::ScriptHandlerKind::HANDLER_MENU_ITEM_ACTIVATE);
    return 0;
}

int lua_cocos2dx_MenuItem_unregisterScriptTapHandler(lua_State* L)
{
    auto* self = bindings::self_of<cocos2d::MenuItem>(L, "cc.MenuItem", "lua_cocos2dx_MenuItem_unregisterScriptTapHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count(L, "cc.MenuItem:unregisterScriptTapHandler", argc, 0);
    // Removal goes by item and kind only, so no function argument is needed.
    cocos2d::ScriptHandlerMgr::getInstance()->unregisterScriptHandler(self,
        cocos2d::ScriptHandlerKind::HANDLER_MENU_ITEM_ACTIVATE);
    return 0;
}

}  // namespace

int lua_cocos2dx_MenuItem_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.MenuItem", {{"registerScriptTapHandler", lua_cocos2dx_MenuItem_registerScriptTapHandler},
                                           {"unregisterScriptTapHandler", lua_cocos2dx_MenuItem_unregisterScriptTapHandler}});
    return 0;
}
