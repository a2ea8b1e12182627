#include "bindings/support/strict_arguments.h"

#include <cstdio>
#include <cstdlib>

#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"
#include "host/tolua/script_references.h"
#include "host/tolua/tolua_runtime.h"
#include "platform/GLView.h"

namespace bindings {

void raise_function_error(lua_State* L, const char* function_name, tolua_failure* err) {
    char message[128];
    std::snprintf(message, sizeof message, error_text::kFunctionError, function_name);
    tolua_raise_error(L, message, err);
    std::abort();  // not reached: the raise above does not return
}

void raise_invalid_self_named(lua_State* L, const char* function_name) {
    char message[128];
    std::snprintf(message, sizeof message, error_text::kInvalidSelfNamed, function_name);
    tolua_raise_error(L, message, nullptr);
    std::abort();  // not reached: the raise above does not return
}

namespace {

bool check_one(lua_State* L, char kind, int index, tolua_failure* err) {
    switch (kind) {
        case 'n':
            return tolua_check_number(L, index, 0, err);
        case 's':
            return tolua_check_string(L, index, 0, err);
        case 't':
            return tolua_check_table(L, index, 0, err);
        case 'T':
            return tolua_check_table(L, index, 1, err);
        case 'N':
            return tolua_check_number(L, index, 1, err);
        case 'b':
            return tolua_check_bool(L, index, 0, err);
        default:  // a kind no check knows: refused with a record the raise can read
            *err = {index, 0, nullptr};
            return false;
    }
}

// Whether the table at index holds at least `wanted` entries (of any key); stops counting there.
bool holds_entries(lua_State* L, int index, size_t wanted) {
    if (wanted == 0) return true;
    size_t held = 0;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        lua_pop(L, 1);
        if (++held == wanted) {
            lua_pop(L, 1);  // the key the count stopped at
            return true;
        }
    }
    return false;
}

template <class T, class Convert>
std::vector<T> table_entries(lua_State* L, int index, int n, const char* function_name,
                             Convert convert) {
    // Entries past the table's end read as 0, so a script may size an array larger than its
    // table (a buffer reserved with {} and filled later). A count no script array reaches is
    // refused before anything is sized from it, and so is the length of a sparse table far past
    // the entries it holds: up to its length the table must hold at least half the count.
    constexpr int kMostEntries = 1 << 24;
    if (n > kMostEntries ||
        (n > 1 && lua_istable(L, index) && static_cast<size_t>(n) <= lua_objlen(L, index) &&
         !holds_entries(L, index, static_cast<size_t>(n) / 2)))
        raise_strict(L, function_name);
    std::vector<T> out(n > 0 ? static_cast<size_t>(n) : 0);
    if (!lua_istable(L, index)) return out;
    for (int k = 0; k < n; ++k) {
        lua_rawgeti(L, index, k + 1);
        if (lua_type(L, -1) == LUA_TNUMBER)
            out[static_cast<size_t>(k)] = convert(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return out;
}

}  // namespace

void check_strict(lua_State* L, const char* kinds, const char* function_name) {
    tolua_failure err;
    int index = 1;
    for (const char* kind = kinds; *kind; ++kind, ++index)
        if (!check_one(L, *kind, index, &err)) raise_function_error(L, function_name, &err);
    if (!tolua_check_no_more_args(L, index, &err)) raise_function_error(L, function_name, &err);
}

void check_strict_args(lua_State* L, std::initializer_list<StrictArg> args,
                       const char* function_name) {
    tolua_failure err;
    int index = 1;
    for (const StrictArg& arg : args) {
        bool passed;
        switch (arg.kind) {
            case 'o':
                passed = tolua_check_object(L, index, arg.type, 0, &err);
                break;
            case 'c':
                passed = tolua_check_class_table(L, index, arg.type, 0, &err);
                break;
            case 'r':  // any engine object, whatever its Lua type's bases
                passed = lua_isnil(L, index) || tolua_engine_object(L, index) ||
                         tolua_check_object(L, index, arg.type, 0, &err);
                break;
            case 'B':
                passed = tolua_check_bool(L, index, 1, &err);
                break;
            default:
                passed = check_one(L, arg.kind, index, &err);
        }
        if (!passed) raise_function_error(L, function_name, &err);
        ++index;
    }
    if (!tolua_check_no_more_args(L, index, &err)) raise_function_error(L, function_name, &err);
}

void raise_strict(lua_State* L, const char* function_name) {
    raise_function_error(L, function_name, nullptr);
}

std::uint32_t strict_unsigned(lua_State* L, int index) {
    return cocos2d::lowBits32(cocos2d::truncateToInt64(lua_tonumber(L, index)));
}

std::int32_t strict_int(lua_State* L, int index) {
    return static_cast<std::int32_t>(strict_unsigned(L, index));
}

float strict_float(lua_State* L, int index) {
    return cocos2d::narrowToFloat(lua_tonumber(L, index));
}

bool strict_truth(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

const char* strict_string(lua_State* L, int index) {
    const char* s = lua_tostring(L, index);
    return s ? s : "";
}

std::vector<float> strict_floats(lua_State* L, int index, int n, const char* function_name) {
    return table_entries<float>(L, index, n, function_name, cocos2d::narrowToFloat);
}

std::vector<std::int32_t> strict_ints(lua_State* L, int index, int n, const char* function_name) {
    return table_entries<std::int32_t>(L, index, n, function_name, [](double v) {
        return static_cast<std::int32_t>(cocos2d::lowBits32(cocos2d::truncateToInt64(v)));
    });
}

std::vector<std::uint8_t> strict_bytes(lua_State* L, int index, int n, const char* function_name) {
    return table_entries<std::uint8_t>(L, index, n, function_name, [](double v) {
        return cocos2d::lowBits8(cocos2d::truncateToInt64(v));
    });
}

bool strict_points(lua_State* L, int index, unsigned int count, std::vector<cocos2d::Vec2>* out,
                   const char* function_name) {
    out->clear();
    for (unsigned int k = 1; k <= count; ++k) {
        lua_rawgeti(L, index, static_cast<int>(k));
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            out->clear();
            raise_strict(L, function_name);
        }
        cocos2d::Vec2 point;
        const bool read = read_shape(L, lua_gettop(L), &point, function_name);
        lua_pop(L, 1);
        if (!read) return false;
        out->push_back(point);
    }
    return true;
}

void require_gl_context(lua_State* L) {
    if (cocos2d::HeadlessGLContext::isAnyCurrent()) return;
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    if (!view) luaL_error(L, "no OpenGL context: the director has no GL view");
    if (!view->createGLContext())
        luaL_error(L, "no OpenGL context: %s", cocos2d::HeadlessGLContext::lastError().c_str());
}

}  // namespace bindings
