// cc.AssetsManager:new and cc.AssetsManager:setDelegate (kinds 31 to 33, filed under the
// manager's Lua delegate), and cc.EventListenerAssetsManagerEx:create, with the native objects
// behind them.

#include <exception>
#include <memory>
#include <new>

#include "base/ScriptEventPayloads.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/extension/manual/extension_entries.h"
#include "bindings/support/binding_support.h"
#include "extensions/AssetsManager.h"
#include "extensions/assets/AssetsManagerEx.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"

using cocos2d::LuaEngine;
using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;
using cocos2d::extension::AssetsManager;
using cocos2d::extension::AssetsManagerEx;
using cocos2d::extension::EventAssetsManagerEx;
using cocos2d::extension::EventListenerAssetsManagerEx;

namespace {

void dispatch(cocos2d::Ref* holder, int kind, void* value) {
    if (ScriptHandlerMgr::getInstance()->findScriptHandler(holder, kind) == 0) return;
    cocos2d::ScriptTargetPayload payload{holder, value};
    LuaEngine::getInstance()->dispatchHandlerEvent(kind, &payload);
}

}  // namespace

// The package manager's Lua delegate: a Ref kept as the manager's user object, holding its
// handlers (kinds 31 to 33) under itself.
class LuaAssetsManagerDelegateProtocol : public cocos2d::Ref,
                                         public cocos2d::extension::AssetsManagerDelegateProtocol {
public:
    // The handlers filed under the delegate go with it (no script ever holds its box).
    ~LuaAssetsManagerDelegateProtocol() override {
        ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
    }
    void onUpdateError(int errorCode) override {
        dispatch(this, ScriptHandlerKind::HANDLER_ASSETS_FAILED, &errorCode);
    }
    void onUpdateProgress(int percent) override {
        dispatch(this, ScriptHandlerKind::HANDLER_ASSETS_PROGRESS, &percent);
    }
    void onUpdateSuccess() override {
        int zero = 0;
        dispatch(this, ScriptHandlerKind::HANDLER_ASSETS_SUCCEEDED, &zero);
    }
};

namespace {

// The holder of an assets listener's Lua function: the listener's callback (and the callback of
// any clone) keeps it, and the function filed under it is released when the last goes.
class LuaAssetsListenerHandler : public cocos2d::Ref {
public:
    ~LuaAssetsListenerHandler() override {
        ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
    }
};

// new([packageUrl[, versionFileUrl[, storagePath]]]): a manager of the texts given (an empty
// text for each one not given); nil when it cannot be made (nothing is thrown through Lua).
int newManager(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc > 3) return bindings::wrong_count_member(L, "cc.AssetsManager:AssetsManager", argc, 0);
    bindings::Text texts[3];
    for (int i = 0; i < argc; ++i) {
        if (!bindings::read_string(L, i + 2, &texts[i], "cc.AssetsManager:AssetsManager"))
            return bindings::invalid_arguments(L,
                                               "lua_cocos2dx_extension_AssetsManager_constructor");
    }
    AssetsManager* manager = nullptr;
    try {
        manager = new AssetsManager(texts[0], texts[1], texts[2]);
    } catch (const std::exception&) {
        manager = nullptr;
    }
    if (manager) manager->autorelease();
    return bindings::return_object(L, "cc.AssetsManager", manager);
}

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

// cc.EventListenerAssetsManagerEx:create(manager, function): a listener calling the function
// with each event of the manager (nil for anything but a manager).
int createListener(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc != 2) return bindings::wrong_count_member(L, "create", argc, 2);
    auto* manager = rows::extension::ref_arg<AssetsManagerEx>(L, 2, "cc.AssetsManagerEx");
    auto* raw = manager ? new (std::nothrow) LuaAssetsListenerHandler() : nullptr;
    if (!raw) {
        lua_pushnil(L);
        return 1;
    }
    std::shared_ptr<LuaAssetsListenerHandler> holder(
        raw, [](LuaAssetsListenerHandler* h) { h->release(); });
    constexpr int kind = ScriptHandlerKind::HANDLER_LISTENER_CUSTOM;
    ScriptHandlerMgr::getInstance()->registerScriptHandler(holder.get(),
                                                           toluafix_store_function(L, 3), kind);
    auto* listener =
        EventListenerAssetsManagerEx::create(manager, [holder](EventAssetsManagerEx* event) {
            dispatch(holder.get(), kind, static_cast<cocos2d::Event*>(event));
        });
    bindings::push_object(L, "cc.EventListenerAssetsManagerEx",
                          static_cast<cocos2d::EventListener*>(listener));
    return 1;
}

}  // namespace

void rows::extension::register_assets_entries(lua_State* L) {
    bindings::extend_class(L, "cc.AssetsManager",
                           {{"new", newManager}, {"setDelegate", setDelegate}});
    bindings::extend_class(L, "cc.EventListenerAssetsManagerEx", {{"create", createListener}});
}
