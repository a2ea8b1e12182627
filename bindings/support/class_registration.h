#pragma once
// Registration of hand-written classes: a class with its functions (and, for a class of objects,
// its two type rows), and a unit of such classes declared in the global module.

#include <lua.hpp>

#include <cstddef>
#include <typeinfo>

#include "bindings/support/binding_support.h"
#include "host/tolua/tolua_runtime.h"

namespace bindings {

struct Function {
    const char* name;
    lua_CFunction function;
};

// Enters functions into the current module (the class table while a class is entered).
template <std::size_t N>
void add_functions(lua_State* L, const Function (&functions)[N]) {
    for (const Function& f : functions) tolua_add_function(L, f.name, f.function);
}

// Stores functions in the metatable of a declared Lua type by raw set: the "extend" form that adds
// hand-written functions to a registered class. Nothing happens when the type is not declared.
template <std::size_t N>
void extend_type(lua_State* L, const char* type_name, const Function (&functions)[N]) {
    lua_getfield(L, LUA_REGISTRYINDEX, type_name);
    if (lua_istable(L, -1)) {
        for (const Function& f : functions) {
            lua_pushstring(L, f.name);
            lua_pushcfunction(L, f.function);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}

// Declares the class `class_name` of the current module and runs `fill(L)` while its table is the
// current module.
template <class Fill>
void add_class(lua_State* L, const char* class_name, const char* lua_type, const char* base,
               lua_CFunction collector, Fill&& fill) {
    tolua_declare_class(L, class_name, lua_type, base, collector);
    tolua_enter_module(L, class_name);
    fill(L);
    tolua_leave_module(L);
}

// Declares the type and the class `class_name` of the current module, enters its functions and
// writes its type rows. A class whose objects scripts own passes its collector.
template <class T, std::size_t N>
void register_class(lua_State* L, const char* class_name, const char* lua_type, const char* base,
                    const Function (&functions)[N], lua_CFunction collector = nullptr) {
    tolua_declare_type(L, lua_type);
    add_class(L, class_name, lua_type, base, collector,
              [&](lua_State* state) { add_functions(state, functions); });
    add_type_rows(typeid(T), class_name, lua_type);
}

// Runs a unit's class registrations in the global module; answers 1.
template <class Classes>
int register_global_unit(lua_State* L, Classes&& register_classes) {
    tolua_install_runtime(L);
    tolua_declare_module(L, nullptr, 0);
    tolua_enter_module(L, nullptr);
    register_classes(L);
    tolua_leave_module(L);
    return 1;
}

// A module's entry: runs its registrations in order while the globals are a table (nothing
// otherwise); answers 1 with the stack as it was.
template <class... Registrations>
int run_module_entry(lua_State* L, Registrations... registrations) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) (registrations(L), ...);
    lua_pop(L, 1);
    return 1;
}

}  // namespace bindings
