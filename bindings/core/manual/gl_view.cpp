// The hand-written function of the GL view row family (gl_view.lua): "cc.GLView:getAllTouches".

#include "base/Touch.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "platform/GLView.h"

namespace {

// The touches down at this moment, in the view's order.
int getAllTouches(lua_State* L) {
    auto* self =
        bindings::self_of<cocos2d::GLView>(L, "cc.GLView", "lua_cocos2dx_GLView_getAllTouches");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "cc.GLView:getAllTouches", argc, 0);
    lua_newtable(L);
    // Held while they are pushed: the collector may run script code that ends them.
    cocos2d::Vector<cocos2d::Touch*> touches;
    for (cocos2d::Touch* touch : self->getAllTouches())
        if (touch) touches.pushBack(touch);
    int i = 0;
    for (cocos2d::Touch* touch : touches) {
        bindings::push_object<cocos2d::Touch>(L, "cc.Touch", touch);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

}  // namespace

int lua_cocos2dx_GLView_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.GLView", {{"getAllTouches", getAllTouches}});
    return 1;
}
