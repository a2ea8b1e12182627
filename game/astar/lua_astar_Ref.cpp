// Lua class "Ref" (type "cc.Ref", no base): the reference counting of engine objects.

#include "base/AutoreleasePool.h"
#include "game/astar/lua_astar.h"
#include "game/astar/lua_binding_support.h"

using namespace game_binding;
using cocos2d::Ref;

namespace {

constexpr const char* kType = "cc.Ref";

// The autorelease pools hold the only reference: giving it up would free the object under them.
bool onlyPoolsHoldIt(Ref* object) {
    return object->getReferenceCount() == 1 && cocos2d::PoolManager::getInstance()->isObjectInPools(object);
}

int lua_astar_Ref_autorelease(lua_State* L) {
    Ref* object = member<Ref>(L, kType, "cc.Ref:autorelease", "lua_astar_Ref_autorelease", 0);
    if (onlyPoolsHoldIt(object)) return luaL_error(L, "cc.Ref:autorelease: the object is already autoreleased and holds no other reference");
    return pushObject(L, kType, object->autorelease());
}

int lua_astar_Ref_getReferenceCount(lua_State* L) {
    Ref* object = member<Ref>(L, kType, "cc.Ref:getReferenceCount", "lua_astar_Ref_getReferenceCount", 0);
    return pushNumber(L, object->getReferenceCount());
}

int lua_astar_Ref_release(lua_State* L) {
    Ref* object = member<Ref>(L, kType, "cc.Ref:release", "lua_astar_Ref_release", 0);
    if (onlyPoolsHoldIt(object)) return luaL_error(L, "cc.Ref:release: the only reference left belongs to the autorelease pool");
    object->release();
    return returnSelf(L);
}

int lua_astar_Ref_retain(lua_State* L) {
    member<Ref>(L, kType, "cc.Ref:retain", "lua_astar_Ref_retain", 0)->retain();
    return returnSelf(L);
}

}  // namespace

int lua_register_astar_Ref(lua_State* L) {
    static const Function functions[] = {
        {"autorelease", lua_astar_Ref_autorelease},
        {"getReferenceCount", lua_astar_Ref_getReferenceCount},
        {"release", lua_astar_Ref_release},
        {"retain", lua_astar_Ref_retain},
    };
    registerClass<Ref>(L, "Ref", kType, "", functions);
    return 1;
}
