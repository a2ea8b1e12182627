// The 3D module's entry: the generated classes, Sprite3D's hand-written functions, then the
// value classes.

#include "bindings/3d/manual/sprites_rows.h"
#include "3d_bindings.h"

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
