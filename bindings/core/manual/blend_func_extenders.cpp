// The extenders of the classes whose hand-written entry is "setBlendFunc": two numbers set the
// blend function and return nothing; every other call reaches the generated binding.
#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/core/manual/draw_node_shapes.h"
#include "bindings/core/manual/extend_support.h"
#include "core_bindings.h"
#include "core_standins.h"

namespace {

// Stores under "setBlendFunc" an entry that sends a call with exactly two arguments after self to
// lua_set_blend_func and any other call to Generated; e.g. sprite:setBlendFunc(a, b) takes the
// two-number path, while sprite:setBlendFunc(t) with one table reaches the generated binding.
template <class T, const char* Type, lua_CFunction Generated>
int extend_blend(lua_State* L) {
    // A null state stores nothing; the result is 0 on both paths.
    if (!L) return 0;
    bindings::extend_class(L, Type,
                           {{"setBlendFunc", lua_set_blend_func_entry<T, Type, Generated>}});
    return 0;
}

// These are named arrays rather than string literals because a template's const char* argument
// must point to an object with linkage.
constexpr char kDrawNode[] = "cc.DrawNode";
constexpr char kSprite[] = "cc.Sprite";
constexpr char kLayerColor[] = "cc.LayerColor";
constexpr char kParticleSystem[] = "cc.ParticleSystem";
constexpr char kMotionStreak[] = "cc.MotionStreak";
constexpr char kAtlasNode[] = "cc.AtlasNode";
constexpr char kParticleBatchNode[] = "cc.ParticleBatchNode";

}  // namespace

// The draw node also takes its point-list shapes here.
int lua_cocos2dx_DrawNode_extend(lua_State* L) {
    // The shapes are stored before the blend entry; with a null state neither is stored.
    if (L) extend_draw_node_shapes(L);
    return extend_blend<cocos2d::DrawNode, kDrawNode, lua_cocos2dx_DrawNode_setBlendFunc>(L);
}
int lua_cocos2dx_Sprite_extend(lua_State* L) {
    // Each extender pairs a class with that same class's generated binding, which receives every
    // call that is not the two-number form.
    return extend_blend<cocos2d::Sprite, kSprite, lua_cocos2dx_Sprite_setBlendFunc>(L);
}
int lua_cocos2dx_LayerColor_extend(lua_State* L) {
    return extend_blend<cocos2d::LayerColor, kLayerColor, lua_cocos2dx_LayerColor_setBlendFunc>(L);
}
int lua_cocos2dx_ParticleSystem_extend(lua_State* L) {
    return extend_blend<cocos2d::ParticleSystem, kParticleSystem,
                        lua_cocos2dx_ParticleSystem_setBlendFunc>(L);
}
int lua_cocos2dx_MotionStreak_extend(lua_State* L) {
    return extend_blend<cocos2d::MotionStreak, kMotionStreak,
                        lua_cocos2dx_MotionStreak_setBlendFunc>(L);
}
int lua_cocos2dx_AtlasNode_extend(lua_State* L) {
    return extend_blend<cocos2d::AtlasNode, kAtlasNode, lua_cocos2dx_AtlasNode_setBlendFunc>(L);
}
int lua_cocos2dx_ParticleBatchNode_extend(lua_State* L) {
    return extend_blend<cocos2d::ParticleBatchNode, kParticleBatchNode,
                        lua_cocos2dx_ParticleBatchNode_setBlendFunc>(L);
}
