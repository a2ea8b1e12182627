#pragma once
// A handler id owned by an engine callback, which may run or be dropped unrun (a load dropped when
// the director ends, a replaced callback): given back to the script engine when the callback
// goes. Shared by the callback's copies (std::make_shared<HeldHandler>(id)); with no script
// engine installed any more, its Lua state is closed and there is nothing to give back.

#include "base/ScriptSupport.h"

namespace cocos2d {

struct HeldHandler {
    explicit HeldHandler(int id) : handler(id) {}
    HeldHandler(const HeldHandler&) = delete;
    HeldHandler& operator=(const HeldHandler&) = delete;
    ~HeldHandler() {
        if (handler == 0) return;
        if (auto* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->releaseHandler(handler);
    }
    int handler;
};

}  // namespace cocos2d
