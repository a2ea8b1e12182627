// cc.Sprite3D's hand-written functions: the two-number setBlendFunc, getAABB (the sprite's own
// box, not owned by the script) and createAsync with a Lua callback; the bone rows of
// cc.Skeleton3D and cc.AttachNode.

#include "bindings/3d/manual/sprites_rows.h"

#include <memory>

#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/engine/HeldHandler.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "3d_bindings.h"

using cocos2d::Sprite3D;

namespace {

// setBlendFunc(src, dst) with two numbers; anything else goes to the generated entry.
int setBlendFunc(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc == 2 && tolua_is_object_of(L, 1, "cc.Sprite3D")) {
        auto* self = bindings::live_self<Sprite3D>(L, "cc.Sprite3D",
                                                   "lua_cocos2dx_3d_Sprite3D_setBlendFunc");
        int src = 0, dst = 0;
        if (!bindings::read_integer(L, 2, &src, "cc.Sprite3D:setBlendFunc") ||
            !bindings::read_integer(L, 3, &dst, "cc.Sprite3D:setBlendFunc"))
            return 0;
        self->setBlendFunc(cocos2d::BlendFunc{static_cast<cocos2d::GLenum>(src),
                                              static_cast<cocos2d::GLenum>(dst)});
        return bindings::keep_first(L);
    }
    return lua_cocos2dx_3d_Sprite3D_setBlendFunc(L);
}

// The sprite's box: a plain box of the sprite's own value, which detaches when the sprite goes.
int getAABB(lua_State* L) {
    auto* self = bindings::self_of<Sprite3D>(L, "cc.Sprite3D", "lua_cocos2dx_3d_Sprite3D_getAABB");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "cc.Sprite3D:getAABB", argc, 0);
    const cocos2d::AABB& box = self->getAABB();
    tolua_push_object(L, const_cast<cocos2d::AABB*>(&box), lua_type_name_of(&box, "cc.AABB"));
    return 1;
}

// createAsync(model[, texture], handler): the handler is called once with the sprite (nil when
// the model did not load) on a later frame. It is released once, after that call or with the
// load's callback when that is dropped uncalled (the director ended first).
int createAsync(lua_State* L) {
    const int argc = bindings::argument_count(L);
    bindings::Text model, texture;
    const char* lua_name = "cc.Sprite3D:createAsync";
    const bool read = (argc == 2 || argc == 3) && bindings::read_string(L, 2, &model, lua_name) &&
                      (argc == 2 || bindings::read_string(L, 3, &texture, lua_name));
    if (!read) return bindings::wrong_count_chain(L, lua_name, argc, 3);
    auto held = std::make_shared<cocos2d::HeldHandler>(toluafix_store_function(L, argc + 1));
    auto forward_sprite3d_loaded_to_lua = [held](Sprite3D* sprite, void*) {
        auto* engine = dynamic_cast<cocos2d::LuaEngine*>(
            cocos2d::ScriptEngineManager::getInstance()->getScriptEngine());
        cocos2d::LuaStack* stack = engine ? engine->stack() : nullptr;
        if (!stack || held->handler == 0) return;
        bindings::push_object(stack->state(), "cc.Sprite3D", sprite);
        stack->callHandler(held->handler, 1);
    };
    if (argc == 2)
        Sprite3D::createAsync(model.s, forward_sprite3d_loaded_to_lua, nullptr);
    else
        Sprite3D::createAsync(model.s, texture.s, forward_sprite3d_loaded_to_lua, nullptr);
    return bindings::keep_first(L);
}

}  // namespace

void rows::three_d::register_sprite_entries(lua_State* L) {
    bindings::extend_class(
        L, "cc.Sprite3D",
        {{"setBlendFunc", setBlendFunc}, {"getAABB", getAABB}, {"createAsync", createAsync}});
}

namespace rows::three_d {

int push_bone(lua_State* L, cocos2d::Bone3D*) {
    lua_pushnil(L);
    return 1;
}

int bone_index(lua_State* L, cocos2d::Skeleton3D* skeleton, const char* c_name) {
    if (!lua_isnil(L, 2)) return bindings::invalid_arguments(L, c_name);
    return bindings::return_number(L, skeleton->getBoneIndex(nullptr));
}

int create_attach_node(lua_State* L, const char* c_name) {
    if (!lua_isnil(L, 2)) return bindings::invalid_arguments(L, c_name);
    return bindings::return_object(L, "cc.AttachNode", cocos2d::AttachNode::create(nullptr));
}

}  // namespace rows::three_d
