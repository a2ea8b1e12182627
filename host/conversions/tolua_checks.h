/*
 * Turns the runtime's int-returning argument tests into bool predicates, so readers can chain them
 * in one condition such as `!L || !passes_table_check(L, lo)`.
 */
#pragma once

// The runtime's argument tests as the readers use them: never optional, failure record dropped.

#include "host/tolua/tolua_runtime.h"

namespace host::conversions {

inline bool passes_number_check(lua_State* L, int lo) {
    // The runtime fills this local record on failure; nothing reads it, so only the yes/no answer
    // reaches the caller.
    tolua_failure err;
    return tolua_check_number(L, lo, 0, &err) != 0;
}

inline bool passes_bool_check(lua_State* L, int lo) {
    tolua_failure err;
    return tolua_check_bool(L, lo, 0, &err) != 0;
}

inline bool passes_string_check(lua_State* L, int lo) {
    tolua_failure err;
    return tolua_check_string(L, lo, 0, &err) != 0;
}

inline bool passes_table_check(lua_State* L, int lo) {
    tolua_failure err;
    return tolua_check_table(L, lo, 0, &err) != 0;
}

inline bool passes_object_check(lua_State* L, int lo, const char* type) {
    tolua_failure err;
    return tolua_check_object(L, lo, type, 0, &err) != 0;
}

// Unlike the check wrappers above, this test takes no optional flag or failure record.
inline bool is_object_of(lua_State* L, int lo, const char* type) {
    return tolua_is_object_of(L, lo, type) != 0;
}

}  // namespace host::conversions
