#pragma once
// The hand-written entries of the label, menu, layer, shader, particle, streak and tile-map
// classes: one extender per class, each storing its functions into the class's metatable, and
// the registration that runs them (until the core manual registration calls them itself).

#include <lua.hpp>

#include <initializer_list>
#include <utility>

int lua_cocos2dx_MenuItem_extend(lua_State* L);
int lua_cocos2dx_MenuItemImage_extend(lua_State* L);
int lua_cocos2dx_MenuItemLabel_extend(lua_State* L);
int lua_cocos2dx_MenuItemFont_extend(lua_State* L);
int lua_cocos2dx_MenuItemSprite_extend(lua_State* L);
int lua_cocos2dx_MenuItemToggle_extend(lua_State* L);
int lua_cocos2dx_Menu_extend(lua_State* L);
int lua_cocos2dx_LayerColor_extend(lua_State* L);
int lua_cocos2dx_LayerMultiplex_extend(lua_State* L);
int lua_cocos2dx_ParticleSystem_extend(lua_State* L);
int lua_cocos2dx_GLProgram_extend(lua_State* L);
int lua_cocos2dx_MotionStreak_extend(lua_State* L);
int lua_cocos2dx_ParticleBatchNode_extend(lua_State* L);
int lua_cocos2dx_TMXTiledMap_extend(lua_State* L);
int lua_cocos2dx_GLProgramState_extend(lua_State* L);
int lua_cocos2dx_TMXLayer_extend(lua_State* L);

// Runs the extenders above in the order of the core manual registration; 0.
int lua_cocos2dx_text_register_manual(lua_State* L);

namespace text_manual {

using Entry = std::pair<const char*, lua_CFunction>;

// Stores the functions into the metatable of the Lua type, raw, when the type is registered;
// adds nothing otherwise. The stack is left as it was.
void extend(lua_State* L, const char* lua_type, std::initializer_list<Entry> entries);

// The "setBlendFunc" entry of a class: two numbers set the blend function (source, destination)
// and return nothing; every other call goes to the class's generated binding.
int set_blend_func(lua_State* L, const char* lua_type, lua_CFunction generated);

}  // namespace text_manual
