#pragma once

#include <lua.hpp>

#include "base/ScriptSupport.h"

namespace cocos2d {

class LuaStack;

// The Lua script engine: the one the engine core talks to; owns the one LuaStack.
class LuaEngine : public ScriptEngineProtocol {
public:
    static LuaEngine* getInstance();
    ~LuaEngine() override;

    LuaStack* stack() const { return _stack; }

    int scriptKind() override { return kScriptTypeLua; }
    void forgetScriptObject(Ref* object) override;
    void releaseHandler(int handler) override;
    int copyHandler(int handler) override;
    int runString(const char* code) override;
    int runScriptFile(const char* path) override;
    int runGlobalFunction(const char* name) override;
    bool reportAssert(const char* message) override;

    virtual void appendPackagePath(const char* path);
    virtual void insertPackageLoader(lua_CFunction loader);
    virtual int reloadModule(const char* moduleName);

protected:
    LuaEngine() = default;
    bool init();

    LuaStack* _stack = nullptr;
};

}  // namespace cocos2d
