// The editor-runtime module entry (module.lua lists its classes): table "ccs", the scene loader
// "cc.CSLoader", the hand-written additions and the custom widget reader class.

#include "bindings/studio/manual/studio_manual.h"
#include "bindings/support/binding_support.h"
#include "host/startup/registrations.h"
#include "studio_bindings.h"

int lua_cocos2dx_studio_register_manual(lua_State* L) {
    if (!L) return 0;
    lua_cocos2dx_studio_ArmatureAnimation_extend(L);
    lua_cocos2dx_studio_ArmatureDataManager_extend(L);
    lua_cocos2dx_studio_Bone_extend(L);
    lua_cocos2dx_studio_ActionTimelineCache_extend(L);
    lua_cocos2dx_studio_ActionTimeline_extend(L);
    return 0;
}

int lua_cocos2dx_studio_register_module(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_cocos2dx_studio_register_all(L);
        lua_cocos2dx_csloader_register_all(L);
        lua_cocos2dx_studio_register_manual(L);
        lua_cocos2dx_csloader_register_manual(L);
        lua_cocos2dx_studio_CustomGUIReader_register(L);
    }
    lua_pop(L, 1);
    return 1;
}
