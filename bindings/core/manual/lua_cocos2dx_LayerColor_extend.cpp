/*
 * Puts setBlendFunc on cc.LayerColor through the shared blend-func helper, which forwards to the
 * generated LayerColor setter.
 */
#include "bindings/core/manual/text_extenders.h"
#include "core_bindings.h"

namespace {

int lua_cocos2dx_LayerColor_setBlendFunc_entry(lua_State* L)
{
    return text_manual::set_blend_func(L, "cc.LayerColor", lua_cocos2dx_LayerColor_setBlendFunc);
}

}  // namespace

int lua_cocos2dx_LayerColor_extend(lua_State* L)
{
    text_manual::extend(L, "cc.LayerColor", {{"setBlendFunc", lua_cocos2dx_LayerColor_setBlendFunc_entry}});
    return 0;
}
