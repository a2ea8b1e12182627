#pragma once

// Conversions between Lua values and native engine values.
//
// Readers are named luaval_to_<type>(L, index, out, funcName): they take the value at the
// (absolute) stack index, write *out and answer true when it is accepted; on failure they answer
// false and leave *out as it was. They never raise, print or throw, and leave the stack as they
// found it. funcName is the calling binding's Lua name; no reader uses it.
// Writers are named <type>_to_luaval(L, value) and push exactly one value.

#include <lua.hpp>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "2d/TTFConfig.h"
#include "3d/MeshVertexAttrib.h"
#include "base/Array.h"
#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Dictionary.h"
#include "base/FontDefinition.h"
#include "base/Value.h"
#include "math/Math.h"
#include "physics/PhysicsContactData.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsRayCastInfo.h"
#include "renderer/ShaderRecords.h"

// ---- scalars and texts ----
bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char* funcName = "");
bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char* funcName = "");
bool luaval_to_long(lua_State* L, int lo, long* outValue, const char* funcName = "");
bool luaval_to_ssize(lua_State* L, int lo, ssize_t* outValue, const char* funcName = "");
bool luaval_to_long_long(lua_State* L, int lo, long long* outValue, const char* funcName = "");
bool luaval_to_number(lua_State* L, int lo, double* outValue, const char* funcName = "");
// Byte-sized arguments (opacities, colour parts): only the low 8 bits are kept.
bool luaval_to_uint16(lua_State* L, int lo, std::uint16_t* outValue, const char* funcName = "");
bool luaval_to_ushort(lua_State* L, int lo, unsigned short* outValue, const char* funcName = "");
bool luaval_to_uint32(lua_State* L, int lo, unsigned int* outValue, const char* funcName = "");
bool luaval_to_ulong(lua_State* L, int lo, unsigned long* outValue, const char* funcName = "");
// nil gives ""; a number gives the state's text of it; every byte of a string is kept.
bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char* funcName = "");
const char* tolua_arg_cstring_or_empty(lua_State* L, int lo, const char* def);

// ---- arrays into standard vectors (elements appended; others skipped) ----
bool luaval_to_std_vector_float(lua_State* L, int lo, std::vector<float>* ret,
                                const char* funcName = "");
bool luaval_to_std_vector_int(lua_State* L, int lo, std::vector<int>* ret,
                              const char* funcName = "");
bool luaval_to_std_vector_ushort(lua_State* L, int lo, std::vector<unsigned short>* ret,
                                 const char* funcName = "");
bool luaval_to_std_vector_string(lua_State* L, int lo, std::vector<std::string>* ret,
                                 const char* funcName = "");
void std_vector_float_to_luaval(lua_State* L, const std::vector<float>& inValue);
void std_vector_int_to_luaval(lua_State* L, const std::vector<int>& inValue);
void std_vector_ushort_to_luaval(lua_State* L, const std::vector<unsigned short>& inValue);
void std_vector_string_to_luaval(lua_State* L, const std::vector<std::string>& inValue);

// ---- object-type test and argument lists ----
// True for nil, for an absent argument when `optional`, and for an object of the type or a
// type derived from it.
bool luaval_check_usertype(lua_State* L, int lo, const char* type, bool optional = false);
// Arguments 2 .. argc + 1 of a variadic binding.
bool luaargs_to_array(lua_State* L, int argc, cocos2d::__Array** ret);
bool luaargs_to_valuevector(lua_State* L, int argc, cocos2d::ValueVector* ret);

// ---- value shapes (plain tables with fixed keys) ----
bool luaval_to_vec2(lua_State* L, int lo, cocos2d::Vec2* outValue, const char* funcName = "");
bool luaval_to_vec3(lua_State* L, int lo, cocos2d::Vec3* outValue, const char* funcName = "");
bool luaval_to_vec4(lua_State* L, int lo, cocos2d::Vec4* outValue, const char* funcName = "");
bool luaval_to_quaternion(lua_State* L, int lo, cocos2d::Quaternion* outValue,
                          const char* funcName = "");
bool luaval_to_size(lua_State* L, int lo, cocos2d::Size* outValue, const char* funcName = "");
bool luaval_to_rect(lua_State* L, int lo, cocos2d::Rect* outValue, const char* funcName = "");
bool luaval_to_color3b(lua_State* L, int lo, cocos2d::Color3B* outValue, const char* funcName = "");
bool luaval_to_color4b(lua_State* L, int lo, cocos2d::Color4B* outValue, const char* funcName = "");
bool luaval_to_color4f(lua_State* L, int lo, cocos2d::Color4F* outValue, const char* funcName = "");
bool luaval_to_blendfunc(lua_State* L, int lo, cocos2d::BlendFunc* outValue,
                         const char* funcName = "");
bool luaval_to_affinetransform(lua_State* L, int lo, cocos2d::AffineTransform* outValue,
                               const char* funcName = "");
bool luaval_to_physics_material(lua_State* L, int lo, cocos2d::PhysicsMaterial* outValue,
                                const char* funcName = "");
bool luaval_to_uniform(lua_State* L, int lo, cocos2d::Uniform* outValue, const char* funcName = "");
bool luaval_to_vertexattrib(lua_State* L, int lo, cocos2d::VertexAttrib* outValue,
                            const char* funcName = "");
bool luaval_to_meshvertexattrib(lua_State* L, int lo, cocos2d::MeshVertexAttrib* outValue,
                                const char* funcName = "");
bool luaval_to_ttfconfig(lua_State* L, int lo, cocos2d::TTFConfig* outValue,
                         const char* funcName = "");
bool luaval_to_fontdefinition(lua_State* L, int lo, cocos2d::FontDefinition* outValue,
                              const char* funcName = "");
bool luaval_to_mat4(lua_State* L, int lo, cocos2d::Mat4* outValue, const char* funcName = "");
// An empty list answers true and leaves both outputs untouched; otherwise *points is a new
// array that the caller frees with delete[].
bool luaval_to_array_of_vec2(lua_State* L, int lo, cocos2d::Vec2** points, int* numPoints,
                             const char* funcName = "");

void vec2_to_luaval(lua_State* L, const cocos2d::Vec2& vec2);
void vec3_to_luaval(lua_State* L, const cocos2d::Vec3& vec3);
void vec4_to_luaval(lua_State* L, const cocos2d::Vec4& vec4);
void quaternion_to_luaval(lua_State* L, const cocos2d::Quaternion& inValue);
void size_to_luaval(lua_State* L, const cocos2d::Size& sz);
void rect_to_luaval(lua_State* L, const cocos2d::Rect& rt);
void color3b_to_luaval(lua_State* L, const cocos2d::Color3B& cc);
void color4b_to_luaval(lua_State* L, const cocos2d::Color4B& cc);
void color4f_to_luaval(lua_State* L, const cocos2d::Color4F& cc);
void blendfunc_to_luaval(lua_State* L, const cocos2d::BlendFunc& func);
void affinetransform_to_luaval(lua_State* L, const cocos2d::AffineTransform& inValue);
void physics_material_to_luaval(lua_State* L, const cocos2d::PhysicsMaterial& pm);
void uniform_to_luaval(lua_State* L, const cocos2d::Uniform& uniform);
void vertexattrib_to_luaval(lua_State* L, const cocos2d::VertexAttrib& verAttrib);
void meshvertexattrib_to_luaval(lua_State* L, const cocos2d::MeshVertexAttrib& inValue);
void ttfconfig_to_luaval(lua_State* L, const cocos2d::TTFConfig& config);
void fontdefinition_to_luaval(lua_State* L, const cocos2d::FontDefinition& inValue);
void mat4_to_luaval(lua_State* L, const cocos2d::Mat4& mat);
void vec2_array_to_luaval(lua_State* L, const cocos2d::Vec2* points, int count);
// A null record pushes nil.
void physics_contactdata_to_luaval(lua_State* L, const cocos2d::PhysicsContactData* data);
void physics_raycastinfo_to_luaval(lua_State* L, const cocos2d::PhysicsRayCastInfo& info);

// ---- variant data ----
// A table that contains itself (directly or through nested tables) is refused with false.
bool luaval_to_value(lua_State* L, int lo, cocos2d::Value* ret, const char* funcName = "");
bool luaval_to_valuemap(lua_State* L, int lo, cocos2d::ValueMap* ret, const char* funcName = "");
bool luaval_to_intkeymap(lua_State* L, int lo, cocos2d::ValueMapIntKey* ret,
                         const char* funcName = "");
bool luaval_to_valuevector(lua_State* L, int lo, cocos2d::ValueVector* ret,
                           const char* funcName = "");
bool luaval_to_array(lua_State* L, int lo, cocos2d::__Array** ret, const char* funcName = "");
bool luaval_to_dictionary(lua_State* L, int lo, cocos2d::__Dictionary** ret,
                          const char* funcName = "");

void value_to_luaval(lua_State* L, const cocos2d::Value& inValue);
void valuemap_to_luaval(lua_State* L, const cocos2d::ValueMap& inValue);
void intkeymap_to_luaval(lua_State* L, const cocos2d::ValueMapIntKey& inValue);
void valuevector_to_luaval(lua_State* L, const cocos2d::ValueVector& inValue);
// Both push one table; a container that contains itself is left out where it recurs, and the
// answer is then false.
bool array_to_luaval(lua_State* L, cocos2d::__Array* inValue);
bool dictionary_to_luaval(lua_State* L, cocos2d::__Dictionary* dict);

// ---- typed engine objects ----
#include "host/conversions/object_conversions.h"
