// Class events of every type metatable: lookup up the class chain, peer tables, property
// setters, operators, calls of class tables and the collection of Lua-owned objects.

#include <cstdio>

#include "host/tolua/loose_boxes.h"
#include "host/tolua/script_references.h"
#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"

using namespace tolua_detail;

namespace {

bool is_number_key(lua_State* L, int index) { return lua_isnumber(L, index) != 0; }

// The ".get" entry of a class or module table for the key at 2: a C function is called with no
// arguments, a table is the answer.
bool push_static_property(lua_State* L, int table) {
    if (!push_entry(L, table, ".get")) {
        return false;
    }
    if (lua_iscfunction(L, -1)) {
        lua_call(L, 0, 1);
        return true;
    }
    if (lua_istable(L, -1)) {
        return true;
    }
    lua_pop(L, 1);
    return false;
}

// Stores the value on top under the key below it in the peer table of the box at 1, creating the
// peer when the box has none. Pops key and value.
void store_in_peer(lua_State* L) {
    if (!push_peer(L, 1)) {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        set_peer(L, 1);
    }
    lua_insert(L, -3);
    lua_settable(L, -3);
    lua_pop(L, 1);
}

// Calls the function on top with the object at 1, the key at 2 and (for writes) the value at 3.
void call_with_object(lua_State* L, int extraArgs, int results) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    for (int i = 0; i < extraArgs; ++i) {
        lua_pushvalue(L, 3 + i);
    }
    lua_call(L, 2 + extraArgs, results);
}

// An array property read: a proxy {".self" = address} with the array table as metatable,
// cached in the object's peer under the key.
void push_array_proxy(lua_State* L) {
    const int arrayTable = lua_gettop(L);
    lua_newtable(L);
    lua_pushliteral(L, ".self");
    lua_pushlightuserdata(L, box_pointer(L, 1));
    lua_rawset(L, -3);
    lua_pushvalue(L, arrayTable);
    lua_setmetatable(L, -2);
    lua_replace(L, arrayTable);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, arrayTable);
    store_in_peer(L);
}

// Object read past the peer (box at 1, key at 2): the class chain.
int index_class_chain(lua_State* L) {
    const bool numberKey = is_number_key(L, 2);
    const bool found = walk_class_chain(L, 1, [&](int mt) {
        if (numberKey) {
            rawget_field(L, mt, ".geti");
            if (lua_isfunction(L, -1)) {
                lua_pushvalue(L, 1);
                lua_pushvalue(L, 2);
                lua_call(L, 2, 1);  // the function is called with (object, key) only
                return true;
            }
            lua_pop(L, 1);
            return false;
        }
        lua_pushvalue(L, 2);
        lua_rawget(L, mt);
        if (!lua_isnil(L, -1)) {
            return true;
        }
        lua_pop(L, 1);
        if (!push_entry(L, mt, ".get")) {
            return false;
        }
        if (lua_iscfunction(L, -1)) {
            call_with_object(L, 0, 1);
            return true;
        }
        if (lua_istable(L, -1)) {
            push_array_proxy(L);
            return true;
        }
        lua_pop(L, 1);
        return false;
    });
    if (!found) {
        lua_pushnil(L);
    }
    return 1;
}

// Object read (box at 1, key at 2): the peer first, then the class chain.
int index_object(lua_State* L) {
    if (push_peer(L, 1)) {
        lua_pushvalue(L, 2);
        lua_gettable(L, -2);
        if (!lua_isnil(L, -1)) {
            return 1;
        }
        lua_pop(L, 2);
    }
    return index_class_chain(L);
}

// Class table read (table at 1, key at 2): statics, constructors and class properties.
int class_table_lookup(lua_State* L) {
    const bool found = walk_class_chain(L, 1, [&](int mt) {
        lua_pushvalue(L, 2);
        lua_rawget(L, mt);
        if (!lua_isnil(L, -1)) {
            return true;
        }
        lua_pop(L, 1);
        return push_static_property(L, mt);
    });
    if (!found) {
        lua_pushnil(L);
    }
    return 1;
}

// Object write (box at 1, key at 2, value at 3).
int newindex_object(lua_State* L) {
    // Only a number goes to ".seti": a numeric text is written by name, as any other text.
    const bool numberKey = lua_type(L, 2) == LUA_TNUMBER;
    bool taken = false;
    walk_class_chain(L, 1, [&](int mt) {
        if (numberKey) {
            rawget_field(L, mt, ".seti");
            if (lua_isfunction(L, -1)) {
                call_with_object(L, 1, 0);
                taken = true;
            } else {
                lua_pop(L, 1);
            }
            return true;  // number keys consult the first metatable only
        }
        if (push_entry(L, mt, ".set")) {
            if (lua_iscfunction(L, -1)) {
                lua_pushvalue(L, 1);
                lua_pushvalue(L, 3);
                lua_call(L, 2, 0);
                taken = true;
                return true;
            }
            lua_pop(L, 1);
        }
        return false;
    });
    if (!taken) {
        lua_settop(L, 3);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        store_in_peer(L);
    }
    return 0;
}

// Before a script assignment replaces a class entry, the replaced value is saved in ".backup" of
// the metatable that held it (the first saved value is kept). The class metatable is at index.
void backup_before_assign(lua_State* L, int classMt) {
    lua_pushvalue(L, classMt);
    walk_up(L, [&](int mt) {
        if (push_entry(L, mt, ".backup")) {
            lua_pop(L, 1);
            return true;
        }
        lua_pushvalue(L, 2);
        lua_rawget(L, mt);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        rawget_field(L, mt, ".backup");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushliteral(L, ".backup");
            lua_pushvalue(L, -2);
            lua_rawset(L, mt);
        }
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 2);
        return true;
    });
}

// Class write (table at 1, key at 2, value at 3). A class table writes into its type metatable;
// a type metatable written to directly is its own target.
int newindex_class(lua_State* L) {
    int target = 1;
    rawget_field(L, 1, ".isclass");
    const bool isClass = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (isClass) {
        lua_getmetatable(L, 1);
        target = lua_gettop(L);
    }
    const int top = lua_gettop(L);
    if (lua_getmetatable(L, 1)) {
        if (push_entry(L, lua_gettop(L), ".set") && lua_iscfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            lua_call(L, 2, 0);
            return 0;
        }
        lua_settop(L, top);
    }
    backup_before_assign(L, target);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, target);
    return 0;
}

// Pushes the first function under key up the metatable chain of the value at 1.
bool push_chain_function(lua_State* L, const char* key) {
    return walk_class_chain(L, 1, [&](int mt) {
        rawget_field(L, mt, key);
        if (lua_isfunction(L, -1)) {
            return true;
        }
        lua_pop(L, 1);
        return false;
    });
}

int meta_operator(lua_State* L, const char* key) {
    if (lua_isuserdata(L, 1) && push_chain_function(L, key)) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 1);
        return 1;
    }
    tolua_raise_error(L, "Attempt to perform operation on an invalid operand", nullptr);
    return 0;
}

// The collector of the class whose metatable is at index (null when it has none), held by its
// ".collector" entry.
lua_CFunction collector_of(lua_State* L, int metatable) {
    rawget_field(L, metatable, ".collector");
    lua_CFunction collector = nullptr;
    if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1)) {
        collector = reinterpret_cast<lua_CFunction>(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return collector;
}

// The box at 1, whose object its collector destroyed, reads as null from then on and leaves the
// box cache: a box still reached after its collection (a script calling "__gc" itself, a
// finalizer keeping it) never leads to the freed object.
void detach_collected_box(lua_State* L, int metatable, void* object) {
    *static_cast<void**>(lua_touserdata(L, 1)) = nullptr;
    push_box_cache(L, metatable);
    rawget_pointer(L, -1, object);
    const bool cached = lua_rawequal(L, -1, 1);
    lua_pop(L, 1);
    if (cached) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace

int tolua_meta_index(lua_State* L) {
    switch (lua_type(L, 1)) {
        case LUA_TUSERDATA:
            return index_object(L);
        case LUA_TTABLE:
            return class_table_lookup(L);
        default:
            lua_pushnil(L);
            return 1;
    }
}

int tolua_meta_index_class_chain(lua_State* L) {
    return lua_type(L, 1) == LUA_TUSERDATA ? index_class_chain(L) : tolua_meta_index(L);
}

namespace {

int tolua_meta_newindex(lua_State* L) {
    switch (lua_type(L, 1)) {
        case LUA_TUSERDATA:
            return newindex_object(L);
        case LUA_TTABLE:
            return newindex_class(L);
        default:
            return 0;
    }
}

int tolua_meta_add(lua_State* L) { return meta_operator(L, ".add"); }
int tolua_meta_sub(lua_State* L) { return meta_operator(L, ".sub"); }
int tolua_meta_mul(lua_State* L) { return meta_operator(L, ".mul"); }
int tolua_meta_div(lua_State* L) { return meta_operator(L, ".div"); }
int tolua_meta_lt(lua_State* L) { return meta_operator(L, ".lt"); }
int tolua_meta_le(lua_State* L) { return meta_operator(L, ".le"); }

int tolua_meta_eq(lua_State* L) {
    if (lua_isuserdata(L, 1) && push_chain_function(L, ".eq")) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    return 1;
}

int tolua_meta_call(lua_State* L) {
    if (lua_istable(L, 1) && lua_getmetatable(L, 1)) {
        rawget_field(L, -1, ".call");
        if (lua_isfunction(L, -1)) {
            // ".call" gets the class metatable in place of the class table.
            const int nargs = lua_gettop(L) - 2;
            lua_insert(L, 1);
            lua_replace(L, 2);
            lua_call(L, nargs, 1);
            return 1;
        }
    }
    tolua_raise_error(L, "Attempt to call a non-callable object.", nullptr);
    return 0;
}

// Module read (module at 1, key at 2): the module's own ".get" entry for the key.
int tolua_module_meta_index(lua_State* L) {
    if (!push_static_property(L, 1)) {
        lua_pushnil(L);
    }
    return 1;
}

// Module write (module at 1, key at 2, value at 3): the module's own ".set" entry, else the
// previous metatable's "__newindex" and a raw store.
int tolua_module_meta_newindex(lua_State* L) {
    if (push_entry(L, 1, ".set") && lua_iscfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    lua_settop(L, 3);
    if (lua_getmetatable(L, 1) && lua_getmetatable(L, -1)) {
        rawget_field(L, -1, "__newindex");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 3);
            lua_call(L, 3, 0);
        }
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

void set_event(lua_State* L, const char* name, lua_CFunction fn) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, fn);
    lua_rawset(L, -3);
}

}  // namespace

namespace {

// The class events in the order the list below keeps them; "__index" and "__gc" are the runtime's
// registry entries of those names, the others plain functions.
struct ClassEvent {
    const char* name;
    lua_CFunction function;
    const char* registryEntry;
};
constexpr ClassEvent kEvents[] = {
    {"__index", nullptr, kIndexEvent},  {"__newindex", tolua_meta_newindex, nullptr},
    {"__add", tolua_meta_add, nullptr}, {"__sub", tolua_meta_sub, nullptr},
    {"__mul", tolua_meta_mul, nullptr}, {"__div", tolua_meta_div, nullptr},
    {"__lt", tolua_meta_lt, nullptr},   {"__le", tolua_meta_le, nullptr},
    {"__eq", tolua_meta_eq, nullptr},   {"__call", tolua_meta_call, nullptr},
    {"__gc", nullptr, kGcEvent},
};
constexpr int kEventCount = static_cast<int>(sizeof(kEvents) / sizeof(kEvents[0]));

// Makes the state's class events: the table "tolua_class_events" of the registry (name ->
// function) and the list every metatable copies them from (kClassEventList), which is pushed.
void make_class_events(lua_State* L) {
    lua_createtable(L, 0, kEventCount);
    lua_createtable(L, 2 * kEventCount, 0);
    for (int i = 0; i < kEventCount; ++i) {
        lua_pushstring(L, kEvents[i].name);
        lua_rawseti(L, -2, 2 * i + 1);
        if (kEvents[i].function) {
            lua_pushcfunction(L, kEvents[i].function);
        } else {
            push_registry(L, kEvents[i].registryEntry);
        }
        lua_rawseti(L, -2, 2 * i + 2);
        lua_rawgeti(L, -1, 2 * i + 1);
        lua_rawgeti(L, -2, 2 * i + 2);
        lua_rawset(L, -4);
    }
    lua_insert(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kClassEvents);
    lua_pushlightuserdata(L, const_cast<char*>(kClassEventList));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

// Copied by position from the list: no walk of a table, no name looked up.
void tolua_install_class_events(lua_State* L) {
    const int metatable = lua_gettop(L);
    rawget_pointer(L, LUA_REGISTRYINDEX, const_cast<char*>(kClassEventList));
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        make_class_events(L);
    }
    for (int i = 1; i <= 2 * kEventCount; i += 2) {
        lua_rawgeti(L, -1, i);
        lua_rawgeti(L, -2, i + 1);
        lua_rawset(L, metatable);
    }
    lua_pop(L, 1);
}

void tolua_install_module_events(lua_State* L) {
    set_event(L, "__index", tolua_module_meta_index);
    set_event(L, "__newindex", tolua_module_meta_newindex);
}

int tolua_has_module_events(lua_State* L) {
    if (!lua_getmetatable(L, -1)) {
        return 0;
    }
    rawget_field(L, -1, "__index");
    const bool has = lua_tocfunction(L, -1) == tolua_module_meta_index;
    lua_pop(L, 2);
    return has;
}

namespace {

// A box awaiting its finalizer is no longer in its type's box cache (the collector clears it from
// that weak table first), so an object destroyed in that window cannot detach it; a new object
// made at the same address then has a box of its own in the cache. The old box's finalizer must
// leave the new object alone: its owned reference, and its record as a node held loosely.
bool is_stale_box(lua_State* L, int box, int boxMt, void* object) {
    push_type_cache(L, boxMt);
    bool stale = false;
    if (lua_istable(L, -1)) {
        rawget_pointer(L, -1, object);
        stale = lua_isuserdata(L, -1) && !lua_rawequal(L, -1, box);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return stale;
}

}  // namespace

int tolua_gc_event(lua_State* L) {
    void* object = box_pointer(L, 1);
    if (!object) return 0;
    if (lua_getmetatable(L, 1)) {
        const bool stale = is_stale_box(L, 1, lua_gettop(L), object);
        lua_pop(L, 1);
        if (stale) return 0;
    }
    if (tolua_collect_loose_box(L, object)) {
        return 0;
    }
    const int gc = lua_upvalueindex(1);
    const int super = lua_upvalueindex(2);
    rawget_pointer(L, gc, object);
    if (lua_isnil(L, -1) || !lua_getmetatable(L, 1)) {
        return 0;
    }
    const int ownerMt = lua_gettop(L) - 1;
    const int boxMt = lua_gettop(L);
    if (tolua_metatable_is_a(L, boxMt, ownerMt, super)) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, gc);
        // An engine object gives back the box's reference; any other object goes to its collector.
        if (!tolua_script_collect(L, object)) {
            const lua_CFunction collector = collector_of(L, boxMt);
            lua_pushcfunction(L, collector ? collector : tolua_free_collector);
            lua_pushvalue(L, 1);
            lua_call(L, 1, 0);
            if (collector) {  // the address is free for another object
                push_runtime_table(L, kLuaMade);
                lua_pushlightuserdata(L, object);
                lua_pushnil(L);
                lua_rawset(L, -3);
                lua_pop(L, 1);
                detach_collected_box(L, boxMt, object);
            }
        }
    }
    return 0;
}

namespace {

// A ".collector" entry called by hand: the box goes through the "__gc" event, which destroys only
// an object Lua owns under that box's class, once.
int collector_entry(lua_State* L) {
    lua_settop(L, 1);
    push_registry(L, kGcEvent);
    lua_insert(L, 1);
    lua_call(L, 1, 0);
    return 0;
}

}  // namespace

void tolua_push_collector_entry(lua_State* L, lua_CFunction collector) {
    lua_pushlightuserdata(L, reinterpret_cast<void*>(collector));
    lua_pushcclosure(L, collector_entry, 1);
}

int tolua_free_collector(lua_State* L) {
    // Without its collector a type's destructor is unknown: the object is left alive rather than
    // released with the wrong deallocator.
    void* object = box_pointer(L, 1);
    lua_getmetatable(L, 1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    std::fprintf(stderr, "[LUA ERROR] no collector for Lua-owned '%s' at %p; object not freed\n",
                 lua_isstring(L, -1) ? lua_tostring(L, -1) : "?", object);
    lua_pop(L, 1);
    return 0;
}
