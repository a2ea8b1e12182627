// The editor-runtime module entry (module.lua lists its classes): table "ccs", the scene loader
// "cc.CSLoader", the hand-written additions and the custom widget reader class.

#include "bindings/studio/manual/studio_manual.h"
#include "bindings/support/binding_support.h"
#include "host/startup/registrations.h"
#include "studio_bindings.h"
#include "bindings/support/class_registration.h"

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
    return bindings::run_module_entry(
        L, lua_cocos2dx_studio_register_all, lua_cocos2dx_csloader_register_all,
        lua_cocos2dx_studio_register_manual, lua_cocos2dx_csloader_register_manual,
        lua_cocos2dx_studio_CustomGUIReader_register);
}
