// Registers "cc.GLNode", the table "cc.DrawPrimitives" and the global table "gl".

#include "bindings/opengl/draw_primitives.h"
#include "bindings/opengl/gl_node.h"
#include "bindings/opengl/gl_table.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_runtime.h"

// The calls nest: each enter is matched by a leave in reverse order. Leaving DrawPrimitives and
// then cc returns to the root module, so "gl" is declared beside "cc" rather than inside it.
int lua_opengl_register(lua_State* L) {
    tolua_install_runtime(L);
    tolua_declare_module(L, nullptr, 0);
    tolua_enter_module(L, nullptr);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    register_gl_node_class(L);
    tolua_declare_module(L, "DrawPrimitives", 0);
    tolua_enter_module(L, "DrawPrimitives");
    register_draw_primitives(L);
    tolua_leave_module(L);
    tolua_leave_module(L);
    tolua_declare_module(L, "gl", 0);
    tolua_enter_module(L, "gl");
    register_gl_table(L);
    tolua_leave_module(L);
    tolua_leave_module(L);
    return 1;
}
