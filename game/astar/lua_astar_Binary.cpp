// Lua class "Binary" (base "cc.CCObject", which nothing declares).

#include "bindings/support/class_registration.h"
#include "game/astar/Binary.h"
#include "game/astar/lua_astar.h"

using namespace bindings;

namespace {

// Exposes the native Binary class to Lua. Each member function checks the Binary box at index 1
// and its argument count, converts any ANode argument, calls the native method and pushes the
// result; push and updateNode instead return through keep_first. Node arguments to compareTwoNodes
// and push go through read_live_object, while indexOf and updateNode use read_object. create is
// static and takes no arguments.
constexpr const char* kType = "Binary";

int lua_astar_Binary_create(lua_State* L) {
    const int n = argument_count(L);
    if (n != 0) return wrong_count_static(L, "Binary:create", n, 0);
    return return_object(L, kType, Binary::create());
}

int lua_astar_Binary_compareTwoNodes(lua_State* L) {
    Binary* heap = live_member<Binary>(L, kType, "Binary:compareTwoNodes",
                                       "lua_astar_Binary_compareTwoNodes", 2);
    ANode *a = nullptr, *b = nullptr;
    // Both nodes are read before ok is tested, because &= always evaluates its right side.
    bool ok = read_live_object(L, 2, "ANode", &a);
    ok &= read_live_object(L, 3, "ANode", &b);
    if (!ok) return invalid_arguments(L, "lua_astar_Binary_compareTwoNodes");
    return return_boolean(L, heap->compareTwoNodes(a, b));
}

int lua_astar_Binary_getLength(lua_State* L) {
    return return_number(
        L, live_member<Binary>(L, kType, "Binary:getLength", "lua_astar_Binary_getLength", 0)
               ->getLength());
}

int lua_astar_Binary_indexOf(lua_State* L) {
    Binary* heap = live_member<Binary>(L, kType, "Binary:indexOf", "lua_astar_Binary_indexOf", 1);
    ANode* node = nullptr;
    if (!read_object(L, 2, "ANode", &node)) return invalid_arguments(L, "lua_astar_Binary_indexOf");
    // The native index is pushed as a Lua number.
    return return_number(L, heap->indexOf(node));
}

int lua_astar_Binary_init(lua_State* L) {
    return return_boolean(
        L, live_member<Binary>(L, kType, "Binary:init", "lua_astar_Binary_init", 0)->init());
}

int lua_astar_Binary_push(lua_State* L) {
    Binary* heap = live_member<Binary>(L, kType, "Binary:push", "lua_astar_Binary_push", 1);
    ANode* node = nullptr;
    if (!read_live_object(L, 2, "ANode", &node))
        return invalid_arguments(L, "lua_astar_Binary_push");
    heap->push(node);
    return keep_first(L);
}

int lua_astar_Binary_shift(lua_State* L) {
    return return_object(
        L, "ANode",
        live_member<Binary>(L, kType, "Binary:shift", "lua_astar_Binary_shift", 0)->shift());
}

int lua_astar_Binary_toString(lua_State* L) {
    Binary* heap = live_member<Binary>(L, kType, "Binary:toString", "lua_astar_Binary_toString", 0);
    // The text is held in a local string and pushed with lua_pushlstring, which copies exactly
    // size bytes, so embedded zero bytes survive and Lua's copy outlives the local.
    const std::string text = heap->toString();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int lua_astar_Binary_updateNode(lua_State* L) {
    Binary* heap =
        live_member<Binary>(L, kType, "Binary:updateNode", "lua_astar_Binary_updateNode", 1);
    ANode* node = nullptr;
    if (!read_object(L, 2, "ANode", &node))
        return invalid_arguments(L, "lua_astar_Binary_updateNode");
    heap->updateNode(node);
    return keep_first(L);
}

}  // namespace

int lua_register_astar_Binary(lua_State* L) {
    static const Function functions[] = {
        {"create", lua_astar_Binary_create},
        {"compareTwoNodes", lua_astar_Binary_compareTwoNodes},
        {"getLength", lua_astar_Binary_getLength},
        {"indexOf", lua_astar_Binary_indexOf},
        {"init", lua_astar_Binary_init},
        {"push", lua_astar_Binary_push},
        {"shift", lua_astar_Binary_shift},
        {"toString", lua_astar_Binary_toString},
        {"updateNode", lua_astar_Binary_updateNode},
    };
    // The base is given as cc.CCObject, like AStar's.
    register_class<Binary>(L, "Binary", kType, "cc.CCObject", functions);
    return 1;
}
