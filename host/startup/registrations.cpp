// The start-up table: every registration, one row each, in the order the application runs them.

#include "host/startup/registrations.h"

#include <vector>

#include "extensions/preload/lua_c_module_preloads.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/tolua_runtime.h"

namespace host_startup {
namespace {

// Adapts preload_lua_c_modules to the row signature; the 0 it answers is never read, since
// run_step ignores row results.
int preload_c_modules(lua_State* L) {
    preload_lua_c_modules(L);
    return 0;
}

const Registration kRegistrations[] = {
    {Step::stack, lua_cocos2dx_core_register_all},
    {Step::stack, lua_opengl_register},
    {Step::stack, lua_cocos2dx_core_register_manual},
    {Step::stack, lua_cocos2dx_utils_register_manual},
    {Step::stack, lua_cocos2dx_math_register_manual},
    {Step::stack, lua_cocos2dx_experimental_register_all},
    {Step::stack, lua_cocos2dx_experimental_register_manual},
    {Step::stack, lua_cocos2dx_GLNode_extend},
    {Step::stack, lua_cocos2dx_physics_register_all},
    {Step::stack, lua_cocos2dx_physics_register_manual},
    {Step::stack, lua_cocos2dx_deprecated_register_all},
    {Step::stack, lua_cocos2dx_deprecated_register_manual},
    {Step::stack, tolua_Cocos2d_ScriptHandlerMgr_open},

    {Step::app, lua_newastar_register_all},
    {Step::app, lua_astar_register_all},
    {Step::app, lua_mapruntimec_register_all},
    {Step::app, lua_logtoandroid_register_all},
    {Step::app, lua_cocos2dx_cocosdenshion_register_module},
    {Step::app, lua_cocos2dx_network_register_module},
    {Step::app, lua_cocos2dx_cocosbuilder_register_module},
    {Step::app, lua_cocos2dx_studio_register_module},
    {Step::app, lua_cocos2dx_ui_register_module},
    {Step::app, lua_cocos2dx_extension_register_module},
    {Step::app, lua_cocos2dx_spine_register_module},
    {Step::app, lua_cocos2dx_3d_register_module},
    {Step::app, lua_cocos2dx_audioengine_register_module},

    {Step::preload, preload_c_modules},
    {Step::extension, lua_cocos2dx_touch_register_manual},
    {Step::extension, lua_cocos2dx_extra_register_all},
    {Step::extension, lua_cocos2dx_extension_filters_register_all},
    {Step::extension, lua_cocos2dx_extension_nanovg_NVGNode_register, "cc"},
    {Step::extension, lua_cocos2dx_extension_nanovg_NVGDrawNode_register, "cc"},
    {Step::extension, lua_cocos2dx_extension_nanovg_NVGDrawNode_extend},
    {Step::extension, lua_cocos2dx_HelperFunc_register_all},
};

// Every script stack made in this program runs the stack rows.
const bool kHandedToTheStack = [] {
    // Only the run functions of stack rows are handed over, without their module fields, so stack
    // rows always run at the globals.
    std::vector<lua_CFunction> stack_rows;
    for (const Registration& row : kRegistrations) {
        if (row.step == Step::stack) stack_rows.push_back(row.run);
    }
    cocos2d::LuaStack::setRegistrations(std::move(stack_rows));
    return true;
}();

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const Registration> registrations() { return kRegistrations; }

void run_step(lua_State* L, Step step) {
    // The module currently entered, or null for the globals.
    const char* entered = nullptr;
    for (const Registration& row : kRegistrations) {
        if (row.step != step) continue;
        // Modules are compared by pointer, not text: the two "cc" rows share one enter only if the
        // compiler merges the identical literals. Otherwise the first is left and the second
        // entered again.
        if (entered != row.module) {
            // The entered module is left before another is entered, so modules never nest.
            if (entered) tolua_leave_module(L);
            if (row.module) {
                // The runtime is installed before each module is declared and entered.
                tolua_install_runtime(L);
                tolua_declare_module(L, row.module, 0);
                tolua_enter_module(L, row.module);
            }
            entered = row.module;
        }
        // A row's return value is ignored, and whatever it leaves on the stack stays there.
        row.run(L);
    }
    // A step whose last row names a module is brought back to the globals. In the extension step
    // the last row, HelperFunc, has no module, so nothing is left here.
    if (entered) tolua_leave_module(L);
}

}  // namespace host_startup

int lua_app_register_modules(lua_State* L) {
    host_startup::run_step(L, host_startup::Step::app);
    // Answers 1 whatever the rows did.
    return 1;
}
