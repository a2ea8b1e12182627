// Lua class "ANode" (base "cc.CCObject", which nothing declares).

#include "bindings/support/class_registration.h"
#include "game/astar/ANode.h"
#include "game/astar/lua_astar.h"

using namespace bindings;

namespace {

constexpr const char* kType = "ANode";

int lua_astar_ANode_create(lua_State* L) {
    // With no arguments a default node is made; with exactly two, the integers in stack slots 2
    // and 3 become x and y.
    const int n = argument_count(L);
    if (n == 0) return return_object(L, kType, ANode::create());
    if (n != 2) return wrong_count_chain(L, "ANode:create", n, 2);
    int x = 0, y = 0;
    bool ok = read_integer(L, 2, &x, "ANode:create");
    ok &= read_integer(L, 3, &y, "ANode:create");
    // &= does not short-circuit, so the second integer is read even when the first read failed.
    if (!ok) return invalid_arguments(L, "lua_astar_ANode_create");
    return return_object(L, kType, ANode::create(x, y));
}

// A member that takes one other node.
template <class Result>
Result withOtherNode(lua_State* L, const char* luaName, const char* cName,
                     Result (*call)(ANode*, ANode*)) {
    // Callers pass captureless lambdas, which convert to the plain function pointer call; the
    // receiver comes from slot 1 and the other node from slot 2.
    ANode* node = live_member<ANode>(L, kType, luaName, cName, 1);
    ANode* other = nullptr;
    if (!read_live_object(L, 2, kType, &other)) invalid_arguments(L, cName);
    return call(node, other);
}

int lua_astar_ANode_getDistanceTo(lua_State* L) {
    return return_number(
        L, withOtherNode<float>(L, "ANode:getDistanceTo", "lua_astar_ANode_getDistanceTo",
                                [](ANode* a, ANode* b) { return a->getDistanceTo(b); }));
}

int lua_astar_ANode_getParent(lua_State* L) {
    // The trailing count given to live_member is 0 for members without arguments and 1 for those
    // taking a node.
    ANode* node = live_member<ANode>(L, kType, "ANode:getParent", "lua_astar_ANode_getParent", 0);
    return return_object(L, kType, node->getParent());
}

// The coordinates go back to Lua as numbers.
int lua_astar_ANode_getX(lua_State* L) {
    return return_number(
        L, live_member<ANode>(L, kType, "ANode:getX", "lua_astar_ANode_getX", 0)->getX());
}

int lua_astar_ANode_getY(lua_State* L) {
    return return_number(
        L, live_member<ANode>(L, kType, "ANode:getY", "lua_astar_ANode_getY", 0)->getY());
}

int lua_astar_ANode_init(lua_State* L) {
    return return_boolean(
        L, live_member<ANode>(L, kType, "ANode:init", "lua_astar_ANode_init", 0)->init());
}

int lua_astar_ANode_posEquals(lua_State* L) {
    return return_boolean(L,
                          withOtherNode<bool>(L, "ANode:posEquals", "lua_astar_ANode_posEquals",
                                              [](ANode* a, ANode* b) { return a->posEquals(b); }));
}

int lua_astar_ANode_setParent(lua_State* L) {
    ANode* node = live_member<ANode>(L, kType, "ANode:setParent", "lua_astar_ANode_setParent", 1);
    ANode* parent = nullptr;
    // Unlike withOtherNode, the parent is read with read_object rather than read_live_object, and
    // a failed read returns at once.
    if (!read_object(L, 2, kType, &parent))
        return invalid_arguments(L, "lua_astar_ANode_setParent");
    node->setParent(parent);
    return keep_first(L);
}

}  // namespace

int lua_register_astar_ANode(lua_State* L) {
    // Static, so the table stays valid after this function returns.
    static const Function functions[] = {
        {"create", lua_astar_ANode_create},       {"getDistanceTo", lua_astar_ANode_getDistanceTo},
        {"getParent", lua_astar_ANode_getParent}, {"getX", lua_astar_ANode_getX},
        {"getY", lua_astar_ANode_getY},           {"init", lua_astar_ANode_init},
        {"posEquals", lua_astar_ANode_posEquals}, {"setParent", lua_astar_ANode_setParent},
    };
    register_class<ANode>(L, "ANode", kType, "cc.CCObject", functions);
    // lua_astar_register_all ignores this return value.
    return 1;
}
