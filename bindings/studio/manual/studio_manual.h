#pragma once
// The hand-written registrations of the editor-runtime module, run by its module entry.

struct lua_State;

int lua_cocos2dx_studio_register_manual(lua_State* L);
int lua_cocos2dx_csloader_register_manual(lua_State* L);

// The extenders of the generated classes, in the order lua_cocos2dx_studio_register_manual runs
// them.
int lua_cocos2dx_studio_ArmatureAnimation_extend(lua_State* L);
int lua_cocos2dx_studio_ArmatureDataManager_extend(lua_State* L);
int lua_cocos2dx_studio_Bone_extend(lua_State* L);
int lua_cocos2dx_studio_ActionTimelineCache_extend(lua_State* L);
int lua_cocos2dx_studio_ActionTimeline_extend(lua_State* L);
