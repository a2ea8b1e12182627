// The 3D module's entry: the generated classes, Sprite3D's hand-written functions, then the
// value classes.

#include "bindings/3d/manual/sprites_rows.h"
#include "3d_bindings.h"
#include "bindings/support/class_registration.h"

int lua_cocos2dx_3d_register_manual(lua_State* L) {
    if (L) rows::three_d::register_sprite_entries(L);
    return 0;
}

int lua_cocos2dx_3d_register_module(lua_State* L) {
    return bindings::run_module_entry(L, lua_cocos2dx_3d_register_all,
                                      lua_cocos2dx_3d_register_manual,
                                      lua_cocos2dx_3d_register_geometry);
}
