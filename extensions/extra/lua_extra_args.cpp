/*
 * Reads script arguments without raising errors: an absent or unfit value becomes a default.
 */
#include "extensions/extra/lua_extra_args.h"

#include "base/NumberTruncation.h"
#include "host/tolua/tolua_runtime.h"

LuaBytes extra_arg_bytes(lua_State* L, int index) {
    // Numbers pass lua_isstring, and lua_tolstring turns them into strings in place on the stack.
    if (lua_gettop(L) < index || !lua_isstring(L, index)) return {nullptr, 0};
    std::size_t size = 0;
    const char* data = lua_tolstring(L, index, &size);
    return {data, size};
}

std::size_t extra_arg_length(lua_State* L, int index, std::size_t available) {
    const lua_Number length = tolua_arg_double(L, index, 0);
    if (!(length >= 1)) return 0;  // negative, below one, or not a number
    // The comparison happens in floating point before the cast, so a huge length never overflows
    // size_t. For example, 3.9 gives 3, and 20 with 10 available gives 10.
    return length >= lua_Number(available) ? available : std::size_t(length);
}

int extra_arg_int(lua_State* L, int index) {
    return cocos2d::truncateToInt32(tolua_arg_double(L, index, 0));
}

int extra_return_text(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}
