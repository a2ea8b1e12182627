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

int LuaEngine::copyHandler(int handler) {
    const int copy = _stack->copyHandler(handler);
    _stack->clearStack();
    return copy;
}

int LuaEngine::runString(const char* code) {
    const int answer = _stack->runString(code);
    _stack->clearStack();
    return answer;
}

int LuaEngine::runScriptFile(const char* path) {
    const int answer = _stack->runScriptFile(path);
    _stack->clearStack();
    return answer;
}

int LuaEngine::runGlobalFunction(const char* name) {
    const int answer = _stack->runGlobalFunction(name);
    _stack->clearStack();
    return answer;
}

bool LuaEngine::reportAssert(const char* message) {
    const bool answer = _stack->reportAssert(message);
    _stack->clearStack();
    return answer;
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
