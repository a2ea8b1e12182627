/*
 * Implements string.pack and string.unpack for Lua. A format string is read one code at a time,
 * and each code may be followed by a count that read_count consumes. Byte-order codes set the
 * order for the codes after them. Value codes are written into a luaL_Buffer by pack_number or
 * pack_string, or read back by a Reader that walks the data and pushes each value. Unpack stops at
 * the first value the data cannot supply and returns the next 1-based position ahead of the
 * values.
 */
#include "extensions/pack/lua_pack.h"

#include <lua.hpp>

#include "base/NumberTruncation.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Reads the decimal count after a code: 1 without digits; saturates instead of overflowing.
std::size_t read_count(const char*& f) {
    // No digit yields 1 and leaves f where it is, so "i" and "i1" behave alike.
    if (*f < '0' || *f > '9') return 1;
    std::size_t count = 0;
    while (*f >= '0' && *f <= '9') {
        const std::size_t digit = std::size_t(*f++ - '0');
        // count * 10 + digit would wrap exactly when count exceeds (max - digit) / 10, so the
        // count sticks at max instead; "12" goes 1, then 12.
        count = count > (std::numeric_limits<std::size_t>::max() - digit) / 10
                    ? std::numeric_limits<std::size_t>::max()
                    : count * 10 + digit;
    }
    return count;
}

// The codes that take or give a value.
bool is_value_code(char code) {
    // strchr also matches the terminating NUL of its set, so '\0' must be excluded first.
    return code != '\0' && std::strchr("bchHiIlLfdnAzpPa", code) != nullptr;
}

int bad_code(lua_State* L, char code) {
    // The code is placed inside the quotes of the message; luaL_argerror raises, so callers never
    // get a normal return.
    const char text[] = {'b', 'a', 'd', ' ', 'c', 'o', 'd', 'e', ' ', '`', code, '\'', '\0'};
    return luaL_argerror(L, 1, text);
}

// Sets the byte order for "<", ">" and "="; answers false for any other code.
bool order_code(char code, bool* swap) {
    switch (code) {
        case '<':
        case '=':
            *swap = false;
            return true;
        case '>':
            *swap = true;
            return true;
        // Space and comma are accepted but leave the byte order as it was.
        case ' ':
        case ',':
            return true;
        default:
            return false;
    }
}

// Little-endian machine: numbers are written as they lie in memory, reversed when big-endian is
// asked.
void add_number_bytes(luaL_Buffer* b, const void* value, std::size_t size, bool swap) {
    // Callers pass sizes 1 to 8 only; reversing a 4-byte value swaps bytes 0 with 3 and 1 with 2.
    unsigned char bytes[8];
    std::memcpy(bytes, value, size);
    if (swap) {
        for (std::size_t i = 0; i < size / 2; ++i) std::swap(bytes[i], bytes[size - 1 - i]);
    }
    luaL_addlstring(b, reinterpret_cast<const char*>(bytes), size);
}

void read_number_bytes(const char* src, void* value, std::size_t size, bool swap) {
    unsigned char bytes[8];
    std::memcpy(bytes, src, size);
    if (swap) {
        for (std::size_t i = 0; i < size / 2; ++i) std::swap(bytes[i], bytes[size - 1 - i]);
    }
    std::memcpy(value, bytes, size);
}

// Packs one value of a numeric code; false when the code is not numeric.
bool pack_number(lua_State* L, luaL_Buffer* b, char code, int arg, bool swap) {
    switch (code) {
        case 'b':
        case 'c': {
            // Only the low 8 bits are kept, so 300 becomes 44 and -1 becomes 0xFF; b and c differ
            // only when unpacked.
            const auto v = cocos2d::lowBits8(cocos2d::truncateToInt32(luaL_checknumber(L, arg)));
            luaL_addchar(b, static_cast<char>(v));
            return true;
        }
        case 'h':
        case 'H': {
            const auto v = cocos2d::lowBits16(cocos2d::truncateToInt32(luaL_checknumber(L, arg)));
            add_number_bytes(b, &v, 2, swap);
            return true;
        }
        case 'i':
        case 'l': {
            const std::int32_t v = cocos2d::truncateToInt32(luaL_checknumber(L, arg));
            add_number_bytes(b, &v, 4, swap);
            return true;
        }
        case 'I':
        case 'L': {
            const auto v = cocos2d::lowBits32(cocos2d::truncateToInt64(luaL_checknumber(L, arg)));
            add_number_bytes(b, &v, 4, swap);
            return true;
        }
        case 'f': {
            const float v = cocos2d::narrowToFloat(luaL_checknumber(L, arg));
            add_number_bytes(b, &v, 4, swap);
            return true;
        }
        case 'd':
        case 'n': {
            const double v = luaL_checknumber(L, arg);
            add_number_bytes(b, &v, 8, swap);
            return true;
        }
        default:
            return false;
    }
}

// Packs one string of a string code; false when the code is not a string code. A length that
// its prefix cannot hold is refused: a cut prefix would make the record unreadable.
bool pack_string(lua_State* L, luaL_Buffer* b, char code, int arg, bool swap) {
    std::size_t prefix = 0;
    switch (code) {
        case 'A':
        case 'z':
            break;
        case 'p':
            prefix = 1;
            break;
        case 'P':
            prefix = 2;
            break;
        case 'a':
            prefix = 4;
            break;
        default:
            return false;
    }
    std::size_t length = 0;
    const char* s = luaL_checklstring(L, arg, &length);
    if (prefix > 0) {
        // Largest length each prefix can hold: 255 for p, 65535 for P, 4294967295 for a.
        const std::uint64_t limit = (std::uint64_t(1) << (8 * prefix)) - 1;
        if (length > limit) {
            // luaL_error raises; the length is clamped so that it fits the %d int.
            luaL_error(L, "bad argument #%d to 'pack' (string of %d bytes too long for code `%c')",
                       arg, int(length > 0x7fffffff ? 0x7fffffff : length), code);
        }
        if (prefix == 1) {
            luaL_addchar(b, static_cast<char>(length));
        } else if (prefix == 2) {
            const auto v = static_cast<std::uint16_t>(length);
            add_number_bytes(b, &v, 2, swap);
        } else {
            const auto v = static_cast<std::uint32_t>(length);
            add_number_bytes(b, &v, 4, swap);
        }
    }
    // A and z have no prefix; z ends the bytes with a NUL.
    luaL_addlstring(b, s, length);
    if (code == 'z') luaL_addchar(b, '\0');
    return true;
}

int l_pack(lua_State* L) {
    const char* f = luaL_checkstring(L, 1);
    int arg = 2;
    bool swap = false;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (*f != '\0') {
        const char code = *f++;
        std::size_t count = read_count(f);
        // The count is consumed even after an order code, so "<2" is simply "<".
        if (order_code(code, &swap)) continue;
        if (!is_value_code(code)) return bad_code(L, code);
        // Each repetition takes the next argument: "i3" packs arguments 2, 3 and 4. is_value_code
        // has already ruled out codes that neither packer takes.
        for (; count > 0; --count, ++arg) {
            if (!pack_number(L, &b, code, arg, swap)) pack_string(L, &b, code, arg, swap);
        }
    }
    luaL_pushresult(&b);
    return 1;
}

// One step of unpack; answers false when the data runs short (the whole format then stops).
struct Reader {
    lua_State* L;
    const char* data;
    std::size_t length;
    std::size_t pos;  // 0-based, may lie past the end when start did
    bool swap = false;
    // Number of values pushed, returned by l_unpack together with the position.
    int pushed = 0;

    // Zero once pos is at or past the end, so a start beyond the data reads nothing.
    std::size_t left() const { return pos <= length ? length - pos : 0; }

    void push_string(const char* s, std::size_t n) {
        // Raises the given message when the stack cannot grow by one slot.
        luaL_checkstack(L, 1, "too many results to unpack");
        lua_pushlstring(L, s, n);
        ++pushed;
    }
    void push_number(lua_Number v) {
        luaL_checkstack(L, 1, "too many results to unpack");
        lua_pushnumber(L, v);
        ++pushed;
    }

    template <typename T>
    bool number() {
        if (left() < sizeof(T)) return false;
        T v;
        // Single bytes are never reversed.
        read_number_bytes(data + pos, &v, sizeof(T), swap && sizeof(T) > 1);
        pos += sizeof(T);
        push_number(static_cast<lua_Number>(v));
        return true;
    }

    // A string after a length prefix of `size` bytes.
    template <typename T>
    bool prefixed() {
        if (left() < sizeof(T)) return false;
        T n;
        read_number_bytes(data + pos, &n, sizeof(T), swap && sizeof(T) > 1);
        // The prefix is known to fit, so the subtraction cannot wrap; a 'p' prefix of 5 with 3
        // bytes after it fails and leaves pos unchanged.
        if (left() - sizeof(T) < n) return false;
        push_string(data + pos + sizeof(T), n);
        pos += sizeof(T) + n;
        return true;
    }

    bool zero_ended() {
        // z at the very end fails; with no NUL in the rest, all remaining bytes are taken and pos
        // ends at length.
        if (pos >= length) return false;
        const char* start = data + pos;
        const void* nul = std::memchr(start, '\0', length - pos);
        const std::size_t n =
            nul ? std::size_t(static_cast<const char*>(nul) - start) : length - pos;
        push_string(start, n);
        // The NUL is skipped but not included in the string.
        pos += n + (nul ? 1 : 0);
        return true;
    }

    bool one(char code) {
        switch (code) {
            case 'b':
                return number<std::uint8_t>();
            case 'c':
                return number<std::int8_t>();
            case 'h':
                return number<std::int16_t>();
            case 'H':
                return number<std::uint16_t>();
            case 'i':
            case 'l':
                return number<std::int32_t>();
            case 'I':
            case 'L':
                return number<std::uint32_t>();
            case 'f':
                return number<float>();
            case 'd':
            case 'n':
                return number<double>();
            case 'z':
                return zero_ended();
            case 'p':
                return prefixed<std::uint8_t>();
            case 'P':
                return prefixed<std::uint16_t>();
            case 'a':
                return prefixed<std::uint32_t>();
            default:
                return false;  // not reached: codes are checked first
        }
    }
};

int l_unpack(lua_State* L) {
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    const char* f = luaL_checkstring(L, 2);
    const lua_Number start = luaL_optnumber(L, 3, 1);
    // The negated test also rejects NaN.
    if (!(start >= 1)) return luaL_argerror(L, 3, "start position must be 1 or more");
    // Turns the 1-based start into a 0-based pos (start 1 gives 0); values above 9e15 are clamped
    // before the conversion.
    Reader r{L, data, length, start > 9e15 ? std::size_t(9e15) : std::size_t(start) - 1};
    // The nil reserves the slot below the values, so the position is returned first.
    lua_pushnil(L);  // the position, set at the end
    const int position_slot = lua_gettop(L);
    bool more = true;
    while (more && *f != '\0') {
        const char code = *f++;
        std::size_t count = read_count(f);
        if (order_code(code, &r.swap)) continue;
        // bad_code raises, so no return is needed here.
        if (!is_value_code(code)) bad_code(L, code);
        // "A5" reads exactly 5 bytes; if fewer remain, the loop ends without pushing anything.
        if (code == 'A') {  // the count is the string's length, not a repetition
            if (r.left() < count) break;
            r.push_string(data + r.pos, count);
            r.pos += count;
            continue;
        }
        for (; count > 0; --count) {
            if (!r.one(code)) {
                more = false;
                break;
            }
        }
    }
    // The position after the last value read: unpacking "i" from 4 bytes at start 1 gives 5.
    lua_pushnumber(L, lua_Number(r.pos) + 1);
    lua_replace(L, position_slot);
    return r.pushed + 1;
}

}  // namespace

extern "C" int luaopen_pack(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"pack", l_pack}, {"unpack", l_unpack}, {nullptr, nullptr}};
    // luaL_register adds the functions to the global string table, creating it when missing, and
    // leaves that table on the stack, which the next line pops.
    luaL_register(L, LUA_STRLIBNAME, functions);
    lua_pop(L, 1);
    return 0;
}
