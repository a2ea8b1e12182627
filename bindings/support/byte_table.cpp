#include "bindings/support/byte_table.h"

namespace bindings {

void push_byte_table(lua_State* L, const unsigned char* bytes, std::size_t length) {
    lua_createtable(L, static_cast<int>(length), 0);
    for (std::size_t i = 0; i < length; ++i) {
        lua_pushinteger(L, bytes[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

}  // namespace bindings
