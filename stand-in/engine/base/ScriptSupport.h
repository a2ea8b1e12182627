#pragma once

#include <functional>
#include <string>

struct lua_State;

namespace cocos2d {

class Node;
class Ref;
class __NotificationCenter;

// Kinds of the event records the engine hands to the script engine.
enum ScriptEventKind {
    kNodeEvent = 0,
    kMenuClickedEvent,
    kCallFuncEvent,
    kScheduleEvent,
    kTouchEvent,
    kTouchesEvent,
    kKeypadEvent,
    kAccelerometerEvent,
    kControlEvent,
    kCommonEvent,
};

// One event for the script engine: its kind and a kind-specific payload. Lives on the caller's
// stack.
struct ScriptEventPacket {
    int kind;
    void* payload;
};

// Payload of several event kinds: the object the handler is filed under and the kind's data.
struct ScriptTargetPayload {
    void* target;
    void* value;
};

enum ScriptKind { kScriptTypeNone = 0, kScriptTypeLua = 1 };

// The engine's interface to a script engine. Defaults do nothing and answer 0, so the engine core
// can call every entry whether or not a script engine serves it.
class ScriptEngineProtocol {
public:
    ScriptEngineProtocol() = default;
    ScriptEngineProtocol(const ScriptEngineProtocol&) = delete;
    ScriptEngineProtocol& operator=(const ScriptEngineProtocol&) = delete;
    virtual ~ScriptEngineProtocol() = default;

    virtual int scriptKind() { return kScriptTypeNone; }
    // Called by Ref's destructor for an object that reached the scripts.
    virtual void forgetScriptObject(Ref* object) {}
    // A plain engine object (no Ref) is gone: boxes of it under the type tree of rootType detach.
    virtual void forgetPlainObject(void* object, const char* rootType) {}
    // The node is held by nothing but its own paused actions (no parent, not running, no other
    // reference): the scripts' hold on it alone decides whether it lives on. Once the scripts
    // can no longer reach it, they hand it to ActionManager::releaseIfHeldOnlyByActions.
    virtual void nodeHeldOnlyByActions(Node* node) {}
    // The node such a call named is held again (a parent, a run): scripts keep it as before.
    virtual void nodeHeldAgain(Node* node) {}
    virtual void releaseHandler(int handler) {}
    virtual int copyHandler(int handler) { return -1; }
    virtual int runString(const char* code) { return 0; }
    virtual int runScriptFile(const char* path) { return 0; }
    virtual int runGlobalFunction(const char* name) { return 0; }
    virtual int dispatchEngineEvent(ScriptEventPacket* packet) { return 0; }
    virtual bool reportAssert(const char* message) { return false; }
    virtual void setCalledFromScript(bool called) { _calledFromScript = called; }
    virtual bool isCalledFromScript() { return _calledFromScript; }
    virtual bool forwardConfig(int type, const std::string& text) { return false; }
    virtual int runNotificationHandler(__NotificationCenter* center, const char* name) { return 0; }
    virtual int runScheduleHandler(int handler, float elapsed, Ref* unused) { return 0; }
    virtual int runHandlerWithEvent(int handler, const char* eventName, Ref* source,
                                    const char* sourceClassName) {
        return 0;
    }
    virtual int dispatchHandlerQuery(int kind, ScriptTargetPayload* payload, int numResults,
                                     const std::function<void(lua_State*, int)>& collector) {
        return 0;
    }
    virtual int dispatchHandlerEvent(int kind, ScriptTargetPayload* payload) { return 0; }

private:
    bool _calledFromScript = false;
};

// Holds the installed script engine; it owns it and deletes it when replaced or removed.
class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();
    ScriptEngineProtocol* _scriptEngine = nullptr;
};

}  // namespace cocos2d
