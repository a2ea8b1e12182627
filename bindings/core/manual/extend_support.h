#pragma once
// The extender mechanism of the hand-written core layer: each extender adds functions to (or
// replaces functions of) one generated class table, found in the registry by its Lua type name.
// A class that was never registered gets nothing, silently.

#include <lua.hpp>

#include <initializer_list>
#include <utility>

namespace bindings {

using Entry = std::pair<const char*, lua_CFunction>;

// Stores each function in the class's metatable with a raw set; answers whether the class exists.
bool extend_class(lua_State* L, const char* type_name, std::initializer_list<Entry> entries);

// The wrong-count text of most hand-written functions: "%s has wrong number of arguments: %d, was
// expecting %d\n" (the generated forms are in binding_support.h).
int wrong_count(lua_State* L, const char* lua_name, int argc, int expected);

}  // namespace bindings

// The extenders, one per class table, in the order the core registration runs them.
int lua_cocos2dx_Node_extend(lua_State* L);
int lua_cocos2dx_Scene_extend(lua_State* L);
int lua_cocos2dx_Layer_extend(lua_State* L);
int lua_cocos2dx_MenuItem_extend(lua_State* L);
int lua_cocos2dx_MenuItemImage_extend(lua_State* L);
int lua_cocos2dx_MenuItemLabel_extend(lua_State* L);
int lua_cocos2dx_MenuItemFont_extend(lua_State* L);
int lua_cocos2dx_MenuItemSprite_extend(lua_State* L);
int lua_cocos2dx_MenuItemToggle_extend(lua_State* L);
int lua_cocos2dx_Menu_extend(lua_State* L);
int lua_cocos2dx_Scheduler_extend(lua_State* L);
int lua_cocos2dx_Sequence_extend(lua_State* L);
int lua_cocos2dx_CallFunc_extend(lua_State* L);
int lua_cocos2dx_Spawn_extend(lua_State* L);
int lua_cocos2dx_CardinalSplineBy_extend(lua_State* L);
int lua_cocos2dx_CatmullRomBy_extend(lua_State* L);
int lua_cocos2dx_CatmullRomTo_extend(lua_State* L);
int lua_cocos2dx_BezierBy_extend(lua_State* L);
int lua_cocos2dx_BezierTo_extend(lua_State* L);
int lua_cocos2dx_DrawNode_extend(lua_State* L);
int lua_cocos2dx_Sprite_extend(lua_State* L);
int lua_cocos2dx_LayerColor_extend(lua_State* L);
int lua_cocos2dx_LayerMultiplex_extend(lua_State* L);
int lua_cocos2dx_ParticleSystem_extend(lua_State* L);
int lua_cocos2dx_FileUtils_extend(lua_State* L);
int lua_cocos2dx_UserDefault_extend(lua_State* L);
int lua_cocos2dx_GLProgram_extend(lua_State* L);
int lua_cocos2dx_Texture2D_extend(lua_State* L);
int lua_cocos2dx_SpriteBatchNode_extend(lua_State* L);
int lua_cocos2dx_EventListenerKeyboard_extend(lua_State* L);
int lua_cocos2dx_EventListenerTouchOneByOne_extend(lua_State* L);
int lua_cocos2dx_EventListenerTouchAllAtOnce_extend(lua_State* L);
int lua_cocos2dx_EventListenerMouse_extend(lua_State* L);
int lua_cocos2dx_EventListenerCustom_extend(lua_State* L);
int lua_cocos2dx_EventListenerAcceleration_extend(lua_State* L);
int lua_cocos2dx_ActionCamera_extend(lua_State* L);
int lua_cocos2dx_GridAction_extend(lua_State* L);
int lua_cocos2dx_MotionStreak_extend(lua_State* L);
int lua_cocos2dx_AtlasNode_extend(lua_State* L);
int lua_cocos2dx_ParticleBatchNode_extend(lua_State* L);
int lua_cocos2dx_Label_extend(lua_State* L);
int lua_cocos2dx_TMXTiledMap_extend(lua_State* L);
int lua_cocos2dx_Console_extend(lua_State* L);
int lua_cocos2dx_GLProgramState_extend(lua_State* L);
int lua_cocos2dx_OrbitCamera_extend(lua_State* L);
int lua_cocos2dx_TMXLayer_extend(lua_State* L);
int lua_cocos2dx_Application_extend(lua_State* L);
int lua_cocos2dx_TextureCache_extend(lua_State* L);
int lua_cocos2dx_GLView_extend(lua_State* L);
int lua_cocos2dx_Camera_extend(lua_State* L);
int lua_cocos2dx_Animate_extend(lua_State* L);
