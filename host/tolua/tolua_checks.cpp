// Argument checks, type tests and the errors of failed checks.

#include <cstring>

#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"

using namespace tolua_detail;

namespace {

// Records where a check failed and what it expected, for tolua_raise_error to report; err may be
// null. Answering 0 lets each check return it directly, and array marks an element test of an
// array check.
int fail(tolua_failure* err, int index, const char* type, int array = 0) {
    if (err) {
        err->index = index;
        err->array = array;
        err->type = type;
    }
    return 0;
}

// Pushes registry[value at index] (the type name of a metatable, nil for anything else).
void push_registered_name(lua_State* L, int index) {
    // Each type metatable is a key of the registry whose value is its type name, so this pushes
    // the name for a metatable and nil for any other value.
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Tests the metatable at index against type: its own name, or a base recorded in "tolua_super".
bool metatable_is_type(lua_State* L, int index, const char* type) {
    // Made absolute before push_registered_name pushes, so that the later base test still reaches
    // the metatable.
    index = absolute(L, index);
    push_registered_name(L, index);
    const char* name = lua_tostring(L, -1);
    const bool same = name && std::strcmp(name, type) == 0;
    lua_pop(L, 1);
    if (same) {
        return true;
    }
    return metatable_has_base(L, index, type);
}

using ElementTest = bool (*)(lua_State* L, int index, const char* type);

// Tests t[1] to t[count] with lua_gettable, so __index metamethods apply; a count of 0 checks only
// that a table is there. A failure reports the table's absolute index with array set and the
// element type expected: a number array check of {1, "x"} fails at element 2.
int check_array(lua_State* L, int index, int count, int optional, tolua_failure* err,
                const char* expected, ElementTest test, const char* type = nullptr) {
    // A value that is not a table fails here with array left at 0, reported as a plain argument of
    // the wrong type.
    if (!tolua_check_table(L, index, optional, err)) {
        return 0;
    }
    // An optional table that is absent passes with no elements tested.
    if (is_absent(L, index)) {
        return 1;
    }
    index = absolute(L, index);
    for (int i = 1; i <= count; ++i) {
        lua_pushnumber(L, i);
        lua_gettable(L, index);
        // The element sits at the top of the stack; only object arrays use type, the other tests
        // ignore it.
        const bool ok = test(L, lua_gettop(L), type);
        lua_pop(L, 1);
        if (!ok) {
            return fail(err, index, expected, 1);
        }
    }
    return 1;
}

}  // namespace

int tolua_check_bool(lua_State* L, int index, int optional, tolua_failure* err) {
    // Nil passes a boolean check even when the argument is not optional.
    if ((optional && is_absent(L, index)) || lua_isnil(L, index) || lua_isboolean(L, index)) {
        return 1;
    }
    return fail(err, index, "boolean");
}

int tolua_check_number(lua_State* L, int index, int optional, tolua_failure* err) {
    // Nil fails here unless optional and absent; lua_isnumber also accepts numeric strings such as
    // "12".
    if ((optional && is_absent(L, index)) || (!is_absent(L, index) && lua_isnumber(L, index))) {
        return 1;
    }
    return fail(err, index, "number");
}

int tolua_check_string(lua_State* L, int index, int optional, tolua_failure* err) {
    // Nil passes, and lua_isstring accepts numbers as well as strings.
    if ((optional && is_absent(L, index)) || lua_isnil(L, index) ||
        (!is_absent(L, index) && lua_isstring(L, index))) {
        return 1;
    }
    return fail(err, index, "string");
}

int tolua_check_table(lua_State* L, int index, int optional, tolua_failure* err) {
    if ((optional && is_absent(L, index)) || lua_istable(L, index)) {
        return 1;
    }
    return fail(err, index, "table");
}

int tolua_check_userdata(lua_State* L, int index, int optional, tolua_failure* err) {
    // lua_isuserdata is true for light userdata as well as full ones, and nil passes.
    if ((optional && is_absent(L, index)) || lua_isnil(L, index) || lua_isuserdata(L, index)) {
        return 1;
    }
    return fail(err, index, "userdata");
}

int tolua_check_class_table(lua_State* L, int index, const char* type, int optional,
                            tolua_failure* err) {
    if ((optional && is_absent(L, index)) ||
        (!is_absent(L, index) && tolua_is_class_table_of(L, index, type))) {
        return 1;
    }
    return fail(err, index, type);
}

int tolua_check_object(lua_State* L, int index, const char* type, int optional,
                       tolua_failure* err) {
    // Nil passes an object check, so a binding must still be ready for a null pointer.
    if ((optional && is_absent(L, index)) || lua_isnil(L, index) ||
        (!is_absent(L, index) && tolua_is_object_of(L, index, type))) {
        return 1;
    }
    return fail(err, index, type);
}

int tolua_check_any(lua_State* L, int index, int optional, tolua_failure* err) {
    // An optional argument passes whatever is there; a required one passes whenever it is present.
    if (optional || !is_absent(L, index)) {
        return 1;
    }
    return fail(err, index, "value");
}

int tolua_check_no_more_args(lua_State* L, int index, tolua_failure* err) {
    // Passes only when the stack holds fewer than index values: with 2 arguments, a check at index
    // 3 passes and one at index 2 fails.
    if (lua_gettop(L) < index) {
        return 1;
    }
    return fail(err, index, "[no object]");
}

int tolua_is_nil_arg(lua_State* L, int index, tolua_failure* err) {
    // Answers 1 when the argument is present and nil, yet also records a failure, so a caller can
    // raise it as a "value expected" error.
    if (!is_absent(L, index) && lua_isnil(L, index)) {
        fail(err, index, "value");
        return 1;
    }
    return 0;
}

int tolua_check_bool_array(lua_State* L, int index, int count, int optional, tolua_failure* err) {
    // Nil elements pass, as in the single boolean check.
    return check_array(
        L, index, count, optional, err, "boolean",
        [](lua_State* L, int i, const char*) { return lua_isnil(L, i) || lua_isboolean(L, i); });
}

int tolua_check_number_array(lua_State* L, int index, int count, int optional, tolua_failure* err) {
    // Here nil elements fail: every element up to count must be a number or a numeric string.
    return check_array(L, index, count, optional, err, "number",
                       [](lua_State* L, int i, const char*) { return lua_isnumber(L, i) != 0; });
}

int tolua_check_string_array(lua_State* L, int index, int count, int optional, tolua_failure* err) {
    return check_array(
        L, index, count, optional, err, "string",
        [](lua_State* L, int i, const char*) { return lua_isnil(L, i) || lua_isstring(L, i); });
}

int tolua_check_table_array(lua_State* L, int index, int count, int optional, tolua_failure* err) {
    return check_array(L, index, count, optional, err, "table",
                       [](lua_State* L, int i, const char*) { return lua_istable(L, i); });
}

int tolua_check_userdata_array(lua_State* L, int index, int count, int optional,
                               tolua_failure* err) {
    return check_array(
        L, index, count, optional, err, "userdata",
        [](lua_State* L, int i, const char*) { return lua_isnil(L, i) || lua_isuserdata(L, i); });
}

int tolua_check_object_array(lua_State* L, int index, const char* type, int count, int optional,
                             tolua_failure* err) {
    return check_array(
        L, index, count, optional, err, type,
        [](lua_State* L, int i, const char* t) {
            return lua_isnil(L, i) || tolua_is_object_of(L, i, t);
        },
        type);
}

int tolua_check_any_array(lua_State* L, int index, int count, int optional, tolua_failure* err) {
    // Every element up to count must be present and not nil.
    return check_array(L, index, count, optional, err, "value",
                       [](lua_State* L, int i, const char*) { return !lua_isnil(L, i); });
}

// A class table (raw ".isclass" set) stands for its type metatable; any other table is looked up
// as a metatable itself. A type with the "const " prefix also matches the plain name: "const
// cc.Node" accepts a table registered as "cc.Node".
int tolua_is_class_table_of(lua_State* L, int index, const char* type) {
    if (!lua_istable(L, index)) {
        return 0;
    }
    const int top = lua_gettop(L);
    index = absolute(L, index);
    // This copy of the table is the one tested when it is not a class; for a class it is swapped
    // for the metatable below.
    lua_pushvalue(L, index);
    rawget_field(L, index, ".isclass");
    const bool isClass = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (isClass) {
        lua_pop(L, 1);
        // A class table with no metatable is of no type and fails.
        if (!lua_getmetatable(L, index)) {
            lua_settop(L, top);
            return 0;
        }
    }
    push_registered_name(L, -1);
    int ok = 0;
    if (lua_type(L, -1) == LUA_TSTRING) {
        const char* name = lua_tostring(L, -1);
        // 6 is the length of "const ", so type + 6 is the name after the prefix.
        ok = std::strcmp(name, type) == 0 ||
             (std::strncmp(type, "const ", 6) == 0 && std::strcmp(name, type + 6) == 0);
    }
    // Restores the stack on every path, however many values were pushed.
    lua_settop(L, top);
    return ok;
}

int tolua_unwrap_instance(lua_State* L, int index) {
    if (!lua_istable(L, index)) {
        return 0;
    }
    // ".c_instance" is read with lua_gettable, so it may come through metamethods; only a userdata
    // result takes the table's place, and anything else leaves the slot untouched.
    index = absolute(L, index);
    lua_pushliteral(L, ".c_instance");
    lua_gettable(L, index);
    if (lua_isuserdata(L, -1)) {
        lua_replace(L, index);
        return 1;
    }
    lua_pop(L, 1);
    return 0;
}

int tolua_is_object_of(lua_State* L, int index, const char* type) {
    const int top = lua_gettop(L);
    if (lua_istable(L, index)) {
        lua_pushvalue(L, index);  // unwrap a copy: the caller's slot stays as it is
        tolua_unwrap_instance(L, -1);
        index = -1;
    }
    int ok = 0;
    // Light userdata have no metatable of their own here, and plain tables were unwrapped above,
    // so only boxes and wrapped boxes can pass.
    if (lua_isuserdata(L, index) && lua_getmetatable(L, index)) {
        ok = metatable_is_type(L, -1, type);
    }
    lua_settop(L, top);
    return ok;
}

int tolua_metatable_is_a(lua_State* L, int metatable, int baseMetatable, int superIndex) {
    metatable = absolute(L, metatable);
    baseMetatable = absolute(L, baseMetatable);
    superIndex = absolute(L, superIndex);
    // The same metatable is its own type; no base table is consulted.
    if (lua_rawequal(L, metatable, baseMetatable)) {
        return 1;
    }
    const int top = lua_gettop(L);
    if (superIndex) {
        lua_pushvalue(L, superIndex);
    } else {
        push_runtime_table(L, kSuper);
    }
    push_base_set(L, metatable, lua_gettop(L));
    int ok = 0;
    // The base set of metatable is keyed by registered type names, so the base is looked up
    // through its own name.
    if (lua_istable(L, -1)) {
        push_registered_name(L, baseMetatable);
        lua_rawget(L, -2);
        ok = lua_toboolean(L, -1);
    }
    lua_settop(L, top);
    return ok;
}

const char* tolua_value_type_name(lua_State* L, int index) {
    // Each path leaves exactly one string on the stack and answers its text, which lives while
    // that value stays: "[no object]", the registered name, "[undefined]", "class <name>", "table"
    // or the Lua type name.
    if (is_absent(L, index)) {
        lua_pushliteral(L, "[no object]");
        return lua_tostring(L, -1);
    }
    index = absolute(L, index);
    const int type = lua_type(L, index);
    if (type == LUA_TUSERDATA) {
        if (!lua_getmetatable(L, index)) {
            lua_pushstring(L, lua_typename(L, type));
            return lua_tostring(L, -1);
        }
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_type(L, -1) != LUA_TSTRING) {
            lua_pop(L, 1);
            lua_pushliteral(L, "[undefined]");
        }
        return lua_tostring(L, -1);
    }
    if (type == LUA_TTABLE) {
        push_registered_name(L, index);
        if (lua_type(L, -1) != LUA_TSTRING) {
            // A class table stands for its type metatable.
            lua_pop(L, 1);
            rawget_field(L, index, ".isclass");
            const bool isClass = lua_toboolean(L, -1);
            lua_pop(L, 1);
            if (isClass && lua_getmetatable(L, index)) {
                lua_rawget(L, LUA_REGISTRYINDEX);
            } else {
                lua_pushnil(L);
            }
        }
        // A table that is a metatable, or a class standing for one, reads as "class cc.Node";
        // other tables read as "table".
        if (lua_type(L, -1) == LUA_TSTRING) {
            lua_pushliteral(L, "class ");
            lua_insert(L, -2);
            lua_concat(L, 2);
        } else {
            lua_pop(L, 1);
            lua_pushliteral(L, "table");
        }
        return lua_tostring(L, -1);
    }
    lua_pushstring(L, lua_typename(L, type));
    return lua_tostring(L, -1);
}

void tolua_raise_error(lua_State* L, const char* message, tolua_failure* err) {
    if (!message) {
        message = "";
    }
    // Text without a leading '#' is raised as it stands; luaL_error does not return.
    if (message[0] != '#') {
        luaL_error(L, "%s", message);
        return;
    }
    const char kind = message[1];
    // message[1] names the kind ('f' for an argument, 'v' for a value) and the head starts after
    // it; for "#" alone the kind is the terminating zero and the head is the empty text after '#',
    // so nothing is read past the end.
    const char* head = kind ? message + 2 : message + 1;
    if (!err) {
        luaL_error(L, "%s", head);
        return;
    }
    // err->index may be relative; it is made absolute before tolua_value_type_name pushes onto the
    // stack.
    const int index = absolute(L, err->index);
    const char* actual = tolua_value_type_name(L, index);
    const char* expected = err->type ? err->type : "?";
    // With head "error in 'setPosition'." and a string passed at index 2 where a number is
    // expected, this raises that head, then "argument #2 is 'string'; 'number' expected."
    if (kind == 'f') {
        luaL_error(L,
                   err->array ? "%s\n     argument #%d is array of '%s'; array of '%s' expected.\n"
                              : "%s\n     argument #%d is '%s'; '%s' expected.\n",
                   head, err->index, actual, expected);
    } else if (kind == 'v') {
        luaL_error(L,
                   err->array ? "%s\n     value is array of '%s'; array of '%s' expected.\n"
                              : "%s\n     value is '%s'; '%s' expected.\n",
                   head, actual, expected);
    }
}
