/*
 * Sends a failed assertion's message to the script engine, or logs it when no engine takes it,
 * then writes the condition to stderr and aborts.
 */
#include "base/ccMacros.h"

#include <cstdio>
#include <cstdlib>

#include "base/Log.h"
#include "base/ScriptSupport.h"

namespace cocos2d {

void assertFailed(const char* condition, const char* message) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine || !engine->reportAssert(message)) {
        log("Assert failed: %s", message);
    }
    std::fprintf(stderr, "Assertion failed: %s\n", condition);
    std::abort();
}

}  // namespace cocos2d
