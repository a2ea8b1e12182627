// Lua class "ANode" (base "cc.CCObject", which nothing declares).

#include "game/astar/ANode.h"
#include "game/astar/lua_astar.h"
#include "game/astar/lua_binding_support.h"

using namespace game_binding;

namespace {

constexpr const char* kType = "ANode";

int lua_astar_ANode_create(lua_State* L) {
    const int n = argc(L);
    if (n == 0) return pushObject(L, kType, ANode::create());
    if (n != 2) return wrongEitherCount(L, "ANode:create", n, 2);
    int x = 0, y = 0;
    bool ok = luaval_to_int32(L, 2, &x, "ANode:create");
    ok &= luaval_to_int32(L, 3, &y, "ANode:create");
    if (!ok) return invalidArguments(L, "lua_astar_ANode_create");
    return pushObject(L, kType, ANode::create(x, y));
}

// A member that takes one other node.
template <class Result>
Result withOtherNode(lua_State* L, const char* luaName, const char* cName, Result (*call)(ANode*, ANode*)) {
    ANode* node = member<ANode>(L, kType, luaName, cName, 1);
    ANode* other = nullptr;
    if (!object(L, 2, kType, &other)) invalidArguments(L, cName);
    return call(node, other);
}

int lua_astar_ANode_getDistanceTo(lua_State* L) {
    return pushNumber(L, withOtherNode<float>(L, "ANode:getDistanceTo", "lua_astar_ANode_getDistanceTo",
                                              [](ANode* a, ANode* b) { return a->getDistanceTo(b); }));
}

int lua_astar_ANode_getParent(lua_State* L) {
    ANode* node = member<ANode>(L, kType, "ANode:getParent", "lua_astar_ANode_getParent", 0);
    return pushObject(L, kType, node->getParent());
}

int lua_astar_ANode_getX(lua_State* L) {
    return pushNumber(L, member<ANode>(L, kType, "ANode:getX", "lua_astar_ANode_getX", 0)->getX());
}

int lua_astar_ANode_getY(lua_State* L) {
    return pushNumber(L, member<ANode>(L, kType, "ANode:getY", "lua_astar_ANode_getY", 0)->getY());
}

int lua_astar_ANode_init(lua_State* L) {
    return pushBool(L, member<ANode>(L, kType, "ANode:init", "lua_astar_ANode_init", 0)->init());
}

int lua_astar_ANode_posEquals(lua_State* L) {
    return pushBool(L, withOtherNode<bool>(L, "ANode:posEquals", "lua_astar_ANode_posEquals",
                                           [](ANode* a, ANode* b) { return a->posEquals(b); }));
}

int lua_astar_ANode_setParent(lua_State* L) {
    ANode* node = member<ANode>(L, kType, "ANode:setParent", "lua_astar_ANode_setParent", 1);
    ANode* parent = nullptr;
    if (!object(L, 2, kType, &parent, true)) return invalidArguments(L, "lua_astar_ANode_setParent");
    node->setParent(parent);
    return returnSelf(L);
}

}  // namespace

int lua_register_astar_ANode(lua_State* L) {
    static const Function functions[] = {
        {"create", lua_astar_ANode_create},
        {"getDistanceTo", lua_astar_ANode_getDistanceTo},
        {"getParent", lua_astar_ANode_getParent},
        {"getX", lua_astar_ANode_getX},
        {"getY", lua_astar_ANode_getY},
        {"init", lua_astar_ANode_init},
        {"posEquals", lua_astar_ANode_posEquals},
        {"setParent", lua_astar_ANode_setParent},
    };
    registerClass<ANode>(L, "ANode", kType, "cc.CCObject", functions);
    return 1;
}
