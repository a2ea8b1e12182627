// luarun.drawnBatches(): the triangle batches the last rendered frame drew, in order (see
// renderer/DrawnBatch.h: sprites', labels', particles' and the other quads in world space, the
// vertices of draw nodes, progress timers and the like in their node's space, skeletons'). Each
// is {texture = n (1 for the first texture met in the list, 2 for the next other one ...),
// textureWidth, textureHeight, src, dst, vertices = {{x, y, r, g, b, a, u, v} ...}, indices =
// {...} (0-based, three to a triangle)}.

#include "host/luarun/luarun_draws.h"

#include <lua.hpp>

#include <map>

#include "base/Director.h"
#include "renderer/CCRenderer.h"

namespace {

void setNumber(lua_State* L, const char* key, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void pushVertex(lua_State* L, const cocos2d::V2F_C4B_T2F& v) {
    const double values[] = {v.vertices.x,       v.vertices.y,       (double)v.colors.r,
                             (double)v.colors.g, (double)v.colors.b, (double)v.colors.a,
                             v.texCoords.u,      v.texCoords.v};
    lua_createtable(L, 8, 0);
    for (int i = 0; i < 8; ++i) {
        lua_pushnumber(L, values[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

int drawnBatches(lua_State* L) {
    const auto& batches = cocos2d::Director::getInstance()->getRenderer()->getRecordedBatches();
    std::map<unsigned int, int> textureNumbers;  // by GL name
    lua_createtable(L, static_cast<int>(batches.size()), 0);
    int n = 0;
    for (const cocos2d::DrawnBatch& batch : batches) {
        lua_newtable(L);
        const int number =
            textureNumbers.emplace(batch.textureName, textureNumbers.size() + 1).first->second;
        setNumber(L, "texture", number);
        setNumber(L, "textureWidth", batch.textureWidth);
        setNumber(L, "textureHeight", batch.textureHeight);
        setNumber(L, "src", batch.blend.src);
        setNumber(L, "dst", batch.blend.dst);
        lua_createtable(L, static_cast<int>(batch.vertices.size()), 0);
        for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
            pushVertex(L, batch.vertices[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_setfield(L, -2, "vertices");
        lua_createtable(L, static_cast<int>(batch.indices.size()), 0);
        for (std::size_t i = 0; i < batch.indices.size(); ++i) {
            lua_pushnumber(L, batch.indices[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_setfield(L, -2, "indices");
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

}  // namespace

void luarun_register_draws(lua_State* L) {
    lua_getglobal(L, "luarun");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, drawnBatches);
        lua_setfield(L, -2, "drawnBatches");
    }
    lua_pop(L, 1);
}
