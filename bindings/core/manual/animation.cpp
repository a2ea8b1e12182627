// The hand-written functions of the animation row family (animation.lua): the animate's current
// frame.

#include "2d/Animation.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/entry_names.h"

namespace {

int getCurrentFrameIndex(lua_State* L) {
    auto* self =
        bindings::entry_member<cocos2d::Animate>(L, CORE_ENTRY(Animate, getCurrentFrameIndex), 0);
    lua_pushnumber(L, self->getCurrentFrameIndex());
    return 1;
}

}  // namespace

int lua_cocos2dx_Animate_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Animate", {{"getCurrentFrameIndex", getCurrentFrameIndex}});
    return 1;
}
