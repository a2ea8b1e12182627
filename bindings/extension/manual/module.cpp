// The extension module's entry (beside module.lua): the generated classes, then the hand-written
// entries.

#include "bindings/core/manual/extend_support.h"
#include "bindings/extension/manual/extension_entries.h"
#include "extension_bindings.h"
#include "bindings/support/class_registration.h"

#include <climits>
#include <cmath>

// Truncates toward zero, treats NaN as 0, adds base, then clamps to the int range. For example,
// 2.9 with base 21 gives 2 + 21 = 23, and -2.5 gives -2 + 21 = 19. A non-number reads as 0 through
// lua_tonumber, so it yields base itself. Infinity or 1e10 saturates to INT_MAX.
int rows::extension::truncated_plus(lua_State* L, int index, int base) {
    const double d = std::trunc(lua_tonumber(L, index));
    const double sum = (std::isnan(d) ? 0.0 : d) + base;
    if (sum >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (sum <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(sum);
}

int lua_cocos2dx_extension_register_manual(lua_State* L) {
    rows::extension::register_control_entries(L);
    rows::extension::register_assets_entries(L);
    rows::extension::register_view_entries(L);
    bindings::extend_class(L, "cc.Manifest", {});
    rows::extension::register_particle_entries(L);
    return 0;
}

// Hands both the generated registration and the manual one to run_module_entry, which returns the
// result.
int lua_cocos2dx_extension_register_module(lua_State* L) {
    return bindings::run_module_entry(L, lua_cocos2dx_extension_register_all,
                                      lua_cocos2dx_extension_register_manual);
}
