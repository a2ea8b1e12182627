#include "host/tolua/toluafix.h"

#include <climits>
#include <cstdio>

#include "base/Ref.h"
#include "host/tolua/box_slots.h"
#include "host/tolua/loose_boxes.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/script_references.h"
#include "host/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {

constexpr const char* kPtrMapping = "toluafix_refid_ptr_mapping";
constexpr const char* kTypeMapping = "toluafix_refid_type_mapping";
constexpr const char* kFunctionMapping = "toluafix_refid_function_mapping";
// Handler id -> function, weak: the functions tied to a box, kept alive by the box's anchor.
constexpr const char* kBoxFunctionMapping = "toluafix_refid_box_function_mapping";
// Handler id -> the anchor that holds its function, weak: a forgotten handler leaves its anchor at
// once, so a box that lives on keeps no function unregistered from it.
constexpr const char* kBoxAnchorMapping = "toluafix_refid_box_anchor_mapping";

int g_lastHandlerId = 0;
// Set once the counter has gone round its range: ids from then on skip those still in use.
bool g_handlerIdsWrapped = false;

// Pushes t[id] of the registry table name.
void push_row(lua_State* L, const char* table, int id) {
    push_registry(L, table);
    lua_pushinteger(L, id);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Sets t[id] of the registry table name to the value on top (popped).
void set_row(lua_State* L, const char* table, int id) {
    push_registry(L, table);
    lua_pushinteger(L, id);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// True when t[id] of the registry table name holds a value.
bool row_taken(lua_State* L, const char* table, int id) {
    push_row(L, table, id);
    const bool taken = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return taken;
}

// The next id after id, round the whole int range, never 0.
int id_after(int id) {
    const int next = static_cast<int>(static_cast<unsigned int>(id) + 1u);
    return next != 0 ? next : 1;
}

// The script id of an object's first push: its object id. Object ids wrap round in a long
// session, so that id may be 0 or still stand for another object scripts hold; the next id free
// is taken then, so that forgetting one object never detaches another's box.
int free_script_id(lua_State* L, int objectId, void* object) {
    int id = objectId != 0 ? objectId : 1;
    for (;;) {
        push_row(L, kPtrMapping, id);
        const void* holder = lua_touserdata(L, -1);
        lua_pop(L, 1);
        if (!holder || holder == object) return id;
        id = id_after(id);
    }
}

// A new handler id, always positive. After the last int the counter starts again from 1, passing
// over every id that still holds a function, so that a new handler never takes the place of one
// in use.
int next_handler_id(lua_State* L) {
    for (;;) {
        if (g_lastHandlerId == INT_MAX || g_lastHandlerId < 0) {
            g_handlerIdsWrapped = true;
            g_lastHandlerId = 0;
        }
        ++g_lastHandlerId;
        if (!g_handlerIdsWrapped || (!row_taken(L, kFunctionMapping, g_lastHandlerId) &&
                                     !row_taken(L, kBoxFunctionMapping, g_lastHandlerId)))
            return g_lastHandlerId;
    }
}

}  // namespace

void toluafix_set_last_handler_id(int handler) { g_lastHandlerId = handler; }

void toluafix_install_tables(lua_State* L) {
    for (const char* name : {kPtrMapping, kTypeMapping, kFunctionMapping}) {
        lua_newtable(L);
        lua_setfield(L, LUA_REGISTRYINDEX, name);
    }
    new_weak_table(L, "v");
    lua_setfield(L, LUA_REGISTRYINDEX, kBoxFunctionMapping);
    new_weak_table(L, "v");
    lua_setfield(L, LUA_REGISTRYINDEX, kBoxAnchorMapping);
    box_slots_install(L);
}

int toluafix_push_ref_object(lua_State* L, int objectId, int* luaId, void* object,
                             const char* type) {
    if (!object || !luaId) {
        lua_pushnil(L);
        return -1;
    }
    auto* ref = static_cast<cocos2d::Ref*>(object);
    // The hot path: the object is rooted with its box typed as it should be.
    const Box* slotted = *luaId != 0 ? push_slotted_box(L, ref) : nullptr;
    if (slotted && box_has_class_type(slotted)) {
        return 0;
    }
    const char* luaType = lua_registered_type_of(ref, type);
    if (slotted) {
        if (luaType && slotted->type &&
            (slotted->type == luaType || same_text(slotted->type, luaType))) {
            return 0;
        }
        lua_pop(L, 1);
    }
    if (!luaType) {
        lua_pushnil(L);
        return -1;
    }
    if (*luaId != 0 && push_rooted_box(L, object, luaType)) {
        box_slot_assign(L, ref);
        box_note_class_type(L, ref);
        return 0;
    }
    if (*luaId == 0) {
        const int id = free_script_id(L, objectId, object);
        *luaId = id;
        lua_pushlightuserdata(L, object);
        set_row(L, kPtrMapping, id);
        lua_pushstring(L, luaType);
        set_row(L, kTypeMapping, id);
    }
    tolua_push_object_impl(L, object, luaType, 1);
    box_slot_assign(L, ref);
    box_note_class_type(L, ref);
    return 0;
}

int toluafix_forget_object(lua_State* L, int luaId) {
    if (luaId == 0) {
        return -1;
    }
    const int top = lua_gettop(L);
    push_row(L, kPtrMapping, luaId);
    void* object = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (!object) {
        return -2;
    }
    lua_pushnil(L);
    set_row(L, kPtrMapping, luaId);
    tolua_script_forget(L, object);  // a later object at this address starts with no records
    tolua_forget_loose_box(L, object);

    push_row(L, kTypeMapping, luaId);
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_settop(L, top);
        std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", luaId,
                    object);
        return -1;
    }
    push_type_metatable(L, lua_tostring(L, -1));
    lua_pushnil(L);
    set_row(L, kTypeMapping, luaId);

    // The box cache of the type's tree, else the registry's.
    if (lua_istable(L, -1)) {
        push_box_cache(L, -1);
    } else {
        push_runtime_table(L, kUbox);
    }
    const int cache = lua_gettop(L);
    tolua_root_remove(L, object);
    box_slot_release(L, object);

    rawget_pointer(L, cache, object);
    if (!lua_isuserdata(L, -1)) {
        lua_settop(L, top);
        return -3;
    }
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    set_peer(L, -2, false);
    *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, cache);
    lua_settop(L, top);
    return 0;
}

int toluafix_store_function(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) {
        return 0;
    }
    index = absolute(L, index);
    const int handler = next_handler_id(L);
    lua_pushvalue(L, index);
    set_row(L, kFunctionMapping, handler);
    return handler;
}

void toluafix_push_function(lua_State* L, int handler) {
    push_row(L, kFunctionMapping, handler);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        push_row(L, kBoxFunctionMapping, handler);
    }
}

void toluafix_forget_function(lua_State* L, int handler) {
    lua_pushnil(L);
    set_row(L, kFunctionMapping, handler);
    lua_pushnil(L);
    set_row(L, kBoxFunctionMapping, handler);
    push_row(L, kBoxAnchorMapping, handler);
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, handler);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    set_row(L, kBoxAnchorMapping, handler);
}

void toluafix_tie_function(lua_State* L, int handler, int box) {
    box = absolute(L, box);
    if (handler <= 0 || !is_box(L, box)) return;
    const int top = lua_gettop(L);
    push_row(L, kFunctionMapping, handler);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    const int function = lua_gettop(L);
    push_handler_anchor(L, box);
    const int anchor = lua_gettop(L);
    // Ids forgotten since (a replaced handler) leave the anchor.
    push_registry(L, kBoxFunctionMapping);
    const int tied = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, anchor) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, tied);
        const bool forgotten = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (forgotten) {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, anchor);  // clearing a field during the walk is allowed
        }
    }
    lua_pushinteger(L, handler);
    lua_pushvalue(L, function);
    lua_rawset(L, anchor);
    lua_pushvalue(L, anchor);
    set_row(L, kBoxAnchorMapping, handler);
    lua_pushvalue(L, function);
    set_row(L, kBoxFunctionMapping, handler);
    lua_pushnil(L);
    set_row(L, kFunctionMapping, handler);
    lua_settop(L, top);
}

void toluafix_hold_function(lua_State* L, int handler, bool hold) {
    if (handler <= 0) return;
    push_row(L, kBoxFunctionMapping, handler);
    if (lua_isnil(L, -1)) {  // not tied to a box (or gone with it): nothing to hold
        lua_pop(L, 1);
        return;
    }
    if (!hold) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    set_row(L, kFunctionMapping, handler);
}

int toluafix_arg_table(lua_State* L, int index, int def) { return tolua_arg_index(L, index, def); }

int toluafix_check_table(lua_State* L, int index, int optional, tolua_failure* err) {
    return tolua_check_table(L, index, optional, err);
}

int toluafix_check_function(lua_State* L, int index, const char* type, int optional,
                            tolua_failure* err) {
    if (!is_absent(L, index) && lua_isfunction(L, index)) {
        return 1;
    }
    if (err) {
        *err = {index, 0, "[not function]"};
    }
    return 0;
}

void toluafix_print_stack(lua_State* L, const char* label) {
    const int top = lua_gettop(L);
    std::printf("Total [%d] in lua stack: %s\n", top, label ? label : "");
    for (int i = -1; i >= -top; --i) {
        const int type = lua_type(L, i);
        switch (type) {
            case LUA_TBOOLEAN:
                std::printf("  [%02d] boolean %s\n", i, lua_toboolean(L, i) ? "true" : "false");
                break;
            case LUA_TNUMBER:
                std::printf("  [%02d] number %g\n", i, lua_tonumber(L, i));
                break;
            case LUA_TSTRING:
                std::printf("  [%02d] string %s\n", i, lua_tostring(L, i));
                break;
            default:
                std::printf("  [%02d] %s\n", i, lua_typename(L, type));
                break;
        }
    }
    std::printf("\n");
}
