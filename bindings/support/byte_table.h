#pragma once
// Bytes handed to scripts as an array table of integers.

#include <lua.hpp>

#include <cstddef>

namespace bindings {

// The most bytes an array table holds (the longest array the script machine makes).
inline constexpr std::size_t kMostByteTableLength = std::size_t{1} << 27;

// An array table of the bytes as integers 0..255, index 1 first.
void push_byte_table(lua_State* L, const unsigned char* bytes, std::size_t length);

// The same under a protected call, for native code that no script call protects: false, with
// nothing pushed, when the table cannot be made (more bytes than a table holds, or no memory).
bool try_push_byte_table(lua_State* L, const unsigned char* bytes, std::size_t length);

}  // namespace bindings
