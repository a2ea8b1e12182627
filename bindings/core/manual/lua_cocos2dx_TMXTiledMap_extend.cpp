/*
 * Adds getPropertiesForGID to cc.TMXTiledMap, which looks up a gid in the map info's tile
 * properties and pushes the value found.
 */
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// map:getPropertiesForGID(gid) -> the tile's properties, or nil.
int lua_cocos2dx_TMXTiledMap_getPropertiesForGID(lua_State* L)
{
    const char* lua_name = "cc.TMXTiledMap:getPropertiesForGID";
    auto* self = bindings::self_of<cocos2d::TMXTiledMap>(L, "cc.TMXTiledMap", "lua_cocos2dx_TMXTiledMap_getPropertiesForGID");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count_member(L, lua_name, argc, 1);
    int gid = 0;
    // A gid that fails the int32 read answers no value.
    if (!luaval_to_int32(L, 2, &gid, lua_name)) return 0;
    cocos2d::TMXMapInfo* info = text_rows::map_info(self);
    // A map without map info answers nil.
    if (!info) {
        lua_pushnil(L);
        return 1;
    }
    auto it = info->getTileProperties().find(gid);
    // An unknown gid pushes a default-constructed Value instead of a found one.
    return text_rows::push(L, it == info->getTileProperties().end() ? cocos2d::Value() : it->second);
}

}  // namespace

int lua_cocos2dx_TMXTiledMap_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.TMXTiledMap", {{"getPropertiesForGID", lua_cocos2dx_TMXTiledMap_getPropertiesForGID}});
    return 0;
}
