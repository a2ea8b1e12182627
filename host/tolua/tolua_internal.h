#pragma once

// Helpers shared by the runtime's own files.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "host/tolua/lua_type_tables.h"

// The native member reads behind the class "__index" event: the whole read (tolua_meta_index) and
// the read of an object's class chain past its peer (tolua_meta_index_class_chain).
int tolua_meta_index(lua_State* L);
int tolua_meta_index_class_chain(lua_State* L);
// Creates the peer mirror and the "__index" event of the class metatables (runtime set-up).
void tolua_install_member_lookup(lua_State* L);
// Wraps debug.setfenv and debug.setmetatable so that what the runtime notes of a box (its peer in
// the mirror, its type in the block) follows changes made through them, and debug.getregistry so
// that scripts find every set of base types built.
void tolua_wrap_debug_setters(lua_State* L);

namespace tolua_detail {

// Registry keys of the runtime's tables. Arrays, not pointers to literals: an inline variable has
// one address in every translation unit, which the address keys below rely on.
inline constexpr char kOpened[] = "tolua_opened";
inline constexpr char kValueRoot[] = "tolua_value_root";
inline constexpr char kUbox[] = "tolua_ubox";
inline constexpr char kSuper[] = "tolua_super";
// Type metatable -> how to build its set of base types, for the sets not built yet (address key
// only; see push_base_set).
inline constexpr char kSuperPending[] = "tolua_super_pending";
// Read-only twins put off (address keys only; see settle_twins): type metatable -> the type's box
// cache as its declaration left it; -> the name of the base it was declared under; -> its
// collector (a light userdata).
inline constexpr char kTwinsOwed[] = "tolua_twins_owed";
inline constexpr char kTwinBases[] = "tolua_twin_bases";
inline constexpr char kTwinCollectors[] = "tolua_twin_collectors";
inline constexpr char kGc[] = "tolua_gc";
inline constexpr char kGcEvent[] = "tolua_gc_event";
inline constexpr char kCommonClass[] = "tolua_commonclass";
// Engine object address -> number of references that scripts hold on it.
inline constexpr char kScriptRefs[] = "tolua_script_refs";
// Address -> true for the objects other than engine objects that Lua ever owned (made by its
// constructors, or pushed as Lua-owned): only those may be taken back by tolua.takeownership.
inline constexpr char kLuaMade[] = "tolua_lua_made";
inline constexpr char kIndexEvent[] = "tolua_index_event";
// The class events every type metatable gets (tolua_install_class_events), one function each for
// all metatables.
inline constexpr char kClassEvents[] = "tolua_class_events";
// The same events as a list (name, function, name, function, ...) under this array's address.
inline constexpr char kClassEventList[] = "tolua_class_event_list";
// Boxes let go from the root while nothing but their node's paused actions holds the node:
// address -> box (weak values), and address -> the node (a light userdata).
inline constexpr char kLooseBoxes[] = "tolua_loose_boxes";
inline constexpr char kLooseNodes[] = "tolua_loose_nodes";
inline constexpr char kPeers[] = "tolua_peers";

// The name of a type's read-only twin: "const " and at most 120 characters of the type name.
struct ConstName {
    char text[128];
    std::size_t size;
    const char* c_str() const { return text; }
};
inline ConstName const_name(const char* type) {
    constexpr char kPrefix[] = "const ";
    constexpr std::size_t kPrefixSize = sizeof(kPrefix) - 1;
    ConstName name;
    const std::size_t length = strnlen(type, 120);
    std::memcpy(name.text, kPrefix, kPrefixSize);
    std::memcpy(name.text + kPrefixSize, type, length);
    name.size = kPrefixSize + length;
    name.text[name.size] = '\0';
    return name;
}

inline bool is_absent(lua_State* L, int index) {
    return index == 0 || lua_gettop(L) < std::abs(index);
}

inline int absolute(lua_State* L, int index) {
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

inline void push_registry(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
}

// The runtime's own tables (kValueRoot, kUbox, kSuper, kGc) sit in the registry under their
// names and also under the address of the name constant, which hot paths read without
// interning a string.
inline void push_runtime_table(lua_State* L, const char* key) {
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Pushes the set of base types of the type whose metatable is at mt (absolute) from "tolua_super",
// at super (absolute), building it first when a declaration put it off; pushes nil when the type
// has none. Sets are built on first use: a start-up declares hundreds of types that most runs
// never test. Scripts see them all built (debug.getregistry builds every set put off).
void push_base_set(lua_State* L, int mt, int super);
// Builds every set and read-only twin put off; with stop_deferring, declarations build theirs at
// once from now on. Called before scripts can see the registry or "tolua_super" whole.
void build_base_sets(lua_State* L, bool stop_deferring);
// Pushes the metatable registered under name (nil when none is), making it first when it is the
// read-only twin of a type that put its twin off. Every lookup of a type's metatable by a name that
// may be a twin's goes through here.
void push_type_metatable(lua_State* L, const char* name);

// True when the type whose metatable is at index has type among its bases (the metatable's
// set in "tolua_super"; a type's own name is not in its set). The stack is left as found.
inline bool metatable_has_base(lua_State* L, int index, const char* type) {
    index = absolute(L, index);
    push_runtime_table(L, kSuper);
    push_base_set(L, index, lua_gettop(L));
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, type);
        found = lua_toboolean(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return found;
}

// Pushes a new table whose metatable has "__mode" = mode.
inline void new_weak_table(lua_State* L, const char* mode) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

// Stores the value on top (popped) as a runtime table of the registry, or, with table set, as a
// field of the table at that index under both keys. A caller storing many entries under one key
// may pass the key's name already pushed, at name (absolute).
inline void set_runtime_entry(lua_State* L, const char* key, int table = LUA_REGISTRYINDEX,
                              int name = 0) {
    table = absolute(L, table);
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, table);
    if (name) {
        lua_pushvalue(L, name);
    } else {
        lua_pushstring(L, key);
    }
    lua_insert(L, -2);
    lua_rawset(L, table);
}

// Pushes the box cache field of the type metatable at index (nil when it has none).
inline void push_type_cache(lua_State* L, int metatable) {
    metatable = absolute(L, metatable);
    lua_pushlightuserdata(L, const_cast<char*>(kUbox));
    lua_rawget(L, metatable);
}

// Pushes the box cache of the type metatable at index (its tree's, else the registry's).
inline void push_box_cache(lua_State* L, int metatable) {
    push_type_cache(L, metatable);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        push_runtime_table(L, kUbox);
    }
}

// Pushes t[key] of the table at index with a raw read.
inline void rawget_field(lua_State* L, int index, const char* key) {
    index = absolute(L, index);
    lua_pushstring(L, key);
    lua_rawget(L, index);
}

inline void rawget_pointer(lua_State* L, int index, void* key) {
    index = absolute(L, index);
    lua_pushlightuserdata(L, key);
    lua_rawget(L, index);
}

// True for a box made by this runtime: a full userdata whose metatable is a registered type
// metatable. Other userdata (files, proxies, other libraries' objects) hold no native pointer.
inline bool is_box(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return false;
    }
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool registered = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return registered;
}

// The block of a box. Its first field is the native object's address (null once the object is
// gone), all that most readers need. The runtime also notes in it the name of the type whose
// metatable the box carries (its interned copy, see lua_intern_type_name), so that pushing a
// rooted object again checks the box's type by address, without a lookup. Every change of a box's
// metatable notes the new type: the runtime's own pushes, and debug.setmetatable, which the runtime
// wraps.
struct Box {
    void* object;
    const char* type;
    // The generation of the type rows (lua_type_by_rtti_name) at which type was found to be the
    // registered type of the object's dynamic class; 0 when not known. While the rows stay at it,
    // a push of an engine object may take type as its Lua type without looking the class up.
    std::uint64_t rowsGeneration;
};

// Type names are short: a plain loop beats the library's setup.
inline bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A rooted object is also kept in the registry under its address, which lets a push find its box
// with one lookup. Pushes that box when it holds the object and is typed exactly as type, and
// answers true; otherwise answers false with nothing pushed.
inline bool push_rooted_box(lua_State* L, void* object, const char* type) {
    lua_pushlightuserdata(L, object);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const auto* box = static_cast<const Box*>(lua_touserdata(L, -1));
    // A light userdata has no length: only a full userdata of a box's size passes.
    if (box && lua_objlen(L, -1) == sizeof(Box) && box->object == object && box->type &&
        (box->type == type || same_text(box->type, type))) {
        return true;
    }
    lua_pop(L, 1);
    return false;
}

// Notes in the box at index the type of its metatable (null when that is no registered type).
inline void note_box_type(lua_State* L, int index) {
    auto* box = static_cast<Box*>(lua_touserdata(L, index));
    box->type = nullptr;
    box->rowsGeneration = 0;
    if (lua_getmetatable(L, index)) {
        lua_rawget(L, LUA_REGISTRYINDEX);
        const char* name = lua_tostring(L, -1);  // null for a metatable that names no type
        box->type = name ? lua_intern_type_name(name) : nullptr;
        lua_pop(L, 1);
    }
}

// A box holds one pointer: the native object's address (null once the object is gone).
inline void* box_pointer(lua_State* L, int index) {
    void** block = static_cast<void**>(lua_touserdata(L, index));
    return block ? *block : nullptr;
}

// Pushes the peer table of the box at index and answers true; answers false, with nothing
// pushed, when the box has none (its environment is the registry).
inline bool push_peer(lua_State* L, int index) {
    lua_getfenv(L, index);
    if (lua_rawequal(L, -1, LUA_REGISTRYINDEX) || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// The key, in a box's peer, of its handler anchor: the table (handler id -> function) of the
// handlers tied to the box (toluafix_tie_function), which only the box keeps alive. Scripts
// cannot make this key.
inline constexpr char kHandlerAnchor[] = "tolua_handler_anchor";

// Makes the table on top (popped) the peer of the box at index; the registry in its place means no
// peer. Peers are box environments; the weak "tolua_peers" table (box to peer) mirrors them so
// that member lookup reads a peer without a native call. Every peer change goes through here.
// The handler anchor of the old peer moves to the new one (a peer of its own when the box is
// given none), unless keepAnchor is false.
inline void set_peer(lua_State* L, int index, bool keepAnchor = true) {
    index = absolute(L, index);
    if (keepAnchor) {
        lua_getfenv(L, index);
        if (lua_istable(L, -1) && !lua_rawequal(L, -1, LUA_REGISTRYINDEX) &&
            !lua_rawequal(L, -1, -2)) {
            lua_pushlightuserdata(L, const_cast<char*>(kHandlerAnchor));
            lua_rawget(L, -2);
            if (lua_istable(L, -1)) {
                if (lua_rawequal(L, -3, LUA_REGISTRYINDEX)) {
                    lua_newtable(L);
                    lua_replace(L, -4);
                }
                lua_pushlightuserdata(L, const_cast<char*>(kHandlerAnchor));
                lua_insert(L, -2);
                lua_rawset(L, -4);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    push_runtime_table(L, kPeers);
    lua_pushvalue(L, index);
    if (lua_rawequal(L, -3, LUA_REGISTRYINDEX)) {
        lua_pushnil(L);
    } else {
        lua_pushvalue(L, -3);
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_setfenv(L, index);
}

// Pushes the handler anchor of the box at index, made (with a peer for it) when missing.
inline void push_handler_anchor(lua_State* L, int index) {
    index = absolute(L, index);
    if (!push_peer(L, index)) {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        set_peer(L, index);
    }
    lua_pushlightuserdata(L, const_cast<char*>(kHandlerAnchor));
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<char*>(kHandlerAnchor));
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
}

// Calls visit(mt) with the table on top of the stack and then with each metatable above it,
// until visit answers true or the chain ends. visit leaves the stack as it found it when it
// answers false; what it pushes before answering true stays, in place of the walk's own slots.
// The table on top is consumed. Answers whether a visit answered true.
template <class Visit>
inline bool walk_up(lua_State* L, Visit visit) {
    const int start = lua_gettop(L);
    while (lua_istable(L, -1)) {
        const int mt = lua_gettop(L);
        if (visit(mt)) {
            const int results = lua_gettop(L) - mt;
            for (int i = 0; i < results; ++i) {  // the results move down over the walk's slots
                lua_pushvalue(L, mt + 1 + i);
                lua_replace(L, start + i);
            }
            lua_settop(L, start - 1 + results);
            return true;
        }
        if (!lua_getmetatable(L, mt)) {
            break;
        }
    }
    lua_settop(L, start - 1);
    return false;
}

// The metatable chain of the value at index (its own metatable first).
template <class Visit>
inline bool walk_class_chain(lua_State* L, int index, Visit visit) {
    return lua_getmetatable(L, index) && walk_up(L, visit);
}

// Pushes table[name][key at 2] (raw reads); answers false, with nothing pushed, when it is nil.
inline bool push_entry(lua_State* L, int table, const char* name) {
    rawget_field(L, table, name);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_isnil(L, -1)) {
            return true;
        }
    }
    lua_pop(L, 1);
    return false;
}

}  // namespace tolua_detail
