#pragma once

// Registry slots of rooted engine-object boxes. A repeated push of an engine object is the
// hottest path of the script boundary; with the box's slot kept on the object itself, it is one
// integer read of the registry instead of a light userdata key and a hashed lookup.
//
// Slots belong to the runtime alone: they come from its own free list (new ones from the
// registry's), so a slot holds either the rooted box of the object it was given to or false,
// never another value. A slot holds the box only while the box is rooted (every root removal
// clears it) and goes back to the free list when the engine forgets the object. The object's
// copy of its slot is trusted only in the state that gave it, named by a serial that every
// install of the identity tables renews: a stale copy finds false or another object's box, which
// the push checks against the object's address.

#include <lua.hpp>

#include "base/Ref.h"
#include "host/tolua/tolua_internal.h"

namespace tolua_detail {

// The state whose identity tables were installed last, the only one that gives slots, until it
// closes.
struct BoxSlotState {
    lua_State* L = nullptr;
    unsigned int serial = 0;
};
inline BoxSlotState box_slot_state;

// Sets up the slot tables of a state (releasing the slots of an earlier install of the same
// state) and makes it the state that gives slots until it closes.
void box_slots_install(lua_State* L);

// Pushes the box in the object's slot and answers it when it holds the object; otherwise answers
// null with nothing pushed.
inline const Box* push_slotted_box(lua_State* L, const cocos2d::Ref* object) {
    if (object->_luaBoxSlot == 0 || L != box_slot_state.L ||
        object->_luaBoxState != box_slot_state.serial) {
        return nullptr;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, object->_luaBoxSlot);
    // The slot holds one of the runtime's boxes or false: no length or type check is needed.
    const auto* box = static_cast<const Box*>(lua_touserdata(L, -1));
    if (box && box->object == object) {
        return box;
    }
    lua_pop(L, 1);
    return nullptr;
}

// True when the box's type is the registered type of the object's class under the current rows.
inline bool box_has_class_type(const Box* box) {
    return box->rowsGeneration != 0 && box->rowsGeneration == lua_type_by_rtti_name.generation();
}

// Gives the box on top, when it is the object's rooted box, a slot (the object's own slot when it
// has one) and notes the slot on the object. Nothing for an unrooted box or another state.
void box_slot_assign(lua_State* L, cocos2d::Ref* object);
// Notes in the box on top, when it is the object's box typed as the registered type of the
// object's class, the generation of the rows that say so.
void box_note_class_type(lua_State* L, const cocos2d::Ref* object);
// Empties the slot of an object whose box leaves the root (nothing when it has none).
void box_slot_clear(lua_State* L, void* object);
// Returns the slot of a forgotten object to the free list.
void box_slot_release(lua_State* L, void* object);

}  // namespace tolua_detail
