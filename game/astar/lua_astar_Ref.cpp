// Lua class "Ref" (type "cc.Ref", no base): the reference counting of engine objects.

#include "bindings/support/class_registration.h"
#include "game/astar/lua_astar.h"

using namespace bindings;
using cocos2d::Ref;

namespace {

// Exposes reference counting of engine objects to Lua under the type cc.Ref, which the grid and
// log classes name as their base. retain, release and autorelease go through the script-side
// helpers rather than the object's own methods. getReferenceCount pushes the current count as a
// number.
constexpr const char* kType = "cc.Ref";

int lua_astar_Ref_autorelease(lua_State* L) {
    Ref* object = live_member<Ref>(L, kType, "cc.Ref:autorelease", "lua_astar_Ref_autorelease", 0);
    autorelease_from_script(L, object, "cc.Ref:autorelease");
    // Unlike retain and release, autorelease pushes the same object back under cc.Ref instead of
    // using keep_first.
    return return_object(L, kType, object);
}

int lua_astar_Ref_getReferenceCount(lua_State* L) {
    Ref* object = live_member<Ref>(L, kType, "cc.Ref:getReferenceCount",
                                   "lua_astar_Ref_getReferenceCount", 0);
    return return_number(L, object->getReferenceCount());
}

int lua_astar_Ref_release(lua_State* L) {
    Ref* object = live_member<Ref>(L, kType, "cc.Ref:release", "lua_astar_Ref_release", 0);
    release_from_script(L, object, "cc.Ref:release");
    return keep_first(L);
}

int lua_astar_Ref_retain(lua_State* L) {
    retain_from_script(L, live_member<Ref>(L, kType, "cc.Ref:retain", "lua_astar_Ref_retain", 0));
    return keep_first(L);
}

}  // namespace

int lua_register_astar_Ref(lua_State* L) {
    static const Function functions[] = {
        {"autorelease", lua_astar_Ref_autorelease},
        {"getReferenceCount", lua_astar_Ref_getReferenceCount},
        {"release", lua_astar_Ref_release},
        {"retain", lua_astar_Ref_retain},
    };
    // The class is named Ref while its type is cc.Ref, and the base string is empty.
    register_class<Ref>(L, "Ref", kType, "", functions);
    return 1;
}
