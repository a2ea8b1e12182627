// The extenders of the classes whose only hand-written entry is "setBlendFunc": two numbers set
// the blend function and return nothing; every other call reaches the generated binding.
#include "bindings/core/manual/text_extenders.h"
#include "core_bindings.h"

namespace {

template <const char* Type, lua_CFunction Generated>
int blend_entry(lua_State* L)
{
    return text_manual::set_blend_func(L, Type, Generated);
}

template <const char* Type, lua_CFunction Generated>
int extend_blend(lua_State* L)
{
    text_manual::extend(L, Type, {{"setBlendFunc", blend_entry<Type, Generated>}});
    return 0;
}

constexpr char kLayerColor[] = "cc.LayerColor";
constexpr char kParticleSystem[] = "cc.ParticleSystem";
constexpr char kMotionStreak[] = "cc.MotionStreak";
constexpr char kParticleBatchNode[] = "cc.ParticleBatchNode";

}  // namespace

int lua_cocos2dx_LayerColor_extend(lua_State* L) { return extend_blend<kLayerColor, lua_cocos2dx_LayerColor_setBlendFunc>(L); }
int lua_cocos2dx_ParticleSystem_extend(lua_State* L) { return extend_blend<kParticleSystem, lua_cocos2dx_ParticleSystem_setBlendFunc>(L); }
int lua_cocos2dx_MotionStreak_extend(lua_State* L) { return extend_blend<kMotionStreak, lua_cocos2dx_MotionStreak_setBlendFunc>(L); }
int lua_cocos2dx_ParticleBatchNode_extend(lua_State* L) { return extend_blend<kParticleBatchNode, lua_cocos2dx_ParticleBatchNode_setBlendFunc>(L); }
