// The hand-written core registration: runs the extenders after the generated registrations, in
// this order.

#include "bindings/core/manual/extend_support.h"
#include "host/startup/registrations.h"

// Runs once the generated registrations have built the class tables. Each extender stores entries
// in one class's table, so an entry stored here takes the place of a generated entry of the same
// name.
int lua_cocos2dx_core_register_manual(lua_State* L) {
    // A null state runs no extender. The extenders' own results are ignored, and this function
    // always returns 0.
    if (!L) return 0;
    lua_cocos2dx_Node_extend(L);
    lua_cocos2dx_Scene_extend(L);
    lua_cocos2dx_Layer_extend(L);
    lua_cocos2dx_MenuItem_extend(L);
    lua_cocos2dx_MenuItemImage_extend(L);
    lua_cocos2dx_MenuItemLabel_extend(L);
    lua_cocos2dx_MenuItemFont_extend(L);
    lua_cocos2dx_MenuItemSprite_extend(L);
    lua_cocos2dx_MenuItemToggle_extend(L);
    lua_cocos2dx_Menu_extend(L);
    lua_cocos2dx_Scheduler_extend(L);
    // Sequence, CallFunc and Spawn get creates that take action lists or a script function; the
    // five after them get creates that read {x, y} point lists.
    lua_cocos2dx_Sequence_extend(L);
    lua_cocos2dx_CallFunc_extend(L);
    lua_cocos2dx_Spawn_extend(L);
    lua_cocos2dx_CardinalSplineBy_extend(L);
    lua_cocos2dx_CatmullRomBy_extend(L);
    lua_cocos2dx_CatmullRomTo_extend(L);
    lua_cocos2dx_BezierBy_extend(L);
    lua_cocos2dx_BezierTo_extend(L);
    // The draw node's extender stores its point-list shapes as well as the two-number setBlendFunc
    // entry, as the Sprite, LayerColor and ParticleSystem extenders store theirs.
    lua_cocos2dx_DrawNode_extend(L);
    lua_cocos2dx_Sprite_extend(L);
    lua_cocos2dx_LayerColor_extend(L);
    lua_cocos2dx_LayerMultiplex_extend(L);
    lua_cocos2dx_ParticleSystem_extend(L);
    lua_cocos2dx_FileUtils_extend(L);
    lua_cocos2dx_UserDefault_extend(L);
    lua_cocos2dx_GLProgram_extend(L);
    lua_cocos2dx_Texture2D_extend(L);
    lua_cocos2dx_SpriteBatchNode_extend(L);
    lua_cocos2dx_EventListenerKeyboard_extend(L);
    lua_cocos2dx_EventListenerTouchOneByOne_extend(L);
    lua_cocos2dx_EventListenerTouchAllAtOnce_extend(L);
    lua_cocos2dx_EventListenerMouse_extend(L);
    lua_cocos2dx_EventListenerCustom_extend(L);
    lua_cocos2dx_EventListenerAcceleration_extend(L);
    lua_cocos2dx_ActionCamera_extend(L);
    lua_cocos2dx_GridAction_extend(L);
    lua_cocos2dx_MotionStreak_extend(L);
    lua_cocos2dx_AtlasNode_extend(L);
    lua_cocos2dx_ParticleBatchNode_extend(L);
    lua_cocos2dx_Label_extend(L);
    lua_cocos2dx_TMXTiledMap_extend(L);
    // Console gains addCommand, send and wait; Application gains isIOS64bit.
    lua_cocos2dx_Console_extend(L);
    lua_cocos2dx_GLProgramState_extend(L);
    lua_cocos2dx_OrbitCamera_extend(L);
    lua_cocos2dx_TMXLayer_extend(L);
    lua_cocos2dx_Application_extend(L);
    lua_cocos2dx_TextureCache_extend(L);
    lua_cocos2dx_GLView_extend(L);
    lua_cocos2dx_Camera_extend(L);
    lua_cocos2dx_Animate_extend(L);
    return 0;
}
