#pragma once
// The script engine the engine core talks to: it owns the one LuaStack, routes engine events to
// the Lua functions registered for an object and handler kind, and forwards script running.
#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"

#include <string>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace cocos2d {

class LuaStack;

class LuaEngine : public ScriptEngineProtocol {
public:
    // The one engine; the first call creates it together with its stack and Lua state.
    static LuaEngine* getInstance();

    ~LuaEngine() override;

    LuaStack* stack() const { return _stack; }
    lua_State* state() const;

    int scriptKind() override { return kScriptTypeLua; }
    // Detaches the object's box and releases all of its handlers.
    void forgetScriptObject(Ref* object) override;
    void forgetPlainObject(void* object, const char* rootType) override;
    void nodeHeldOnlyByActions(Node* node) override;
    void nodeHeldAgain(Node* node) override;
    void releaseHandler(int handler) override;
    // Holds a handler tied to its object's box, or gives it back (toluafix_hold_function).
    void holdHandler(int handler, bool hold);
    // A new handler id for the same Lua function; -1 when the id holds no function.
    int copyHandler(int handler) override;
    int runString(const char* code) override;
    int runScriptFile(const char* path) override;
    int runGlobalFunction(const char* name) override;
    int dispatchEngineEvent(ScriptEventPacket* packet) override;
    bool reportAssert(const char* message) override;
    bool forwardConfig(int type, const std::string& text) override;
    int runNotificationHandler(__NotificationCenter* center, const char* name) override;
    int runScheduleHandler(int handler, float elapsed, Ref* unused) override;
    int runHandlerWithEvent(int handler, const char* eventName, Ref* source,
                            const char* sourceClassName) override;
    int dispatchHandlerQuery(int kind, ScriptTargetPayload* payload, int numResults,
                             const std::function<void(lua_State*, int)>& collector) override;
    int dispatchHandlerEvent(int kind, ScriptTargetPayload* payload) override;

    void appendPackagePath(const char* path);
    void insertPackageLoader(lua_CFunction loader);
    int reloadModule(const char* moduleName);

private:
    LuaEngine() = default;
    bool init();

    // Every dispatcher ends here: the handler runs in protected mode and the Lua stack is back at
    // the depth it had on entry, so a dispatch from inside a binding keeps the binding's values.
    template <class PushArguments>
    int invoke(int handler, PushArguments pushArguments);

    int dispatchNodeEvent(ScriptTargetPayload* payload);
    int dispatchMenuItemEvent(ScriptTargetPayload* payload);
    int dispatchCallFuncEvent(ScriptTargetPayload* payload);
    int dispatchScheduleEvent(ScheduleTickPayload* payload);
    int dispatchTouchEvent(TouchPhasePayload* payload);
    int dispatchTouchesEvent(MultiTouchPhasePayload* payload);
    int dispatchKeypadEvent(KeypadPayload* payload);
    int dispatchAccelerometerEvent(ScriptTargetPayload* payload);
    int dispatchControlEvent(ScriptTargetPayload* payload);
    int dispatchCommonEvent(CommonEventPayload* payload);

    int dispatchTableViewEvent(int kind, ScriptTargetPayload* payload);
    int dispatchAssetsManagerEvent(int kind, ScriptTargetPayload* payload);
    int dispatchArmatureEvent(ScriptTargetPayload* payload);
    int dispatchListenerEvent(int kind, ScriptTargetPayload* payload);

    LuaStack* _stack = nullptr;
};

}  // namespace cocos2d
