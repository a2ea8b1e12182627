// The hand-written function of the motion streak row family (motion_streak.lua): the two-number
// "setBlendFunc" entry.
#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/core/manual/extend_support.h"
#include "core_bindings.h"
#include "core_standins.h"

namespace {
constexpr char kMotionStreak[] = "cc.MotionStreak";
}  // namespace

int lua_cocos2dx_MotionStreak_extend(lua_State* L) {
    return extend_with_blend_func_entry<cocos2d::MotionStreak, kMotionStreak,
                                        lua_cocos2dx_MotionStreak_setBlendFunc>(L);
}
