// The hand-written keys of the armature classes: movement and frame event handlers of
// ccs.ArmatureAnimation, the asynchronous file load of ccs.ArmatureDataManager with its progress
// handler, and ccs.Bone's flag accessors. Handlers are held in the handler registry as kind 35
// under a LuaArmatureWrapper made for each registering call; the engine keeps the wrapper alive
// (through the callable or as the load's target) for as long as it can notify.

#include <new>

#include "base/ScriptSupport.h"
#include "base/Vector.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/studio/manual/studio_manual.h"
#include "bindings/support/binding_support.h"
#include "editor/armature/Armature.h"
#include "editor/armature/ArmatureDataManager.h"
#include "host/engine/ArmatureScriptEvent.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/toluafix.h"

using cocos2d::ScriptHandlerMgr;
using cocostudio::ArmatureAnimation;
using cocostudio::ArmatureDataManager;
using cocostudio::Bone;

// The key under which one Lua function is held for armature notices.
class LuaArmatureWrapper : public cocos2d::Ref {
public:
    // Nothing notifies through a wrapper once it is gone: its handler is given back here, since a
    // wrapper never reaches a script and so is never forgotten by the script engine.
    ~LuaArmatureWrapper() override {
        ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
    }

    virtual void dispatchAsyncLoadProgress(float percent);
};

namespace {

constexpr int kArmatureKind = cocos2d::ScriptHandlerKind::HANDLER_ARMATURE_NOTICE;

void dispatch_armature_event(LuaArmatureWrapper* wrapper, int type, void* data) {
    ArmatureScriptEvent event{type, data};
    cocos2d::ScriptTargetPayload payload{wrapper, &event};
    cocos2d::LuaEngine::getInstance()->dispatchHandlerEvent(kArmatureKind, &payload);
}

// A new autoreleased wrapper holding the function at argument index under kind 35; its handler
// id (0 when the argument is no function) is returned through id.
LuaArmatureWrapper* new_wrapper(lua_State* L, int index, int* id) {
    *id = toluafix_store_function(L, index);
    auto* wrapper = new (std::nothrow) LuaArmatureWrapper();
    if (!wrapper) {
        if (*id) cocos2d::LuaEngine::getInstance()->releaseHandler(*id);
        luaL_error(L, "cannot make an armature handler");
        return nullptr;
    }
    wrapper->autorelease();
    ScriptHandlerMgr::getInstance()->registerScriptHandler(wrapper, *id, kArmatureKind);
    return wrapper;
}

int setMovementEventCallFunc(lua_State* L) {
    ArmatureAnimation* self = bindings::self_of<ArmatureAnimation>(
        L, "ccs.ArmatureAnimation",
        "lua_cocos2dx_studio_ArmatureAnimation_setMovementEventCallFunc");
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return bindings::wrong_count(L, "'setMovementEventCallFunc' function of ArmatureAnimation",
                                     argc, 1);
    int id = 0;
    cocos2d::Vector<LuaArmatureWrapper*> wrappers;
    wrappers.pushBack(new_wrapper(L, 2, &id));
    self->setMovementEventCallFunc([id, wrappers](cocostudio::Armature* armature,
                                                  cocostudio::MovementEventType type,
                                                  const std::string& movementID) {
        if (id == 0) return;
        ArmatureMovementEventArgs args{armature, static_cast<int>(type), movementID};
        dispatch_armature_event(wrappers.at(0), ARMATURE_MOVEMENT, &args);
    });
    return 0;
}

int setFrameEventCallFunc(lua_State* L) {
    ArmatureAnimation* self = bindings::self_of<ArmatureAnimation>(
        L, "ccs.ArmatureAnimation", "lua_cocos2dx_studio_ArmatureAnimation_setFrameEventCallFunc");
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return bindings::wrong_count(L, "'setFrameEventCallFunc' function of ArmatureAnimation",
                                     argc, 1);
    int id = 0;
    cocos2d::Vector<LuaArmatureWrapper*> wrappers;
    wrappers.pushBack(new_wrapper(L, 2, &id));
    self->setFrameEventCallFunc(
        [id, wrappers](Bone* bone, const std::string& name, int origin, int current) {
            if (id == 0) return;
            ArmatureFrameEventArgs args{bone, name, origin, current};
            dispatch_armature_event(wrappers.at(0), ARMATURE_FRAME, &args);
        });
    return 0;
}

// (configuration file, function) or (image, plist, configuration file, function). Paths are texts
// (numbers read as their text); any other kind raises before a handler is kept.
int addArmatureFileInfoAsync(lua_State* L) {
    constexpr char kCName[] = "lua_cocos2dx_studio_ArmatureDataManager_addArmatureFileInfoAsync";
    ArmatureDataManager* self =
        bindings::self_of<ArmatureDataManager>(L, "ccs.ArmatureDataManager", kCName);
    const int argc = bindings::argument_count(L);
    if (argc != 2 && argc != 4)
        return bindings::wrong_count(
            L, "'addArmatureFileInfoAsync' function of ArmatureDataManager", argc, 2);
    bindings::Text paths[3];
    for (int i = 0; i < argc - 1; ++i) {
        if (!bindings::read_string(L, i + 2, &paths[i], kCName))
            return bindings::invalid_arguments(L, kCName);
    }
    int id = 0;
    LuaArmatureWrapper* wrapper = new_wrapper(L, argc + 1, &id);
    auto selector =
        static_cast<void (cocos2d::Ref::*)(float)>(&LuaArmatureWrapper::dispatchAsyncLoadProgress);
    if (argc == 2) {
        self->addArmatureFileInfoAsync(paths[0].s, wrapper, selector);
    } else {
        self->addArmatureFileInfoAsync(paths[0].s, paths[1].s, paths[2].s, wrapper, selector);
    }
    return 0;
}

int getIgnoreMovementBoneData(lua_State* L) {
    Bone* self = bindings::self_of<Bone>(L, "ccs.Bone",
                                         "lua_cocos2dx_studio_Bone_getIgnoreMovementBoneData");
    const int argc = bindings::argument_count(L);
    if (argc != 0)
        return bindings::wrong_count(L, "'getIgnoreMovementBoneData' function of Bone ", argc, 0);
    return bindings::return_boolean(L, self->getIgnoreMovementBoneData());
}

int setIgnoreMovementBoneData(lua_State* L) {
    Bone* self = bindings::self_of<Bone>(L, "ccs.Bone",
                                         "lua_cocos2dx_studio_Bone_setIgnoreMovementBoneData");
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return bindings::wrong_count(L, "'setIgnoreMovementBoneData' function of Bone ", argc, 1);
    self->setIgnoreMovementBoneData(tolua_arg_bool(L, 2, false));
    return 0;
}

}  // namespace

void LuaArmatureWrapper::dispatchAsyncLoadProgress(float percent) {
    if (!ScriptHandlerMgr::getInstance()->findScriptHandler(this, kArmatureKind)) return;
    dispatch_armature_event(this, ARMATURE_LOAD_PROGRESS, &percent);
}

int lua_cocos2dx_studio_ArmatureAnimation_extend(lua_State* L) {
    bindings::extend_class(L, "ccs.ArmatureAnimation",
                           {{"setMovementEventCallFunc", setMovementEventCallFunc},
                            {"setFrameEventCallFunc", setFrameEventCallFunc}});
    return 0;
}

int lua_cocos2dx_studio_ArmatureDataManager_extend(lua_State* L) {
    bindings::extend_class(L, "ccs.ArmatureDataManager",
                           {{"addArmatureFileInfoAsync", addArmatureFileInfoAsync}});
    return 0;
}

int lua_cocos2dx_studio_Bone_extend(lua_State* L) {
    bindings::extend_class(L, "ccs.Bone",
                           {{"setIgnoreMovementBoneData", setIgnoreMovementBoneData},
                            {"getIgnoreMovementBoneData", getIgnoreMovementBoneData}});
    return 0;
}
