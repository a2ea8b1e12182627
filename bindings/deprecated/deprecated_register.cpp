// The two registrations of the deprecated compatibility layer: the classes and globals (the value
// classes, the two older label classes, the matrix-stack globals) and then the extenders, of
// which only the replacement of "tolua.cast" changes anything.

#include "bindings/deprecated/deprecated_support.h"
#include "bindings/support/class_registration.h"
#include "host/startup/registrations.h"

int lua_cocos2dx_tolua_extend_deprecated(lua_State* L);

int lua_cocos2dx_deprecated_register_all(lua_State* L) {
    if (!L) return 0;
    bindings::register_global_unit(L, [](lua_State* S) {
        lua_cocos2dx_deprecated_CCPoint_register(S);
        lua_cocos2dx_deprecated_CCRect_register(S);
        lua_cocos2dx_deprecated_CCSize_register(S);
        lua_cocos2dx_deprecated_CCArray_register(S);
        lua_cocos2dx_deprecated_CCString_register(S);
        lua_cocos2dx_deprecated_LabelBMFont_register(S);
        lua_cocos2dx_deprecated_LabelTTF_register(S);
        lua_cocos2dx_deprecated_kmGL_register(S);
    });
    return 0;
}

int lua_cocos2dx_deprecated_register_manual(lua_State* L) {
    if (!L) return 0;
    // The older extenders of Animation, Sequence, Menu and LayerMultiplex look their tables up
    // under the bare class names, which name no Lua type: they add nothing, so none runs here.
    lua_cocos2dx_tolua_extend_deprecated(L);
    return 0;
}
