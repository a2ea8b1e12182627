// Lua class "AStarMathUtil" (no base): static line helpers.

#include "game/astar/AStarMathUtil.h"
#include "game/astar/lua_astar.h"
#include "game/astar/lua_binding_support.h"

using namespace game_binding;

namespace {

int lua_astar_AStarMathUtil_getSlope(lua_State* L) {
    const int n = argc(L);
    if (n != 2) return wrongStaticCount(L, "AStarMathUtil:getSlope", n, 2);
    cocos2d::Vec2 a, b;
    bool ok = luaval_to_vec2(L, 2, &a, "AStarMathUtil:getSlope");
    ok &= luaval_to_vec2(L, 3, &b, "AStarMathUtil:getSlope");
    if (!ok) return invalidArguments(L, "lua_astar_AStarMathUtil_getSlope");
    return pushNumber(L, AStarMathUtil::getSlope(a, b));
}

}  // namespace

int lua_register_astar_AStarMathUtil(lua_State* L) {
    static const Function functions[] = {
        {"getSlope", lua_astar_AStarMathUtil_getSlope},
    };
    registerClass<AStarMathUtil>(L, "AStarMathUtil", "AStarMathUtil", "", functions);
    return 1;
}
