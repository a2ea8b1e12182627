#pragma once
// The hand-written part of the scene-builder module: "cc.CCBProxy" and the functions it adds to
// "cc.CCBReader" and "cc.CCBAnimationManager".
struct lua_State;

int lua_cocos2dx_cocosbuilder_register_manual(lua_State* L);
int lua_cocos2dx_cocosbuilder_CCBProxy_register(lua_State* L);
int lua_cocos2dx_cocosbuilder_CCBReader_extend(lua_State* L);
int lua_cocos2dx_cocosbuilder_CCBAnimationManager_extend(lua_State* L);
