// "CCString": the older engine string object (cocos2d::__String) for scripts, in the strict form.
// "createWithData" reads no further than the script's string.

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "base/BoxedScalars.h"
#include "bindings/deprecated/deprecated_support.h"
#include "bindings/support/class_registration.h"

namespace {

using bindings::check_strict_args;
using cocos2d::__String;

// Class name for creation results; self checks instead use the const form below.
constexpr char kString[] = "CCString";
// Its methods check "const CCString", which a "CCString" box passes.
constexpr bindings::StrictArg kSelf{'o', "const CCString"}, kClass{'c', kString}, kText{'s'};

// Returns a const pointer, matching the const type that kSelf checks, so only const methods of
// __String can be called through it.
const __String* self_of(lua_State* L, const char* name) {
    return deprecated::strict_self<__String>(L, name);
}

// Every creator pushes its result as a plain CCString, which the const check then accepts on later
// calls.
int push_string_object(lua_State* L, __String* s) {
    bindings::push_object<__String>(L, kString, s);
    return 1;
}

int intValue(lua_State* L) {
    check_strict_args(L, {kSelf}, "intValue");
    return bindings::return_number(L, self_of(L, "intValue")->intValue());
}
int uintValue(lua_State* L) {
    check_strict_args(L, {kSelf}, "uintValue");
    return bindings::return_number(L, self_of(L, "uintValue")->uintValue());
}
int floatValue(lua_State* L) {
    check_strict_args(L, {kSelf}, "floatValue");
    return bindings::return_number(L, self_of(L, "floatValue")->floatValue());
}
int doubleValue(lua_State* L) {
    check_strict_args(L, {kSelf}, "doubleValue");
    return bindings::return_number(L, self_of(L, "doubleValue")->doubleValue());
}
int boolValue(lua_State* L) {
    check_strict_args(L, {kSelf}, "boolValue");
    return bindings::return_boolean(L, self_of(L, "boolValue")->boolValue());
}
int getCString(lua_State* L) {
    check_strict_args(L, {kSelf}, "getCString");
    bindings::push_string(L, self_of(L, "getCString")->getCString());
    return 1;
}
int length(lua_State* L) {
    check_strict_args(L, {kSelf}, "length");
    return bindings::return_number(L, static_cast<double>(self_of(L, "length")->length()));
}
// The argument is the script's text, not a CCString, and the number __String::compare returns is
// handed back as it is.
int compare(lua_State* L) {
    check_strict_args(L, {kSelf, kText}, "compare");
    return bindings::return_number(L,
                                   self_of(L, "compare")->compare(bindings::strict_string(L, 2)));
}
// Any engine object (or nil) compares: equal only to a string object of the same text.
int isEqual(lua_State* L) {
    // Self is checked against CCString here, not the const form the other methods use.
    check_strict_args(L, {{'o', kString}, {'r', "cc.Ref"}}, "isEqual");
    const auto* self = self_of(L, "isEqual");
    return bindings::return_boolean(L,
                                    self->isEqual(deprecated::strict_object<cocos2d::Ref>(L, 2)));
}
int create(lua_State* L) {
    check_strict_args(L, {kClass, kText}, "create");
    return push_string_object(L, __String::create(bindings::strict_string(L, 2)));
}
// (data, length): at most the string's own bytes are read.
int createWithData(lua_State* L) {
    check_strict_args(L, {kClass, kText, {'n'}}, "createWithData");
    std::size_t size = 0;
    // size counts every byte of the Lua string, embedded zeros included, and bounds how far the
    // copy may reach.
    const char* bytes = lua_tolstring(L, 2, &size);
    const double asked = lua_tonumber(L, 3);
    // asked is clamped to 4294967295 before the cast so the conversion stays in range, then to the
    // string's size: for "hello", 3 gives 3, 99 gives 5, 2.7 gives 2, and 0, -4 or NaN give 0.
    const std::size_t length =
        asked > 0 ? std::min(size, static_cast<std::size_t>(std::min(asked, 4294967295.0))) : 0;
    // A null pointer from lua_tolstring is replaced by an empty literal, so createWithData never
    // receives null.
    return push_string_object(
        L, __String::createWithData(reinterpret_cast<const unsigned char*>(bytes ? bytes : ""),
                                    length));
}
int createWithContentsOfFile(lua_State* L) {
    check_strict_args(L, {kClass, kText}, "createWithContentsOfFile");
    return push_string_object(L, __String::createWithContentsOfFile(bindings::strict_string(L, 2)));
}

// Value readers, comparisons and creators all sit in one table on the CCString class.
const bindings::Function kFunctions[] = {
    {"intValue", intValue},
    {"uintValue", uintValue},
    {"floatValue", floatValue},
    {"doubleValue", doubleValue},
    {"boolValue", boolValue},
    {"getCString", getCString},
    {"length", length},
    {"compare", compare},
    {"isEqual", isEqual},
    {"create", create},
    {"createWithData", createWithData},
    {"createWithContentsOfFile", createWithContentsOfFile},
};

}  // namespace

// Unlike CCArray, this class derives from cc.Ref, and only __String gets a type row.
int lua_cocos2dx_deprecated_CCString_register(lua_State* L) {
    tolua_declare_type(L, kString);
    bindings::add_class(L, kString, kString, "cc.Ref", nullptr,
                        [](lua_State* S) { bindings::add_functions(S, kFunctions); });
    // Its run-time type row lets casts tell string objects from others.
    bindings::add_rtti_row(typeid(__String), kString);
    return 1;
}
