#pragma once
// The record the armature callbacks hand to LuaEngine::dispatchHandlerEvent with kind 35.
#include <string>

namespace cocos2d {
class Ref;
}

enum ArmatureScriptEventType {
    ARMATURE_MOVEMENT = 0,
    ARMATURE_FRAME = 1,
    ARMATURE_LOAD_PROGRESS = 2,
};

struct ArmatureScriptEvent {
    int eventType;
    void* eventData;  // ArmatureMovementEventArgs*, ArmatureFrameEventArgs* or float* by type
};

struct ArmatureMovementEventArgs {
    cocos2d::Ref* armature;
    int movementType;
    std::string movementID;
};

struct ArmatureFrameEventArgs {
    cocos2d::Ref* bone;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};
