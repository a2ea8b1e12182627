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
    auto* action = new (std::nothrow) LuaCallFunc();
    if (!action) return nullptr;
    action->_callback = _callback;
    action->_functionN = _functionN;
    action->setTargetCallback(_selectorTarget);
    action->autorelease();
    // The copy calls the same script function under an id of its own. An action without one
    // (made with no function) copies as one that calls nothing, so the sequences, spawns and
    // repeats that hold it still copy and reverse.
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    const int handler = registry->findScriptHandler(const_cast<LuaCallFunc*>(this),
                                                    ScriptHandlerKind::HANDLER_CALL_FUNC_RUN);
    if (handler == 0) return action;
    const int copy = LuaEngine::getInstance()->copyHandler(handler);
    if (copy > 0)
        registry->registerScriptHandler(action, copy, ScriptHandlerKind::HANDLER_CALL_FUNC_RUN);
    return action;
}

ScheduleHandlerDelegate* ScheduleHandlerDelegate::create() {
    auto* delegate = new (std::nothrow) ScheduleHandlerDelegate();
    if (delegate) delegate->autorelease();
    return delegate;
}

}  // namespace cocos2d
