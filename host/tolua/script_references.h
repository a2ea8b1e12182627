#pragma once

// References that scripts hold on engine objects.
//
// A script gives back only what scripts took: their own retains, and the creation reference
// that a binding handed to the object's box (tolua_push_box_owned_object). The count of each
// object lives in the registry table "tolua_script_refs" (engine object address -> count) and
// goes with the object's identity rows when the engine destroys it. A box that owns a reference
// is never rooted, so scripts dropping it lets it be collected, and its collection gives the
// reference back: the object then lives on only through the engine's own references.

#include <lua.hpp>

namespace cocos2d {
class Ref;
}

// Takes one reference on behalf of scripts.
void tolua_script_retain(lua_State* L, cocos2d::Ref* object);
// Gives back one reference that scripts hold; false, with nothing done, when they hold none.
bool tolua_script_release(lua_State* L, cocos2d::Ref* object);
// Hands one reference that scripts hold to the current autorelease pool; false, with nothing
// done, when they hold none.
bool tolua_script_autorelease(lua_State* L, cocos2d::Ref* object);
// The number of references scripts hold on the object.
int tolua_script_references(lua_State* L, const cocos2d::Ref* object);

// Pushes an engine object with its identity; its box takes and owns one reference (once: a box
// that already owns one takes no second). Null pushes nil.
void tolua_push_box_owned_object(lua_State* L, cocos2d::Ref* object, const char* type);

// The engine object in the box at index; null for a dead box and for any value that holds no
// engine object (boxes of plain values, light userdata, tables).
cocos2d::Ref* tolua_engine_object(lua_State* L, int index);

// For the runtime itself. The collection of a box that owns its object: gives back the box's
// reference when the object is an engine object (true), else answers false and does nothing.
bool tolua_script_collect(lua_State* L, void* object);
// Drops every ownership and reference record of a destroyed object.
void tolua_script_forget(lua_State* L, void* object);
// A retain without its release holds its object while the state lives, not past it. Taken just
// before the state closes: the key of its references.
const void* tolua_script_references_key(lua_State* L);
// Called once the state of the key has closed (its finalizers, closing steps and collectors run):
// gives back every reference that scripts still held.
void tolua_script_give_back(const void* key);
