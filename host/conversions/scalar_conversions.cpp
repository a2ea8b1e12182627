// Scalar and text readers, standard-vector readers and writers, the object-type test and the
// argument-list readers.

#include "host/conversions/LuaBasicConversions.h"
#include "host/conversions/conversion_support.h"
#include "host/conversions/tolua_checks.h"

#include "base/NumberTruncation.h"

using namespace cocos2d;
using namespace host::conversions;

namespace {

// Reads a number argument (numbers and numeric strings) and stores convert(number).
template <class Out, class Convert>
bool read_number(lua_State* L, int lo, Out* out, Convert convert) {
    // Every check runs before the write, so a refused argument leaves *out as it was; numeric
    // strings pass because lua_tonumber converts them too.
    if (!L || !out || !passes_number_check(L, lo)) return false;
    *out = static_cast<Out>(convert(lua_tonumber(L, lo)));
    return true;
}

}  // namespace

bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char*) {
    if (!L || !outValue || !passes_bool_check(L, lo)) return false;
    *outValue = lua_toboolean(L, lo) != 0;
    return true;
}

bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char*) {
    return read_number(L, lo, outValue, truncateToInt32);
}

// Goes through the same 32-bit truncation as luaval_to_int32, not a wider one, even when long is
// wider.
bool luaval_to_long(lua_State* L, int lo, long* outValue, const char*) {
    return read_number(L, lo, outValue, truncateToInt32);
}

// The static_assert guarantees the cast from long loses nothing. Reading into a local keeps
// *outValue untouched when the read fails.
bool luaval_to_ssize(lua_State* L, int lo, ssize_t* outValue, const char*) {
    static_assert(sizeof(ssize_t) == sizeof(long));
    long value = 0;
    if (!outValue || !luaval_to_long(L, lo, &value, "")) return false;
    *outValue = static_cast<ssize_t>(value);
    return true;
}

bool luaval_to_long_long(lua_State* L, int lo, long long* outValue, const char*) {
    return read_number(L, lo, outValue, truncateToInt64);
}

// The identity conversion keeps fractions, unlike the integer readers.
bool luaval_to_number(lua_State* L, int lo, double* outValue, const char*) {
    return read_number(L, lo, outValue, [](double d) { return d; });
}

// Truncates to 32 bits and then keeps only the low 8 bits, as the header's byte-sized rule says.
// It does not keep the full 16 bits that the type could hold.
bool luaval_to_uint16(lua_State* L, int lo, std::uint16_t* outValue, const char*) {
    return read_number(L, lo, outValue, [](double d) { return lowBits8(truncateToInt32(d)); });
}

// Unlike the uint16 reader, this truncates through 64 bits and keeps 16 bits.
bool luaval_to_ushort(lua_State* L, int lo, unsigned short* outValue, const char*) {
    return read_number(L, lo, outValue, [](double d) { return lowBits16(truncateToInt64(d)); });
}

bool luaval_to_uint32(lua_State* L, int lo, unsigned int* outValue, const char*) {
    return read_number(L, lo, outValue, [](double d) { return lowBits32(truncateToInt64(d)); });
}

// Keeps the same low 32 bits as luaval_to_uint32, whatever the width of unsigned long.
bool luaval_to_ulong(lua_State* L, int lo, unsigned long* outValue, const char*) {
    return read_number(L, lo, outValue, [](double d) { return lowBits32(truncateToInt64(d)); });
}

// A number is turned into its text by lua_tolstring, which also replaces that stack slot with the
// string.
bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char*) {
    if (!L || !outValue || !passes_string_check(L, lo)) return false;
    // nil passes the check and reads as the empty text.
    *outValue = text_at(L, lo);
    return true;
}

// Never answers null, so callers can hand the result straight to std::string or strcmp.
const char* tolua_arg_cstring_or_empty(lua_State* L, int lo, const char* def) {
    const char* s = tolua_arg_cstring(L, lo, def);
    return s ? s : "";
}

// ---- arrays into standard vectors ----

namespace {

// Appends convert(t[i]) for every element i = 1..#t that `accepts`.
template <class T, class Accepts, class Convert>
bool read_std_vector(lua_State* L, int lo, std::vector<T>* ret, Accepts accepts, Convert convert) {
    // Fails only for a missing state or output, an absent index or a non-table. Elements that
    // `accepts` refuses are skipped silently, and *ret is appended to, never cleared.
    if (!L || !ret || is_absent(L, lo) || !lua_istable(L, lo)) return false;
    // push_element pushes a key, so a relative index would drift. With lo = -1, the key would sit
    // at -1 after the push and hide the table.
    lo = absolute_index(L, lo);
    const int n = table_length(L, lo);
    for (int i = 1; i <= n; ++i) {
        push_element(L, lo, i);
        if (accepts(L, -1)) ret->push_back(convert(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

// lua_isnumber is also true for numeric strings, so an element "3" is kept as 3.
bool is_number_value(lua_State* L, int i) { return lua_isnumber(L, i) != 0; }

template <class T>
void push_number_array(lua_State* L, const std::vector<T>& values) {
    if (!L) return;
    // Sizes the array part up front for the values.size() entries set by lua_rawseti.
    lua_createtable(L, static_cast<int>(values.size()), 0);
    int i = 1;
    for (T v : values) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        lua_rawseti(L, -2, i++);
    }
}

}  // namespace

bool luaval_to_std_vector_float(lua_State* L, int lo, std::vector<float>* ret, const char*) {
    return read_std_vector(L, lo, ret, is_number_value,
                           [](lua_State* S, int i) { return narrowToFloat(lua_tonumber(S, i)); });
}

bool luaval_to_std_vector_int(lua_State* L, int lo, std::vector<int>* ret, const char*) {
    return read_std_vector(L, lo, ret, is_number_value, [](lua_State* S, int i) {
        return static_cast<int>(truncateToInt32(lua_tonumber(S, i)));
    });
}

bool luaval_to_std_vector_ushort(lua_State* L, int lo, std::vector<unsigned short>* ret,
                                 const char*) {
    return read_std_vector(L, lo, ret, is_number_value, [](lua_State* S, int i) {
        return static_cast<unsigned short>(lowBits16(truncateToInt32(lua_tonumber(S, i))));
    });
}

bool luaval_to_std_vector_string(lua_State* L, int lo, std::vector<std::string>* ret, const char*) {
    return read_std_vector(
        L, lo, ret,
        [](lua_State* S, int i) {
            // Booleans, tables and other values are skipped. Converting a number element in place
            // only changes the pushed copy, not the table.
            return lua_type(S, i) == LUA_TSTRING || lua_type(S, i) == LUA_TNUMBER;
        },
        text_at);
}

void std_vector_float_to_luaval(lua_State* L, const std::vector<float>& inValue) {
    push_number_array(L, inValue);
}

void std_vector_int_to_luaval(lua_State* L, const std::vector<int>& inValue) {
    push_number_array(L, inValue);
}

void std_vector_ushort_to_luaval(lua_State* L, const std::vector<unsigned short>& inValue) {
    push_number_array(L, inValue);
}

void std_vector_string_to_luaval(lua_State* L, const std::vector<std::string>& inValue) {
    if (!L) return;
    // Pushed from a copy: the collector's finalizers may run script code that sets the engine's
    // list anew while the texts are pushed.
    const std::vector<std::string> held(inValue);
    lua_createtable(L, static_cast<int>(held.size()), 0);
    int i = 1;
    for (const std::string& s : held) {
        push_text(L, s);
        lua_rawseti(L, -2, i++);
    }
}

// ---- object-type test and argument lists ----

bool luaval_check_usertype(lua_State* L, int lo, const char* type, bool optional) {
    if (!L) return false;
    // The absent test comes first so that `optional` decides it. A present nil is accepted
    // whatever `optional` says.
    if (is_absent(L, lo)) return optional;
    if (lua_isnil(L, lo)) return true;
    // A null type name refuses every non-nil value.
    return type && is_object_of(L, lo, type);
}

bool luaargs_to_array(lua_State* L, int argc, __Array** ret) {
    if (!L || !ret || argc <= 0) return false;
    // Numbers are stored truncated to whole integers, so 2.7 does not stay 2.7. Nil, booleans,
    // tables and functions are skipped.
    __Array* array = __Array::create();
    if (!array) return false;
    bool ok = true;
    for (int i = 2; i <= argc + 1; ++i) {
        switch (lua_type(L, i)) {
            case LUA_TNUMBER:
                array->addObject(__Integer::create(truncateToInt32(lua_tonumber(L, i))));
                break;
            case LUA_TSTRING:
                array->addObject(__String::create(text_at(L, i)));
                break;
            case LUA_TUSERDATA:
            case LUA_TLIGHTUSERDATA:
                if (!passes_object_check(L, i, "cc.Ref")) {
                    ok = false;
                    // This break only leaves the switch; the check after the switch ends the loop.
                    break;
                }
                // A box holding no object is skipped rather than failing the read.
                if (void* obj = tolua_arg_object(L, i, nullptr))
                    array->addObject(static_cast<Ref*>(obj));
                break;
            default:
                break;
        }
        if (!ok) break;
    }
    *ret = array;
    return ok;
}

// Never fails once started. Values that cannot be converted are skipped, and *ret keeps what it
// held before.
bool luaargs_to_valuevector(lua_State* L, int argc, ValueVector* ret) {
    if (!L || !ret || argc <= 0) return false;
    for (int i = 2; i <= argc + 1; ++i) {
        switch (lua_type(L, i)) {
            case LUA_TTABLE: {
                Value value;
                // A table that luaval_to_value refuses, for example one that contains itself, adds
                // nothing, and neither does one that converts to a null Value.
                if (luaval_to_value(L, i, &value, "") && !value.isNull())
                    ret->push_back(std::move(value));
                break;
            }
            case LUA_TSTRING:
                ret->emplace_back(text_at(L, i));
                break;
            case LUA_TBOOLEAN:
                ret->emplace_back(lua_toboolean(L, i) != 0);
                break;
            case LUA_TNUMBER:
                // Numbers stay doubles here, unlike luaargs_to_array, which truncates them to
                // integers.
                ret->emplace_back(static_cast<double>(lua_tonumber(L, i)));
                break;
            default:
                break;
        }
    }
    return true;
}
