#include "host/tolua/box_slots.h"

namespace tolua_detail {

namespace {

// Object address -> slot number, and the array of released slots (each holding false).
inline constexpr char kBoxSlots[] = "toluafix_box_slots";
inline constexpr char kFreeBoxSlots[] = "toluafix_free_box_slots";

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

void box_slot_clear(lua_State* L, void* object) {
    if (!push_slot_of(L, object)) {
        return;
    }
    const int slot = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    if (slot > 0) {
        lua_pushboolean(L, 0);
        lua_rawseti(L, LUA_REGISTRYINDEX, slot);
    }
}

void box_slot_release(lua_State* L, void* object) {
    if (!push_slot_of(L, object)) {
        return;
    }
    const int slot = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (slot > 0) {
        lua_pushboolean(L, 0);
        lua_rawseti(L, LUA_REGISTRYINDEX, slot);
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
        push_runtime_table(L, kFreeBoxSlots);
        lua_pushinteger(L, slot);
        lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace tolua_detail
