/*
 * Implements reference counting: objects are numbered and counted as alive when made, deleted when
 * the last reference goes, and reported to the script engine when destroyed if they ever reached a
 * script.
 */
#include "base/Ref.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"

namespace cocos2d {

namespace {
unsigned int g_lastObjectId = 0;
std::atomic<std::size_t> g_liveObjects{0};
}  // namespace

Ref::Ref() : _ID(++g_lastObjectId) { ++g_liveObjects; }

std::size_t Ref::getLiveObjectCount() { return g_liveObjects.load(); }

Ref::~Ref() {
    --g_liveObjects;
    // An object that reached a script tells the installed script engine, so its box detaches.
    if (_luaID != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            engine->forgetScriptObject(this);
        }
    }
}

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    // Releasing with no reference left aborts with the object's id rather than deleting it twice.
    if (_referenceCount == 0) {
        std::fprintf(stderr, "Ref::release() - reference count of object %u is already 0\n", _ID);
        std::abort();
    }
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    // The count is not changed here; the object only joins the current pool.
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace cocos2d
