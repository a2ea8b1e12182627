// Lua class "AStarMathUtil" (no base): static line helpers.

#include "bindings/support/class_registration.h"
#include "game/astar/AStarMathUtil.h"
#include "game/astar/lua_astar.h"

using namespace bindings;

namespace {

// Exposes the static AStarMathUtil::getSlope to Lua. The function insists on exactly two arguments
// after the class table, reads them at indices 2 and 3 as cocos2d::Vec2 through read_shape, and
// pushes the slope as a number. Registration uses one string for class and type and an empty base.
int lua_astar_AStarMathUtil_getSlope(lua_State* L) {
    const int n = argument_count(L);
    if (n != 2) return wrong_count_static(L, "AStarMathUtil:getSlope", n, 2);
    cocos2d::Vec2 a, b;
    bool ok = read_shape(L, 2, &a, "AStarMathUtil:getSlope");
    ok &= read_shape(L, 3, &b, "AStarMathUtil:getSlope");
    if (!ok) return invalid_arguments(L, "lua_astar_AStarMathUtil_getSlope");
    return return_number(L, AStarMathUtil::getSlope(a, b));
}

}  // namespace

int lua_register_astar_AStarMathUtil(lua_State* L) {
    static const Function functions[] = {
        {"getSlope", lua_astar_AStarMathUtil_getSlope},
    };
    register_class<AStarMathUtil>(L, "AStarMathUtil", "AStarMathUtil", "", functions);
    return 1;
}
