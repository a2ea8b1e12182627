#include "host/tolua/box_slots.h"

namespace tolua_detail {

namespace {

// Object address -> slot number, and the array of released slots (each holding false).
inline constexpr char kBoxSlots[] = "toluafix_box_slots";
inline constexpr char kFreeBoxSlots[] = "toluafix_free_box_slots";
// A userdata holding the serial of the state's install, finalized when the state closes.
inline constexpr char kBoxSlotsCloser[] = "toluafix_box_slots_closer";

unsigned int g_lastBoxSlotSerial = 0;

// Pushes the object's slot number (nil when it has none) and the slot table beneath it; answers
// false, with nothing pushed, when the state has no slot tables.
bool push_slot_of(lua_State* L, void* object) {
    push_runtime_table(L, kBoxSlots);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    rawget_pointer(L, -1, object);
    return true;
}

// The object's slot; 0 when it has none or the state has no slot tables.
int slot_of(lua_State* L, void* object) {
    if (!push_slot_of(L, object)) {
        return 0;
    }
    const int slot = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return slot;
}

void empty_slot(lua_State* L, int slot) {
    lua_pushboolean(L, 0);
    lua_rawseti(L, LUA_REGISTRYINDEX, slot);
}

int take_free_slot(lua_State* L) {
    push_runtime_table(L, kFreeBoxSlots);
    const int count = static_cast<int>(lua_objlen(L, -1));
    int slot = 0;
    if (count > 0) {
        lua_rawgeti(L, -1, count);
        slot = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_rawseti(L, -2, count);
    } else {
        lua_pushboolean(L, 0);
        slot = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_pop(L, 1);
    return slot;
}

// Hands every slot in the table on top back to the registry (the values are the slots when
// values is set, else the keys).
void unref_slots(lua_State* L, bool values) {
    if (!lua_istable(L, -1)) {
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        const int slot = static_cast<int>(lua_tointeger(L, values ? -1 : -2));
        lua_pop(L, 1);
        if (slot > 0) {
            luaL_unref(L, LUA_REGISTRYINDEX, slot);
        }
    }
}

// A closed state gives slots no more: a later state at the same address must not read its slot
// numbers from the objects before it installs tables of its own. A closer replaced by a new
// install of the same state leaves the newer serial in place.
int forget_closed_state(lua_State* L) {
    const auto* serial = static_cast<const unsigned int*>(lua_touserdata(L, 1));
    if (serial && *serial == box_slot_state.serial) {
        box_slot_state = {};
    }
    return 0;
}

}  // namespace

void box_slots_install(lua_State* L) {
    push_runtime_table(L, kBoxSlots);
    unref_slots(L, true);
    push_runtime_table(L, kFreeBoxSlots);
    unref_slots(L, true);
    lua_pop(L, 2);
    lua_newtable(L);
    set_runtime_entry(L, kBoxSlots);
    lua_newtable(L);
    set_runtime_entry(L, kFreeBoxSlots);
    box_slot_state = {L, ++g_lastBoxSlotSerial};
    *static_cast<unsigned int*>(lua_newuserdata(L, sizeof(unsigned int))) = box_slot_state.serial;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, forget_closed_state);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    set_runtime_entry(L, kBoxSlotsCloser);
}

void box_slot_assign(lua_State* L, cocos2d::Ref* object) {
    if (L != box_slot_state.L || lua_type(L, -1) != LUA_TUSERDATA) {
        return;
    }
    const int box = lua_gettop(L);
    rawget_pointer(L, LUA_REGISTRYINDEX, object);
    const bool rooted = lua_rawequal(L, -1, box);
    lua_pop(L, 1);
    if (!rooted || !push_slot_of(L, object)) {
        return;
    }
    int slot = static_cast<int>(lua_tointeger(L, -1));
    if (slot == 0) {
        slot = take_free_slot(L);
        lua_pushlightuserdata(L, object);
        lua_pushinteger(L, slot);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
    lua_pushvalue(L, box);
    lua_rawseti(L, LUA_REGISTRYINDEX, slot);
    object->_luaBoxSlot = slot;
    object->_luaBoxState = box_slot_state.serial;
}

void box_note_class_type(lua_State* L, const cocos2d::Ref* object) {
    auto* box = lua_type(L, -1) == LUA_TUSERDATA && lua_objlen(L, -1) == sizeof(Box)
                    ? static_cast<Box*>(lua_touserdata(L, -1))
                    : nullptr;
    if (!box || box->object != object) {
        return;
    }
    const char* row = lua_registered_type(typeid(*object));
    const bool classType = row && box->type && (box->type == row || same_text(box->type, row));
    box->rowsGeneration = classType ? lua_type_by_rtti_name.generation() : 0;
}

void box_slot_clear(lua_State* L, void* object) {
    if (const int slot = slot_of(L, object)) {
        empty_slot(L, slot);
    }
}

void box_slot_release(lua_State* L, void* object) {
    const int slot = slot_of(L, object);
    if (slot == 0) {
        return;
    }
    empty_slot(L, slot);
    push_runtime_table(L, kBoxSlots);
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    push_runtime_table(L, kFreeBoxSlots);
    lua_pushinteger(L, slot);
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 2);
}

}  // namespace tolua_detail
