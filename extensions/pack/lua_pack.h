#pragma once
// The Lua C module "pack": string.pack(format, values...) and string.unpack(data, format [,
// start]).
//
// Codes: b c (1 byte), h H (2), i I l L (4), f (4), d n (8), A (bytes), z (bytes and a NUL),
// p P a (bytes after a 1-, 2- or 4-byte length); "<" little-endian, ">" big-endian, "=" native
// (little-endian); " " and "," are ignored. A code may be followed by a decimal count.

struct lua_State;

// Adds "pack" and "unpack" to the global table "string" (made when missing); returns no value.
extern "C" int luaopen_pack(lua_State* L);
