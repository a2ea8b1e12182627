// The hand-written functions of the tile-map row family (tmx.lua): the layer's tile ids with their
// flags and its tiles from a table, and the map's tile properties.

#include <cstdint>
#include <vector>

#include "base/NumberTruncation.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/entry_names.h"
#include "bindings/support/error_texts.h"
#include "core_standins.h"

namespace {

// layer:getTileGIDAt(position[, flags]) -> the tile id without its flags, and the flags (0 when
// no flags argument is given).
int lua_cocos2dx_TMXLayer_getTileGIDAt(lua_State* L) {
    constexpr bindings::EntryNames entry = CORE_ENTRY(TMXLayer, getTileGIDAt);
    auto* self = bindings::entry_member<cocos2d::TMXLayer>(L, entry, 1, 2);
    const int argc = bindings::argument_count(L);
    const char* lua_name = entry.lua_name;
    cocos2d::Vec2 pos;
    int placeholder = 0;
    if (!luaval_to_vec2(L, 2, &pos, lua_name)) return 0;
    if (argc == 2 && !luaval_to_int32(L, 3, &placeholder, lua_name)) return 0;
    cocos2d::TMXTileFlags flags = static_cast<cocos2d::TMXTileFlags>(0);
    const uint32_t gid = self->getTileGIDAt(pos, argc == 2 ? &flags : nullptr);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, static_cast<uint32_t>(flags));
    return 2;
}

// layer:setTiles(ids): the layer's tile ids, row by row from the top.
int lua_cocos2dx_TMXLayer_setTiles(lua_State* L) {
    auto* self = bindings::entry_member<cocos2d::TMXLayer>(L, CORE_ENTRY(TMXLayer, setTiles), 1);
    const size_t n = lua_istable(L, 2) ? lua_objlen(L, 2) : 0;
    if (n == 0) return luaL_error(L, bindings::error_text::kEmptyTable);
    std::vector<uint32_t> tiles(n);
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        tiles[i] = lua_isnumber(L, -1)
                       ? cocos2d::lowBits32(cocos2d::truncateToInt64(lua_tonumber(L, -1)))
                       : 0;
        lua_pop(L, 1);
    }
    self->setTiles(std::move(tiles));
    lua_settop(L, 1);
    return 1;
}

}  // namespace

int lua_cocos2dx_TMXLayer_extend(lua_State* L) {
    bindings::extend_class(L, "cc.TMXLayer",
                           {{"getTileGIDAt", lua_cocos2dx_TMXLayer_getTileGIDAt},
                            {"setTiles", lua_cocos2dx_TMXLayer_setTiles}});
    return 0;
}

namespace {

// map:getPropertiesForGID(gid) -> the tile's properties, or nil.
int lua_cocos2dx_TMXTiledMap_getPropertiesForGID(lua_State* L) {
    constexpr bindings::EntryNames entry = CORE_ENTRY(TMXTiledMap, getPropertiesForGID);
    auto* self = bindings::entry_member<cocos2d::TMXTiledMap>(L, entry, 1);
    const char* lua_name = entry.lua_name;
    int gid = 0;
    if (!luaval_to_int32(L, 2, &gid, lua_name)) return 0;
    return rows::push(L, self->getPropertiesForGID(gid));
}

}  // namespace

int lua_cocos2dx_TMXTiledMap_extend(lua_State* L) {
    bindings::extend_class(L, "cc.TMXTiledMap",
                           {{"getPropertiesForGID", lua_cocos2dx_TMXTiledMap_getPropertiesForGID}});
    return 0;
}
