#pragma once
// Argument readers of the extra classes ("Crypto", "Native", "HTTPRequest", "Network",
// "HelperFunc"), which read their arguments from position 2 without checks: what is absent or unfit
// reads as a default.

#include <lua.hpp>

#include <cstddef>
#include <string>

struct LuaBytes {
    const char* data;  // null when the argument is neither a string nor a number
    std::size_t size;
};

// The string at index (a number as its text) with its byte count, embedded zeros included.
LuaBytes extra_arg_bytes(lua_State* L, int index);

// A length given by the script: truncated toward zero, and held within [0, available], the byte
// count of the string it measures, so that no read goes past the string.
std::size_t extra_arg_length(lua_State* L, int index, std::size_t available);

// The text at index up to its first zero byte; null when it is neither a string nor a number.
inline const char* extra_arg_text(lua_State* L, int index) {
    return extra_arg_bytes(L, index).data;
}

// A number truncated toward zero to an int (0 when absent or unfit, the smallest int when out of
// range).
int extra_arg_int(lua_State* L, int index);

// Pushes the text (every byte) and answers 1.
int extra_return_text(lua_State* L, const std::string& text);
