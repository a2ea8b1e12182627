// cc.AssetsManager:setDelegate (kinds 31 to 33, filed under the manager's Lua delegate) and
// cc.EventListenerAssetsManagerEx:create.

#include <new>

#include "bindings/core/manual/extend_support.h"
#include "bindings/extension/manual/extension_delegates.h"
#include "bindings/extension/manual/extension_entries.h"
#include "bindings/support/binding_support.h"
#include "host/engine/ScriptHandlerMgr.h"

using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;
using cocos2d::extension::AssetsManager;

namespace {

// setDelegate(function, offset): the manager's Lua delegate (made on first use, kept as its user
// object) files the handler under kind 31 + offset.
int setDelegate(lua_State* L) {
    auto* manager = rows::extension::ref_arg<AssetsManager>(L, 1, "cc.AssetsManager");
    const int argc = bindings::argument_count(L);
    if (argc != 2)
        return luaL_error(L, bindings::error_text::kWrongCountManual,
                          "cc.AssetsManager:setDelegate", argc, 2);
    if (!manager) return 0;
    auto* delegate = dynamic_cast<LuaAssetsManagerDelegateProtocol*>(manager->getDelegate());
    if (!delegate) {
        delegate = new (std::nothrow) LuaAssetsManagerDelegateProtocol();
        if (!delegate) return 0;
        manager->setUserObject(delegate);
        manager->setDelegate(delegate);
        delegate->release();
    }
    const int handler = toluafix_store_function(L, 2);
    const int kind =
        rows::extension::truncated_plus(L, 3, ScriptHandlerKind::HANDLER_ASSETS_PROGRESS);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(delegate, handler, kind);
    return 0;
}

}  // namespace

void rows::extension::register_assets_entries(lua_State* L) {
    bindings::extend_class(L, "cc.AssetsManager", {{"setDelegate", setDelegate}});
}
