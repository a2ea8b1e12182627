#pragma once
// The strict form of the older hand-written entries ("gl", "cc.DrawPrimitives", "cc.GLNode"):
// every argument is checked before any is read, and the first failure raises
// "#ferror in function '<name>'." with the failed argument's record.

#include <lua.hpp>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "math/Vec2.h"

struct tolua_failure;

namespace bindings {

// Argument kinds, one letter per argument from index 1: 'n' number (or numeric string), 's'
// string (nil passes), 't' table, 'b' boolean (nil passes), 'T' an optional table, 'N' an
// optional number. Nothing may follow the last one.
void check_strict(lua_State* L, const char* kinds, const char* function_name);

// One argument of the typed strict form: a kind of check_strict, or 'o' an object of `type` (nil
// passes), 'r' any engine object (nil passes; a failure names `type`), 'c' the class table of
// `type`, 'B' an optional boolean.
struct StrictArg {
    char kind;
    const char* type = nullptr;
};
// Checks the arguments from index 1, then that nothing follows them.
void check_strict_args(lua_State* L, std::initializer_list<StrictArg> args,
                       const char* function_name);
// Raises "#ferror in function '<name>'." with the failed argument's record (err may be null).
[[noreturn]] void raise_function_error(lua_State* L, const char* function_name, tolua_failure* err);
// Raises "invalid 'self' in function '<name>'" for an entry whose object is not live.
[[noreturn]] void raise_invalid_self_named(lua_State* L, const char* function_name);
// Raises the entry's failure text without an argument record (a refused value).
[[noreturn]] void raise_strict(lua_State* L, const char* function_name);

// Readers of checked arguments, truncated toward zero and kept to their low bits.
std::uint32_t strict_unsigned(lua_State* L, int index);
std::int32_t strict_int(lua_State* L, int index);
float strict_float(lua_State* L, int index);
bool strict_truth(lua_State* L, int index);
const char* strict_string(lua_State* L, int index);  // nil reads as ""

// Entries 1..n of the table at index, each converted (a missing or non-number entry reads as 0).
// These raise the function's failure text when n is above 1 and the table holds fewer than n
// entries: a count the script gives never sizes more than the script's own array.
std::vector<float> strict_floats(lua_State* L, int index, int n, const char* function_name);
std::vector<std::int32_t> strict_ints(lua_State* L, int index, int n, const char* function_name);
std::vector<std::uint8_t> strict_bytes(lua_State* L, int index, int n, const char* function_name);

// Points {x, y} 1..count of the table at index. An entry that is not a table raises the
// failure text; false when one does not convert (nothing is to be drawn then).
bool strict_points(lua_State* L, int index, unsigned int count, std::vector<cocos2d::Vec2>* out,
                   const char* function_name);

// Makes an OpenGL context current, asking the director's GL view for one when none is; raises
// a Lua error naming the reason when the machine has none, so no GL call runs without one.
void require_gl_context(lua_State* L);

}  // namespace bindings
