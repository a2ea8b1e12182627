// The hand-written functions of the shaders row family (shaders.lua): "cc.GLProgram" and
// "cc.GLProgramState".

#include <cstdlib>
#include <type_traits>
#include <new>
#include <string>
#include <vector>

#include "base/NumberTruncation.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/error_texts.h"
#include "core_standins.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

// Program functions that take arrays, variable counts or two files, and the uniform and attribute
// lookups.
namespace {

cocos2d::GLProgram* program_self(lua_State* L, const char* name) {
    return bindings::self_of<cocos2d::GLProgram>(L, "cc.GLProgram", name);
}

// Reads the call's receiver at index 1 as a "cc.GLProgram" through bindings::self_of, which takes
// name for its reports; the instance entries below each start with it.
int lua_cocos2dx_GLProgram_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 2)
        return luaL_error(L, bindings::error_text::kWrongCountNoVerb, "cc.GLProgram:create", argc,
                          2);
    std::string vertex, fragment;
    luaval_to_std_string(L, 2, &vertex, "cc.GLProgram:create");
    luaval_to_std_string(L, 3, &fragment, "cc.GLProgram:create");
    auto* program = new (std::nothrow) cocos2d::GLProgram();
    if (!program) return 0;
    // The new object's reference goes to the autorelease pool before it is initialised and pushed,
    // so the pool, not this function, drops it.
    program->autorelease();
    program->initWithFilenames(vertex, fragment);
    bindings::push_object(L, "cc.GLProgram", program);
    return 1;
}

// The program's GL object name (0 before it is compiled or when its context is gone).
int lua_cocos2dx_GLProgram_getProgram(lua_State* L) {
    auto* self = program_self(L, "lua_cocos2dx_GLProgram_getProgram");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count(L, "cc.GLProgram:getProgram", argc, 0);
    // A GLuint fits a double exactly, so the name reaches Lua unchanged.
    lua_pushnumber(L, static_cast<lua_Number>(self->getProgram()));
    return 1;
}

// self:setUniformLocationF32(location, x[, y[, z[, w]]]): the number of values after the location
// picks the setter. For example, (loc, 1, 2, 3) gives argc 4, so argc - 1 = 3 and
// setUniformLocationWith3f runs.
int lua_cocos2dx_GLProgram_setUniformLocationF32(lua_State* L) {
    auto* self = program_self(L, "lua_cocos2dx_GLProgram_setUniformLocationF32");
    const int argc = lua_gettop(L) - 1;
    if (argc < 2 || argc > 5)
        return luaL_error(L, bindings::error_text::kWrongCountSpaced,
                          "cc.GLProgram:setUniformLocationF32", argc, 2);
    int location = 0;
    luaval_to_int32(L, 2, &location);
    float v[4] = {};
    // Stack indices 3 to argc + 1 fill v[0] onward, reaching at most v[3] because argc is at most
    // 5. A non-number is read as 0, and unused slots stay 0.
    for (int i = 3; i <= argc + 1; ++i) v[i - 3] = static_cast<float>(lua_tonumber(L, i));
    switch (argc - 1) {
        case 1:
            self->setUniformLocationWith1f(location, v[0]);
            break;
        case 2:
            self->setUniformLocationWith2f(location, v[0], v[1]);
            break;
        case 3:
            self->setUniformLocationWith3f(location, v[0], v[1], v[2]);
            break;
        // Only four values reach here, since argc - 1 lies between 1 and 4.
        default:
            self->setUniformLocationWith4f(location, v[0], v[1], v[2], v[3]);
            break;
    }
    return 0;
}

// The uniform-array setters: location, values (a table), element count. The buffer holds count
// times the values of an element, so GL reads no further than what was filled.
template <int PerElement, bool Integers, auto Setter>
int uniform_array(lua_State* L, const char* lua_name) {
    // The full "cc.GLProgram:" name goes to the count and read reports, and the bare name goes to
    // self_of and the error texts.
    const std::string full = std::string("cc.GLProgram:") + lua_name;
    auto* self = program_self(L, lua_name);
    const int argc = lua_gettop(L) - 1;
    if (argc != 3) return bindings::wrong_count_member(L, full.c_str(), argc, 3);
    int location = 0;
    unsigned int count = 0;
    if (!luaval_to_int32(L, 2, &location, full.c_str()) ||
        !luaval_to_uint32(L, 4, &count, full.c_str())) {
        return luaL_error(L, bindings::error_text::kParseParams, lua_name);
    }
    // Counts above 65536 elements are refused before the buffer is sized. For example, Matrix4fv
    // with count 65537 raises an error, while 65536 takes 1048576 floats.
    if (count > (1u << 16)) {
        return luaL_error(L,
                          Integers ? bindings::error_text::kAllocateIntArray
                                   : bindings::error_text::kAllocateMatrixArray,
                          lua_name);
    }
    using Element = std::conditional_t<Integers, cocos2d::GLint, float>;
    std::vector<Element> values(static_cast<size_t>(count) * PerElement);
    // Fills values from table entries 1 onward, and a missing or non-number entry is 0. When
    // argument 3 is not a table, nothing is read and the whole buffer stays zeros. For example,
    // Matrix2fv with count 2 reads entries 1 to 8.
    for (size_t k = 0; k < values.size() && lua_istable(L, 3); ++k) {
        lua_rawgeti(L, 3, static_cast<int>(k + 1));
        const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        // A number beyond an int (or NaN) is the smallest int, as the integer readers give.
        if constexpr (Integers)
            values[k] = cocos2d::truncateToInt32(v);
        else
            values[k] = cocos2d::narrowToFloat(v);
        lua_pop(L, 1);
    }
    (self->*Setter)(location, values.data(), count);
    // Leaves only self, so the call returns its receiver.
    lua_settop(L, 1);
    return 1;
}

int lua_cocos2dx_GLProgram_setUniformLocationWith2iv(lua_State* L) {
    return uniform_array<2, true, &cocos2d::GLProgram::setUniformLocationWith2iv>(
        L, "setUniformLocationWith2iv");
}
int lua_cocos2dx_GLProgram_setUniformLocationWith3iv(lua_State* L) {
    return uniform_array<3, true, &cocos2d::GLProgram::setUniformLocationWith3iv>(
        L, "setUniformLocationWith3iv");
}
int lua_cocos2dx_GLProgram_setUniformLocationWith4iv(lua_State* L) {
    return uniform_array<4, true, &cocos2d::GLProgram::setUniformLocationWith4iv>(
        L, "setUniformLocationWith4iv");
}
int lua_cocos2dx_GLProgram_setUniformLocationWithMatrix2fv(lua_State* L) {
    // PerElement is the number of values in one element: 2, 3 and 4 for the integer vectors, and
    // 4, 9 and 16 for the 2x2, 3x3 and 4x4 matrices.
    return uniform_array<4, false, &cocos2d::GLProgram::setUniformLocationWithMatrix2fv>(
        L, "setUniformLocationWithMatrix2fv");
}
int lua_cocos2dx_GLProgram_setUniformLocationWithMatrix3fv(lua_State* L) {
    return uniform_array<9, false, &cocos2d::GLProgram::setUniformLocationWithMatrix3fv>(
        L, "setUniformLocationWithMatrix3fv");
}
int lua_cocos2dx_GLProgram_setUniformLocationWithMatrix4fv(lua_State* L) {
    return uniform_array<16, false, &cocos2d::GLProgram::setUniformLocationWithMatrix4fv>(
        L, "setUniformLocationWithMatrix4fv");
}

// The user uniform or the active attribute of a linked program, as a table; nil for a name the
// program has none of.
template <bool Uniform>
int lookup(lua_State* L, const char* lua_name) {
    auto* self = program_self(L, lua_name);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count_member(L, lua_name, argc, 1);
    std::string name;
    // A name that cannot be read as a string returns no values rather than nil.
    if (!luaval_to_std_string(L, 2, &name, lua_name)) return 0;
    if constexpr (Uniform) {
        // Both getters return a pointer, null when the program has no such name, and a null
        // pointer falls through to the nil below.
        if (const cocos2d::Uniform* found = self->getUniform(name)) {
            uniform_to_luaval(L, *found);
            return 1;
        }
    } else {
        if (const cocos2d::VertexAttrib* found = self->getVertexAttrib(name)) {
            vertexattrib_to_luaval(L, *found);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

int lua_cocos2dx_GLProgram_getUniform(lua_State* L) {
    return lookup<true>(L, "cc.GLProgram:getUniform:getUniform");
}
int lua_cocos2dx_GLProgram_getVertexAttrib(lua_State* L) {
    return lookup<false>(L, "cc.GLProgram:getVertexAttrib");
}

}  // namespace

// Adds the GLProgram entries above to the "cc.GLProgram" class through bindings::extend_class and
// returns no Lua values.
int lua_cocos2dx_GLProgram_extend(lua_State* L) {
    bindings::extend_class(
        L, "cc.GLProgram",
        {{"create", lua_cocos2dx_GLProgram_create},
         {"getProgram", lua_cocos2dx_GLProgram_getProgram},
         {"setUniformLocationF32", lua_cocos2dx_GLProgram_setUniformLocationF32},
         {"getUniform", lua_cocos2dx_GLProgram_getUniform},
         {"setUniformLocationWithMatrix2fv",
          lua_cocos2dx_GLProgram_setUniformLocationWithMatrix2fv},
         {"setUniformLocationWithMatrix3fv",
          lua_cocos2dx_GLProgram_setUniformLocationWithMatrix3fv},
         {"setUniformLocationWithMatrix4fv",
          lua_cocos2dx_GLProgram_setUniformLocationWithMatrix4fv},
         {"setUniformLocationWith2iv", lua_cocos2dx_GLProgram_setUniformLocationWith2iv},
         {"setUniformLocationWith3iv", lua_cocos2dx_GLProgram_setUniformLocationWith3iv},
         {"setUniformLocationWith4iv", lua_cocos2dx_GLProgram_setUniformLocationWith4iv},
         {"getVertexAttrib", lua_cocos2dx_GLProgram_getVertexAttrib}});
    return 0;
}

namespace {

// state:setVertexAttribPointer(name, size, type, normalized, stride, offset) or
// (name, size, type, normalized, stride, values, count): the attribute's layout, kept by name
// and applied when the state's attributes are.
int lua_cocos2dx_GLProgramState_setVertexAttribPointer(lua_State* L) {
    const char* lua_name = "cc.GLProgramState:setVertexAttribPointer";
    auto* self = bindings::self_of<cocos2d::GLProgramState>(
        L, "cc.GLProgramState", "lua_cocos2dx_GLProgramState_setVertexAttribPointer");
    const int argc = lua_gettop(L) - 1;
    // Six arguments after self is the offset form and seven is the values form; any other count
    // reports six.
    if (argc != 6 && argc != 7) return bindings::wrong_count_member(L, lua_name, argc, 6);
    std::string name;
    int size = 0, stride = 0;
    unsigned int type = 0;
    bool normalized = false;
    if (!luaval_to_std_string(L, 2, &name, lua_name) || !luaval_to_int32(L, 3, &size, lua_name) ||
        !luaval_to_uint32(L, 4, &type, lua_name) ||
        !luaval_to_boolean(L, 5, &normalized, lua_name) ||
        !luaval_to_int32(L, 6, &stride, lua_name)) {
        // A failed read of any of the first five arguments returns no values and sets nothing.
        return 0;
    }
    std::vector<float> values;
    if (argc == 6) {
        long offset = 0;
        if (!luaval_to_long(L, 7, &offset, lua_name)) return 0;
        self->setVertexAttribPointer(name, size, type, normalized, stride, offset);
    } else {
        int count = 0;
        if (!luaval_to_int32(L, 8, &count, lua_name)) return 0;
        // A non-table counts as length 0, and the table's length must equal count exactly. For
        // example, a table of 8 entries with count 6 raises an error naming 8 and 6.
        const size_t length = lua_istable(L, 7) ? lua_objlen(L, 7) : 0;
        if (static_cast<long long>(length) != count)
            return luaL_error(L, bindings::error_text::kTableSize, static_cast<int>(length), count);
        for (size_t i = 1; i <= length; ++i) {
            lua_rawgeti(L, 7, static_cast<int>(i));
            // Each entry is read raw, and a non-number entry stores 0.
            values.push_back(lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f);
            lua_pop(L, 1);
        }
        // The state keeps its own copy: the values outlive this call.
        self->setVertexAttribPointer(name, size, type, normalized, stride, values);
    }
    // Both forms return self.
    lua_settop(L, 1);
    return 1;
}

}  // namespace

// Adds only setVertexAttribPointer to "cc.GLProgramState" and returns no Lua values.
int lua_cocos2dx_GLProgramState_extend(lua_State* L) {
    bindings::extend_class(
        L, "cc.GLProgramState",
        {{"setVertexAttribPointer", lua_cocos2dx_GLProgramState_setVertexAttribPointer}});
    return 0;
}
