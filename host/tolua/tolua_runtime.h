#pragma once

// The binding runtime: registration of modules, classes and functions; argument readers and
// checks; scalar and object pushes; error raising. Every function takes the Lua state first and
// works on the Lua stack like the Lua C API; during registration the table on top of the stack is
// the current module.

#include <lua.hpp>

// Filled by a failed argument check, read by tolua_raise_error.
struct tolua_failure {
    int index;         // argument index
    int array;         // 1 when an element of an array argument failed
    const char* type;  // expected type name
};

// --- Set-up and registration ---------------------------------------------------------------
void tolua_install_runtime(lua_State* L);
// entries: how many functions the registration will add to the type's metatable (room made at
// once).
void tolua_declare_type(lua_State* L, const char* type, int entries = 0);
int tolua_create_metatable(lua_State* L, const char* type, int entries = 0);
void tolua_add_base_type(lua_State* L, const char* type, const char* base);
void tolua_declare_module(lua_State* L, const char* name, int hasVariables);
void tolua_enter_module(lua_State* L, const char* name);
void tolua_leave_module(lua_State* L);
void tolua_declare_class(lua_State* L, const char* shortName, const char* type, const char* base,
                         lua_CFunction collector);
// tolua_declare_type (with entries), tolua_declare_class and tolua_enter_module of the class in one
// step, which looks each metatable up once: the type's metatable is left on top, the current table.
void tolua_open_class(lua_State* L, const char* shortName, const char* type, const char* base,
                      lua_CFunction collector, int entries);
void tolua_add_function(lua_State* L, const char* name, lua_CFunction function);
void tolua_add_constant(lua_State* L, const char* name, lua_Number value);
void tolua_add_property(lua_State* L, const char* name, lua_CFunction getter, lua_CFunction setter);
void tolua_add_array(lua_State* L, const char* name, lua_CFunction getter, lua_CFunction setter);

// --- Argument readers (an argument is absent when the stack holds fewer than |index| values) --
bool tolua_arg_bool(lua_State* L, int index, bool def);
lua_Number tolua_arg_double(lua_State* L, int index, lua_Number def);
const char* tolua_arg_cstring(lua_State* L, int index, const char* def);
void* tolua_arg_pointer(lua_State* L, int index, void* def);
// The native pointer of a box (no type check). A table linked by tolua.inherit is first replaced
// in its stack slot by the box it stands for.
void* tolua_arg_object(lua_State* L, int index, void* def);
int tolua_arg_index(lua_State* L, int index, int def);

// --- Field readers and writers: t[n] of the table at index, through metamethods --------------
bool tolua_field_bool(lua_State* L, int index, int n, bool def);
lua_Number tolua_field_double(lua_State* L, int index, int n, lua_Number def);
const char* tolua_field_cstring(lua_State* L, int index, int n, const char* def);
void* tolua_field_pointer(lua_State* L, int index, int n, void* def);
void* tolua_field_object(lua_State* L, int index, int n, void* def);
int tolua_field_index(lua_State* L, int index, int n, int def);
void tolua_set_field_bool(lua_State* L, int index, int n, bool value);
void tolua_set_field_double(lua_State* L, int index, int n, lua_Number value);
void tolua_set_field_cstring(lua_State* L, int index, int n, const char* value);
void tolua_set_field_pointer(lua_State* L, int index, int n, void* value);
void tolua_set_field_object(lua_State* L, int index, int n, void* value, const char* type);
void tolua_set_field_owned_object(lua_State* L, int index, int n, void* value, const char* type);

// --- Scalar pushes -----------------------------------------------------------------------------
void tolua_push_bool(lua_State* L, bool value);
void tolua_push_double(lua_State* L, lua_Number value);
void tolua_push_cstring(lua_State* L, const char* value);  // null pushes nil
void tolua_push_pointer(lua_State* L, void* value);        // light userdata; null pushes nil

// --- Object pushes (one box per native address; see toluafix.h for engine objects) -------------
// Pushes exactly one value: the object's box, or nil for a null address or an undeclared type.
void tolua_push_object_impl(lua_State* L, void* object, const char* type, int addToRoot);
void tolua_push_object(lua_State* L, void* object, const char* type);
void tolua_push_rooted_object(lua_State* L, void* object, const char* type);
void tolua_push_owned_object(lua_State* L, void* object, const char* type);
// Detaches the plain box of an object that is gone: the box cached for the address in the type
// tree of rootType then holds no object (its methods refuse it) and the next push makes a new one.
void tolua_forget_plain_object(lua_State* L, void* object, const char* rootType);
void tolua_root_add(lua_State* L, void* object);  // pops the value on top into the root table
void tolua_root_remove(lua_State* L, void* object);
// Makes Lua the owner of the boxed object at the absolute index; 1 when it was not owned before.
int tolua_mark_owned(lua_State* L, int index);

// --- Checks: 1 when the argument passes, else 0 with the failure record filled -----------------
int tolua_check_bool(lua_State* L, int index, int optional, tolua_failure* err);
int tolua_check_number(lua_State* L, int index, int optional, tolua_failure* err);
int tolua_check_string(lua_State* L, int index, int optional, tolua_failure* err);
int tolua_check_table(lua_State* L, int index, int optional, tolua_failure* err);
int tolua_check_userdata(lua_State* L, int index, int optional, tolua_failure* err);
int tolua_check_class_table(lua_State* L, int index, const char* type, int optional,
                            tolua_failure* err);
int tolua_check_object(lua_State* L, int index, const char* type, int optional, tolua_failure* err);
int tolua_check_any(lua_State* L, int index, int optional, tolua_failure* err);
int tolua_check_no_more_args(lua_State* L, int index, tolua_failure* err);
int tolua_is_nil_arg(lua_State* L, int index, tolua_failure* err);

int tolua_check_bool_array(lua_State* L, int index, int count, int optional, tolua_failure* err);
int tolua_check_number_array(lua_State* L, int index, int count, int optional, tolua_failure* err);
int tolua_check_string_array(lua_State* L, int index, int count, int optional, tolua_failure* err);
int tolua_check_table_array(lua_State* L, int index, int count, int optional, tolua_failure* err);
int tolua_check_userdata_array(lua_State* L, int index, int count, int optional,
                               tolua_failure* err);
int tolua_check_object_array(lua_State* L, int index, const char* type, int count, int optional,
                             tolua_failure* err);
int tolua_check_any_array(lua_State* L, int index, int count, int optional, tolua_failure* err);

// --- Type tests --------------------------------------------------------------------------------
int tolua_is_class_table_of(lua_State* L, int index, const char* type);
int tolua_is_object_of(lua_State* L, int index, const char* type);
int tolua_unwrap_instance(lua_State* L, int index);
int tolua_metatable_is_a(lua_State* L, int metatable, int baseMetatable, int superIndex);

// --- Errors ------------------------------------------------------------------------------------
// Pushes and answers the type name of the value at index ("[no object]" when absent).
const char* tolua_value_type_name(lua_State* L, int index);
// Raises the script error of a failed check: "#f..." names the argument, "#v..." the value, any
// other text is raised as it stands. Returns (with the actual type name pushed) only for "#"
// followed by another letter.
void tolua_raise_error(lua_State* L, const char* message, tolua_failure* err);

int tolua_run_buffer(lua_State* L, const char* buffer, size_t size, const char* chunkName);

// --- Class events (installed on every type metatable) --------------------------------------
void tolua_install_class_events(lua_State* L);
void tolua_install_module_events(lua_State* L);
int tolua_has_module_events(lua_State* L);
int tolua_gc_event(lua_State* L);
int tolua_free_collector(lua_State* L);
// Pushes the ".collector" entry of a class: a function that hands the collector to the
// collection alone, so that a script calling it by hand only runs the checked "__gc" event.
void tolua_push_collector_entry(lua_State* L, lua_CFunction collector);

// A collector for Lua-owned objects of class T made with new: runs T's destructor.
template <class T>
int tolua_delete_collector(lua_State* L) {
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    if (box) {
        delete static_cast<T*>(*box);
        *box = nullptr;
    }
    return 0;
}
