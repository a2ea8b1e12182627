/*
 * Stores hand-written Lua functions into registered class metatables, and wraps a class's
 * generated setBlendFunc so that it accepts two plain numbers. It also runs the listed class
 * extenders once, in a fixed order.
 */
#include "bindings/core/manual/text_extenders.h"

#include "bindings/support/binding_support.h"
#include "core_standins.h"

#include <string>

namespace text_manual {

void extend(lua_State* L, const char* type_name, std::initializer_list<Entry> entries)
{
    lua_pushstring(L, type_name);
    // The registry maps the type name to its metatable. An unregistered name gives nil, so nothing
    // is stored, and the pop at the end removes the looked-up value either way.
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        for (const Entry& e : entries) {
            lua_pushstring(L, e.first);
            lua_pushcfunction(L, e.second);
            // With the key and function pushed, the metatable sits at -3.
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}

int set_blend_func(lua_State* L, const char* type_name, lua_CFunction generated)
{
    // Any count other than two goes to the generated binding with the stack as it was.
    if (lua_gettop(L) - 1 != 2) return generated(L);
    bindings::self_of<cocos2d::Node>(L, type_name, "setBlendFunc");
    const std::string fn = std::string(type_name) + ":setBlendFunc";
    int src = 0, dst = 0;
    if (!luaval_to_int32(L, 2, &src, fn.c_str()) || !luaval_to_int32(L, 3, &dst, fn.c_str())) return 0;
    // The generated binding of the class applies it, so the class's own setter runs.
    lua_settop(L, 1);
    // The two numbers become one blend table at index 2, so the generated binding sees (self,
    // blend). For example, (1, 2) gives source 1 and destination 2.
    cocos2d::BlendFunc blend{static_cast<unsigned int>(src), static_cast<unsigned int>(dst)};
    blendfunc_to_luaval(L, blend);
    generated(L);
    // Whatever the generated call pushed is discarded, so the entry returns nothing.
    lua_settop(L, 0);
    return 0;
}

}  // namespace text_manual

int lua_cocos2dx_text_register_manual(lua_State* L)
{
    if (!L) return 0;
    lua_cocos2dx_MenuItem_extend(L);
    lua_cocos2dx_MenuItemImage_extend(L);
    lua_cocos2dx_MenuItemLabel_extend(L);
    lua_cocos2dx_MenuItemFont_extend(L);
    lua_cocos2dx_MenuItemSprite_extend(L);
    lua_cocos2dx_MenuItemToggle_extend(L);
    lua_cocos2dx_Menu_extend(L);
    lua_cocos2dx_LayerColor_extend(L);
    lua_cocos2dx_LayerMultiplex_extend(L);
    lua_cocos2dx_ParticleSystem_extend(L);
    lua_cocos2dx_GLProgram_extend(L);
    lua_cocos2dx_MotionStreak_extend(L);
    lua_cocos2dx_ParticleBatchNode_extend(L);
    lua_cocos2dx_TMXTiledMap_extend(L);
    lua_cocos2dx_GLProgramState_extend(L);
    lua_cocos2dx_TMXLayer_extend(L);
    return 0;
}
