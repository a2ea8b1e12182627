#include "host/engine/LuaCallFunc.h"

#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"

#include <new>

namespace cocos2d {

LuaCallFunc* LuaCallFunc::create(const Callback& callback) {
    auto* action = new (std::nothrow) LuaCallFunc();
    if (!action) return nullptr;
    action->setScriptCallback(callback);
    action->autorelease();
    return action;
}

LuaCallFunc::~LuaCallFunc() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

bool LuaCallFunc::setScriptCallback(const Callback& callback) {
    _callback = callback;
    return true;
}

void LuaCallFunc::execute() {
    if (_callback)
        _callback(this, _target);
    else
        CallFuncN::execute();
}

LuaCallFunc* LuaCallFunc::clone() const {
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    int handler = registry->findScriptHandler(const_cast<LuaCallFunc*>(this),
                                              ScriptHandlerKind::HANDLER_CALL_FUNC_RUN);
    if (handler == 0) return nullptr;
    int copy = LuaEngine::getInstance()->copyHandler(handler);
    if (copy <= 0) return nullptr;  // the id no longer holds a function
    auto* action = new (std::nothrow) LuaCallFunc();
    if (!action) {
        LuaEngine::getInstance()->releaseHandler(copy);
        return nullptr;
    }
    action->_callback = _callback;
    action->_functionN = _functionN;
    action->setTargetCallback(_selectorTarget);
    action->autorelease();
    registry->registerScriptHandler(action, copy, ScriptHandlerKind::HANDLER_CALL_FUNC_RUN);
    return action;
}

ScheduleHandlerDelegate* ScheduleHandlerDelegate::create() {
    auto* delegate = new (std::nothrow) ScheduleHandlerDelegate();
    if (delegate) delegate->autorelease();
    return delegate;
}

}  // namespace cocos2d
