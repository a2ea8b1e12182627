// The hand-written function of the tile-map row family (tile_maps.lua): a layer's tile id with its
// flags.

#include <cstdint>

#include "bindings/core/manual/extend_support.h"
#include "bindings/support/entry_names.h"
#include "experimental/TMXLayer.h"
#include "experimental_bindings.h"

namespace {

constexpr bindings::EntryNames kGidEntry = {"ccexp.TMXLayer", "ccexp.TMXLayer:getTileGIDAt",
                                            "lua_cocos2dx_experimental_TMXLayer_getTileGIDAt"};

// layer:getTileGIDAt(position[, flags]) -> the tile id and its flags. With the position alone the
// id is pushed as a signed word and the flags as 0; with an initial flags value the id is pushed
// unsigned and the flags the layer reports as a signed word. An unreadable argument gives nothing.
int lua_cocos2dx_experimental_TMXLayer_getTileGIDAt(lua_State* L) {
    auto* self = bindings::entry_member<cocos2d::experimental::TMXLayer>(L, kGidEntry, 1, 2);
    const int argc = bindings::argument_count(L);
    cocos2d::Vec2 pos;
    if (argc == 1) {
        if (!luaval_to_vec2(L, 2, &pos, kGidEntry.lua_name)) return 0;
        const uint32_t gid = self->getTileGIDAt(pos);
        lua_pushnumber(L, static_cast<int32_t>(gid));
        lua_pushnumber(L, 0);
        return 2;
    }
    int initial = 0;
    bool ok = luaval_to_vec2(L, 2, &pos, kGidEntry.lua_name);
    ok &= luaval_to_int32(L, 3, &initial, kGidEntry.lua_name);
    if (!ok) return 0;
    auto flags = static_cast<cocos2d::TMXTileFlags_>(static_cast<uint32_t>(initial));
    const uint32_t gid = self->getTileGIDAt(pos, &flags);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(flags)));
    return 2;
}

}  // namespace

int lua_cocos2dx_experimental_TMXLayer_extend(lua_State* L) {
    bindings::extend_class(L, "ccexp.TMXLayer",
                           {{"getTileGIDAt", lua_cocos2dx_experimental_TMXLayer_getTileGIDAt}});
    return 0;
}

// The hand-written entries, added to the generated class tables; a null state does nothing.
int lua_cocos2dx_experimental_register_manual(lua_State* L) {
    if (!L) return 0;
    lua_cocos2dx_experimental_TMXLayer_extend(L);
    return 0;
}
