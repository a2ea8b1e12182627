// The hand-written functions of the cameras row family (cameras.lua): "cc.Camera:unproject" and
// the atlas node's two-number "setBlendFunc" entry.

#include "2d/Camera.h"
#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "core_bindings.h"
#include "core_standins.h"

namespace {

// (src {x, y, z}) over the window, or (viewport {width, height}, src, dst {x, y, z}).
int unproject(lua_State* L) {
    auto* self =
        bindings::self_of<cocos2d::Camera>(L, "cc.Camera", "lua_cocos2dx_Camera_unproject");
    const char* fn = "cc.Camera:unproject";
    const int argc = bindings::argument_count(L);
    if (argc == 1) {
        cocos2d::Vec3 src;
        if (!luaval_to_vec3(L, 2, &src, fn))
            return bindings::invalid_arguments(L, "lua_cocos2dx_Camera_project");
        bindings::push_shape(L, self->unproject(src));
        return 1;
    }
    if (argc == 3) {
        cocos2d::Size viewport;
        cocos2d::Vec3 src, dst;
        if (!luaval_to_size(L, 2, &viewport, fn) || !luaval_to_vec3(L, 3, &src, fn) ||
            !luaval_to_vec3(L, 4, &dst, fn))
            return 0;
        self->unproject(viewport, &src, &dst);
        bindings::push_shape(L, dst);
        return 1;
    }
    return bindings::wrong_count_member(L, fn, argc, 3);
}

}  // namespace

int lua_cocos2dx_Camera_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Camera", {{"unproject", unproject}});
    return 1;
}

namespace {
constexpr char kAtlasNode[] = "cc.AtlasNode";
}  // namespace

int lua_cocos2dx_AtlasNode_extend(lua_State* L) {
    return extend_with_blend_func_entry<cocos2d::AtlasNode, kAtlasNode,
                                        lua_cocos2dx_AtlasNode_setBlendFunc>(L);
}
