#pragma once
// The call-function action whose callback is a script function: the callback gets the action
// itself and its target, so a clone calls the clone's own handler.
#include "2d/ActionInstant.h"

#include <functional>

namespace cocos2d {

class LuaCallFunc : public CallFuncN {
public:
    using Callback = std::function<void(void* action, Node* target)>;

    static LuaCallFunc* create(const Callback& callback);

    LuaCallFunc() = default;
    // Releases the action's handlers also when it never reached a script (a clone made natively,
    // say), so no entry outlives the action under its address.
    ~LuaCallFunc() override;

    bool setScriptCallback(const Callback& callback);
    // With a callback: callback(this, target); without one: as CallFuncN.
    void execute() override;
    // A copy with the same callback and, when this action has a call-function handler (kind 2),
    // its own handler id for the same Lua function; without one the copy has none either.
    LuaCallFunc* clone() const override;

protected:
    Callback _callback;
};

// Scripts only see its type name.
class ScheduleHandlerDelegate : public Ref {
public:
    static ScheduleHandlerDelegate* create();
    ScheduleHandlerDelegate() = default;
    ~ScheduleHandlerDelegate() override = default;
    virtual void onScheduledTick(float dt) {}
};

}  // namespace cocos2d
