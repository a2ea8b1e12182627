/*
 * Moves a node's box between the root and two loose tables, both keyed by the node's Ref address.
 * tolua_loosen_root records the box and the node pointer and takes the box out of the root.
 * tolua_tighten_root puts a recorded box back into the root. The box's collector calls
 * tolua_collect_loose_box, which drops both records and then hands the node to the action manager.
 */
#include "host/tolua/loose_boxes.h"

#include "2d/ActionManager.h"
#include "2d/Node.h"
#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"

using namespace tolua_detail;

namespace {

// The address that keys the node's box: boxes of engine objects hold their Ref address.
void* key_of(cocos2d::Node* node) { return static_cast<cocos2d::Ref*>(node); }

// The value is an absolute stack index, with 0 meaning remove; callers pass lua_gettop values
// because pushing the table would shift relative ones.
void set_entry(lua_State* L, const char* table, void* object, int value) {
    push_runtime_table(L, table);
    lua_pushlightuserdata(L, object);
    if (value == 0) {
        lua_pushnil(L);
    } else {
        lua_pushvalue(L, value);
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace

void tolua_loosen_root(lua_State* L, cocos2d::Node* node) {
    if (!L || !node) return;
    void* object = key_of(node);
    const int top = lua_gettop(L);
    push_runtime_table(L, kValueRoot);
    rawget_pointer(L, -1, object);
    if (lua_isuserdata(L, -1)) {  // a box owned by scripts, or none, stays as it is
        const int box = lua_gettop(L);
        lua_pushlightuserdata(L, node);
        set_entry(L, kLooseNodes, object, lua_gettop(L));
        set_entry(L, kLooseBoxes, object, box);
        tolua_root_remove(L, object);
    }
    lua_settop(L, top);
}

void tolua_tighten_root(lua_State* L, cocos2d::Node* node) {
    if (!L || !node) return;
    void* object = key_of(node);
    const int top = lua_gettop(L);
    push_runtime_table(L, kLooseBoxes);
    rawget_pointer(L, -1, object);
    if (lua_isuserdata(L, -1)) tolua_root_add(L, object);  // takes the box
    lua_settop(L, top);
    // Both records are dropped whether or not a box was found to root again.
    tolua_forget_loose_box(L, object);
}

bool tolua_collect_loose_box(lua_State* L, void* object) {
    push_runtime_table(L, kLooseNodes);
    rawget_pointer(L, -1, object);
    auto* node = static_cast<cocos2d::Node*>(lua_touserdata(L, -1));
    // The records are dropped before the action manager gets the node, so a node that goes at once
    // leaves no stale entries.
    lua_pop(L, 2);
    if (!node) return false;
    tolua_forget_loose_box(L, object);
    cocos2d::ActionManager::releaseIfHeldOnlyByActions(node);
    return true;
}

void tolua_forget_loose_box(lua_State* L, void* object) {
    set_entry(L, kLooseNodes, object, 0);
    set_entry(L, kLooseBoxes, object, 0);
}
