#include "bindings/3d/manual/three_d_rows.h"

#include "bindings/support/binding_support.h"
#include "3d_bindings.h"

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

// The 3D module's entry: the generated classes, Sprite3D's hand-written functions, then the
// value classes.
int lua_cocos2dx_3d_register_manual(lua_State* L) {
    if (L) rows::three_d::register_sprite_entries(L);
    return 0;
}

int lua_cocos2dx_3d_register_module(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_cocos2dx_3d_register_all(L);
        lua_cocos2dx_3d_register_manual(L);
        lua_cocos2dx_3d_register_geometry(L);
    }
    lua_pop(L, 1);
    return 1;
}
