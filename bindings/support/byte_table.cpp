/*
 * Builds Lua array tables of byte values, either directly or inside a protected call that answers
 * false instead of raising.
 */
#include "bindings/support/byte_table.h"

namespace bindings {

namespace {

struct Bytes {
    const unsigned char* bytes;
    std::size_t length;
};

int push_bytes_at_1(lua_State* L) {
    const auto* bytes = static_cast<const Bytes*>(lua_touserdata(L, 1));
    push_byte_table(L, bytes->bytes, bytes->length);
    return 1;
}

}  // namespace

void push_byte_table(lua_State* L, const unsigned char* bytes, std::size_t length) {
    lua_createtable(L, static_cast<int>(length), 0);
    for (std::size_t i = 0; i < length; ++i) {
        lua_pushinteger(L, bytes[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

bool try_push_byte_table(lua_State* L, const unsigned char* bytes, std::size_t length) {
    Bytes given{bytes, length};
    lua_pushcfunction(L, push_bytes_at_1);
    lua_pushlightuserdata(L, &given);
    // given lives on this frame, and the call finishes before the return. On failure the error
    // message is the single result.
    if (lua_pcall(L, 1, 1, 0) == 0) return true;
    lua_pop(L, 1);  // the error
    return false;
}

}  // namespace bindings
