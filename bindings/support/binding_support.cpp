/*
 * Implements the helpers the bindings share: error raisers that format a text and raise it as a
 * Lua error, the self check that caches its answers, thin forwarders from form-named readers and
 * writers to the host conversions, and script-side reference counting with box handlers.
 * add_member and is_object_of work as a pair: each member closure gets two upvalues from
 * add_member, which is_object_of compares against and updates. The release helpers refuse, with a
 * Lua error, any release the host does not count as held by scripts.
 */
#include "bindings/support/binding_support.h"

#include <cstdio>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/AutoreleasePool.h"
#include "bindings/support/error_texts.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/toluafix.h"

namespace bindings {

// The C name is formatted into a fixed 256-byte buffer; snprintf cuts a longer message short
// rather than writing past it.
int invalid_arguments(lua_State* L, const char* c_name) {
    char message[256];
    std::snprintf(message, sizeof message, error_text::kInvalidArguments, c_name);
    tolua_raise_error(L, message, nullptr);
    return 0;
}

int wrong_count_member(lua_State* L, const char* lua_name, int argc, int expected) {
    return luaL_error(L, error_text::kWrongCountMember, lua_name, argc, expected);
}

int wrong_count_static(lua_State* L, const char* lua_name, int argc, int expected) {
    return luaL_error(L, error_text::kWrongCountStatic, lua_name, argc, expected);
}

int wrong_count_chain(lua_State* L, const char* lua_name, int argc, int expected) {
    return luaL_error(L, error_text::kWrongCountChain, lua_name, argc, expected);
}

bool is_object_of(lua_State* L, const char* type_name, const void* mark) {
    // A value without a metatable fails at once. Every later path pops the metatable it pushed
    // here, so the stack is left as it was.
    if (!lua_getmetatable(L, 1)) return false;
    // The member's own class, or the derived class it was last called on (add_member's
    // upvalues; a plain C function has none, and both compare false).
    if (lua_rawequal(L, -1, lua_upvalueindex(1)) || lua_rawequal(L, -1, lua_upvalueindex(2))) {
        lua_pop(L, 1);
        return true;
    }
    // The cached answer is the metatable's raw slot under the mark's address; an empty slot reads
    // as nil, which counts as false.
    lua_pushlightuserdata(L, const_cast<void*>(mark));
    lua_rawget(L, -2);
    bool is = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    // Only a positive answer is cached, so a type that fails is checked in full on every call.
    if (!is) {
        is = tolua_is_object_of(L, 1, type_name) != 0;
        if (is) {  // remember it in the type's metatable
            lua_pushlightuserdata(L, const_cast<void*>(mark));
            lua_pushboolean(L, 1);
            lua_rawset(L, -3);
        }
    }
    // A member of a base class called on objects of one derived class (a loop over sprites)
    // then passes with the second comparison. Only add_member's closures hold a table there.
    if (is && lua_type(L, lua_upvalueindex(2)) == LUA_TTABLE) {
        // The metatable is copied because lua_replace pops the copy, leaving the original for the
        // final pop. Upvalue 2 now holds this class, so the next call on an object of the same
        // class passes at the second comparison.
        lua_pushvalue(L, -1);
        lua_replace(L, lua_upvalueindex(2));
    }
    lua_pop(L, 1);
    return is;
}

// The slow readers are reached from the inline readers only for values the short path does not
// take; like the readers below, they forward unchanged to the host conversions.
bool read_number_slow(lua_State* L, int index, double* out, const char* fn) {
    return luaval_to_number(L, index, out, fn);
}
bool read_integer_slow(lua_State* L, int index, int* out, const char* fn) {
    return luaval_to_int32(L, index, out, fn);
}
bool read_unsigned(lua_State* L, int index, unsigned int* out, const char* fn) {
    return luaval_to_uint32(L, index, out, fn);
}
bool read_index(lua_State* L, int index, ssize_t* out, const char* fn) {
    return luaval_to_ssize(L, index, out, fn);
}
bool read_byte(lua_State* L, int index, uint16_t* out, const char* fn) {
    return luaval_to_uint16(L, index, out, fn);
}
bool read_ushort(lua_State* L, int index, unsigned short* out, const char* fn) {
    return luaval_to_ushort(L, index, out, fn);
}
bool read_boolean(lua_State* L, int index, bool* out, const char* fn) {
    return luaval_to_boolean(L, index, out, fn);
}
// The string lands inside Text, so the value handed to the engine lives as long as the Text the
// binding declares.
bool read_string(lua_State* L, int index, Text* out, const char* fn) {
    return luaval_to_std_string(L, index, &out->s, fn);
}

bool read_shape(lua_State* L, int index, cocos2d::Vec2* out, const char* fn) {
    return luaval_to_vec2(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Vec3* out, const char* fn) {
    return luaval_to_vec3(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Vec4* out, const char* fn) {
    return luaval_to_vec4(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Size* out, const char* fn) {
    return luaval_to_size(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Rect* out, const char* fn) {
    return luaval_to_rect(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Color3B* out, const char* fn) {
    return luaval_to_color3b(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Color4B* out, const char* fn) {
    return luaval_to_color4b(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Color4F* out, const char* fn) {
    return luaval_to_color4f(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::BlendFunc* out, const char* fn) {
    return luaval_to_blendfunc(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::Mat4* out, const char* fn) {
    return luaval_to_mat4(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::PhysicsMaterial* out, const char* fn) {
    return luaval_to_physics_material(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::FontDefinition* out, const char* fn) {
    return luaval_to_fontdefinition(L, index, out, fn);
}
bool read_shape(lua_State* L, int index, cocos2d::ValueMap* out, const char* fn) {
    return luaval_to_valuemap(L, index, out, fn);
}

bool read_array(lua_State* L, int index, std::vector<std::string>* out, const char* fn) {
    return luaval_to_std_vector_string(L, index, out, fn);
}
bool read_array(lua_State* L, int index, std::vector<float>* out, const char* fn) {
    return luaval_to_std_vector_float(L, index, out, fn);
}
bool read_array(lua_State* L, int index, std::vector<int>* out, const char* fn) {
    return luaval_to_std_vector_int(L, index, out, fn);
}

namespace {

// The release helpers call this only after the host has refused, so nothing has changed when the
// error is raised.
void refuse_release(lua_State* L, const char* lua_name) {
    luaL_error(L, error_text::kNoScriptReference, lua_name);
}

}  // namespace

void retain_from_script(lua_State* L, cocos2d::Ref* self) { tolua_script_retain(L, self); }

// The host answers false when the object holds no reference that scripts gave it; the error then
// stops the calling function.
void release_from_script(lua_State* L, cocos2d::Ref* self, const char* lua_name) {
    if (!tolua_script_release(L, self)) refuse_release(L, lua_name);
}

void autorelease_from_script(lua_State* L, cocos2d::Ref* self, const char* lua_name) {
    if (!tolua_script_autorelease(L, self)) refuse_release(L, lua_name);
}

// The test runs on the child. Example: with scene above layer, a call with parent layer and child
// scene finds scene to be an ancestor of layer, so it raises. Either pointer null skips the test.
void refuse_cycle(lua_State* L, const cocos2d::Node* parent, const cocos2d::Node* child,
                  const char* lua_name) {
    if (parent && child && child->isSelfOrAncestorOf(parent))
        luaL_error(L, error_text::kSceneGraphCycle, lua_name);
}

// Only kinds 0, 1 and 2 pass. A kind of 3 or -1 raises before the cast, so the cast never makes a
// value outside the three stacks.
cocos2d::MATRIX_STACK_TYPE matrix_stack(lua_State* L, int kind, const char* lua_name) {
    constexpr int kStacks = 3;  // model-view, projection, texture
    if (kind < 0 || kind >= kStacks) luaL_error(L, error_text::kMatrixStackKind, lua_name, kind);
    return static_cast<cocos2d::MATRIX_STACK_TYPE>(kind);
}

// director is dereferenced without a null test, so callers must pass a live one.
void refuse_nested_frame(lua_State* L, const cocos2d::Director* director, const char* lua_name) {
    if (director->isInFrame()) luaL_error(L, error_text::kNestedFrame, lua_name);
}

// Expects the class table on top of the stack. Both upvalues start as that same table. The closure
// is stored under the name by raw set, and the stack is left as it was.
void add_member(lua_State* L, const char* name, lua_CFunction fn) {
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);  // the class metatable, current table of the registration
    lua_pushvalue(L, -1);  // then the derived class last called on (is_object_of)
    lua_pushcclosure(L, fn, 2);
    lua_rawset(L, -3);
}

// The std::string overload pushes by length, so zero bytes inside the text survive; the C-string
// overload goes through tolua.
void push_string(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
void push_string(lua_State* L, const char* s) { tolua_push_cstring(L, s); }
void push_strings(lua_State* L, const std::vector<std::string>& v) {
    std_vector_string_to_luaval(L, v);
}

void push_shape(lua_State* L, const cocos2d::Vec2& v) { vec2_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::Vec3& v) { vec3_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::Size& v) { size_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::Rect& v) { rect_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::Color3B& v) { color3b_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::Color4B& v) { color4b_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::Color4F& v) { color4f_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::BlendFunc& v) { blendfunc_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::Mat4& v) { mat4_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::ValueMap& v) { valuemap_to_luaval(L, v); }
void push_shape(lua_State* L, const cocos2d::PhysicsMaterial& v) {
    physics_material_to_luaval(L, v);
}
void push_shape(lua_State* L, const cocos2d::AffineTransform& v) {
    affinetransform_to_luaval(L, v);
}

// The box is detached before destroy runs, so no script call through the box can reach the
// instance once it is freed.
void destroy_plain_singleton(lua_State* L, const char* lua_type, void* instance,
                             void (*destroy)()) {
    tolua_forget_plain_object(L, instance, lua_type);
    destroy();
}

void add_type_rows(const std::type_info& type, const char* class_name, const char* lua_type) {
    lua_register_type_rows(type, class_name, lua_type);
}

void add_rtti_row(const std::type_info& type, const char* lua_type) {
    lua_type_by_rtti_name.set(lua_rtti_key(type), lua_type);
}

}  // namespace bindings

// The box's reference is counted with the scripts' own, so that a state closing gives back
// exactly the references its scripts kept (retains included).
void bindings::push_box_owned(lua_State* L, cocos2d::Ref* object, const char* lua_type) {
    tolua_push_box_owned_object(L, object, lua_type);
}

int bindings::store_box_handler(lua_State* L, int fn, int box) {
    // A negative relative index is made absolute so that it still names the box after the store.
    // Example: with top 5, box -2 becomes 4. Pseudo-indices, at or below LUA_REGISTRYINDEX, are
    // left as they are.
    if (box < 0 && box > LUA_REGISTRYINDEX) box = lua_gettop(L) + box + 1;
    const int handler = toluafix_store_function(L, fn);
    tie_box_handler(L, handler, box);
    return handler;
}

void bindings::tie_box_handler(lua_State* L, int handler, int box) {
    toluafix_tie_function(L, handler, box);
}

// This is the collector of box-owned classes. A null block or a cleared address releases nothing;
// otherwise the one reference the box held is given back.
int bindings::collect_box_reference(lua_State* L) {
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    if (box && *box) static_cast<cocos2d::Ref*>(*box)->release();
    return 0;
}
