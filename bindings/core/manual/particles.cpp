// The hand-written functions of the particles row family (particles.lua): the two-number
// "setBlendFunc" entry of the emitter and the batch node.
#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/core/manual/extend_support.h"
#include "core_bindings.h"
#include "core_standins.h"

namespace {
constexpr char kParticleSystem[] = "cc.ParticleSystem";
constexpr char kParticleBatchNode[] = "cc.ParticleBatchNode";
}  // namespace

int lua_cocos2dx_ParticleSystem_extend(lua_State* L) {
    return extend_with_blend_func_entry<cocos2d::ParticleSystem, kParticleSystem,
                                        lua_cocos2dx_ParticleSystem_setBlendFunc>(L);
}

int lua_cocos2dx_ParticleBatchNode_extend(lua_State* L) {
    return extend_with_blend_func_entry<cocos2d::ParticleBatchNode, kParticleBatchNode,
                                        lua_cocos2dx_ParticleBatchNode_setBlendFunc>(L);
}
