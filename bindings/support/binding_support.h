#pragma once
// The helpers every binding calls, generated or hand-written: one reader and one writer per
// argument form, the self checks, the three wrong-count texts and the invalid-arguments raise.
// They keep the binding functions short; each is a thin layer over the script host's
// conversions. Hand-written classes register through class_registration.h.

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <sys/types.h>
#include <vector>

#include "base/NumberTruncation.h"
#include "base/Ref.h"
#include "bindings/support/error_texts.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/tolua/script_references.h"
#include "host/tolua/tolua_runtime.h"

namespace cocos2d {
class Director;
class Node;
enum class MATRIX_STACK_TYPE;
}  // namespace cocos2d

namespace bindings {

// A text argument: hands the engine either a std::string or a C string.
struct Text {
    std::string s;
    operator const std::string&() const { return s; }
    operator const char*() const { return s.c_str(); }
};

// ---- errors (each raises a Lua error; the int result only lets callers "return" them)

int invalid_arguments(lua_State* L, const char* c_name);
// "%s has wrong number of arguments: %d, was expecting %d \n": members, constructors, member
// chains.
int wrong_count_member(lua_State* L, const char* lua_name, int argc, int expected);
// "%s has wrong number of arguments: %d, was expecting %d\n ": static functions.
int wrong_count_static(lua_State* L, const char* lua_name, int argc, int expected);
// "%s has wrong number of arguments: %d, was expecting %d": static overload chains.
int wrong_count_chain(lua_State* L, const char* lua_name, int argc, int expected);

// ---- self

// True when index 1 holds an object of the Lua type or of a type derived from it. The answer is
// remembered in the object's type metatable under the address of `mark` (a key scripts cannot
// make), so later calls on objects of that type cost one raw lookup, and in the calling
// member's second upvalue (see add_member), so the next call on that type costs a comparison.
bool is_object_of(lua_State* L, const char* type_name, const void* mark);

// The object a member is called on. Nil, a dead box or a value of an unrelated type raises
// the invalid-arguments error of the binding instead of reaching the engine.
template <class T>
T* self_of(lua_State* L, const char* type_name, const char* c_name) {
    static const char mark = 0;  // one per class: remembers the types that passed
    void* p;
    if (lua_type(L, 1) == LUA_TUSERDATA) {  // a box: its block holds the object's address
        void* const* block = static_cast<void* const*>(lua_touserdata(L, 1));
        p = block ? *block : nullptr;
    } else {
        p = tolua_arg_object(L, 1, nullptr);
    }
    if (!p || !is_object_of(L, type_name, &mark)) invalid_arguments(L, c_name);
    return static_cast<T*>(p);
}

// Enters a member function into the current class table. The function carries the class's
// metatable as its upvalue, so an object of exactly that class passes the self check with one
// comparison, and the metatable of the derived class it was last called on, which passes with
// a second. (Called as a plain C function, it has no upvalue and takes the longer check.)
void add_member(lua_State* L, const char* name, lua_CFunction fn);

// Arguments after the object or class table at index 1.
inline int argument_count(lua_State* L) { return lua_gettop(L) - 1; }

// The self reader of the bindings that fail silently (no Lua error, no message): the object at
// index 1 when it is a live box of the Lua type or of a type derived from it, else null.
template <class T>
T* quiet_self(lua_State* L, const char* type_name) {
    if (!tolua_is_object_of(L, 1, type_name)) return nullptr;
    void* raw = tolua_arg_object(L, 1, nullptr);
    if constexpr (std::is_base_of_v<cocos2d::Ref, T>) {
        return raw ? static_cast<T*>(static_cast<cocos2d::Ref*>(raw)) : nullptr;
    } else {
        return static_cast<T*>(raw);
    }
}

// The hand-written bindings' self check: the object at index 1 when it is a live box of the Lua
// type or of a type derived from it. Any other value raises "invalid 'cobj' in function '<C name>'"
// (where the generated bindings raise the invalid-arguments error).
template <class T>
T* live_self(lua_State* L, const char* type_name, const char* c_name) {
    T* object = quiet_self<T>(L, type_name);
    if (object == nullptr) luaL_error(L, error_text::kInvalidSelf, c_name);
    return object;
}

// live_self of a member that takes exactly `expected` arguments; another count raises
// wrong_count_member.
template <class T>
T* live_member(lua_State* L, const char* type_name, const char* lua_name, const char* c_name,
               int expected) {
    T* object = live_self<T>(L, type_name, c_name);
    if (argument_count(L) != expected) wrong_count_member(L, lua_name, argument_count(L), expected);
    return object;
}

// A function without a result returns its argument 1 (the object, or the class table).
inline int keep_first(lua_State* L) {
    lua_settop(L, 1);
    return 1;
}

// ---- readers by form

// Numbers take a short path; every other value goes through the full readers.
bool read_number_slow(lua_State* L, int index, double* out, const char* fn);
bool read_integer_slow(lua_State* L, int index, int* out, const char* fn);

inline bool read_number(lua_State* L, int index, double* out, const char* fn) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        *out = lua_tonumber(L, index);
        return true;
    }
    return read_number_slow(L, index, out, fn);
}

inline bool read_number(lua_State* L, int index, float* out, const char* fn) {
    double d;
    if (!read_number(L, index, &d, fn)) return false;
    *out = cocos2d::narrowToFloat(d);  // beyond the float range: an infinity, never undefined
    return true;
}

inline bool read_integer(lua_State* L, int index, int* out, const char* fn) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        const double d = lua_tonumber(L, index);
        if (d > -2147483649.0 && d < 2147483648.0) {  // in range (NaN fails both): truncate
            *out = static_cast<int>(d);
            return true;
        }
    }
    return read_integer_slow(L, index, out, fn);
}
bool read_unsigned(lua_State* L, int index, unsigned int* out, const char* fn);
bool read_index(lua_State* L, int index, ssize_t* out, const char* fn);
bool read_byte(lua_State* L, int index, uint16_t* out, const char* fn);
bool read_ushort(lua_State* L, int index, unsigned short* out, const char* fn);
bool read_boolean(lua_State* L, int index, bool* out, const char* fn);
bool read_string(lua_State* L, int index, Text* out, const char* fn);

bool read_shape(lua_State* L, int index, cocos2d::Vec2* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Vec3* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Vec4* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Size* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Rect* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Color3B* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Color4B* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Color4F* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::BlendFunc* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::Mat4* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::ValueMap* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::PhysicsMaterial* out, const char* fn);
bool read_shape(lua_State* L, int index, cocos2d::FontDefinition* out, const char* fn);

bool read_array(lua_State* L, int index, std::vector<std::string>* out, const char* fn);
bool read_array(lua_State* L, int index, std::vector<float>* out, const char* fn);
bool read_array(lua_State* L, int index, std::vector<int>* out, const char* fn);

// An object argument of the Lua type or a type derived from it; nil reads as null.
template <class T>
bool read_object(lua_State* L, int index, const char* lua_type, T** out) {
    return luaval_to_object<T>(L, index, lua_type, out);
}

// The same, refusing nil: for engine methods that cannot take a null object.
template <class T>
bool read_live_object(lua_State* L, int index, const char* lua_type, T** out) {
    T* p = nullptr;
    if (!luaval_to_object<T>(L, index, lua_type, &p) || !p) return false;
    *out = p;
    return true;
}

template <class T>
bool read_objects(lua_State* L, int index, cocos2d::Vector<T*>* out, const char* fn) {
    return luaval_to_ccvector(L, index, out, fn);
}

// ---- writers by form

void push_string(lua_State* L, const std::string& s);
void push_string(lua_State* L, const char* s);
void push_strings(lua_State* L, const std::vector<std::string>& v);

void push_shape(lua_State* L, const cocos2d::Vec2& v);
void push_shape(lua_State* L, const cocos2d::Vec3& v);
void push_shape(lua_State* L, const cocos2d::Size& v);
void push_shape(lua_State* L, const cocos2d::Rect& v);
void push_shape(lua_State* L, const cocos2d::Color3B& v);
void push_shape(lua_State* L, const cocos2d::Color4B& v);
void push_shape(lua_State* L, const cocos2d::Color4F& v);
void push_shape(lua_State* L, const cocos2d::BlendFunc& v);
void push_shape(lua_State* L, const cocos2d::Mat4& v);
void push_shape(lua_State* L, const cocos2d::AffineTransform& v);
void push_shape(lua_State* L, const cocos2d::ValueMap& v);
void push_shape(lua_State* L, const cocos2d::PhysicsMaterial& v);

// An object under the Lua type registered for its most derived class; null pushes nil.
template <class T>
void push_object(lua_State* L, const char* lua_type, T* object) {
    object_to_luaval<T>(L, lua_type, object);
}

template <class T>
void push_objects(lua_State* L, const cocos2d::Vector<T*>& v) {
    ccvector_to_luaval(L, v);
}

// Objects keyed by text: a table of the keys with their objects.
template <class T>
void push_object_map(lua_State* L, const cocos2d::Map<std::string, T*>& v) {
    ccmap_to_luaval(L, v);
}

// An object whose box holds one reference of its own while scripts reach it (the box is never
// rooted, so it is collected once unreachable); the class's collector collect_box_reference gives
// that reference back. Null pushes nil.
void push_box_owned(lua_State* L, cocos2d::Ref* object, const char* lua_type);
int collect_box_reference(lua_State* L);
// Keeps the function at fn as a handler of the object whose box, owned by scripts, is at box:
// the box alone keeps it, so a handler that refers to the box does not keep the object alive
// (ScriptHandlerMgr holds it while a transfer is in flight). Answers its handler id, 0 for a
// value that is no function.
int store_box_handler(lua_State* L, int fn, int box);
// The same for a handler id already stored.
void tie_box_handler(lua_State* L, int handler, int box);

// Pushes one result and answers 1, for `return return_number(L, ...)`.
inline int return_number(lua_State* L, double value) {
    tolua_push_double(L, value);
    return 1;
}

inline int return_boolean(lua_State* L, bool value) {
    tolua_push_bool(L, value);
    return 1;
}

template <class T>
int return_object(lua_State* L, const char* lua_type, T* object) {
    push_object<T>(L, lua_type, object);
    return 1;
}

// ---- computed engine calls

// The reference counting of engine objects from scripts. A script gives back only references
// that scripts hold: its retains, and the creation reference a box owns (return_owned_object).
// A release or autorelease beyond them would take a reference the engine (or its autorelease
// pool) still counts on: it is refused with a Lua error naming the function, and nothing changes.
void retain_from_script(lua_State* L, cocos2d::Ref* self);
void release_from_script(lua_State* L, cocos2d::Ref* self, const char* lua_name);
void autorelease_from_script(lua_State* L, cocos2d::Ref* self, const char* lua_name);

// Pushes a new engine object whose creation reference the script's box owns: it lives while a
// script holds the box (or the engine holds it) and is released when the box is collected.
template <class T>
int return_owned_object(lua_State* L, const char* lua_type, T* object) {
    tolua_push_box_owned_object(L, object, lua_type_name_of(object, lua_type));
    return 1;
}

// Destroys a singleton that scripts reach through a plain box (no reference count): the box
// is detached first, so later calls through it raise an error instead of reaching freed memory.
void destroy_plain_singleton(lua_State* L, const char* lua_type, void* instance, void (*destroy)());

// ---- checks the engine leaves to its callers

// Refuses, with a Lua error naming the function, to make `child` a child of `parent` when child
// is parent itself or one of its ancestors (a cycle in the scene graph). Null passes.
void refuse_cycle(lua_State* L, const cocos2d::Node* parent, const cocos2d::Node* child,
                  const char* lua_name);

// The matrix stack of a kind number; a number outside the three stacks raises a Lua error.
cocos2d::MATRIX_STACK_TYPE matrix_stack(lua_State* L, int kind, const char* lua_name);

// Refuses, with a Lua error naming the function, to run a frame from inside one.
void refuse_nested_frame(lua_State* L, const cocos2d::Director* director, const char* lua_name);

// ---- registration

// Writes the two type-name rows of one class registration.
void add_type_rows(const std::type_info& type, const char* class_name, const char* lua_type);
// Writes only the run-time type row (for classes found by their objects' type, never by name).
void add_rtti_row(const std::type_info& type, const char* lua_type);

}  // namespace bindings
