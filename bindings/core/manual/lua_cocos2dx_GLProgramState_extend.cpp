/*
 * Adds setVertexAttribPointer to cc.GLProgramState, reading an attribute's name, size, type,
 * normalized flag and stride, then either a single offset or a table of numbers checked against a
 * count. The call is logged with the name, the size and how many values were read. The values are
 * then kept on the state under "Attrib:" followed by the name, and the state itself is returned.
 */
#include <string>
#include <vector>

#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// state:setVertexAttribPointer(name, size, type, normalized, stride, offset) or
// (name, size, type, normalized, stride, values, count): the attribute's layout, kept by name.
int lua_cocos2dx_GLProgramState_setVertexAttribPointer(lua_State* L)
{
    const char* lua_name = "cc.GLProgramState:setVertexAttribPointer";
    auto* self = bindings::self_of<cocos2d::GLProgramState>(L, "cc.GLProgramState", "lua_cocos2dx_GLProgramState_setVertexAttribPointer");
    const int argc = lua_gettop(L) - 1;
    // Six or seven arguments are accepted; the error reports 6 as expected.
    if (argc != 6 && argc != 7) return bindings::wrong_count_member(L, lua_name, argc, 6);
    std::string name;
    int size = 0, stride = 0;
    unsigned int type = 0;
    bool normalized = false;
    // Each converter reports its own failure; here the function just answers no value.
    if (!luaval_to_std_string(L, 2, &name, lua_name) || !luaval_to_int32(L, 3, &size, lua_name) ||
        !luaval_to_uint32(L, 4, &type, lua_name) || !luaval_to_boolean(L, 5, &normalized, lua_name) ||
        !luaval_to_int32(L, 6, &stride, lua_name)) {
        return 0;
    }
    std::vector<float> values;
    if (argc == 6) {
        long offset = 0;
        if (!luaval_to_long(L, 7, &offset, lua_name)) return 0;
        // In the offset form the attribute keeps one value, the offset cast to float.
        values.push_back(static_cast<float>(offset));
    } else {
        int count = 0;
        if (!luaval_to_int32(L, 8, &count, lua_name)) return 0;
        // A non-table gives length 0, so only a count of 0 passes; {1, 2, 3} with count 3 yields
        // three values.
        const size_t length = lua_istable(L, 7) ? lua_objlen(L, 7) : 0;
        if (static_cast<long long>(length) != count) return luaL_error(L, "table size is  %d,but input size is %d \n", static_cast<int>(length), count);
        for (size_t i = 1; i <= length; ++i) {
            lua_rawgeti(L, 7, static_cast<int>(i));
            // Entries that are not numbers are stored as 0 rather than refused.
            values.push_back(lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f);
            lua_pop(L, 1);
        }
    }
    cocos2d::standin::record("GLProgramState", "setVertexAttribPointer",
                             {cocos2d::standin::text(name), cocos2d::standin::text(size), cocos2d::standin::text(static_cast<double>(values.size()))});
    cocos2d::standin::put(self, ("Attrib:" + name).c_str(), values);
    // Only self stays on the stack and is returned, so calls can be chained.
    lua_settop(L, 1);
    return 1;
}

}  // namespace

int lua_cocos2dx_GLProgramState_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.GLProgramState", {{"setVertexAttribPointer", lua_cocos2dx_GLProgramState_setVertexAttribPointer}});
    return 0;
}
