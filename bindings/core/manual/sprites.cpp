// The hand-written functions of the sprites row family (sprites.lua): "getDescendants" of
// "cc.SpriteBatchNode", and the two-number "setBlendFunc" entry of the sprite and the batch node.

#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "core_bindings.h"
#include "core_standins.h"

namespace {

using cocos2d::Sprite;
using cocos2d::SpriteBatchNode;

constexpr char kSpriteBatchNode[] = "cc.SpriteBatchNode";

// An array of the batch node's sprites. Each is pushed like any other object (its box holds no
// reference of its own), so a call leaves every reference count as it was once it returns.
int getDescendants(lua_State* L) {
    auto* self = bindings::self_of<SpriteBatchNode>(L, kSpriteBatchNode,
                                                    "lua_cocos2dx_SpriteBatchNode_getDescendants");
    const int argc = bindings::argument_count(L);
    if (argc != 0)
        return bindings::wrong_count_member(L, "cc.SpriteBatchNode:getDescendants", argc, 0);
    // Walked from a copy that holds them: pushing can run the collector, whose finalizers may run
    // script code that changes the batch's list or lets its sprites go.
    const cocos2d::Vector<Sprite*> sprites(self->getDescendants());
    lua_newtable(L);
    int i = 0;
    for (Sprite* sprite : sprites) {
        if (!sprite) continue;
        bindings::push_object<Sprite>(L, "cc.Sprite", sprite);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

}  // namespace

int lua_cocos2dx_SpriteBatchNode_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(
        L, kSpriteBatchNode,
        {{"getDescendants", getDescendants},
         {"setBlendFunc", lua_set_blend_func_entry<SpriteBatchNode, kSpriteBatchNode,
                                                   lua_cocos2dx_SpriteBatchNode_setBlendFunc>}});
    return 1;
}

namespace {
constexpr char kSprite[] = "cc.Sprite";
}  // namespace

int lua_cocos2dx_Sprite_extend(lua_State* L) {
    return extend_with_blend_func_entry<cocos2d::Sprite, kSprite, lua_cocos2dx_Sprite_setBlendFunc>(
        L);
}
