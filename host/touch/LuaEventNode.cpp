/*
 * Turns engine touch callbacks into calls of the script function "EventDispatcher" of "cc.Node".
 * Each capturing or targeting callback forwards to dispatchTouchToLua (one touch) or
 * dispatchTouchesToLua (a list). These check the kind, then hand deliver a builder for the event
 * table. deliver pushes the function, the node's existing box and a phase code, calls it with the
 * table, and puts the stack back at its depth. Capturing began and moved pass the script's answer
 * on to the touch manager. The remaining members walk the parent chain, register with the touch
 * manager when touch is switched on or off, and keep a detached node as the manager's key.
 */
#include "host/touch/LuaEventNode.h"

#include <cstdio>
#include <new>

#include <lua.hpp>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/Touch.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/LuaVariant.h"
#include "host/stack/LuaStack.h"
#include "host/touch/LuaNodeManager.h"
#include "host/touch/LuaTouchEventManager.h"

namespace cocos2d {

namespace {

// Indexed by the event kind, kBegan (0) to kRemoved (5); each caller checks the range before a
// kind reaches event_head.
const char* const kEventNames[] = {"began", "moved", "ended", "cancelled", "added", "removed"};

// Pushes the function under "EventDispatcher" of "cc.Node", the node's existing Lua object and
// the phase code (3 capturing, 2 targeting). False, with nothing left pushed, when the node has
// no Lua object: objects are looked up here, never created.
bool push_node_touch_listener(lua_State* L, Node* node, int phase) {
    // A _luaID of 0 means the node was never pushed to scripts, so it has no box to hand over.
    if (!node || node->_luaID == 0) return false;
    const int base = lua_gettop(L);
    lua_pushstring(L, "cc.Node");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_settop(L, base);
        return false;
    }
    lua_pushstring(L, "EventDispatcher");
    lua_rawget(L, -2);
    // Stack here: base+1 the type table, base+2 its "EventDispatcher" value, then the box cache.
    // The cache is sought on the type table first, then under the registry's "tolua_ubox".
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -3);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (!lua_istable(L, -1)) {
        lua_settop(L, base);
        return false;
    }
    // The cache is keyed by the node's address as light userdata; a nil here means scripts hold no
    // box for it.
    lua_pushlightuserdata(L, static_cast<void*>(node));
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_settop(L, base);
        return false;
    }
    // The phase is mapped to a code, e.g. kCapturing (0) gives 3 and kTargeting (1) gives 2.
    lua_pushinteger(L, phase == LuaEventNode::kCapturing ? 3 : 2);
    lua_remove(L, -3);        // the cache
    lua_remove(L, base + 1);  // the metatable: function, object, phase code remain
    return true;
}

// Calls the pushed "EventDispatcher" with the event table; true when it answered true (or 1).
bool invoke_node_touch_listener(LuaStack* stack, const LuaVariantMap& event) {
    stack->pushVariantMap(event);
    // The three arguments are the box, the phase code and the event table just pushed; any answer
    // other than 1 counts as a refusal.
    return stack->callPushedFunction(3) == 1;
}

// Converts the current and previous view locations to GL coordinates and writes them as float
// fields x, y, prevX and prevY. A single-touch event gets them at its top level; each point of a
// list gets them in its own map.
void put_location(LuaVariantMap& map, Touch* touch) {
    Director* director = Director::getInstance();
    const Vec2 now = director->convertToGL(touch->getLocationInView());
    const Vec2 before = director->convertToGL(touch->getPreviousLocationInView());
    map["x"] = LuaVariant::fromFloat(now.x);
    map["y"] = LuaVariant::fromFloat(now.y);
    map["prevX"] = LuaVariant::fromFloat(before.x);
    map["prevY"] = LuaVariant::fromFloat(before.y);
}

// For example, kind kMoved (1), mode kOneTouch and phase kTargeting give {name="moved", mode=1,
// phase="targeting"}.
LuaVariantMap event_head(int kind, int mode, int phase) {
    LuaVariantMap event;
    event["name"] = LuaVariant::fromCString(kEventNames[kind]);
    event["mode"] = LuaVariant::fromInt(mode);
    event["phase"] =
        LuaVariant::fromCString(phase == LuaEventNode::kCapturing ? "capturing" : "targeting");
    return event;
}

// Runs one delivery: the listener is pushed, the event built and the call made, and the Lua
// stack is back at its depth afterwards (a delivery may run inside a binding).
template <class BuildEvent>
int deliver(Node* node, int phase, BuildEvent build) {
    LuaStack* stack = LuaEngine::getInstance()->stack();
    // Without a stack nothing is delivered and the answer is 0, the same as a refusal.
    if (!stack) return 0;
    lua_State* L = stack->state();
    const int base = lua_gettop(L);
    // No settop is needed on this early return, because push_node_touch_listener restores the
    // stack itself when it fails.
    if (!push_node_touch_listener(L, node, phase)) return 0;
    // build runs only once the listener has been found, so no event table is made for a node
    // without a box.
    const bool accepted = invoke_node_touch_listener(stack, build());
    lua_settop(L, base);
    return accepted ? 1 : 0;
}

}  // namespace

// A failed allocation returns null. Otherwise the new event node is autoreleased, so it lives only
// as long as something retains it, such as LuaNodeManager's list.
LuaEventNode* LuaEventNode::create(Node* node) {
    auto* eventNode = new (std::nothrow) LuaEventNode(node);
    if (eventNode) eventNode->autorelease();
    return eventNode;
}

// The search starts at the parent, not the node itself, and passes create false, so it never makes
// event nodes for ancestors.
LuaEventNode* LuaEventNode::findAncestorEventNode() {
    if (!_node) return nullptr;
    LuaNodeManager* nodes = LuaNodeManager::getInstance();
    if (!nodes) return nullptr;
    for (Node* ancestor = _node->getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (LuaEventNode* found = nodes->getEventNode(ancestor, false)) return found;
    }
    return nullptr;
}

// A detached event node counts as invisible, and so does any node with an invisible ancestor.
bool LuaEventNode::isVisibleUpToRoot() {
    if (!_node) return false;
    for (Node* node = _node; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool LuaEventNode::isNodeRunning() { return _node && _node->isRunning(); }

void LuaEventNode::attachToTouchManager() {
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstance())
        manager->registerEventNode(this);
}

void LuaEventNode::detachFromTouchManager() {
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstance())
        manager->unregisterEventNode(this);
}

void LuaEventNode::setTouchEnabled(bool enabled) {
    // The early return keeps the manager from being asked to register a node twice, or to
    // unregister one it does not hold.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        attachToTouchManager();
    } else {
        detachFromTouchManager();
    }
}

// A registered node stays registered: the manager reads the mode when a sequence begins. (Taking
// it out and in again would end the manager when it is the only node, and the sequence under
// way with it.)
void LuaEventNode::setTouchMode(int mode) { _touchMode = mode; }

void LuaEventNode::detachNode() {
    // The old pointer is kept so that getOwnerOrDetachedNode still yields the key the manager
    // filed this event node under.
    _detachedNode = _node;
    _node = nullptr;
}

// ---- capturing

bool LuaEventNode::capturingTouchBegan(Touch* touch, void*) {
    // Only capturing began and moved report the script's answer; the other capturing callbacks
    // drop it.
    return dispatchTouchToLua(kBegan, touch, kCapturing) != 0;
}
bool LuaEventNode::capturingTouchMoved(Touch* touch, void*) {
    return dispatchTouchToLua(kMoved, touch, kCapturing) != 0;
}
void LuaEventNode::capturingTouchEnded(Touch* touch, void*) {
    dispatchTouchToLua(kEnded, touch, kCapturing);
}
void LuaEventNode::capturingTouchCancelled(Touch* touch, void*) {
    dispatchTouchToLua(kCancelled, touch, kCapturing);
}

void LuaEventNode::capturingTouchesBegan(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kBegan, touches, kCapturing);
}
void LuaEventNode::capturingTouchesMoved(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kMoved, touches, kCapturing);
}
void LuaEventNode::capturingTouchesEnded(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kEnded, touches, kCapturing);
}
void LuaEventNode::capturingTouchesCancelled(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kCancelled, touches, kCapturing);
}
void LuaEventNode::capturingTouchesAdded(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kAdded, touches, kCapturing);
}
void LuaEventNode::capturingTouchesRemoved(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kRemoved, touches, kCapturing);
}

// ---- targeting

bool LuaEventNode::targetingTouchBegan(Touch* touch, void*) {
    dispatchTouchToLua(kBegan, touch, kTargeting);
    return true;
}
void LuaEventNode::targetingTouchMoved(Touch* touch, void*) {
    dispatchTouchToLua(kMoved, touch, kTargeting);
}
void LuaEventNode::targetingTouchEnded(Touch* touch, void*) {
    dispatchTouchToLua(kEnded, touch, kTargeting);
}
void LuaEventNode::targetingTouchCancelled(Touch* touch, void*) {
    dispatchTouchToLua(kCancelled, touch, kTargeting);
}

void LuaEventNode::targetingTouchesBegan(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kBegan, touches, kTargeting);
}
void LuaEventNode::targetingTouchesMoved(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kMoved, touches, kTargeting);
}
void LuaEventNode::targetingTouchesEnded(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kEnded, touches, kTargeting);
}
void LuaEventNode::targetingTouchesCancelled(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kCancelled, touches, kTargeting);
}
void LuaEventNode::targetingTouchesAdded(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kAdded, touches, kTargeting);
}
void LuaEventNode::targetingTouchesRemoved(const std::vector<Touch*>& touches, void*) {
    dispatchTouchesToLua(kRemoved, touches, kTargeting);
}

// ---- delivery to the scripts

int LuaEventNode::dispatchTouchesToLua(int kind, const std::vector<Touch*>& touches, int phase) {
    // A list of touches accepts all six kinds (0 to 5), while a single touch accepts only 0 to 3.
    // An out-of-range kind returns 0 before any lookup or indexing.
    if (kind < kBegan || kind > kRemoved) return 0;
    return deliver(_node, phase, [&] {
        LuaVariantMap event = event_head(kind, kAllTouches, phase);
        LuaVariantMap points;
        for (Touch* touch : touches) {
            if (!touch) continue;
            // Sixteen bytes hold any int in decimal, including its sign and the terminator.
            char id[16];
            // Points are keyed by the id as text, e.g. touch id 7 gives points["7"] = {id="7", x,
            // y, prevX, prevY}. A repeated id overwrites the earlier point. An empty list still
            // delivers an event with empty points.
            std::snprintf(id, sizeof id, "%d", touch->getID());
            LuaVariantMap point;
            point["id"] = LuaVariant::fromCString(id);
            put_location(point, touch);
            points[id] = LuaVariant::fromMap(point);
        }
        event["points"] = LuaVariant::fromMap(points);
        return event;
    });
}

int LuaEventNode::dispatchTouchToLua(int kind, Touch* touch, int phase) {
    if (kind < kBegan || kind > kCancelled || !touch) return 0;
    return deliver(_node, phase, [&] {
        LuaVariantMap event = event_head(kind, kOneTouch, phase);
        put_location(event, touch);
        return event;
    });
}

}  // namespace cocos2d
