/*
 * Keeps, for each native object, a list of (kind, handler id) pairs and a count of holds, and
 * releases or holds handlers through the Lua engine as those lists change. Registering replaces an
 * entry of the same kind, releasing the old id first. Removing one kind or the whole object
 * releases every id it drops. Holds nest per object: only the first hold and the last release
 * touch the handlers, and a handler registered while its object is held is held at once.
 */
#include "host/engine/ScriptHandlerMgr.h"

#include "host/engine/LuaEngine.h"

#include <algorithm>
#include <climits>
#include <new>

namespace cocos2d {

namespace {
// This is made on the first getInstance with nothrow new, so getInstance answers null if that
// allocation fails.
ScriptHandlerMgr* s_registry = nullptr;

void releaseHandler(int handler) { LuaEngine::getInstance()->releaseHandler(handler); }

void holdHandler(int handler, bool hold) { LuaEngine::getInstance()->holdHandler(handler, hold); }

bool hasKind(const ScriptHandlerMgr::VecHandlerPairs& pairs, int kind) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [kind](const ScriptHandlerMgr::HandlerPair& p) { return p.first == kind; });
}

// Custom kinds start above every fixed kind and above the object's own kinds, so a new one never
// shadows or replaces another entry of the object. When the object has the highest int as a kind
// (a script may register any number), the lowest custom kind it leaves free is taken instead.
int nextCustomKind(const ScriptHandlerMgr::VecHandlerPairs& pairs) {
    // Example: kinds {0, 10003} give highest 10003 and the new kind 10004; with kinds {10000,
    // 10001, INT_MAX} the fallback scan returns 10002.
    int highest = ScriptHandlerKind::HANDLER_CUSTOM_FIRST - 1;
    for (const ScriptHandlerMgr::HandlerPair& pair : pairs) highest = std::max(highest, pair.first);
    if (highest < INT_MAX) return highest + 1;
    int kind = ScriptHandlerKind::HANDLER_CUSTOM_FIRST;
    while (hasKind(pairs, kind)) ++kind;
    return kind;
}
}  // namespace

ScriptHandlerMgr* ScriptHandlerMgr::getInstance() {
    if (!s_registry) s_registry = new (std::nothrow) ScriptHandlerMgr();
    return s_registry;
}

void ScriptHandlerMgr::destroyInstance() {
    delete s_registry;
    s_registry = nullptr;
}

ScriptHandlerMgr::~ScriptHandlerMgr() = default;

void ScriptHandlerMgr::registerScriptHandler(void* object, int handler, int kind) {
    if (!object) return;
    // Dropping any old entry of this kind first keeps this path to at most one entry per kind, and
    // the old id is released before the new one is stored.
    unregisterScriptHandler(object, kind);
    _mapObjectHandlers[object].emplace_back(kind, handler);
    if (_heldObjects.count(object)) holdHandler(handler, true);
}

int ScriptHandlerMgr::registerCustomScriptHandler(void* object, int handler) {
    if (!object) return 0;
    VecHandlerPairs& pairs = _mapObjectHandlers[object];
    const int kind = nextCustomKind(pairs);
    pairs.emplace_back(kind, handler);
    if (_heldObjects.count(object)) holdHandler(handler, true);
    return kind;
}

// 0 stands for no handler, both for an unknown object and for a kind the object lacks.
int ScriptHandlerMgr::findScriptHandler(void* object, int kind) const {
    if (!object) return 0;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return 0;
    for (const HandlerPair& pair : found->second)
        if (pair.first == kind) return pair.second;
    return 0;
}

bool ScriptHandlerMgr::dispatchCommonEvent(void* object, int kind, const char* name) const {
    const int handler = findScriptHandler(object, kind);
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (handler == 0 || !engine) return false;
    // The payload lives on this frame only, so the engine has to use it before dispatchEngineEvent
    // returns; the dispatch result is not looked at.
    CommonEventPayload payload(handler, name);
    ScriptEventPacket packet{kCommonEvent, &payload};
    engine->dispatchEngineEvent(&packet);
    return true;
}

void ScriptHandlerMgr::unregisterScriptHandler(void* object, int kind) {
    if (!object) return;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return;
    VecHandlerPairs& pairs = found->second;
    auto entry = std::find_if(pairs.begin(), pairs.end(),
                              [kind](const HandlerPair& p) { return p.first == kind; });
    if (entry == pairs.end()) return;
    int handler = entry->second;
    pairs.erase(entry);
    releaseHandler(handler);
}

void ScriptHandlerMgr::removeObjectAllHandlers(void* object) {
    if (!object) return;
    _heldObjects.erase(object);  // held with no handler yet: a later object there starts unheld
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return;
    // The entry leaves the map before any id is released, so a release that reaches back into the
    // registry finds no stale list.
    VecHandlerPairs pairs = std::move(found->second);
    _mapObjectHandlers.erase(found);
    for (const HandlerPair& pair : pairs) releaseHandler(pair.second);
}

void ScriptHandlerMgr::holdObjectHandlers(void* object) {
    // Example: two holds raise the count to 2 and hold the handlers once; the first release brings
    // it to 1 and changes nothing, the second erases it and gives the handlers back.
    if (object && _heldObjects[object]++ == 0) holdHandlers(object, true);
}

void ScriptHandlerMgr::releaseObjectHandlers(void* object) {
    auto held = _heldObjects.find(object);
    if (held == _heldObjects.end() || --held->second > 0) return;
    _heldObjects.erase(held);
    holdHandlers(object, false);
}

void ScriptHandlerMgr::holdHandlers(void* object, bool hold) const {
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return;
    for (const HandlerPair& pair : found->second) holdHandler(pair.second, hold);
}

}  // namespace cocos2d
