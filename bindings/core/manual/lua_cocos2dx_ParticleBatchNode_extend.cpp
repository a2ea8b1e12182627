/*
 * Puts setBlendFunc on cc.ParticleBatchNode through the shared blend-func helper, which forwards
 * to its generated setter.
 */
#include "bindings/core/manual/text_extenders.h"
#include "core_bindings.h"

namespace {

int lua_cocos2dx_ParticleBatchNode_setBlendFunc_entry(lua_State* L)
{
    return text_manual::set_blend_func(L, "cc.ParticleBatchNode", lua_cocos2dx_ParticleBatchNode_setBlendFunc);
}

}  // namespace

int lua_cocos2dx_ParticleBatchNode_extend(lua_State* L)
{
    text_manual::extend(L, "cc.ParticleBatchNode", {{"setBlendFunc", lua_cocos2dx_ParticleBatchNode_setBlendFunc_entry}});
    return 0;
}
