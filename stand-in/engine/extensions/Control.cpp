#include "extensions/Control.h"

#include "base/ScriptSupport.h"

#include <new>

namespace cocos2d::extension {

Control* Control::create() {
    auto* control = new (std::nothrow) Control();
    if (control && control->init()) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

void Control::sendActionsForControlEvents(int events) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine || events == 0) return;
    retain();  // a handler may remove the control
    ScriptTargetPayload payload{this, &events};
    ScriptEventPacket packet{kControlEvent, &payload};
    engine->dispatchEngineEvent(&packet);
    release();
}

}  // namespace cocos2d::extension
