// The hand-written function of the grids row family (grids.lua): "cc.GridAction:reverse".
#include "bindings/core/manual/actions_rows.h"
#include "bindings/core/manual/extend_support.h"

namespace {
// Template arguments cannot be string literals, so the class name, the script name and the C name
// are kept as named constexpr arrays.
constexpr char kGridAction[] = "cc.GridAction";
constexpr char kGridActionReverse[] = "cc.GridAction:reverse";
constexpr char kGridActionC[] = "lua_cocos2dx_GridAction_reverse";
}  // namespace

int lua_cocos2dx_GridAction_extend(lua_State* L) {
    if (!L) return 0;
    // Adds "reverse" to the cc.GridAction class table as the shared action reverse row,
    // instantiated with the three names above.
    bindings::extend_class(
        L, kGridAction,
        {{"reverse", rows::action::reverse<kGridAction, kGridActionReverse, kGridActionC>}});
    return 1;
}
