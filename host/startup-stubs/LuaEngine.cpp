// First version of the script engine: creation, the stack and the forwarders. The event
// dispatch and the handler registry come with the full engine, which replaces this file.

#include "host/engine/LuaEngine.h"

#include <new>

#include "host/stack/LuaStack.h"

namespace cocos2d {

namespace {
LuaEngine* g_engine = nullptr;
}

LuaEngine* LuaEngine::getInstance() {
    if (!g_engine) {
        g_engine = new (std::nothrow) LuaEngine();
        if (g_engine) {
            g_engine->init();
        }
    }
    return g_engine;
}

LuaEngine::~LuaEngine() {
    if (_stack) {
        _stack->release();
    }
    if (g_engine == this) {
        g_engine = nullptr;
    }
}

bool LuaEngine::init() {
    _stack = LuaStack::create();
    if (_stack) {
        _stack->retain();
    }
    return _stack != nullptr;
}

void LuaEngine::forgetScriptObject(Ref* object) {
    _stack->forgetScriptObject(object);
}

void LuaEngine::releaseHandler(int handler) {
    _stack->releaseHandler(handler);
}

namespace {

// The stack's answer, with the Lua stack cleared afterwards.
template <class Call>
auto answer_and_clear(LuaStack* stack, Call call) {
    const auto answer = call();
    stack->clearStack();
    return answer;
}

}  // namespace

int LuaEngine::copyHandler(int handler) {
    return answer_and_clear(_stack, [&] { return _stack->copyHandler(handler); });
}

int LuaEngine::runString(const char* code) {
    return answer_and_clear(_stack, [&] { return _stack->runString(code); });
}

int LuaEngine::runScriptFile(const char* path) {
    return answer_and_clear(_stack, [&] { return _stack->runScriptFile(path); });
}

int LuaEngine::runGlobalFunction(const char* name) {
    return answer_and_clear(_stack, [&] { return _stack->runGlobalFunction(name); });
}

bool LuaEngine::reportAssert(const char* message) {
    return answer_and_clear(_stack, [&] { return _stack->reportAssert(message); });
}

void LuaEngine::appendPackagePath(const char* path) {
    _stack->appendPackagePath(path);
}

void LuaEngine::insertPackageLoader(lua_CFunction loader) {
    _stack->insertPackageLoader(loader);
}

int LuaEngine::reloadModule(const char* moduleName) {
    return _stack->reloadModule(moduleName);
}

}  // namespace cocos2d
