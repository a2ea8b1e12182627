#pragma once

// Boxes of nodes that nothing but their own paused actions holds. Such a node has no parent, is
// not running and has no other reference: only a script that still reaches its box can give it a
// use again. Its box leaves the root, so it lives while scripts reach it; collected, it hands the
// node back to the action manager, which ends the node's actions and so the node. A node held
// again (given a parent, run as a scene) has its box rooted again, its identity unchanged.

#include <lua.hpp>

namespace cocos2d {
class Node;
}

// The node is held only by its actions: its rooted box, when it has one, becomes collectable.
void tolua_loosen_root(lua_State* L, cocos2d::Node* node);
// The node is held again: its box, when still alive, is rooted again.
void tolua_tighten_root(lua_State* L, cocos2d::Node* node);
// For the collector of a box of the engine object at this address: true when it was a loose
// node's box, which is then handed back (the node may go at once).
bool tolua_collect_loose_box(lua_State* L, void* object);
// Drops the records of a destroyed object.
void tolua_forget_loose_box(lua_State* L, void* object);
