// Registration: the runtime's registry tables, type metatables, modules, classes and entries.

#include <cstring>

#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/tolua_script_table.h"

using namespace tolua_detail;

namespace {

// Copies every entry of the table at from into the table at to.
void copy_entries(lua_State* L, int from, int to) {
    lua_pushnil(L);
    while (lua_next(L, from)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, to);
    }
}

// The number of levels of the metatable chain above the table at index (the table itself
// included, at most 32, whatever a script made of the chain): the room a type's set of base types
// is made with, which holds each base's name and its read-only twin's. Only a size hint.
int chain_length(lua_State* L, int index) {
    constexpr int kLongest = 32;
    const int top = lua_gettop(L);
    int length = 0;
    lua_pushvalue(L, index);
    while (length < kLongest && lua_istable(L, -1)) {
        ++length;
        if (!lua_getmetatable(L, -1)) break;
    }
    lua_settop(L, top);
    return length;
}

// Pushes the table of sets put off (nil once sets are built at declaration).
void push_pending(lua_State* L) { push_runtime_table(L, kSuperPending); }

// True when the type whose metatable is at mt (absolute) has a set of base types, built or put
// off.
bool has_base_set(lua_State* L, int super, int mt) {
    lua_pushvalue(L, mt);
    lua_rawget(L, super);
    bool has = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!has) {
        push_pending(L);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, mt);
            lua_rawget(L, -2);
            has = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return has;
}

// Records base (the name at that absolute index) for the type whose metatable is at mt (absolute;
// nothing is done unless it is a table): its set in "tolua_super" (at super) gets base and every
// entry of the set of base's metatable, at baseMt (nil when base is not declared). A missing set is
// made with room for all of them and room more, so that it does not grow step by step; a set that
// exists grows as needed.
void map_super(lua_State* L, int super, int mt, int base, int baseMt, int room = 0) {
    if (!lua_istable(L, mt)) return;
    const int top = lua_gettop(L);
    // A set that exists, or was put off, changes: every set put off first copies its base's as
    // it is now.
    if (has_base_set(L, super, mt)) build_base_sets(L, false);
    if (lua_istable(L, baseMt)) {
        push_base_set(L, baseMt, super);
    } else {
        lua_pushnil(L);
    }
    const int baseSet = lua_gettop(L);
    const bool baseHasSet = lua_istable(L, baseSet);
    lua_pushvalue(L, mt);
    lua_rawget(L, super);
    int set = lua_gettop(L);
    if (!lua_istable(L, set)) {
        lua_createtable(L, 0, room + 1 + (baseHasSet ? 2 * chain_length(L, baseMt) : 0));
        set = lua_gettop(L);
        lua_pushvalue(L, mt);
        lua_pushvalue(L, set);
        lua_rawset(L, super);
    }
    lua_pushvalue(L, base);
    lua_pushboolean(L, 1);
    lua_rawset(L, set);
    if (baseHasSet) copy_entries(L, baseSet, set);
    lua_settop(L, top);
}

// map_super by the names of the type and its base.
void map_super(lua_State* L, const char* type, const char* base) {
    const int top = lua_gettop(L);
    push_runtime_table(L, kSuper);
    push_type_metatable(L, type);
    lua_pushstring(L, base);
    push_type_metatable(L, base);
    map_super(L, top + 1, top + 2, top + 3, top + 4);
    lua_settop(L, top);
}

// Links the type whose metatable is at mt (absolute; nothing is done unless it is a table) to its
// base: the base's metatable, at baseMt, becomes the metatable of mt (nil there, when nothing
// declared the base, leaves the type unlinked); with baseMt 0 (no base named) the metatable mt
// already has stays, else the common class's. The type takes its base's box cache (all types of
// one tree share one cache), under both its keys (the name "tolua_ubox" at uboxName, absolute).
void map_inheritance(lua_State* L, int mt, int baseMt, int uboxName) {
    if (!lua_istable(L, mt)) return;
    const int top = lua_gettop(L);
    if (baseMt) {
        lua_pushvalue(L, baseMt);
    } else if (!lua_getmetatable(L, mt)) {
        luaL_getmetatable(L, kCommonClass);
    }
    baseMt = lua_gettop(L);

    if (lua_istable(L, baseMt)) {
        push_type_cache(L, baseMt);
    } else {
        lua_pushnil(L);
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        push_type_cache(L, mt);  // keep the cache a redeclared type already has
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            new_weak_table(L, "v");
        }
    }
    set_runtime_entry(L, kUbox, mt, uboxName);

    lua_pushvalue(L, baseMt);
    lua_setmetatable(L, mt);
    lua_settop(L, top);
}

// Sets the collector of the type whose metatable is at mt (absolute), when it is a table.
void set_collector(lua_State* L, int mt, lua_CFunction collector) {
    if (!lua_istable(L, mt)) return;
    lua_pushliteral(L, ".collector");
    tolua_push_collector_entry(L, collector);
    lua_rawset(L, mt);
}

// Pushes current[".get"] (or ".set"), creating it when missing.
void push_accessor_table(lua_State* L, const char* key) {
    rawget_field(L, -1, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
}

// The room a type's set of base types is made with for the bases its class declaration adds:
// seven levels of bases, each with its read-only twin. A deeper type's set grows.
constexpr int kBaseRoom = 14;

// The room "tolua_super" is made with: one entry for each type metatable the start-up registers
// (about 900), which it would otherwise reach by doubling.
constexpr int kSuperRoom = 1024;

// Sets of base types put off. A declaration that makes a type and its class in the usual order
// (the type, then its class under a base whose set is complete) records in "tolua_super_pending"
// how each of the two sets is built, instead of building them:
//   true   a type whose class is not declared yet: {twin};
//   false  a class without a base: {twin};
//   a base's metatable: {twin (not for a twin), the base's name} and the base's set;
//   a name (a base without a set, or not declared): {twin (not for a twin), that name}.
// push_base_set builds a set from its recipe on first use, exactly as the declaration would have
// built it then: the recipes copy only complete sets, and a set that exists is changed only after
// every set put off is built (map_super). Anything else (a class declared again, a base added)
// builds its sets at once.

// Pushes, for a set put off, what it copies: the base's metatable (at baseMt) when that has a
// complete set, else the base's name (at base); answers false, with nothing pushed, when the set
// cannot be put off (the base's set is not complete, or its metatable names another type).
bool push_recipe(lua_State* L, int super, int pending, int base, int baseMt) {
    if (!lua_istable(L, baseMt)) {
        lua_pushvalue(L, base);
        return true;
    }
    lua_pushvalue(L, baseMt);  // the name its metatable is registered under
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool named = lua_rawequal(L, -1, base);
    lua_pop(L, 1);
    if (!named) return false;
    lua_pushvalue(L, baseMt);
    lua_rawget(L, super);
    const bool built = lua_istable(L, -1);
    lua_pop(L, 1);
    if (built) {
        lua_pushvalue(L, baseMt);
        return true;
    }
    lua_pushvalue(L, baseMt);
    lua_rawget(L, pending);
    const int kind = lua_type(L, -1);
    const bool incomplete = kind == LUA_TBOOLEAN && lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (incomplete) return false;
    lua_pushvalue(L, kind == LUA_TNIL ? base : baseMt);  // without a set nothing is copied
    return true;
}

// Builds the set of the type whose metatable is at mt from its recipe (at recipe) and pushes it:
// the steps its declaration put off, in their order.
void build_base_set(lua_State* L, int super, int pending, int mt, int recipe) {
    luaL_checkstack(L, 8, "base types");
    const int top = lua_gettop(L);
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX);
    std::size_t length = 0;
    const char* name = lua_tolstring(L, top + 1, &length);
    constexpr char kConst[] = "const ";
    const bool twin =
        name && length >= sizeof(kConst) - 1 && std::memcmp(name, kConst, sizeof(kConst) - 1) == 0;
    if (lua_istable(L, recipe)) {
        push_base_set(L, recipe, super);
    } else {
        lua_pushnil(L);
    }
    const int baseSet = top + 2;
    const bool baseHasSet = lua_istable(L, baseSet);
    if (twin) {
        lua_createtable(L, 0, 1 + (baseHasSet ? 2 * chain_length(L, recipe) : 0));
    } else {
        lua_createtable(L, 0, kBaseRoom + 1);
    }
    const int set = top + 3;
    if (!twin && name) {
        const ConstName constType = const_name(name);
        lua_pushlstring(L, constType.text, constType.size);
        lua_pushboolean(L, 1);
        lua_rawset(L, set);
    }
    if (lua_istable(L, recipe)) {
        lua_pushvalue(L, recipe);
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushboolean(L, 1);
        lua_rawset(L, set);
    } else if (lua_type(L, recipe) == LUA_TSTRING) {
        lua_pushvalue(L, recipe);
        lua_pushboolean(L, 1);
        lua_rawset(L, set);
    }
    if (baseHasSet) copy_entries(L, baseSet, set);
    lua_pushvalue(L, mt);
    lua_pushvalue(L, set);
    lua_rawset(L, super);
    lua_pushvalue(L, mt);
    lua_pushnil(L);
    lua_rawset(L, pending);
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
}

// Puts off the two sets of a class just declared (its type made by this or an earlier
// declaration, its twin without a set; fresh: both made by this declaration), when its base
// allows; answers whether it did.
bool defer_base_sets(lua_State* L, int super, int mt, int constMt, int base, int constBase,
                     int baseMt, int constBaseMt, bool fresh) {
    const int top = lua_gettop(L);
    push_pending(L);
    const int pending = top + 1;
    bool deferred = false;
    if (lua_istable(L, pending) && lua_istable(L, mt) && lua_istable(L, constMt)) {
        if (!fresh) {
            lua_pushvalue(L, mt);
            lua_rawget(L, pending);
            fresh = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1) &&
                    !has_base_set(L, super, constMt);
            lua_pop(L, 1);
        }
        if (fresh) {
            if (!baseMt) {
                lua_pushvalue(L, mt);
                lua_pushboolean(L, 0);
                lua_rawset(L, pending);
                deferred = true;
            } else if (push_recipe(L, super, pending, base, baseMt)) {
                if (push_recipe(L, super, pending, constBase, constBaseMt)) {
                    lua_pushvalue(L, constMt);
                    lua_insert(L, -2);
                    lua_rawset(L, pending);
                    lua_pushvalue(L, mt);
                    lua_insert(L, -2);
                    lua_rawset(L, pending);
                    deferred = true;
                }
            }
        }
    }
    lua_settop(L, top);
    return deferred;
}

int const_array_error(lua_State* L) {
    return luaL_error(L, "value of const array cannot be changed");
}

// Pushes a new metatable for the type named by the string at index name (absolute), registered
// as luaL_newmetatable's table, with room for the class events and the entries the registration
// is about to add.
void new_metatable(lua_State* L, int name, int entries) {
    lua_createtable(L, 0, 16 + entries);
    lua_pushvalue(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -1);
    lua_pushvalue(L, name);
    lua_rawset(L, LUA_REGISTRYINDEX);
    tolua_install_class_events(L);
}

// Read-only twins put off. A type declared new while sets of base types are put off owes its twin
// (push_type_owing_twin), and keeps owing it when its class is declared in the usual order, under
// a base whose twin is made or owed (declare_class_owing_twin): the twin's metatable, with its
// link, box cache, collector and set of base types, is made on its first use exactly as the
// declarations would have made it then. The first use is a lookup by the twin's name
// (push_type_metatable: pushes of const objects, casts, declarations), a change of a set of base
// types, or a script that reaches the registry or "tolua_super" (build_base_sets). Nothing else
// reaches a twin: no table links to it and its type's checks need only its name.

bool is_twin_name(const char* name, std::size_t length) {
    constexpr char kConst[] = "const ";
    return length >= sizeof(kConst) - 1 && std::memcmp(name, kConst, sizeof(kConst) - 1) == 0;
}

void make_owed_twin(lua_State* L, int owed, int mt);
bool push_type_owing_twin(lua_State* L, int name, int entries);

// Makes the twin named by the string at index name (absolute) when its type owes it; answers
// whether it did.
bool settle_twin_named(lua_State* L, int name) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, name, &length);
    if (!text || !is_twin_name(text, length)) return false;
    const int top = lua_gettop(L);
    push_runtime_table(L, kTwinsOwed);
    bool made = false;
    if (lua_istable(L, top + 1)) {
        lua_pushlstring(L, text + 6, length - 6);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_istable(L, top + 2)) {
            lua_pushvalue(L, top + 2);
            lua_rawget(L, top + 1);
            made = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (made) make_owed_twin(L, top + 1, top + 2);
        }
    }
    lua_settop(L, top);
    return made;
}

// Pushes the metatable of the type named by the string at index name (absolute), made when
// missing (see new_metatable; a twin its type owes is made as its declaration would have);
// answers whether it was made by new_metatable. A metatable named as a twin but made apart from
// its type ends the putting off of twins, so that a declaration of that type finds it.
bool push_metatable(lua_State* L, int name, int entries, bool twin = false) {
    lua_pushvalue(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1)) return false;
    lua_pop(L, 1);
    if (settle_twin_named(L, name)) {
        lua_pushvalue(L, name);
        lua_rawget(L, LUA_REGISTRYINDEX);
        return false;
    }
    if (!twin) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, name, &length);
        if (text && is_twin_name(text, length)) build_base_sets(L, true);
    }
    new_metatable(L, name, entries);
    return true;
}

// Pushes the metatable registered under the name at index name (absolute), nil when none is.
void push_registered_metatable(lua_State* L, int name) {
    lua_pushvalue(L, name);
    lua_gettable(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1) && settle_twin_named(L, name)) {
        lua_pop(L, 1);
        lua_pushvalue(L, name);
        lua_gettable(L, LUA_REGISTRYINDEX);
    }
}

// Makes the twin of the type whose metatable is at mt (absolute), which owes it (the table of owed
// twins at owed): the steps the declaration put off, in their order.
void make_owed_twin(lua_State* L, int owed, int mt) {
    luaL_checkstack(L, 12, "read-only twin");
    const int top = lua_gettop(L);
    lua_pushvalue(L, mt);
    lua_rawget(L, owed);  // top + 1: the type's box cache
    lua_pushvalue(L, mt);
    lua_pushnil(L);
    lua_rawset(L, owed);
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const ConstName constType = const_name(lua_tostring(L, -1));
    lua_pop(L, 1);
    lua_pushlstring(L, constType.text, constType.size);  // top + 2
    new_metatable(L, top + 2, 0);                        // top + 3
    const int constMt = top + 3;
    if (!lua_istable(L, top + 1)) {  // owed by a type without a class: nothing more yet
        lua_settop(L, top);
        return;
    }
    lua_pushvalue(L, top + 1);
    set_runtime_entry(L, kUbox, constMt);
    lua_pushvalue(L, mt);
    lua_setmetatable(L, constMt);

    push_runtime_table(L, kTwinCollectors);
    lua_pushvalue(L, mt);
    lua_rawget(L, -2);
    if (lua_islightuserdata(L, -1)) {
        set_collector(L, constMt, reinterpret_cast<lua_CFunction>(lua_touserdata(L, -1)));
        lua_pushvalue(L, mt);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    lua_settop(L, constMt);

    push_runtime_table(L, kTwinBases);
    lua_pushvalue(L, mt);
    lua_rawget(L, -2);
    if (lua_isstring(L, -1)) {  // the base's twin (made first, when owed too) is the twin's base
        lua_pushvalue(L, mt);
        lua_pushnil(L);
        lua_rawset(L, top + 4);
        const ConstName constBase = const_name(lua_tostring(L, top + 5));
        lua_pushlstring(L, constBase.text, constBase.size);  // top + 6
        push_registered_metatable(L, top + 6);               // top + 7
        push_runtime_table(L, kSuper);                       // top + 8
        push_pending(L);                                     // top + 9
        if (!lua_istable(L, top + 9) || !push_recipe(L, top + 8, top + 9, top + 6, top + 7)) {
            map_super(L, top + 8, constMt, top + 6, top + 7);
        } else {
            lua_pushvalue(L, constMt);
            lua_insert(L, -2);
            lua_rawset(L, top + 9);
        }
    }
    lua_settop(L, top);
}

// Declares type: pushes the names of its read-only twin and of the type, then the twin's
// metatable and the type's (made when missing, the type's with room for entries; the type's is
// not made when the twin's was there). A type made now records its twin in its set of base types
// (put off, or at once in "tolua_super", at index super (absolute; 0: looked up here)). Answers
// whether both metatables were made now with their set put off.
bool push_declared_type(lua_State* L, const char* type, int entries, int super) {
    const ConstName constType = const_name(type);
    const int top = lua_gettop(L);
    lua_pushlstring(L, constType.text, constType.size);
    lua_pushstring(L, type);
    if (!push_metatable(L, top + 1, 0, true)) {
        push_registered_metatable(L, top + 2);
        return false;
    }
    if (!push_metatable(L, top + 2, entries)) return false;
    push_pending(L);
    if (lua_istable(L, -1)) {  // the set {twin} is put off, as a type without a base yet
        lua_pushvalue(L, top + 4);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return true;
    }
    lua_pop(L, 1);
    if (super) {
        map_super(L, super, top + 4, top + 1, top + 3, kBaseRoom);
        return false;
    }
    push_runtime_table(L, kSuper);
    map_super(L, top + 5, top + 4, top + 1, top + 3, kBaseRoom);
    lua_pop(L, 1);
    return false;
}

}  // namespace

void tolua_detail::push_base_set(lua_State* L, int mt, int super) {
    lua_pushvalue(L, mt);
    lua_rawget(L, super);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    push_pending(L);
    if (!lua_istable(L, -1)) return;  // the nil stays as the answer
    const int pending = lua_gettop(L);
    lua_pushvalue(L, mt);
    lua_rawget(L, pending);
    if (lua_isnil(L, -1)) {
        lua_remove(L, pending);
        return;
    }
    build_base_set(L, super, pending, mt, pending + 1);
    lua_replace(L, pending);
    lua_settop(L, pending);
}

void tolua_detail::build_base_sets(lua_State* L, bool stop_deferring) {
    const int top = lua_gettop(L);
    push_runtime_table(L, kTwinsOwed);
    if (lua_istable(L, top + 1)) {
        lua_pushnil(L);
        while (lua_next(L, top + 1)) {  // entries are only cleared on the way
            lua_pop(L, 1);
            make_owed_twin(L, top + 1, top + 2);
        }
        if (stop_deferring) {
            for (const char* key : {kTwinsOwed, kTwinBases, kTwinCollectors}) {
                lua_pushlightuserdata(L, const_cast<char*>(key));
                lua_pushnil(L);
                lua_rawset(L, LUA_REGISTRYINDEX);
            }
        }
    }
    lua_settop(L, top);
    push_pending(L);
    if (!lua_istable(L, top + 1)) {
        lua_settop(L, top);
        return;
    }
    push_runtime_table(L, kSuper);
    lua_pushnil(L);
    while (lua_next(L, top + 1)) {
        lua_pop(L, 1);
        push_base_set(L, top + 3, top + 2);  // clears the entry (and those of its bases)
        lua_pop(L, 1);
    }
    if (stop_deferring) {
        lua_pushlightuserdata(L, const_cast<char*>(kSuperPending));
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_settop(L, top);
}

void tolua_detail::push_type_metatable(lua_State* L, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    lua_pushstring(L, name);
    push_registered_metatable(L, lua_gettop(L));
    lua_remove(L, -2);
}

int tolua_create_metatable(lua_State* L, const char* type, int entries) {
    lua_pushstring(L, type);
    const bool created = push_metatable(L, lua_gettop(L), entries);
    lua_pop(L, 2);
    return created;
}

void tolua_install_runtime(lua_State* L) {
    push_registry(L, kOpened);
    const bool opened = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (opened) {
        return;
    }
    const int top = lua_gettop(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kOpened);
    lua_newtable(L);
    set_runtime_entry(L, kValueRoot);
    new_weak_table(L, "v");
    set_runtime_entry(L, kUbox);
    lua_createtable(L, 0, kSuperRoom);
    set_runtime_entry(L, kSuper);
    lua_pushlightuserdata(L, const_cast<char*>(kSuperPending));  // not under its name: see
    lua_createtable(L, 0, kSuperRoom);                           // build_base_sets
    lua_rawset(L, LUA_REGISTRYINDEX);
    for (const char* key : {kTwinsOwed, kTwinBases, kTwinCollectors}) {
        lua_pushlightuserdata(L, const_cast<char*>(key));
        lua_createtable(L, 0, key == kTwinCollectors ? 0 : kSuperRoom / 2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_newtable(L);
    set_runtime_entry(L, kGc);
    lua_newtable(L);
    set_runtime_entry(L, kScriptRefs);
    lua_newtable(L);
    set_runtime_entry(L, kLuaMade);
    new_weak_table(L, "v");
    set_runtime_entry(L, kLooseBoxes);
    lua_newtable(L);
    set_runtime_entry(L, kLooseNodes);

    push_runtime_table(L, kGc);
    push_runtime_table(L, kSuper);
    lua_pushcclosure(L, tolua_gc_event, 2);
    lua_setfield(L, LUA_REGISTRYINDEX, kGcEvent);
    tolua_install_member_lookup(L);
    tolua_wrap_debug_setters(L);

    tolua_create_metatable(L, kCommonClass);

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_declare_module(L, "tolua", 0);
    tolua_enter_module(L, "tolua");
    tolua_register_script_table(L);
    tolua_leave_module(L);
    lua_settop(L, top);
}

void tolua_declare_type(lua_State* L, const char* type, int entries) {
    const int top = lua_gettop(L);
    lua_pushstring(L, type);
    if (!push_type_owing_twin(L, top + 1, entries)) {
        lua_settop(L, top);
        push_declared_type(L, type, entries, 0);
    }
    lua_settop(L, top);
}

void tolua_add_base_type(lua_State* L, const char* type, const char* base) {
    map_super(L, const_name(type).c_str(), const_name(base).c_str());
    map_super(L, type, base);
}

void tolua_declare_module(lua_State* L, const char* name, int hasVariables) {
    if (name) {
        rawget_field(L, -1, name);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, name);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
    } else {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
    if (hasVariables) {
        if (!tolua_has_module_events(L)) {
            lua_newtable(L);
            tolua_install_module_events(L);
            if (lua_getmetatable(L, -2)) {
                lua_setmetatable(L, -2);  // the module's old metatable becomes the new one's
            }
            lua_setmetatable(L, -2);
        }
    }
    lua_pop(L, 1);
}

void tolua_enter_module(lua_State* L, const char* name) {
    if (!name) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return;
    }
    rawget_field(L, -1, name);
    if (lua_istable(L, -1)) {
        rawget_field(L, -1, ".isclass");
        const bool isClass = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (isClass && lua_getmetatable(L, -1)) {
            lua_remove(L, -2);
        }
    }
}

void tolua_leave_module(lua_State* L) { lua_pop(L, 1); }

namespace {

// The stack slots (absolute) of what a class declaration works on: "tolua_super", the type's
// metatable and its twin's and, when a base is named, the base's name, its twin's and their
// metatables (all 0 when none is named).
struct ClassSlots {
    int super;
    int mt;
    int constMt;
    int base = 0;
    int constBase = 0;
    int baseMt = 0;
    int constBaseMt = 0;
    bool fresh = false;  // both metatables made by this declaration, their sets put off
};

// Pushes the names of base and of its twin and their metatables, noting their slots.
void push_base(lua_State* L, const char* base, ClassSlots& at) {
    const ConstName constBase = const_name(base);
    const int top = lua_gettop(L);
    lua_pushstring(L, base);
    lua_pushlstring(L, constBase.text, constBase.size);
    push_registered_metatable(L, top + 1);
    push_registered_metatable(L, top + 2);
    at.base = top + 1;
    at.constBase = top + 2;
    at.baseMt = top + 3;
    at.constBaseMt = top + 4;
}

// Makes the class table of the type whose metatable is at mt (absolute) at module[shortName] and
// leaves it on top.
void push_class_table(lua_State* L, int module, int mt, const char* shortName) {
    lua_pushstring(L, shortName);
    lua_createtable(L, 0, 1);  // room for ".isclass": the table it grows to
    lua_pushvalue(L, mt);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, ".isclass");
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pushvalue(L, -1);
    lua_insert(L, -3);
    lua_rawset(L, module);
}

// The steps of tolua_declare_class once the metatables are looked up; leaves the new class
// table on top.
void declare_class(lua_State* L, int module, const ClassSlots& at, const char* shortName,
                   lua_CFunction collector) {
    lua_pushlstring(L, kUbox, sizeof(kUbox) - 1);
    const int uboxName = lua_gettop(L);
    map_inheritance(L, at.mt, at.baseMt, uboxName);
    map_inheritance(L, at.constMt, at.mt, uboxName);
    lua_pop(L, 1);
    if (!defer_base_sets(L, at.super, at.mt, at.constMt, at.base, at.constBase, at.baseMt,
                         at.constBaseMt, at.fresh) &&
        at.baseMt) {
        map_super(L, at.super, at.constMt, at.constBase, at.constBaseMt);
        map_super(L, at.super, at.mt, at.base, at.baseMt);
    }
    if (collector) {
        set_collector(L, at.mt, collector);
        set_collector(L, at.constMt, collector);
    }
    push_class_table(L, module, at.mt, shortName);
}

// The base of a class whose type can keep owing its twin: pushes the base's name and metatable
// (noting their slots; nothing when no base is named) and then the recipe of the type's set of
// base types. Answers false, with nothing pushed, when the base does not allow it: not declared,
// its twin neither made nor owed, or its own set not complete.
bool push_owing_base(lua_State* L, int owed, int super, int pending, const char* base,
                     int& baseName, int& baseMt) {
    baseName = baseMt = 0;
    if (!base || !*base) {
        lua_pushboolean(L, 0);
        return true;
    }
    const int top = lua_gettop(L);
    lua_pushstring(L, base);
    push_registered_metatable(L, top + 1);
    bool twinKnown = false;
    if (lua_istable(L, top + 2)) {
        lua_pushvalue(L, top + 2);
        lua_rawget(L, owed);
        twinKnown = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!twinKnown) {
            const ConstName constBase = const_name(base);
            lua_getfield(L, LUA_REGISTRYINDEX, constBase.text);
            twinKnown = lua_istable(L, -1);
            lua_pop(L, 1);
        }
    }
    if (!twinKnown || !push_recipe(L, super, pending, top + 1, top + 2)) {
        lua_settop(L, top);
        return false;
    }
    baseName = top + 1;
    baseMt = top + 2;
    return true;
}

// The class steps of declare_class for a type that keeps owing its twin (its metatable at mt, the
// recipe of its set of base types on top, popped; the slots of push_owing_base): the twin's steps
// are noted instead (see make_owed_twin).
void declare_owing_class(lua_State* L, int module, int owed, int pending, int mt, int baseName,
                         int baseMt, const char* shortName, lua_CFunction collector) {
    lua_pushvalue(L, mt);
    lua_insert(L, -2);
    lua_rawset(L, pending);
    lua_pushlstring(L, kUbox, sizeof(kUbox) - 1);
    map_inheritance(L, mt, baseMt, lua_gettop(L));
    lua_pop(L, 1);
    lua_pushvalue(L, mt);
    push_type_cache(L, mt);
    lua_rawset(L, owed);
    if (baseName) {
        push_runtime_table(L, kTwinBases);
        lua_pushvalue(L, mt);
        lua_pushvalue(L, baseName);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    if (collector) {
        set_collector(L, mt, collector);
        push_runtime_table(L, kTwinCollectors);
        lua_pushvalue(L, mt);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(collector));
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    push_class_table(L, module, mt, shortName);
    lua_pop(L, 1);
}

// Pushes the table of owed twins, "tolua_super" and the table of sets put off; answers whether
// twins are put off (all three are tables then).
bool push_owing_tables(lua_State* L) {
    push_runtime_table(L, kTwinsOwed);
    push_runtime_table(L, kSuper);
    push_pending(L);
    return lua_istable(L, -3) && lua_istable(L, -1);
}

// A type's name that can owe its twin: one not cut short in its twin's name (const_name), where it
// could name another type's twin, and not itself named as a twin (made apart, push_metatable).
bool can_owe_twin(const char* name, std::size_t length) {
    return length <= 120 && !is_twin_name(name, length);
}

// tolua_declare_type of a new type while twins are put off: pushes the type's metatable, made with
// its set of base types put off as a type's without a class ({twin}) and its twin owed as declared
// (false in the table of owed twins). Answers false, with nothing pushed, for a type declared
// already or when twins are not put off (the type's own path then runs). The type's name is the
// string at index name (absolute).
bool push_type_owing_twin(lua_State* L, int name, int entries) {
    const int top = lua_gettop(L);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, name, &length);
    const bool owing = push_owing_tables(L);  // top + 1 to top + 3
    lua_pushvalue(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);  // top + 4: nil for a new type
    if (!owing || !lua_isnil(L, top + 4) || !can_owe_twin(text, length)) {
        lua_settop(L, top);
        return false;
    }
    new_metatable(L, name, entries);  // top + 5
    lua_pushvalue(L, top + 5);
    lua_pushboolean(L, 1);
    lua_rawset(L, top + 3);
    lua_pushvalue(L, top + 5);
    lua_pushboolean(L, 0);
    lua_rawset(L, top + 1);
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
    return true;
}

// tolua_declare_class of a type that push_type_owing_twin made and that has no class yet (its
// metatable at mt, absolute), under a base that push_owing_base takes. Answers false, having
// changed nothing, for any other declaration.
bool declare_class_owing_twin(lua_State* L, int module, int mt, const char* shortName,
                              const char* base, lua_CFunction collector) {
    const int top = lua_gettop(L);
    const bool owing = push_owing_tables(L);  // top + 1 to top + 3
    bool declared = false;
    if (owing) {
        lua_pushvalue(L, mt);
        lua_rawget(L, top + 1);  // false while the type has no class
        lua_pushvalue(L, mt);
        lua_rawget(L, top + 3);  // true while the type has no class
        declared = lua_type(L, -2) == LUA_TBOOLEAN && !lua_toboolean(L, -2) &&
                   lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
        lua_pop(L, 2);
    }
    int baseName = 0;
    int baseMt = 0;
    if (!declared || !push_owing_base(L, top + 1, top + 2, top + 3, base, baseName, baseMt)) {
        lua_settop(L, top);
        return false;
    }
    declare_owing_class(L, module, top + 1, top + 3, mt, baseName, baseMt, shortName, collector);
    lua_settop(L, top);
    return true;
}

// tolua_open_class of a new type whose twin can stay owed: tolua_declare_type and
// tolua_declare_class in the owing form, in one step; leaves the type's metatable as the current
// table. Answers false, having changed nothing, for any other declaration.
bool open_class_owing_twin(lua_State* L, int module, const char* shortName, const char* type,
                           const char* base, lua_CFunction collector, int entries) {
    const bool owing = push_owing_tables(L);  // module + 1 to module + 3
    const std::size_t length = std::strlen(type);
    lua_pushlstring(L, type, length);  // module + 4
    lua_pushvalue(L, module + 4);
    lua_rawget(L, LUA_REGISTRYINDEX);  // module + 5: nil for a new type
    int baseName = 0;
    int baseMt = 0;
    if (!owing || !lua_isnil(L, module + 5) || !can_owe_twin(type, length) ||
        !push_owing_base(L, module + 1, module + 2, module + 3, base, baseName, baseMt)) {
        lua_settop(L, module);
        return false;
    }
    const int recipe = lua_gettop(L);
    new_metatable(L, module + 4, entries);
    const int mt = recipe + 1;
    lua_pushvalue(L, recipe);
    declare_owing_class(L, module, module + 1, module + 3, mt, baseName, baseMt, shortName,
                        collector);
    lua_replace(L, module + 1);  // tolua_enter_module: the type's metatable is current
    lua_settop(L, module + 1);
    return true;
}

}  // namespace

void tolua_declare_class(lua_State* L, const char* shortName, const char* type, const char* base,
                         lua_CFunction collector) {
    const int module = lua_gettop(L);
    lua_pushstring(L, type);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool owing = lua_istable(L, -1) &&
                       declare_class_owing_twin(L, module, module + 1, shortName, base, collector);
    lua_settop(L, module);
    if (owing) return;
    const ConstName constType = const_name(type);
    // The metatables of the type, its twin and, with a base, the base's and its twin's: looked up
    // once for all the steps.
    push_runtime_table(L, kSuper);
    lua_pushstring(L, type);
    lua_pushlstring(L, constType.text, constType.size);
    push_registered_metatable(L, module + 2);
    push_registered_metatable(L, module + 3);
    ClassSlots at{module + 1, module + 4, module + 5};
    if (base && *base) push_base(L, base, at);
    declare_class(L, module, at, shortName, collector);
    lua_settop(L, module);
}

void tolua_open_class(lua_State* L, const char* shortName, const char* type, const char* base,
                      lua_CFunction collector, int entries) {
    const int module = lua_gettop(L);
    if (open_class_owing_twin(L, module, shortName, type, base, collector, entries)) return;
    push_runtime_table(L, kSuper);
    ClassSlots at{module + 1, module + 5, module + 4};
    // tolua_declare_type, keeping both metatables
    at.fresh = push_declared_type(L, type, entries, module + 1);
    if (base && *base) push_base(L, base, at);
    declare_class(L, module, at, shortName, collector);
    // tolua_enter_module: the class table's metatable (the type's) becomes the current table.
    if (!lua_getmetatable(L, -1)) lua_pushvalue(L, -1);
    lua_replace(L, module + 1);
    lua_settop(L, module + 1);
}

void tolua_add_function(lua_State* L, const char* name, lua_CFunction function) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    lua_rawset(L, -3);
}

void tolua_add_constant(lua_State* L, const char* name, lua_Number value) {
    lua_pushstring(L, name);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

void tolua_add_property(lua_State* L, const char* name, lua_CFunction getter,
                        lua_CFunction setter) {
    push_accessor_table(L, ".get");
    lua_pushstring(L, name);
    lua_pushcfunction(L, getter);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (setter) {
        push_accessor_table(L, ".set");
        lua_pushstring(L, name);
        lua_pushcfunction(L, setter);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
}

void tolua_add_array(lua_State* L, const char* name, lua_CFunction getter, lua_CFunction setter) {
    push_accessor_table(L, ".get");
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, "__index");
    lua_pushcfunction(L, getter);
    lua_rawset(L, -3);
    lua_pushliteral(L, "__newindex");
    lua_pushcfunction(L, setter ? setter : const_array_error);
    lua_rawset(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int tolua_run_buffer(lua_State* L, const char* buffer, size_t size, const char* chunkName) {
    int status = luaL_loadbuffer(L, buffer, size, chunkName);
    if (status == 0) {
        status = lua_pcall(L, 0, 0, 0);
    }
    return status;
}
