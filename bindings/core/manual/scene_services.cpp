// The hand-written functions of the scene-services row family (scene_services.lua): script
// functions on the scheduler's timers, and the physics scene's create and world.

#include "2d/Scene.h"
#include "base/NumberTruncation.h"
#include "base/Scheduler.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"
#include "physics/PhysicsWorld.h"

namespace {

// scheduleScriptFunc(fn, interval, paused) stores fn as a handler, schedules it and returns the
// scheduler's entry id as a number.
int scheduleScriptFunc(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::Scheduler>(L, "cc.Scheduler",
                                                       "lua_cocos2dx_Scheduler_scheduleScriptFunc");
    const int argc = lua_gettop(L) - 1;
    if (argc != 3) return bindings::wrong_count(L, "cc.Scheduler:scheduleScriptFunc", argc, 3);
    // The stored handler's integer id is what the scheduler receives, cast to unsigned int.
    const int handler = toluafix_store_function(L, 2);
    // A non-numeric interval reads as 0.
    const float interval = cocos2d::narrowToFloat(lua_tonumber(L, 3));
    // Only nil and false leave the entry running; any other value, 0 included, schedules it
    // paused.
    const bool paused = lua_toboolean(L, 4) != 0;
    lua_pushnumber(L,
                   self->scheduleScriptFunc(static_cast<unsigned int>(handler), interval, paused));
    return 1;
}

int unscheduleScriptEntry(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::Scheduler>(
        L, "cc.Scheduler", "lua_cocos2dx_Scheduler_unscheduleScriptEntry");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.Scheduler:unscheduleScriptEntry", argc, 1);
    // The id is truncated to a 64-bit integer and its low 32 bits are kept, so 7.9 unschedules
    // entry 7; a non-number reads as 0.
    const double id = lua_tonumber(L, 2);
    self->unscheduleScriptEntry(cocos2d::lowBits32(cocos2d::truncateToInt64(id)));
    return 0;
}

int createWithPhysics(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    // Called on the class, so argc counts only the arguments after it; any argument at all is an
    // error.
    if (argc != 0) return bindings::wrong_count_static(L, "cc.Scene:createWithPhysics", argc, 0);
    return bindings::return_object(L, "cc.Scene", cocos2d::Scene::createWithPhysics());
}

// The scene's world: a plain box (worlds are no reference-counted objects), nil for none.
int getPhysicsWorld(lua_State* L) {
    auto* scene =
        bindings::self_of<cocos2d::Scene>(L, "cc.Scene", "lua_cocos2dx_Scene_getPhysicsWorld");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count_member(L, "cc.Scene:getPhysicsWorld", argc, 0);
    // A scene without a world gives nil.
    return bindings::return_object(L, "cc.PhysicsWorld", scene->getPhysicsWorld());
}

}  // namespace

int lua_cocos2dx_Scheduler_extend(lua_State* L) {
    // Without a state nothing is registered and 0 is returned; otherwise the entries are added and
    // 1 is returned.
    if (!L) return 0;
    bindings::extend_class(L, "cc.Scheduler",
                           {{"scheduleScriptFunc", scheduleScriptFunc},
                            {"unscheduleScriptEntry", unscheduleScriptEntry}});
    return 1;
}

int lua_cocos2dx_Scene_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(
        L, "cc.Scene",
        {{"getPhysicsWorld", getPhysicsWorld}, {"createWithPhysics", createWithPhysics}});
    return 1;
}
